#pragma once

#include "db/ErrorNumber.h"

#include <QString>

#include <exception>
#include <string>

namespace vestrel::db {

// An error of the database layer, carrying the engine's error number so callers can act on it
// (3021 no current record, 3024 missing file, ...) and a message in the engine's wording.
class EngineError : public std::exception
{
public:
    // The message is the engine's standard text for the number.
    explicit EngineError(ErrorNumber number);
    // A message of its own, where the standard text needs a name filled in.
    EngineError(ErrorNumber number, const QString &message);

    int Number() const noexcept { return static_cast<int>(m_number); }
    bool Is(ErrorNumber number) const noexcept { return m_number == number; }
    const QString &Description() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

    // The engine's standard message for an error number.
    static QString MessageFor(ErrorNumber number);

    // A file that is damaged or is no data file of ours (3343): the message names the file and says what can
    // be done about it.
    static EngineError DamagedFile(const QString &path);
    // A file another computer or program kept locked for longer than an open waits (3045): in use, not
    // damaged, and to be tried again.
    static EngineError InUseElsewhere(const QString &path);
    // The same for a file still locked elsewhere when a write or read of an open file has waited its time.
    static EngineError HeldElsewhere(const QString &path);
    // A file that lost a key or relation it defines (3343), `what` in words ("the key ParID of its table
    // Parishioners"): it is not written into as if it still had it.
    static EngineError LostDefinition(const QString &path, const QString &what);
    // A write refused by the disk that holds the file: full (3026), or failing (3043). The message names the
    // file and says what to do.
    static EngineError DiskFull(const QString &path);
    static EngineError DiskNotWritten(const QString &path);
    // A write refused because this computer may only read the file or its folder (3051): the file and its
    // folder named, and what to do.
    static EngineError NotWritableHere(const QString &path);
    // A save refused because no file can be made in the folder of the file, as each save does beside it for
    // a moment (its journal), though the file itself may be written (3051): the file and its folder named,
    // and what to do.
    static EngineError FolderNotWritable(const QString &path);
    // A write refused because the file, opened here for writing, may no longer be written: made read-only
    // while it was open (3051). The file and its folder named, and what to do.
    static EngineError FileNotWritable(const QString &path);
    // A write into a file another computer or program replaced while it was open here (3051): what is
    // written would go into the replaced file, which nothing reads any more.
    static EngineError ReplacedMeanwhile(const QString &path);
    // This error, but for a refusing disk named by another file on it (a copy in the making is named by the
    // file it becomes, the one the user knows).
    EngineError OnDiskOf(const QString &path) const;
    // A table a data file lacks, in plain words: "Parishio.mdb has no table Funds.".
    static QString NoTableText(const QString &path, const QString &table);
    // A field a table of a data file lacks though the file's definitions name it (another program rebuilt
    // the table): the file, the table and the field, and what to do.
    static QString NoFieldText(const QString &path, const QString &table, const QString &field);

private:
    ErrorNumber m_number;
    QString m_message;
    std::string m_what;
};

} // namespace vestrel::db
