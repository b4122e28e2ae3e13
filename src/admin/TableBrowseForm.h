#pragma once

#include "db/Database.h"
#include "ui/FormBase.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QToolButton;
class QPushButton;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::ui {
class DataControl;
class DataGrid;
class Panel3D;
class ToolTipController;
} // namespace vestrel::ui

namespace vestrel::admin {

// The table browser: one table of the six files in an editable grid, sorted by one field, its rows deleted
// one at a time. Passwords never show, typed cells are checked before the file sees them, the rows the
// program needs stay, and a change takes the rows that follow it along in one transaction.
class TableBrowseForm : public ui::ModuleWindow, public ui::RecordWindow
{
    Q_OBJECT
public:
    TableBrowseForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~TableBrowseForm() override;

    // Where the System command puts the focus.
    void FocusFileList();

    // A cell being typed, or a row's typed cells not yet written.
    bool EditPending() const override;

signals:
    // Cancel or Exit closed the browser; the main panel may come back.
    void Exited();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    void ExitRequested() override { ExitForm(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildChooser();
    void BuildToolbar();
    void BuildSortBox();
    void MakeGrid();

    // The chooser.
    void ChooseFile();
    // Fills the table list for the current file; false, the list empty, when the file cannot be opened
    // (said when sayWhy).
    bool FillTables(bool sayWhy);
    void OpenTable();
    void CancelForm();
    // The toolbar.
    void BackToChooser();
    void StartSort();
    void SortBy();
    void CloseSortBox();
    void DeleteRecord();
    void ExitForm();

    // Editing.
    std::optional<QString> CheckCell(int row, int column, const QVariant &typed, QVariant &stored,
                                     QString &shown);
    void BeginRow(const QByteArray &bookmark, const std::vector<std::pair<QString, QVariant>> &shown);
    bool WriteRow(const QByteArray &bookmark, const std::map<int, QVariant> &cells);
    // Writes the row being typed before a command leaves it; false when it was refused.
    bool RowWritten();
    void ShowReasonOnce(int column);
    bool IsPassword(int column) const;
    QVariant CurrentField(const QString &name) const;

    startup::AppState &m_state;
    db::Database m_file;
    int m_fileIndex = -1;
    QString m_table;
    std::vector<db::Field> m_fields;
    std::vector<std::optional<QString>> m_protected;
    QSet<int> m_reasonShown;

    QWidget *m_chooser = nullptr;
    QListWidget *m_files = nullptr;
    QListWidget *m_tables = nullptr;
    QWidget *m_toolBar = nullptr;
    ui::Panel3D *m_heading = nullptr;
    ui::DataControl *m_data = nullptr;
    ui::DataGrid *m_grid = nullptr;
    QWidget *m_sortBox = nullptr;
    QListWidget *m_sortFields = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_exitButton = nullptr;
    ui::ToolTipController *m_tips = nullptr;
};

} // namespace vestrel::admin
