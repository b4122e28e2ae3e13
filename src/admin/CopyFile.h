#pragma once

#include "admin/rules/CopyFileRules.h"

#include "ui/FormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::admin {

// Saves one data file to the backup folder, or restores one from it, as a verified copy awaited in the
// program. Modal; the mode is given by its opener. It closes after a finished copy, Cancel or Escape; a
// refusal or failure leaves it open with every file as it was.
class CopyFile : public ui::FormDialog
{
    Q_OBJECT
public:
    CopyFile(startup::AppState &state, const ui::Services &services, CopyMode mode,
             QWidget *parent = nullptr);

    void Save();
    void Browse();
    void Cancel();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    void EscapePressed() override { Cancel(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TakeEntry();
    QString BackupFolder() const;
    // Waits for the backup side's folder, asking again while the user answers OK; Cancel goes on.
    void AwaitBackupFolder(const QString &folder);
    void ShowMessage(const CopyMessage &message);
    void BringUpToDate();

    startup::AppState &m_state;
    CopyMode m_mode;
    QLabel *m_label4 = nullptr;
    QComboBox *m_combo = nullptr;
    QLineEdit *m_target = nullptr;
    QLineEdit *m_pastdir = nullptr;
    QPushButton *m_save = nullptr;
};

// Opens the dialog modally through the modal host; a restore at a level other than 0 and -1 is refused.
// The captions of the program's windows that hold a data file (a path) open, each once, for the words that
// ask to close them.
QStringList WindowsHolding(const QString &file);

void OpenCopyFile(startup::AppState &state, const ui::Services &services, CopyMode mode,
                  QWidget *parent = nullptr);

} // namespace vestrel::admin
