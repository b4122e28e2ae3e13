#pragma once

#include "db/Database.h"
#include "ui/FormBase.h"
#include "ui/RecordMode.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::shared {
struct FieldEntryTables;
struct Step;
} // namespace vestrel::shared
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
class StipendForm : public ui::ModuleWindow, public ui::RecordWindow
{
    Q_OBJECT
public:
    static constexpr int kBoxes = 5;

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
    // The boxes `txtStipend(0)` to `txtStipend(4)`, in entry order.
    enum Box : int { kIntention, kRequestedBy, kPaid, kPaymentDate, kMasses };
    // The intention and who requested it: names, in capitals from the start, with special characters.
    static bool TakesText(int index) { return index == kIntention || index == kRequestedBy; }

    // Layout.
    void BuildToolbar();
    void BuildBoxes();
    void BuildLists();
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
    // Keys.
    bool BoxKey(int index, QKeyEvent *event);
    // A move from a box by the entry order: the stipend accepted, or the box left (checked) for the next.
    void RunStep(int index, const shared::Step &step);
    void BoxGotFocus(int index);
    void SpecialChars(int index, bool atEnd);
    void Calendar();
    int IndexOf(const QObject *box) const;
    // Why the box's value cannot be stored (empty when it can): Masses a whole number, Stipend an amount of
    // at most two decimals, Payment Date a date; the stipend and the date may be blank.
    QString BoxRefusal(int index) const;
    // The stipend and the date are checked as they are left by a key; a refusal is shown and keeps the focus.
    bool LeaveBox(int index);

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
    QWidget *m_toolBar = nullptr;
    QWidget *m_editBar = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_reportButton = nullptr;
    QToolButton *m_sortButton = nullptr;
    QToolButton *m_calendarButton = nullptr;
    QToolButton *m_spCharButton = nullptr;
    std::array<QLineEdit *, kBoxes> m_boxes{};
    std::array<QLabel *, 4> m_amounts{};
    std::array<QWidget *, 4> m_totalPanels{};
    ui::ToolTipController *m_tips = nullptr;
};

// The five boxes in entry order: Down, Enter and Tab go on, Up and Shift+Tab back, and the last box accepts
// the stipend (Tab stops at Accept).
const shared::FieldEntryTables &StipendEntry();

} // namespace vestrel::ministries
