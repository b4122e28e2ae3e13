#pragma once

#include "db/Database.h"
#include "db/Recordset.h"
#include "parish/FamilyPanels.h"
#include "parish/rules/FamilyEntry.h"
#include "parish/rules/FamilyStore.h"
#include "shared/EntryRunner.h"
#include "shared/PickLists.h"
#include "shared/RecordToolbar.h"
#include "shared/rules/LookupTable.h"
#include "shared/rules/RecordOrder.h"
#include "ui/FormBase.h"
#include "ui/RecordMode.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QPushButton;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class DataControl;
class DataGrid;
class Panel3D;
class SimpleCombo;
class ToolTipController;
} // namespace vestrel::ui

namespace vestrel::parish {

class FamilyDonationsPanel;
class FamilyMinistriesPanel;
class FamilyPledgesTab;

// "Parishioner Record": one family at a time (the head's Parishioners row, the spouse, the children and
// the pledges) over five tabs, browsed through the family list, with the side panel that serves the pick
// lists, the find list and the donation and ministry panels. One family, child or pledge is added, edited or
// deleted at a time.
//
// The form is written in several files by behaviour: ParForm.h, ParFormLayout (its controls), ParFormRecords
// (loading, showing a family, tabs, record modes, closing), ParFormEditing (add, edit, accept, cancel,
// delete), ParFormEntry (the rules of the entry fields, over the field table of rules/FamilyEntry),
// ParFormKeys (toolbar, keys, tool tips, the year commands, help), ParFormLookup (the pick lists),
// ParFormFind (find and sort), ParFormPanels (the side panel's switching and its buttons), ParFormMinistries
// (the person the ministry panel serves), ParFormPledges (the pledges tab's routine and the toolbar's rights
// there) and ParFormOpener (the window's opener). The donation panel, the ministry panel and the pledges tab
// are widgets of their own (FamilyDonationsPanel, FamilyMinistriesPanel, FamilyPledgesTab) that the form
// holds.
class ParForm : public ui::ModuleWindow,
                public ui::RecordWindow,
                private shared::PickListHost,
                private shared::EntryHost,
                private shared::ToolbarHost
{
    Q_OBJECT
public:
    // Opens the data folder's Parishio.mdb (made when it is missing) and shows its first family. When that
    // fails the error was shown and Loaded() is false.
    ParForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~ParForm() override;

    bool Loaded() const { return m_loaded; }

    // The family list's and the find list's record sources in the default order (last and first name).
    static QString FamilyListSource();
    static QString FindListSource();

    // Opens the parishioner report dialog on a folder (the data folder or the past year's); the Reports
    // command stays disabled until one is given.
    void SetReportOpener(std::function<void(const QString &folder)> opener);

    // The past-year picker's answer: the year and its folder, or two empty texts when cancelled.
    void PutPastYear(const QString &pYear, const QString &pDir);
    // Paints the tool tip of the button under the pointer (each tick of the tip timer).
    void ShowTip();

    // Commands, as the toolbar, the edit bar and the keys run them.
    void AddRecord();
    void EditRecord();
    void AcceptRecord() override;
    void CancelRecord();
    void DeleteRecord();
    void ExitForm();
    void PastYear();
    void CurrentYear();
    void Reports();

    // The tabs' routines.
    void ShowParishionerTab();
    void ShowDetailsTab();
    void ShowSpouseTab();
    void ShowChildrenTab();
    void ShowPledgesTab();

    using enum ui::RecordMode;
    ui::RecordMode RecordMode() const { return m_recordMode; }
    qint16 LookupOnCopy() const { return m_lookupOnCopy; }
    const QString &SortField() const { return m_order.Field(); }
    const QString &PastYearDir() const { return m_pastYearDir; }
    int TipCode() const;
    const db::Database &FamilyDb() const { return m_familyDb; }
    ui::DataControl &Data(int index) const;

signals:
    // The window has closed; whoever opened it brings the main panel back.
    void Exited();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ExitRequested() override;
    bool EditPending() const override { return m_recordMode != ViewMode; }
    bool Editing() const { return ui::Editing(m_recordMode); }

private:
    // Layout (ParFormLayout.cpp); the toolbar's host.
    void BuildForm();
    void BuildToolbar();
    ui::RecordMode ToolbarMode() const override { return m_recordMode; }
    void RunTool(shared::ToolCommand command) override;
    void BuildDataControls();
    void BuildParishionerTab(QWidget *page);
    void BuildDetailsTab(QWidget *page);
    void BuildSpouseTab(QWidget *page);
    void BuildChildrenTab(QWidget *page);
    // The pledges tab, made and wired.
    QWidget *PledgesTab();
    void BuildListPanel();
    void BindFields();
    void WireOptions(QRadioButton *male, QRadioButton *female);
    QLineEdit *EntryBox(QWidget *page, const QString &name, int index, int maxLength, const QRect &rect);
    QLineEdit *DateBox(QWidget *page, const QString &name, const QRect &rect);
    QLabel *Caption(QWidget *page, const QString &text, const QRect &rect, bool right = true);
    template <class Button>
    Button *EntryButton(QWidget *page, const QString &name, const QString &caption, const QRect &rect);
    QPlainTextEdit *RemarksBox(QWidget *page, const QString &name, int index, const QRect &rect);
    QLabel *NamedLabel(QWidget *page, const QString &name, const QRect &rect);

    // Loading, showing a family, tabs, record modes, closing (ParFormRecords.cpp).
    void Load();
    void OpenSources(const QString &path);
    void ShowFamily();
    void ShowSpouse();
    void ShowFamilyOptions();
    void ShowFamilyCaption();
    void LoadChildren();
    void ShowChildSex();
    void ChooseChildRow();
    void ShowTab(int tab);
    void TabClicked(int tab);
    void EndTabRoutine();
    void ShowMinistryList(bool withRecord);
    void EnterEditMode();
    void LeaveEditMode();
    void DrawListOnOff();
    int FamilyId() const;
    bool FamilyListEmpty() const;

    // Add, edit, accept, cancel, delete (ParFormEditing.cpp).
    void AddFamily();
    void AddLostFamily();
    bool AcceptFamily();
    void WriteSpouse(int familyId);
    void AcceptChild();
    // The child being changed was deleted elsewhere: what its boxes show is added as a new child.
    void AddLostChild() { m_recordMode = AddMode; }
    void CancelFamily();
    void DeleteFamily();
    void DeleteChild();
    // "Delete First Last?", followed by what else the delete takes when there is more to say.
    bool AskDelete(const ui::DataControl &records, const QString &title, const QString &more = {});
    void ShowError(const QString &text, const QString &title);
    bool DatesValid(std::initializer_list<QLineEdit *> boxes);
    bool EnvelopeFree(const QString &formatted);
    // "Envelope ... is already in use.", the focus back in the envelope box with what was typed.
    void RefuseEnvelope(const QString &formatted);

    // Field entry rules (ParFormEntry.cpp): the entry runner's host.
    ui::RecordMode EntryMode() const override { return m_recordMode; }
    void FieldEntered(QWidget *field, const shared::EntryControl &entry) override;
    bool FieldLeft(QWidget *field, const shared::EntryControl &entry, bool checked) override;
    void FieldHelp(QWidget *field, const shared::EntryControl &entry, shared::HelpAsked how) override;
    bool FieldValueTaken(QWidget *field, const shared::EntryControl &entry) override;
    bool FieldOwnKey(QWidget *field, const shared::EntryControl &entry, QKeyEvent *key) override;
    void ShowPageOf(QWidget *field) override;
    bool FieldMouse(QWidget *field, QEvent *event);
    // The entry fields in the order of FamilyEntry's controls (its Tab order), and the entry of one.
    void CollectFields();
    const shared::EntryControl *EntryOf(const QWidget *field) const;
    QWidget *Named(const QString &name) const;
    void SetFieldsFocusable(bool focusable);
    bool LeaveCheck(QWidget *field);
    void TextGotFocus(QLineEdit *box, const shared::EntryControl &entry);
    void SpouseGotFocus(QLineEdit *box, const shared::EntryControl &entry);
    void ChildGotFocus(QLineEdit *box, const shared::EntryControl &entry);
    void ServeField(QWidget *field, const shared::EntryControl &entry);
    void TextLostFocus(QLineEdit *box);
    void AddModeDefault(QLineEdit *box);
    // The field the pick lists and the special characters serve, when it belongs to the tab shown.
    QWidget *ServedField() const;
    void OpenCalendar(QLineEdit *box);
    void CalendarClicked();
    void SpecialChars(QWidget *box, int caret);
    void SpCharClicked();
    void AcceptCancelKey(int key);
    void OptionChosen(QRadioButton *option);

    // Toolbar, keys, tips, the year commands, help and the note pad (ParFormKeys.cpp).
    bool DispatchFormKey(QKeyEvent *event);
    bool OnToolbarControl(const QWidget *focus) const;
    void NextTab();
    void PageRecord(int direction);
    void HideTip(bool resetCode);
    void Help();
    void Notepad();
    void ShowYearButtons();

    // The pick lists (ParFormLookup.cpp).
    void ShowLookupList();
    void HideLookupLists();
    QLineEdit *ListField() const;
    bool PickListsEditable() const override;
    db::Database PickListDatabase(const shared::PickList &list) override;
    void TakePickListValue(QWidget *served, ui::SimpleCombo &combo) override;
    void HidePickLists() override;
    void PickListSpecialChars() override;
    void PickListFocused() override;
    bool PickListLeaving(QWidget *field, ui::SimpleCombo &combo) override;
    bool PickListFormKey(QKeyEvent *key) override;
    bool PickListBack(QWidget *box) override;
    void PLDeleteClick();

    // The side panel's switching (ParFormPanels.cpp, ParFormMinistries.cpp) and the toolbar's rights on the
    // pledges tab (ParFormPledges.cpp); what the panels do is their own.
    void MinistryPanelClick();
    void DonationPanelClick();
    void FindRecords();
    void SortRecords();
    void ShowPledgeRights(int tab);
    void LoadMemberships();
    void DrawPanel(ui::Panel3D *panel, bool on);
    // The ministry panel is on and shows a person's list (a tab without one keeps it on, hidden).
    bool MinistriesShown() const;
    void WireListPanel();
    void ListOnOffClick();
    // The keys and focus of the find list and the pick lists; true consumes the event.
    bool PanelFieldEvent(QWidget *field, QEvent *event);
    void AcceptFind();
    void CancelFind();

    // Find and the sort command (ParFormFind.cpp).
    void FillFindList();
    void ShowNameOrder();
    bool FindComboEvent(QEvent *event);

    // The person the ministry panel serves (ParFormMinistries.cpp): 0 the head, -1 the spouse, else the
    // child's ID; and their last and first names.
    int PersonNumber() const;
    std::pair<QString, QString> PersonNames() const;
    QByteArray PersonRow() const;
    void ShowPersonAgain(int person);

    // A side panel's entry is written, or no longer: the toolbar and the family list wait meanwhile.
    void SidePanelWriting(bool writing);

    startup::AppState &m_state;
    bool m_loaded = false;
    std::function<void(const QString &)> m_reportOpener;

    // Form-level state.
    ui::RecordMode m_recordMode = ViewMode;
    qint16 m_lookupOnCopy = 0;
    shared::RecordOrder m_order;
    QString m_pastYearDir;
    QString m_pastYearText;
    QString m_dbPath;
    db::Database m_familyDb;
    db::Recordset m_spouseTable;
    // The spouse as ShowSpouse last showed it: what the family's save compares the stored spouse with.
    ShownSpouse m_spouseShown;
    QPointer<QWidget> m_pickField;   // the field the pick lists and special characters serve
    QPointer<QLineEdit> m_dateField; // the date box the calendar button serves
    std::vector<QWidget *> m_fields; // FamilyEntry's controls, in its order
    // What the side panel beside the tabs shows: the pick lists (or nothing), the find list, or the family's
    // ministries or donations.
    enum class SidePanel { Lists, Find, Ministries, Donations };
    SidePanel m_sidePanel = SidePanel::Lists;
    bool m_pledgesReadOnly = false; // the toolbar's New, Change and Delete are off for the pledges
    std::unique_ptr<shared::PickLists> m_picks;
    std::unique_ptr<shared::EntryRunner> m_entry;

    // Data controls Data1..Data6.
    std::array<ui::DataControl *, 6> m_data{};

    // Title, toolbar and edit bar; the buttons named here are the toolbar's.
    QLabel *m_title = nullptr;
    shared::RecordToolbar *m_toolbar = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_findButton = nullptr;
    ui::Panel3D *m_ministryPanel = nullptr;
    ui::Panel3D *m_donationPanel = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QToolButton *m_calendarButton = nullptr;
    QToolButton *m_spCharButton = nullptr;
    ui::ToolTipController *m_tips = nullptr;

    // Tabs and their fields.
    QTabWidget *m_tabs = nullptr;
    std::array<QLineEdit *, 21> m_text{};
    std::array<QLineEdit *, 6> m_sText{}; // 2..5 used
    std::array<QLineEdit *, 2> m_chText{};
    std::array<QPlainTextEdit *, 2> m_mlText{};
    QPlainTextEdit *m_chMlText = nullptr;
    QLineEdit *m_fRegDate = nullptr;
    QLineEdit *m_fBirthDate = nullptr;
    QLineEdit *m_fWedDate = nullptr;
    QLineEdit *m_sBirthDate = nullptr;
    QLineEdit *m_chBirthDate = nullptr;
    QLabel *m_lblId = nullptr;
    QLabel *m_lblChanged = nullptr;
    QLabel *m_lblPastFiles = nullptr;
    QLabel *m_lblSpLName = nullptr;
    QLabel *m_lblSpFName = nullptr;
    QLineEdit *m_tSex = nullptr;
    QLineEdit *m_chSex = nullptr;
    QRadioButton *m_optionMale = nullptr;
    QRadioButton *m_optionFemale = nullptr;
    QRadioButton *m_optionChMale = nullptr;
    QRadioButton *m_optionChFemale = nullptr;
    QCheckBox *m_checkBaptized = nullptr;
    QCheckBox *m_checkConfirmed = nullptr;
    QCheckBox *m_chkSBaptized = nullptr;
    QCheckBox *m_chkSConfirmed = nullptr;
    std::array<QCheckBox *, 4> m_chkChild{};
    ui::DataGrid *m_childrenGrid = nullptr;
    FamilyPledgesTab *m_pledges = nullptr;

    // The side panel.
    QWidget *m_listPanel = nullptr;
    std::array<ui::SimpleCombo *, 5> m_combo{};
    QLabel *m_fieldName = nullptr;
    QToolButton *m_plDeleteButton = nullptr;
    ui::Panel3D *m_listOnOff = nullptr;
    QComboBox *m_findCombo = nullptr;
    QLabel *m_listName = nullptr;
    QPushButton *m_lstAcceptButton = nullptr;
    QPushButton *m_lstCancelButton = nullptr;
    FamilyMinistriesPanel *m_ministries = nullptr;
    QToolButton *m_minAddButton = nullptr;
    QToolButton *m_minEditButton = nullptr;
    QToolButton *m_minDeleteButton = nullptr;
    FamilyDonationsPanel *m_donations = nullptr;
};

} // namespace vestrel::parish
