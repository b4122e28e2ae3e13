#pragma once

#include "db/Database.h"
#include "ministries/rules/StipendEntry.h"
#include "shared/EntryRunner.h"
#include "shared/RecordToolbar.h"
#include "ui/FormBase.h"
#include "ui/RecordMode.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class DataControl;
class DataGrid;
class ToolTipController;
} // namespace vestrel::ui

namespace vestrel::ministries {

class StipendBook;

// "Mass Stipend": the stipends of Applican.mdb one at a time in five boxes, all of them in a list, the masses
// linked to the current one, and four totals over all of them. Its bookkeeping goes through StipendBook, so
// a new stipend starts with all its masses unscheduled, a changed `Masses` moves `UnScheduled` with it and a
// deleted stipend lets go of its masses. The mass schedule opens it over itself and it closes on Exit or
// Escape.
//
// Files by behaviour: StipendForm.cpp (layout), StipendFormEditing.cpp (the commands and modes),
// StipendFormKeys.cpp (entry in the boxes and the window's keys), StipendFormLists.cpp (the stipend list, the
// schedule, the totals and the sort).
class StipendForm : public ui::ModuleWindow,
                    public ui::RecordWindow,
                    private shared::EntryHost,
                    private shared::ToolbarHost
{
    Q_OBJECT
public:
    // Reads the `Stipend` table of Applican.mdb in the data folder (the mass schedule has made the file).
    // A load error was shown and Loaded() is false.
    StipendForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~StipendForm() override;

    bool Loaded() const { return m_loaded; }
    // The stipend report dialog; Report is disabled until one is given.
    void SetReportOpener(std::function<void()> open);

    ui::RecordMode RecordMode() const { return m_mode; }
    bool EditPending() const override { return ui::Editing(m_mode); }

    // The commands of the toolbar and the Accept bar.
    void AddStipend();
    void EditStipend();
    void AcceptStipend();
    void CancelStipend();
    void DeleteStipend();
    void SortStipends();
    void ExitForm();

signals:
    // The window has closed; the mass schedule re-reads its intentions.
    void Exited();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ExitRequested() override { ExitForm(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    using enum stipend::Box;
    static bool TakesText(int index) { return stipend::TakesText(index); }

    // Layout.
    void BuildToolbar();
    ui::RecordMode ToolbarMode() const override { return m_mode; }
    void RunTool(shared::ToolCommand command) override;
    void BuildBoxes();
    void BuildLists();
    void FitListColumns();
    void ReportClick();
    void NotepadClick();
    void HelpClick();
    // Editing.
    void Load();
    void EnterEditMode(ui::RecordMode mode);
    void LeaveEditMode();
    void FocusAddButton();
    bool OnPlaceholder() const;
    // Lists.
    void ReadStipends(const QString &source);
    void ReadInIdOrder();
    void ShowStipend();
    void ShowTotals();
    // Entry in the boxes, through the entry runner.
    ui::RecordMode EntryMode() const override { return m_mode; }
    void FieldEntered(QWidget *field, const shared::EntryControl &entry) override;
    bool FieldLeft(QWidget *field, const shared::EntryControl &entry, bool checked) override;
    void FieldHelp(QWidget *field, const shared::EntryControl &entry, shared::HelpAsked how) override;
    bool FieldValueTaken(QWidget *field, const shared::EntryControl &entry) override;
    void AcceptRecord() override { AcceptStipend(); }
    void SpecialChars(int index, bool atEnd);
    void Calendar();
    // Why the box's value cannot be stored (empty when it can): Masses a whole number, Stipend an amount of
    // at most two decimals, Payment Date a date; each may be blank (Null).
    QString BoxRefusal(int index) const;
    // The stipend and the date are checked as they are left by a key; a refusal is shown and keeps the focus.
    bool LeaveBox(int index);
    int IndexOf(const QObject *box) const;

    startup::AppState &m_state;
    QString m_path;
    db::Database m_db;
    bool m_loaded = false;
    ui::RecordMode m_mode = ui::ViewMode;
    int m_currentField = 0;
    std::function<void()> m_openReport;

    ui::DataControl *m_data1 = nullptr;
    ui::DataControl *m_data2 = nullptr;
    ui::DataGrid *m_list = nullptr;
    ui::DataGrid *m_sched = nullptr;
    QWidget *m_schedFrame = nullptr;
    shared::RecordToolbar *m_toolbar = nullptr;
    std::array<QLineEdit *, kBoxes> m_boxes{};
    std::array<QLabel *, 4> m_amounts{};
    std::array<QWidget *, 4> m_totalPanels{};
    ui::ToolTipController *m_tips = nullptr;
    std::unique_ptr<shared::EntryRunner> m_entry;
};

} // namespace vestrel::ministries
