#pragma once

#include "db/Database.h"
#include "ministries/rules/MinistryStore.h"
#include "shared/ModuleOpener.h"
#include "ui/FormBase.h"
#include "ui/RecordMode.h"

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class ToolTipController;
}

namespace vestrel::ministries {

// "Ministry Table": the parish's ministries by name, each with the labels of the extra fields its members
// carry, added, renamed and deleted here; the entry to a ministry's members and to the ministry reports.
// The built-in ministries 1 to 4 feed the mass schedule and are never deleted. Whoever opens it shows it
// modeless and lets it delete itself on close. Files: MinistryForm.h, MinistryForm.cpp.
class MinistryForm : public ui::FormDialog, public ui::RecordWindow
{
    Q_OBJECT
public:
    MinistryForm(const startup::AppState &state, const ui::Services &services,
                 std::function<void()> restoreMainPanel, QWidget *parent = nullptr);
    ~MinistryForm() override;

    // Opens Ministry.mdb of the data folder (made when missing) and lists the ministries; an error is shown,
    // false then.
    bool Load();
    // The members window of a ministry and the ministry report dialog; their commands are disabled until
    // they are given.
    void SetMembersOpener(std::function<void(int ministryId)> open);
    void SetReportOpener(std::function<void()> open);

    ui::RecordMode RecordMode() const { return m_mode; }
    bool EditPending() const override { return ui::Editing(m_mode); }

    void AddMinistry();
    void EditMinistry();
    void AcceptMinistry();
    void CancelMinistry();
    void DeleteMinistry();
    void OpenMinistry();
    void ExitForm();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ExitRequested() override { ExitForm(); }

private:
    void BuildToolbar();
    void BuildFields();
    void FillList(int choose = -1);
    void EnterEditMode(ui::RecordMode mode);
    void LeaveEditMode();
    // The ministry chosen in the list; nothing when none is.
    std::optional<MinistryEntry> Chosen() const;
    bool LabelKey(int index, QKeyEvent *event);
    int IndexOf(const QObject *box) const;

    const startup::AppState &m_state;
    std::function<void()> m_restoreMainPanel;
    std::function<void(int)> m_openMembers;
    std::function<void()> m_openReport;
    db::Database m_db;
    ui::RecordMode m_mode = ui::ViewMode;
    // The ministry being changed, as its Edit read it: what its save compares the stored row with.
    Ministry m_shown;

    QWidget *m_toolBar = nullptr;
    QWidget *m_editBar = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_openButton = nullptr;
    QToolButton *m_reportButton = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_noneButton = nullptr;
    QComboBox *m_list = nullptr;
    QLineEdit *m_addBox = nullptr;
    QGroupBox *m_labelFrame = nullptr;
    std::array<QLineEdit *, kExtraFields> m_labels{};
    ui::ToolTipController *m_tips = nullptr;
};

// What the ministry table and its members window need of the program: the main window the members open in
// (showChild; without it the table's Open stays disabled), the main panel the table brings back when it
// closes or cannot load, the window the table stands over (owner), and the ministry reports (without them
// the Reports buttons stay disabled).
struct MinistryHost : shared::WindowHost
{
    // The members window's Reports, on its ministry.
    std::function<void(const QString &ministry, int ministryId)> memberReports;
    // The table's own Report, on no ministry.
    std::function<void()> tableReports;
};

// MainButton(2): the one ministry table, loaded at its first opening and brought forward at the next ones.
// Its Open shows a ministry's members window in the main window, and while that window is open an opening
// brings it forward instead.
std::function<void()> MakeMinistryOpener(startup::AppState &state, const ui::Services &services,
                                         MinistryHost host);

} // namespace vestrel::ministries
