#include "support/TempFolders.h"

#include <QDir>

namespace vestrel::test {

TempFolders::TempFolders()
{
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("program/Reports"));
    root.mkpath(QStringLiteral("data"));
}

QString SourceDir()
{
    return qEnvironmentVariable("VESTREL_SOURCE_DIR");
}

} // namespace vestrel::test
