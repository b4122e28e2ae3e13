#include "datastore/fixdata/ProgramHolds.h"

#include "datastore/FileNames.h"

#include "db/DBEngine.h"
#include "db/HandleHolders.h"
#include "ui/FormBase.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace vestrel::datastore {

namespace {

// The file as it is on disk, its name matched without regard to case; empty when it is not there.
QString OnDisk(const QString &path)
{
    const QFileInfo info(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return QFileInfo(PathNoCase(info.absolutePath(), info.fileName())).canonicalFilePath();
}

} // namespace

std::optional<QString> LetGoOfFile(const QString &file)
{
    const QString target = OnDisk(file);
    if (target.isEmpty())
        return std::nullopt;
    for (QObject *holder : db::HolderScope::HoldersOf(file)) {
        QWidget *window = ui::PendingEditWindow(qobject_cast<QWidget *>(holder));
        if (!window)
            continue;
        return QStringLiteral("%1 is open in the %2 window, with a change not yet accepted or cancelled.\n"
                              "Close the %2 window first.")
            .arg(QFileInfo(target).fileName(), window->windowTitle());
    }
    const auto open = db::DBEngine::Workspaces(0).Databases();
    for (int i = 0; i < open.Count(); ++i)
        if (db::Database database = open.Item(i); database.IsOpen() && OnDisk(database.Name()) == target)
            database.Close();
    return std::nullopt;
}

} // namespace vestrel::datastore
