#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace vestrel::bench {

// The program's code keeps per-user settings (~/.config/Vestrel) and files (~/.local/share/Vestrel, the data
// folder of a parish without a data location): a benchmark's go to a temporary folder of its own, made before
// the application and removed with it, never to the user's. Lives for the whole of main().
class ScratchUserFolders
{
public:
    ScratchUserFolders()
    {
        if (!m_root.isValid()) {
            std::fprintf(stderr, "cannot make a temporary folder: %s\n", qPrintable(m_root.errorString()));
            std::exit(EXIT_FAILURE);
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
    }

private:
    QTemporaryDir m_root;
};

} // namespace vestrel::bench
