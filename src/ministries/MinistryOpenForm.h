#pragma once

#include "db/Database.h"
#include "ministries/rules/MemberRules.h"
#include "parish/rules/FamilyStore.h"
#include "shared/EntryRunner.h"
#include "shared/ModuleOpener.h"
#include "shared/PickLists.h"
#include "shared/RecordToolbar.h"
#include "ui/FormBase.h"
#include "ui/RecordMode.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QKeyEvent;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class DataControl;
class Panel3D;
class SimpleCombo;
class ToolTipController;
} // namespace vestrel::ui

namespace vestrel::ministries {

// The members of one ministry, one at a time, with their family's address and telephones and the extra
// fields the ministry names. A member is always a person of the parish register: an add starts from a last
// name and the family and person pickers (FindMemberInRegister). Opened from the ministry table, which is
// shown again when the window exits.
//
// Files by behaviour: MinistryOpenForm.cpp (layout, loading, the shown member), MinistryOpenFormEditing.cpp
// (the commands, the find list, entry and keys), FindMemberInRegister.cpp (the look-up of a new member),
// MinistryOpenFormLists.cpp (the last- and first-name lists and their switch).
class MinistryOpenForm : public ui::ModuleWindow,
                         public ui::RecordWindow,
                         private shared::PickListHost,
                         private shared::EntryHost,
                         private shared::ToolbarHost
{
    Q_OBJECT
public:
    using enum ui::RecordMode;

    MinistryOpenForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~MinistryOpenForm() override;

    // The ministry the window shows; set before Load.
    void OpenForm(qint16 Num) { m_ministryId = Num; }
    // Opens the lookup, parish and ministry files of the data folder (each made when missing), lays out the
    // ministry's extra fields and shows its first member by last name. An error was shown; false then.
    bool Load();
    // The ministry report dialog for a ministry (its name and number); until it is given, Reports is
    // disabled.
    void SetReportOpener(std::function<void(const QString &ministry, int ministryId)> open);

    // The family and person pickers' answers.
    void ParentId(qint16 nId) { m_familyNo = nId; }
    void ChildId(qint16 nId, bool Addch, const QString &chName);

    void AddMember();
    void EditMember();
    void AcceptMember();
    void CancelMember();
    void DeleteMember();
    void FindClick();
    void LstAcceptClick();
    void LstCancelClick();
    void ReportClick();
    void ExitForm();
    // Fills the new member's family and person from the last name typed, or cancels the add. False when the
    // family picker was closed without a choice: the member stays as typed, the focus in its last name.
    bool FindMemberInRegister();
    // The name lists (MinistryOpenFormLists.cpp): the list of the name box CurrentBox names, opened beside
    // the record; all of them hidden; the switch (F4 while adding or editing); the delete button (F5).
    void ShowLookupList();
    void HideLookupLists();
    void ListOnOffClick();
    void PLDeleteClick();

    ui::RecordMode RecordMode() const { return m_recordMode; }
    bool EditPending() const override { return ui::Editing(m_recordMode); }
    qint16 MinistryId() const { return m_ministryId; }
    QString MinistryName() const;
    int CurrentBox() const { return m_currentBox; }
    const ExtraFieldLayout &Layout() const { return m_layout; }
    // The boxes and their order for the ministry shown.
    const shared::FieldEntryTables &EntryTables() const { return m_entryTables; }
    ui::DataControl &Data1() const { return *m_data1; }
    ui::ToolTipController &ToolTips() const { return *m_tips; }

signals:
    // The window has closed by its Exit; whoever opened it shows the ministry table again.
    void Exited();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ExitRequested() override { ExitForm(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    // Layout (MinistryOpenForm.cpp).
    void BuildToolbar();
    ui::RecordMode ToolbarMode() const override { return m_recordMode; }
    void RunTool(shared::ToolCommand command) override;
    void BuildRecord();
    int PhoneRoomWanted() const;
    int AddressRoomWanted() const;
    int NameRoomWanted(int box) const;
    void BuildListPanel();
    void LayOutExtraFields(const FieldLabels &labels);
    void OpenFiles();
    // The current member shown: the end rule, the count, the family block and the caption.
    void Reposition();
    void ShowFamily(int familyId, int person);
    void ClearFamily();
    void SetFieldsEditable(bool editable);

    // Editing (MinistryOpenFormEditing.cpp).
    void EnterEditMode();
    // The member being changed was deleted elsewhere: what the boxes show is added as a new member, of the
    // same person.
    void AddLostMember();
    void LeaveEditMode();
    void ShowCaption();
    void HideTip();
    void FocusAddButton();
    bool DatesAndAmountsValid();
    // A date left (`leaving`) that is refused becomes today's; at Accept it stays as typed.
    bool CheckDate(QLineEdit *box, bool leaving = false);
    bool CheckAmount(QLineEdit *box);
    void FillFindList();
    void CloseFindList();
    // Entry in the record's boxes, as the entry tables describe them (the entry runner's host).
    ui::RecordMode EntryMode() const override { return m_recordMode; }
    void FieldEntered(QWidget *box, const shared::EntryControl &entry) override;
    bool FieldLeft(QWidget *box, const shared::EntryControl &entry, bool checked) override;
    void FieldHelp(QWidget *box, const shared::EntryControl &entry, shared::HelpAsked how) override;
    // A date or an amount that cannot be stored is refused as the box is left (the focus stays); false then.
    bool FieldValueTaken(QWidget *box, const shared::EntryControl &entry) override;
    bool FieldOwnKey(QWidget *box, const shared::EntryControl &entry, QKeyEvent *key) override;
    // A new member's look-up runs before Down leaves the last name.
    bool LookupFirst(QWidget *from) override;
    void AcceptRecord() override { AcceptMember(); }
    QWidget *ExtraBox(int field) const;
    void SpCharClick();
    void CalendarClick();
    void NotepadClick();

    // The name lists (MinistryOpenFormLists.cpp).
    void BuildPickLists();
    void DrawListOnOff(bool on);
    bool PickListsEditable() const override;
    db::Database PickListDatabase(const shared::PickList &list) override;
    void TakePickListValue(QWidget *box, ui::SimpleCombo &combo) override;
    void HidePickLists() override { HideLookupLists(); }
    void PickListSpecialChars() override { SpCharClick(); }
    bool PickListLeaving(QWidget *box, ui::SimpleCombo &combo) override;
    bool PickListBack(QWidget *box) override;

    startup::AppState &m_state;
    std::function<void(const QString &, int)> m_openReport;

    qint16 m_ministryId = 0;
    ui::RecordMode m_recordMode = ViewMode;
    int m_currentBox = -1;
    int m_calendarTarget = 1;
    ExtraFieldLayout m_layout;
    // The boxes over the extra fields shown, made with the layout.
    shared::FieldEntryTables m_entryTables;
    std::vector<QWidget *> m_entryBoxes;
    std::unique_ptr<shared::EntryRunner> m_entry;
    qint16 m_familyNo = -1;
    qint16 m_personNo = 0;
    bool m_cancelled = false;
    QString m_firstName;
    // The person a new member is of, as the look-up showed them; a member added again after it was deleted
    // elsewhere is of the person its row named, who must still be one of the family.
    parish::PersonAsShown m_shownPerson;
    bool m_lookupRan = false;
    // This window's copy of the pick-list switch: an edit turns the lists off for its own time only.
    qint16 m_formLookupOn = 0;
    // The box the special-character button serves: a name box, an extra text box or the remarks.
    QPointer<QWidget> m_spCharTarget;

    db::Database m_lookupDb;
    db::Database m_parishDb;
    db::Database m_ministryDb;

    shared::RecordToolbar *m_toolbar = nullptr;
    ui::Panel3D *m_title = nullptr;
    ui::ToolTipController *m_tips = nullptr;
    ui::DataControl *m_data1 = nullptr;
    std::array<QLineEdit *, 3> m_names{};
    QCheckBox *m_inactive = nullptr;
    std::array<QLineEdit *, 4> m_datesAndAmounts{}; // Date1, Date2, Currency1, Currency2
    std::array<QLineEdit *, 6> m_texts{};
    std::array<QLabel *, kExtraFields> m_fieldLabels{};
    std::array<QLabel *, 7> m_lblMin{};
    // What widens with the window: the teal block and the address and telephone frames.
    QWidget *m_shape = nullptr;
    QWidget *m_addressFrame = nullptr;
    QWidget *m_phoneFrame = nullptr;
    QWidget *m_firstNameCaption = nullptr;
    QLabel *m_lblRemarks = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QWidget *m_listPanel = nullptr;
    ui::Panel3D *m_listOnOff = nullptr;
    QLabel *m_fieldName = nullptr;
    ui::SimpleCombo *m_findCombo = nullptr;
    QPushButton *m_lstAccept = nullptr;
    QPushButton *m_lstCancel = nullptr;
    QToolButton *m_plDelete = nullptr;
    std::array<ui::SimpleCombo *, 2> m_combos{};
    std::unique_ptr<shared::PickLists> m_pickLists;
};

// What the members window needs of the program: the main window it opens in (showChild), the ministry table
// it goes back to when it exits or cannot load (restoreMainPanel), and the ministry report dialog.
struct MembersHost : shared::WindowHost
{
    std::function<void(const QString &ministry, int ministryId)> openReports;
};

// The opener of the one members window, for the ministry table's Open: the ministry's window made,
// loaded and shown maximised; while a members window is open it is brought forward as it is, so a new
// member always joins the ministry shown. The second function says whether a members window is open.
struct MembersOpener
{
    std::function<void(int ministryId)> open;
    std::function<bool()> isOpen;
};
MembersOpener MakeMembersOpener(startup::AppState &state, const ui::Services &services, MembersHost host);

} // namespace vestrel::ministries
