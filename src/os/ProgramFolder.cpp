/*
 * Resolves names of files inside a fixed folder, normally the executable's, whose path is cleaned
 * once when the object is made.
 */
#include "os/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace vestrel::os {

ProgramFolder::ProgramFolder(const QString &path) : m_path(QDir::cleanPath(path)) {}

ProgramFolder ProgramFolder::OfExecutable()
{
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::File(const QString &name) const
{
    QString relative = name;
    // Backslashes become slashes and leading slashes are dropped, so "\Reports\x.json" joins as
    // "<folder>/Reports/x.json".
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return QDir(m_path).filePath(relative);
}

} // namespace vestrel::os
