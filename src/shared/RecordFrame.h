#pragma once

#include "db/Database.h"
#include "shared/EntryRunner.h"
#include "shared/PickLists.h"
#include "shared/RecordNavigator.h"
#include "shared/RecordToolbar.h"
#include "shared/rules/LookupTable.h"
#include "shared/rules/RecordTraits.h"
#include "ui/FormBase.h"
#include "ui/RecordMode.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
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

namespace vestrel::shared {

// What the record frame asks of the window built on it, besides the toolbar's commands and the navigator's
// files: how it numbers a new record, what it shows beyond its bound boxes, and where the family look-up of a
// new record runs. The frame answers the first group itself where a window says nothing; a window that
// overrides one of those replaces the frame's answer, and calls the frame's where it only adds to it. The
// others are empty in the frame: there is no base to call.
class RecordFrameHost
{
public:
    virtual ~RecordFrameHost() = default;

    // The navigator's caption of the current row, run as a row is shown while no record is being added,
    // after the unbound fields (the frame's: "last, first").
    virtual void ShowRecordCaption() = 0;
    // The box Edit starts in, asked after the edit bar shows; the control Add starts in, asked after the
    // edit bar and the first page show (the frame's: the last name box for both).
    virtual QWidget *EditFocus() const = 0;
    virtual QWidget *AddFocus() const = 0;
    // The label over the find list, asked once the list is filled and before it shows.
    virtual QString FindListCaption() const = 0;
    // The records and the find list in the order of a field other than the window's own, after the navigator
    // has taken the field as the order shown and before the find list is read again (the frame's: by the
    // field, then RecordTraits::sortTail, on the last record). An engine error it throws puts the window's
    // own order back.
    virtual void ShowFieldOrder(const QString &field) = 0;
    // What the frame opens on (the view, the title), run as Load starts, before the files open (the
    // frame's: no title).
    virtual void ResetView() = 0;

    // The ID a new record takes (more than the highest an ID can be: the frame refuses the record). Asked
    // as Add starts, before the new row is begun (an engine error it throws is shown and ends the add), as a
    // change whose record was deleted elsewhere goes on as an add, and again inside the save (TakeNewId).
    virtual int NextId() = 0;
    // Run as a new record is readied: after the defaults and the carried values are in its boxes, before the
    // dependent fields and the edit bar show. What the window keeps per added record.
    virtual void AddStarted() {}
    // The record being changed was deleted elsewhere and what the boxes show is now added as a new record:
    // the window keeps what was typed and what it showed beside the boxes (a mass's stipend). Runs after the
    // frame has taken the new ID and the add mode.
    virtual void LostRecordAdded() {}
    // What the shown row puts in the window's unbound controls (the placeholder row empties them). Runs
    // after the bound boxes show the row and the count, before the caption.
    virtual void ShowUnboundFields(bool placeholder) { (void)placeholder; }
    // Run once either toolbar state is shown: after the frame has switched the bars, the boxes' editing and
    // the list switch.
    virtual void ModeShown() {}
    // A value taken from the list of a field: the list's row chosen (or read as typed), null for none. Runs
    // after the frame has written the value into the box and before the focus moves on.
    virtual void ListValueTaken(QWidget *field, const db::Recordset *chosen)
    {
        (void)field;
        (void)chosen;
    }
    // Shown when a record is added, after the edit bar shows and before the focus goes to AddFocus:
    // Baptism's first page; the others have one panel. F3: the other page; false where the window has one
    // panel.
    virtual void ShowFirstPage() {}
    virtual bool SwitchPage() { return false; }

