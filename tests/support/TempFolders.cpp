/*
 * Sets up each test's folder tree inside a QTemporaryDir, and reads and writes whole files so
 * tests can compare them byte for byte.
 */
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vestrel::test {

TempFolders::TempFolders()
{
    QDir root(m_root.path());
    // mkpath also makes the parent program folder that ProgramDir returns.
    root.mkpath(QStringLiteral("program/Reports"));
    root.mkpath(QStringLiteral("data"));
}

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size()) << path.toStdString();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::map<QString, QByteArray> FolderFiles(const QString &folder)
{
    std::map<QString, QByteArray> files;
    // Hidden files are included but subfolders are not. Keys are bare names, not paths.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = ReadFile(QDir(folder).filePath(name));
    return files;
}

QString SourceDir()
{
    return QStringLiteral(VESTREL_SOURCE_DIR);
}

} // namespace vestrel::test
