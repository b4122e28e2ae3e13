/*
 * Picks and remembers the folder a save dialog opens in, separately for pictures and documents,
 * each under its own settings key. SaveStartFolder falls from the last used folder, if it is still
 * a directory, to the standard Pictures or Documents folder, then to home. StartSaveDialog applies
 * that choice, and RememberSaveFolder stores the folder of a file once it is saved.
 */
#include "ui/SaveFolder.h"

#include "os/SettingsStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace vestrel::ui {

namespace {

QString SettingOf(SavedKind kind)
{
    // Separate keys keep a picture save from moving the documents' start folder.
    return kind == SavedKind::Picture ? QStringLiteral("LastPictureFolder")
                                      : QStringLiteral("LastDocumentFolder");
}

bool IsFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString SaveStartFolder(const os::SettingsStore *settings, SavedKind kind)
{
    if (settings) {
        const QString last = settings->Read(SettingOf(kind), QString());
        // A remembered folder since deleted or renamed falls through to the standard one.
        if (IsFolder(last))
            return QDir::cleanPath(last);
    }
    const QString standard = QStandardPaths::writableLocation(
        kind == SavedKind::Picture ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
    // Without a desktop's folders of its own, the standard place may be the home folder itself or not exist.
    if (IsFolder(standard))
        return QDir::cleanPath(standard);
    // The last resort, taken without checking that it exists.
    return QDir::homePath();
}

void StartSaveDialog(QFileDialog &dialog, const os::SettingsStore *settings, SavedKind kind,
                     const QString &proposedName)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(SaveStartFolder(settings, kind));
    dialog.selectFile(proposedName);
}

void RememberSaveFolder(os::SettingsStore *settings, SavedKind kind, const QString &savedFile)
{
    // Stores the file's folder, so "/a/b/c.png" stores "/a/b". With no store nothing is kept.
    if (settings)
        settings->Write(SettingOf(kind), QFileInfo(savedFile).absolutePath());
}

} // namespace vestrel::ui
