#pragma once

#include "shared/PickerDialog.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vestrel::shared {

// The folder picker: the user chooses a folder from the place and folder lists, or makes a new
// one, and the code that opened the picker receives it. Accept answers only a folder that exists;
// Cancel answers an empty text. It answers exactly once.
class FileAssist : public PickerDialog
{
    Q_OBJECT
public:
    using Answer = std::function<void(const QString &folder)>;

    explicit FileAssist(const ui::Services &services, QWidget *parent = nullptr);

    // Who receives the answer; the caller then shows the dialog modally.
    void OpenForm(Answer ReturnForm);
    // Shows the picker modally: the folder chosen, "" on Cancel.
    static QString ChooseFolder(const ui::Services &services, QWidget *parent = nullptr);

    // Moves the folder list to a folder (it starts at the current folder).
    void SetFolder(const QString &path);
    QString Folder() const { return m_folder; }
    bool MakeFolderMode() const { return m_makeFolder; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillFolders();
    void FolderChosen(QListWidgetItem *item);
    void PlaceChosen(int index);
    void StartMakeFolder();
    void MakeTypedFolder();
    QString TypedFolder() const;
    void Reply(const QString &folder, int result);

    Answer m_answer;
    bool m_makeFolder = false;
    QString m_folder;
    int m_place = 0;

    QLineEdit *m_text = nullptr;
    QListWidget *m_folders = nullptr;
    QComboBox *m_places = nullptr;
    QPushButton *m_okay = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace vestrel::shared
