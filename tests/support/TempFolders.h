#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace vestrel::test {

// A fresh program folder and data folder for one test, removed afterwards.
class TempFolders
{
public:
    TempFolders();

    QString ProgramDir() const { return m_root.path() + QStringLiteral("/program"); }
    QString DataDir() const { return m_root.path() + QStringLiteral("/data"); }
    QString Root() const { return m_root.path(); }
    // A path inside the root folder, for files a test makes itself.
    QString Path(const QString &name) const { return m_root.filePath(name); }

private:
    QTemporaryDir m_root;
};

// The source tree, for tests that read committed files (templates, resources).
QString SourceDir();

// Writes a file whole; fails the test when it cannot.
void WriteFile(const QString &path, const QByteArray &content);

// A file's bytes, whole; empty when it cannot be read (a file that is not there).
QByteArray ReadFile(const QString &path);

// Every file of a folder (not its subfolders) by name, with its bytes.
std::map<QString, QByteArray> FolderFiles(const QString &folder);

} // namespace vestrel::test