    // The family look-up of a new record, where the tables trigger it with the last name typed: true when
    // one ran. Runs as the focus enters the field the tables name, after the frame's rules for that field,
    // and first in a step that asks for it. A last name taken from its list, after ListValueTaken: the box
    // the focus goes to when a look-up ran ("" none).
    virtual bool RunLookup(const QString &lastName)
    {
        (void)lastName;
        return false;
    }
    virtual QString LastNameTaken(QWidget *field, const QString &lastName)
    {
        (void)field;
        (void)lastName;
        return {};
    }
};

// The frame every record window of a register table is built on (the sacrament registers, the mass
// schedule): one table shown from its data file or a past year's, one record at a time, with the record
// toolbar (the toolbar and the Accept and Cancel bar), the title panel, the record navigator (Data1, the find
// list's source Data2 and the record mode), the entry runner and the pick-list panel. What the windows do
// differently is read from their RecordTraits; each lays out its own record area with the helpers below,
// saves its records with its own Accept and answers the frame's RecordFrameHost; the frame answers the
// navigator's NavigatorHost and the toolbar's ToolbarHost.
//
// The frame is written in files by behaviour: RecordFrameLayout (the frame's controls and the layout
// helpers), RecordFrameRecords (loading, the shown record, the two toolbar states, Exit), RecordFrameEditing
// (Add, Edit, Cancel), RecordFrameEntry (the rules of the entry fields), RecordFramePickLists (the pick
// lists), RecordFrameKeys (the window's keys, the toolbar's commands and tips, Reports), RecordFrameFind (the
// find list and sort) and RecordFramePastYear (the past-year files).
class RecordFrame : public ui::ModuleWindow,
                    public ui::RecordWindow,
                    protected RecordFrameHost,
                    protected NavigatorHost,
                    private ToolbarHost,
                    private PickListHost,
                    private EntryHost
{
    Q_OBJECT
public:
    // 0 view, 1 edit, 2 add, -1 find list open.
    using enum ui::RecordMode;

    ~RecordFrame() override;

    // Opens the lookup file and the file the window shows (each made when missing) and shows the table in
    // its own order on its placeholder row. An error that ends it was shown; false then.
    bool Load();

    // Commands of the toolbar and the edit bar. A window saves its records its own way; Delete does nothing
    // where a window has none. A window that overrides Cancel or Delete replaces the frame's command whole:
    // there is no base to call.
    void AddRecord();
    void EditRecord();
    void AcceptRecord() override = 0;
    virtual void CancelRecord();
    virtual void DeleteRecord() {}
    void HelpClick();
    void NotepadClick();
    void ExitForm();
    void ReportClick();
    // Find list and sort (RecordFrameFind.cpp).
    void FindClick();
    void LstAcceptClick();
    void LstCancelClick();
    void SortClick();
    // Past-year files (RecordFramePastYear.cpp). PutPastYear is the past-year picker's answer.
    void PastYearClick();
    void CurrentYearClick();
    void PutPastYear(const QString &pYear, const QString &pDir);
    // The toolbar's keys by mode; true when the key ran a command or was refused by it.
    bool HandleToolbarKey(int key);
    ui::ToolTipController &ToolTips() const { return *m_tips; }

    // The dialog behind Reports. Until a window is given one, its button stays disabled and its key does
    // nothing.
    void SetReportOpener(ReportOpener opener);

    // The two toolbar states.
    void ShowEditMode();
    void ShowViewMode();
    // Hides whatever the pick-list panel shows (lists, find list, their buttons and label) but its switch.
    void HideLookupLists();

    const RecordTraits &Traits() const { return m_traits; }
    ui::RecordMode RecordMode() const { return m_nav->Mode(); }
    // The applicant view of a window that has one.
    bool ApplicantView() const override { return false; }
    // A record added or edited and not yet accepted or cancelled keeps the window open.
    bool EditPending() const override { return Editing(); }
    const QString &SortField() const { return m_nav->Order().Field(); }
    const QString &SavedPastDir() const { return m_nav->PastDir(); }
    const QString &SavedPastYear() const { return m_nav->PastYear(); }
    int PickField() const { return m_pickField; }
    // The path of the file of the data folder the window shows (a past year leaves it unchanged).
    const QString &CurrentFile() const { return m_nav->CurrentFile(); }
    ui::DataControl &Data1() const { return m_nav->Data1(); }
    ui::DataControl &Data2() const { return m_nav->Data2(); }
    const db::Database &LookupDb() const { return m_nav->LookupDb(); }
    const db::Database &ShownDb() const { return m_nav->ShownDb(); }

    // Field entry (RecordFrameEntry.cpp) and the pick lists (RecordFramePickLists.cpp).
    int FocusField() const { return m_focusField; }
    // The edit bar's calendar and special-character buttons.
    void CalendarClick();
    void SpCharClick();
    // Opens the list of the field PickField names, beside the record, and gives it the focus.
    void ShowLookupList();
    // The pick-list switch (F4 while adding or editing) and the pick-list delete (F5 while it is shown).
    void ListOnOffClick();
    void PLDeleteClick();
    bool PLDeleteShown() const;

signals:
    // The window has closed; whoever opened it brings the main panel back.
    void Exited();

protected:
    RecordFrame(const RecordTraits &traits, startup::AppState &state, const ui::Services &services,
                QWidget *parent = nullptr);

    // Called by each window's constructor once its record area is laid out: finds the named controls the
    // traits name and readies the view mode.
    void FinishLayout();
    // A record area wider than the others by `pixels`: the lists beside it move right and the window grows.
    void WidenRecordArea(int pixels);

    // The toolbar is built from slots: the frame's own, and those a window adds in its constructor (before
    // FinishLayout, which watches their tips). A window's button takes its place in the Tab order by slot.
    QToolButton *AddTool(ToolSlot tool) { return m_toolbar->AddTool(std::move(tool)); }
    // A command button of the window's own at the toolbar's right end (its width in twips): it goes out
    // while a record is typed (before Accept comes in, as it may share Accept's access key).
    QPushButton *AddAtToolbarEnd(const QString &name, const QString &text, int width,
                                 const std::function<void()> &command)
    {
        return m_toolbar->AddAtToolbarEnd(name, text, width, command);
    }

    // Where the windows lay out their record (twips): below the title panel, left of the pick-list panel. The
    // whole window fits the main window's area as it opens.
    static constexpr int kRecordLeft = 60;
    static constexpr int kRecordTop = 870;
    static constexpr int kRecordWidth = 6780;
    static constexpr int kRecordHeight = 5190;

    // Layout helpers (twips). Each box bound to a field is bound to Data1; an empty field leaves it unbound.
    // A maxLength of 0 leaves a bound box to its field's size, an unbound one unlimited.
    QLineEdit *Box(QWidget *parent, const QString &name, const QString &field, const QRect &twips,
                   int maxLength = 0);
    QLineEdit *Member(QWidget *parent, int index, const QString &field, const QRect &twips,
                      int maxLength = 0);
    QLabel *Caption(QWidget *parent, const QString &text, const QRect &twips, bool right = true);
    // A caption of the left or the right column at a row, and the place of a box in either column.
    QLabel *LeftCaption(QWidget *parent, const QString &text, int y);
    QLabel *RightCaption(QWidget *parent, const QString &text, int y);
    // A person's last or first name in the left column, and the right column's caption beside it, which
    // starts where the wider box ends.
    static QRect NameBox(int y) { return {kBox1, y, kNameWidth, kRowHeight}; }
    QLabel *CaptionBesideName(QWidget *parent, const QString &text, int y);
    static QRect LeftBox(int y, int width = kBoxWidth) { return {kBox1, y, width, kRowHeight}; }
    static QRect RightBox(int y, int width = kBoxWidth) { return {kBox2, y, width, kRowHeight}; }
    QCheckBox *Check(QWidget *parent, const QString &name, const QString &text, const QString &field,
                     const QRect &twips);
    QRadioButton *Option(QWidget *parent, const QString &name, const QString &text, const QRect &twips);
    QPlainTextEdit *Remarks(QWidget *parent, const QRect &twips,
                            const QString &field = QStringLiteral("Remarks"));
    // Places the toolbar's buttons left to right in the order named (Current Year on Past Year's place).
    void ArrangeToolbar(const QStringList &leftToRight) { m_toolbar->Arrange(leftToRight); }
    QGroupBox *Frame(QWidget *parent, const QString &title, const QRect &twips);
    // Columns of a record (twips, from the left of the record's page or panel): a caption right-aligned
    // before its box, twice across; rows of boxes one pitch apart.
    static constexpr int kCaption1 = 60;
    static constexpr int kCaption1Width = 1200;
    static constexpr int kBox1 = 1320;
    static constexpr int kCaption2 = 3180;
    static constexpr int kCaption2Width = 1620;
    static constexpr int kBox2 = 4860;
    static constexpr int kBoxWidth = 1800;
    static constexpr int kDateWidth = 1260;
    // A name box holds the longest name of its twenty characters whole.
    static constexpr int kNameWidth = 2160;
    static constexpr int kNameEnd = kBox1 + kNameWidth + 60;
    static constexpr int kRowHeight = 285;
    static constexpr int kRowPitch = 360;
    // The teal band of the two name lines, white captions: Last Name and Other Names, then First Name and
    // the record's date (sacDate), or another box given with its field and length. The band spans both
    // columns; it is two rows high.
    QWidget *NameLines(QWidget *parent, int top, const QString &dateCaption, int nameLength, int otherLength,
                       const QString &secondBox = QStringLiteral("sacDate"), const QString &secondField = {},
                       int secondLength = 0);
    // The record panel Panel3D3 of a one-panel window, with Data1 across its top; its rows start at
    // kPanelTop.
    QWidget *RecordPanel();
    static constexpr int kPanelTop = 390;

    QString CurrentText(const QString &field) const { return m_nav->CurrentText(field); }
    QLineEdit *ArrayBox(int index) const;
    QPushButton *CancelButton() const { return m_toolbar->CancelButton(); }
    ui::Panel3D &TitlePanel() const { return *m_title; }
    // The ID Add proposed for the record being added, or the one its save took.
    int NewId() const { return m_newId; }
    // The ID the record being added takes, asked inside its save's transaction: the proposed one while no
    // other record took it, else the next free one (FreeId). With none free an overflow error names the
    // table.
    int TakeNewId();
    // A change whose record was deleted elsewhere goes on as an add of what the boxes show.
    void AddLostRecord();

    // The frame's own answers: the names of the current row, the last-name box, the name order's caption, and
    // no title or view switch.
    void ShowRecordCaption() override;
    QWidget *EditFocus() const override;
    QWidget *AddFocus() const override;
    QString FindListCaption() const override;
    void ShowFieldOrder(const QString &field) override;
    void ResetView() override;

    // Opens the lookup file, the window's files and the file it shows, and binds both data controls to the
    // shown file in its own order.
    void OpenFiles();
    void SetRecordMode(ui::RecordMode mode) { m_nav->SetMode(mode); }
    void ClearPastYear() { m_nav->PutPastYear(QString(), m_nav->PastDir()); }
    // The folder of the table on show: the past year's, else the data folder.
    QString ShownFolder() const { return m_nav->ShownFolder(); }
    // Gives a control of the record the focus, bringing its page into view first.
    void MoveFocus(QWidget *control);
    QWidget *Named(const QString &name) const;
    bool Editing() const { return ui::Editing(m_nav->Mode()); }
    void UpdateDependents();

    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ExitRequested() override { ExitForm(); }
    // Escape steps back one mode: it closes the find list, cancels a change, and in view mode exits.
    void EscapeKey();
    void resizeEvent(QResizeEvent *event) override;

    void FocusAddButton();
    void HideTip();
    // True when the table holds a record beyond its placeholder row; otherwise says so.
    bool RequireRecords();
    // True on the empty placeholder row (or no row at all).
    bool OnPlaceholderRow() const { return m_nav->OnPlaceholderRow(); }
    void NoRecord(const QString &text);
    // The date boxes hold blank or a date; otherwise says so and puts the focus in the first that does not.
    bool DatesValid();
    void ShowAcceptError(const QString &text);
    void RestoreLookupSwitch();

    // The frame's entry rules (the entry runner's host), for a window to add its own around them.
    void FieldEntered(QWidget *control, const EntryControl &entry) override;
    bool FieldLeft(QWidget *control, const EntryControl &entry, bool checked) override;
    // The pick lists: a list the focus leaves, and a value taken from a list the window writes itself (true
    // when it did; `step` is where the focus goes on).
    bool PickListLeaving(QWidget *field, ui::SimpleCombo &combo) override;
    virtual bool TakeOwnListValue(QWidget *field, ui::SimpleCombo &combo, const PickListField &pick,
                                  Step &step)
    {
        (void)field;
        (void)combo;
        (void)pick;
        (void)step;
        return false;
    }
    // The list of the field of that code (the field in sight where pages share codes).
    const PickListField *PickListOf(int code) const;
    PickLists &Lists() const { return *m_picks; }
    // The buttons of the current year or of a past year, as the year shown asks.
    virtual void ShowYearButtons();

    startup::AppState &m_state;

private:
    // "No record can be added to the <table> table: its records have used every ID up to 32767."
    QString NoIdLeftText() const;
    // NextId, or once the highest ID is taken the lowest one no record holds; more than the highest an ID
    // can be when none is free.
    int FreeId();

    // Layout of the frame (RecordFrameLayout.cpp).
    void BuildFrame();
    void BuildTitleAndData();
    void BuildPickListPanel();
    void Register(QWidget *control);
    bool IsRecordControl(const QObject *control) const;
    void DrawListOnOff(bool on);

    // The shown record (RecordFrameRecords.cpp).
    void Reposition();
    void SetFieldsEditable(bool editable);

    // Field entry (RecordFrameEntry.cpp): the entry runner's host.
    void ReadyEntry();
    bool EntryEvent(QObject *watched, QEvent *event);
    ui::RecordMode EntryMode() const override;
    void FieldHelp(QWidget *control, const EntryControl &entry, HelpAsked how) override;
    bool LookupFirst(QWidget *from) override;
    void DoubleClickAction(QWidget *control, const EntryControl &entry);
    void CheckBoxClicked(QCheckBox *check);
    void DateError(QWidget *box, const QString &typed);
    QWidget *FieldOfCode(int code) const;
    // The box a pick list serves for that code: the one that set PickField, else the field in sight.
    QWidget *PickBoxOf(int code) const;
    void EnableEditButtons(bool enabled);

    // Where the lists of the pick-list panel stand (twips): under the switch and the label, their buttons
    // below.
    static constexpr int kListTop = 750;
    static constexpr int kListHeight = 3870;
    static constexpr int kListButtonsTop = kListTop + kListHeight + 60;

    // Pick lists (RecordFramePickLists.cpp).
    void BuildPickLists();
    bool PickListsEditable() const override;
    db::Database PickListDatabase(const PickList &list) override;
    void TakePickListValue(QWidget *field, ui::SimpleCombo &combo) override;
    void HidePickLists() override;
    void PickListSpecialChars() override;
    void PickListFocused() override;
    bool PickListBack(QWidget *field) override;
    int ShownList() const;

    // The toolbar's host (RecordFrameKeys.cpp), the tool tips and the find list (RecordFrameFind.cpp).
    ui::RecordMode ToolbarMode() const override { return RecordMode(); }
    void RunTool(ToolCommand command) override;
    // Runs the window's Accept once a telephone holding only its offered prefix is emptied.
    void AcceptTyped();
    void ReadyTips();
    void BuildFindList();
    bool FindListEvent(QEvent *event);
    void FillFindList();
    void CloseFindList();
    // Past year (RecordFramePastYear.cpp): opens the past register, or throws with the window untouched.
    void OpenPastYear();

    const RecordTraits &m_traits;

    // Window state.
    qint16 m_formLookupOn = 0;
    int m_pickField = -1;
    int m_focusField = -1;
    int m_calendarField = 0;
    int m_newId = 0;
    ReportOpener m_openReports;

    // The frame's controls.
    RecordToolbar *m_toolbar = nullptr;
    ui::Panel3D *m_title = nullptr;
    ui::ToolTipController *m_tips = nullptr;
    // The records shown and the record mode.
    std::unique_ptr<RecordNavigator> m_nav;
    QWidget *m_pickListPanel = nullptr;
    ui::Panel3D *m_listOnOff = nullptr;
    QLabel *m_fieldName = nullptr;

    // Controls of the record area, as the layout helpers made them.
    std::vector<QPointer<QWidget>> m_recordControls;

    // Field entry and the pick lists.
    std::unique_ptr<EntryRunner> m_entry;
    QPointer<QWidget> m_pickBox; // the box that set PickField last
    QToolButton *m_calendarButton = nullptr;
    QToolButton *m_spCharButton = nullptr;
    ui::SimpleCombo *m_combos[3] = {};
    ui::SimpleCombo *m_findCombo = nullptr;
    QPushButton *m_lstAccept = nullptr;
    QPushButton *m_lstCancel = nullptr;
    QToolButton *m_plDelete = nullptr;
    std::unique_ptr<PickLists> m_picks;
};

} // namespace vestrel::shared
