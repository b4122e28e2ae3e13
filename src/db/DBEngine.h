#pragma once

#include "db/Collection.h"
#include "db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vestrel::db {

// The session in which databases are opened and transactions run. The program has one, the default workspace
// (DBEngine::Workspaces(0)). Copies are handles on it.
class Workspace
{
public:
    QString Name() const;

    // Opens a data file for shared reading and writing; never creates it. A missing file is 3024, a missing
    // folder 3044, a file that is not a Vestrel data file 3343, a file another computer or program keeps
    // locked for longer than the open waits 3045. The last path component is matched without regard to case
    // and "\" is taken as "/".
    Database OpenDatabase(const QString &path, bool exclusive = false, bool readOnly = false) const;
    // Makes a new, empty data file; fails when the file exists (3204) or the folder is missing (3044).
    Database CreateDatabase(const QString &path, const QString &locale = QString()) const;
    // The handles open now, oldest first; Name() is the path each was opened with.
    Collection<Database> Databases() const;

    // One transaction at a time, spanning every file touched while it is open.
    void BeginTrans() const;
    void CommitTrans() const;
    void Rollback() const;
    bool InTransaction() const;
};

// The engine: its workspaces and the file operations that need the file closed.
class DBEngine
{
public:
    static Workspace Workspaces(int index = 0);
    static Workspace DefaultWorkspace() { return Workspaces(0); }

    // Checks the file, makes again what it lost, sets its kept row numbers back to the rows it holds and
    // rebuilds its indexes in place. Refused with 3356 while any handle on it is open.
    static void RepairDatabase(const QString &path);
    // Writes a compacted copy of source to destination, which must not exist. Refused with 3356 while a
    // handle on source is open. A copy that fails is removed; a full disk is named by the destination.
    static void CompactDatabase(const QString &source, const QString &destination);
    // 3356 while a handle on the file is open in the program: a file replaced or copied then would miss
    // that handle's later writes. The check CompactDatabase makes of its source.
    static void RefuseWhileOpen(const QString &path);
    // Whether a handle on the file is open in the program.
    static bool IsOpenInProgram(const QString &path);
    // Opens the file read-only on a connection of its own (nothing is written, not even a journal), checks
    // that it is one of ours and whole (every page and record read), and returns the row counts of the named
    // tables, in order. A file that is not ours or not whole is 3343, a table it lacks 3078, a file kept
    // locked elsewhere 3045.
    static std::vector<qint64> CheckDatabase(const QString &path, const QStringList &tables);
    // The same read-only opening and row counts, without the integrity check.
    static std::vector<qint64> CountRows(const QString &path, const QStringList &tables);
};

// A workspace transaction held by scope: commit explicitly; leaving the scope without Commit rolls back.
class Transaction
{
public:
    explicit Transaction(Workspace workspace = DBEngine::Workspaces(0));
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void Commit();
    void Rollback();

private:
    Workspace m_workspace;
    bool m_open = true;
};

} // namespace vestrel::db
