#pragma once

#include <QString>

class QFileDialog;

namespace vestrel::os {
class SettingsStore;
}

namespace vestrel::ui {

// What a save dialog writes, which decides where it starts before anything of the kind was saved.
enum class SavedKind { Picture, Document };

// Where every save dialog starts: the folder the last file of its kind went to, while it still exists; else
// the user's Pictures or Documents folder, when there is one; else the home folder. Never the data folder,
// where the records are kept. Without a settings store nothing was saved before.
QString SaveStartFolder(const os::SettingsStore *settings, SavedKind kind);

// Sets a save dialog to start there, proposing the name given.
void StartSaveDialog(QFileDialog &dialog, const os::SettingsStore *settings, SavedKind kind,
                     const QString &proposedName);

// Notes the folder of a file just saved, so the next save dialog of its kind starts there.
void RememberSaveFolder(os::SettingsStore *settings, SavedKind kind, const QString &savedFile);

} // namespace vestrel::ui
