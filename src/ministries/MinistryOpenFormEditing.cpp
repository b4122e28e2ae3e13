/*
 * The commands of the members window, with the entry rules of its boxes and its keys. One value,
 * m_recordMode, steers them all. ViewMode lets the commands run. AddMember and EditMember move to
 * AddMode or EditMode through EnterEditMode, and AcceptMember or CancelMember come back through
 * LeaveEditMode. FindClick opens FindMode, which CloseFindList ends. The entry runner calls
 * FieldEntered, FieldLeft, FieldHelp, FieldOwnKey and LookupFirst as boxes are entered, left and
 * typed in. The shared gLookupOn switch is zeroed for an edit and given back from m_formLookupOn
 * when the edit is accepted or cancelled.
 */
#include "ministries/MinistryOpenForm.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Recordset.h"
#include "parish/rules/FamilyStore.h"
#include "shared/CUI.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/FirstKey.h"
#include "ui/Formats.h"
#include "ui/ListChoice.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace vestrel::ministries {

namespace {

constexpr int kSalutation = 2; // the code of the salutation box
// The length at which FieldOwnKey claims a typed character in the salutation box: with 40 or more
// characters, no selection and the caret past the start, it answers true for the key.
constexpr int kSalutationTyped = 40;

} // namespace

void MinistryOpenForm::HideTip()
{
    m_tips->Hide();
}

void MinistryOpenForm::FocusAddButton()
{
    m_toolbar->FocusAddButton();
}

// The caption is cleared first: a salutation that cannot be read leaves none, and its error ends the showing
// of the member in Reposition, as an unreadable family does.
void MinistryOpenForm::ShowCaption()
{
    m_data1->SetCaption(QString());
    if (m_data1->HasCurrent())
        m_data1->SetCaption(m_data1->Field(QStringLiteral("Salutation")).ToString());
}

// The check box has no read-only state, so it is enabled and disabled instead. Every name, date,
// amount and text box and the remarks follow the same flag.
void MinistryOpenForm::SetFieldsEditable(bool editable)
{
    for (QLineEdit *box : m_names)
        box->setReadOnly(!editable);
    for (QLineEdit *box : m_datesAndAmounts)
        box->setReadOnly(!editable);
    for (QLineEdit *box : m_texts)
        box->setReadOnly(!editable);
    m_remarks->setReadOnly(!editable);
    m_inactive->setEnabled(editable);
}

// The data control is disabled while a member is typed, so it cannot be used on the pending record
// until Accept or Cancel.
void MinistryOpenForm::EnterEditMode()
{
    // The whole toolbar, the count with it, goes while a member is typed.
    m_toolbar->Bar()->hide();
    m_toolbar->ShowEditBar();
    m_data1->setEnabled(false);
    SetFieldsEditable(true);
    m_listOnOff->show();
}

// Undoes EnterEditMode and also resets the mode and the current box. The name lists are hidden
// before their switch, and m_currentBox becomes -1, so no name box counts as current in view mode.
void MinistryOpenForm::LeaveEditMode()
{
    m_toolbar->HideEditBar();
    m_toolbar->Bar()->show();
    m_recordMode = ViewMode;
    HideLookupLists();
    m_listOnOff->hide();
    m_currentBox = -1;
    m_data1->setEnabled(true);
    SetFieldsEditable(false);
}

// The look-up state is reset first, so m_familyNo of -1 tells AcceptMember that no person was
// found yet. If AddNew fails, the mode goes back to ViewMode and nothing else changes.
void MinistryOpenForm::AddMember()
{
    HideTip();
    if (m_recordMode != ViewMode)
        return;
    m_recordMode = AddMode;
    m_familyNo = -1;
    m_personNo = 0;
    m_shownPerson = {};
    m_cancelled = false;
    m_lookupRan = false;
    try {
        m_data1->AddNew();
    } catch (const db::EngineError &e) {
        m_recordMode = ViewMode;
        services().boxes.Plain(e.Description());
        return;
    }
    m_data1->SetCaption(QStringLiteral("New Record"));
    ClearFamily();
    EnterEditMode();
    m_names[0]->setFocus();
}

// Only a shown member in view mode can be edited. The family and person are read inside the same
// try block as Edit, so a failed read cancels an edit already begun.
void MinistryOpenForm::EditMember()
{
    HideTip();
    if (m_recordMode != ViewMode)
        return;
    if (!m_data1->HasCurrent())
        return; // no current record: nothing to edit
    try {
        m_data1->Edit();
        // Whose membership it is, should it have to be added again.
        const db::FieldValue family = m_data1->Field(QStringLiteral("FamilyID"));
        // A null FamilyID becomes -1, the same mark an add uses for "no person".
        m_familyNo = family.IsNull() ? qint16(-1) : static_cast<qint16>(family.ToInt());
        m_personNo = static_cast<qint16>(m_data1->Field(QStringLiteral("ID")).ToInt());
        m_shownPerson = {};
    } catch (const db::EngineError &e) {
        if (m_data1->EditMode() != db::EditMode::None)
            m_data1->CancelUpdate();
        services().boxes.Plain(e.Description());
        return;
    }
    m_recordMode = EditMode;
    // The lists are off while a member is edited; the window's own switch keeps the user's setting.
    m_state.gLookupOn = 0;
    DrawListOnOff(false);
    m_data1->SetCaption(QStringLiteral("Editing Record"));
    EnterEditMode();
    m_names[0]->setFocus();
}

// The boxes keep their text, and m_familyNo and m_personNo keep the values EditMember read, so
// AcceptMember writes the new row for the same person. The count is shown again because the row it
// had is gone.
void MinistryOpenForm::AddLostMember()
{
    m_recordMode = AddMode;
    m_data1->SetCaption(QStringLiteral("New Record"));
    m_toolbar->ShowCount(m_data1->RecordCount());
}

// Hidden and blank boxes pass, as does any text ParseDate accepts. When a refused date is left, it
// becomes today's date once the message has been shown; at Accept it stays as typed.
bool MinistryOpenForm::CheckDate(QLineEdit *box, bool leaving)
{
    if (!box->isVisible() || box->text().trimmed().isEmpty() || ui::ParseDate(box->text()))
        return true;
    services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                          ui::MsgIcon::Information);
    box->setFocus();
    if (leaving)
        shared::RefusedDateBecomesToday(box, services());
    return false;
}

// The same rule for amounts: hidden or blank boxes pass, and other text must parse as money. A
// refused amount is never replaced.
bool MinistryOpenForm::CheckAmount(QLineEdit *box)
{
    if (!box->isVisible() || box->text().trimmed().isEmpty() || ui::ParseMoney(box->text()))
        return true;
    services().boxes.Show(QStringLiteral("Invalid currency value."), QStringLiteral("Amount"),
                          ui::MsgIcon::Information);
    box->setFocus();
    return false;
}

// The && stops at the first refused box, so only one message shows and that box keeps the focus.
bool MinistryOpenForm::DatesAndAmountsValid()
{
    return CheckDate(m_datesAndAmounts[0]) && CheckDate(m_datesAndAmounts[1]) &&
           CheckAmount(m_datesAndAmounts[2]) && CheckAmount(m_datesAndAmounts[3]);
}

void MinistryOpenForm::AcceptMember()
{
    HideTip();
    if (!ui::Editing(m_recordMode))
        return;
    // Both the last name (m_names[0]) and the first name (m_names[1]) are required before anything
    // is checked or written.
    if (m_names[0]->text().trimmed().isEmpty() || m_names[1]->text().trimmed().isEmpty()) {
        services().boxes.Show(QStringLiteral("Record must have a name."), QStringLiteral("Missing Name"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    if (!DatesAndAmountsValid())
        return;
    // In edit mode, no membership check runs and no ministry, family or person fields are set;
    // only the changed boxes are saved.
    const bool adding = m_recordMode == AddMode;
    std::optional<parish::MembershipRefusal> refusal;
    // An EngineError thrown anywhere here skips Commit and Done. Its text comes from
    // SaveFailureText, and the window stays in its mode with the boxes as typed.
    try {
        ui::ChangeSave save(*m_data1);
        db::Transaction transaction;
        db::Recordset &row = m_data1->Recordset();
        if (adding) {
            // Checked inside the save, as it holds the files: the ministry may have been renamed, the person
            // removed, changed or replaced, or joined it, on another computer since the window showed them.
            QString ministryName = MinistryName();
            // The full name is passed as first name, then last name: "John" and "Smith" give "John
            // Smith".
            if (m_familyNo != -1)
                refusal = parish::CheckNewMembership(
                    m_parishDb, m_ministryDb, m_ministryId, m_familyNo, m_personNo, m_shownPerson,
                    m_names[1]->text().trimmed() + QLatin1Char(' ') + m_names[0]->text().trimmed(),
                    ministryName);
            row.Field(QStringLiteral("MinistryID")) = int(m_ministryId);
            row.Field(QStringLiteral("Ministry Name")) = ministryName;
            // Without a look-up the person is unknown and the file refuses the member.
            if (m_familyNo != -1) {
                row.Field(QStringLiteral("FamilyID")) = int(m_familyNo);
                row.Field(QStringLiteral("ID")) = int(m_personNo);
            }
        }
        // On a refusal, no UpdateRecord and no Commit happen; Done only closes the save.
        if (refusal) {
            // Nothing was written: the new member stays pending as typed.
            save.Done();
        } else {
            m_data1->UpdateRecord();
            transaction.Commit();
            save.Done();
        }
    } catch (const db::EngineError &e) {
        services().boxes.Error(m_data1->SaveFailureText(e));
        return;
    }
    // Both refusals leave the window in AddMode. When the person has changed, the focus goes to
    // the last name so that its look-up can run again.
    if (refusal) {
        if (!refusal->personChanged) {
            services().boxes.Show(refusal->text, refusal->title, ui::MsgIcon::Exclamation);
            return;
        }
        // What was typed stays; leaving the last name looks the person up as the family now holds them.
        services().boxes.Show(refusal->text + QStringLiteral(" Look the person up again from the last name."),
                              refusal->title, ui::MsgIcon::Exclamation);
        m_names[0]->setFocus();
        return;
    }
    // The user's list setting comes back only after a successful save; a refused save keeps the
    // lists off.
    m_state.gLookupOn = m_formLookupOn;
    DrawListOnOff(m_formLookupOn != 0);
    // The box typed in last loses its focus mark now: in view mode, leaving it no longer clears the mark.
    if (QWidget *focus = focusWidget())
        shared::gHelper.onLostFocus(focus);
    LeaveEditMode();
    Reposition();
    FocusAddButton();
}

// The name boxes lose their focus marks, since view mode no longer clears them as they are left.
// The list switch is given back before the pending change is dropped.
void MinistryOpenForm::CancelMember()
{
    HideTip();
    if (!ui::Editing(m_recordMode))
        return;
    m_state.gLookupOn = m_formLookupOn;
    DrawListOnOff(m_formLookupOn != 0);
    for (QLineEdit *box : m_names)
        shared::gHelper.onLostFocus(box);
    m_data1->CancelUpdate();
    LeaveEditMode();
    // A cancelled add can leave no current record. The first member is then made current if there
    // is one; otherwise the current one, or none, is shown again.
    if (!m_data1->HasCurrent() && m_data1->RecordCount() > 0)
        m_data1->MoveFirst();
    else
        Reposition();
    FocusAddButton();
}

// The member's Salutation names them in the question, and a No answer leaves the record. An error
// while reading the name or deleting is shown as a message.
void MinistryOpenForm::DeleteMember()
{
    HideTip();
    if (m_recordMode != ViewMode)
        return;
    if (!m_data1->HasCurrent()) {
        services().boxes.Show(QStringLiteral("Open a record first."), QStringLiteral("Record Error"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    try {
        const QString name = m_data1->Field(QStringLiteral("Salutation")).ToString();
        if (!services().boxes.AskYesDefaultNo(QStringLiteral("Delete ") + name + QLatin1Char('?'),
                                              QStringLiteral("Delete Record")))
            return;
        m_data1->DeleteRecord();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
}

// The list is filled before any widget changes, so a failed query leaves the window in view mode
// as it was. The find list is shown in the toolbar's place.
void MinistryOpenForm::FindClick()
{
    HideTip();
    if (m_recordMode != ViewMode)
        return;
    m_fieldName->setText(QStringLiteral("Name"));
    m_currentBox = -1;
    try {
        FillFindList();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    m_toolbar->Bar()->hide();
    m_listOnOff->hide();
    HideLookupLists();
    m_fieldName->show();
    m_lstAccept->show();
    m_lstCancel->show();
    m_findCombo->show();
    m_data1->setEnabled(false);
    m_recordMode = FindMode;
    m_findCombo->setFocus();
}

// Each member with a Salutation becomes one entry, in query order, with [FamilyID, ID] as its
// data; a null Salutation gives no entry. The typed text is cleared last.
void MinistryOpenForm::FillFindList()
{
    ui::BusyCursor busy;
    db::QueryDef query = datastore::StoredQuery(m_ministryDb, QStringLiteral("GetMembersQuery"));
    query.Parameters(QStringLiteral("MinId")) = int(m_ministryId);
    db::Recordset rows = query.OpenRecordset(db::RecordsetType::Snapshot);
    m_findCombo->Clear();
    for (; !rows.Eof(); rows.MoveNext()) {
        const db::FieldValue salutation = rows.Field(QStringLiteral("Salutation"));
        // An entry carries its person: two members may read alike ("Smith John" the father and the son).
        if (!salutation.IsNull())
            m_findCombo->AddItem(salutation.ToString(),
                                 QVariantList{rows.Field(QStringLiteral("FamilyID")).ToInt(),
                                              rows.Field(QStringLiteral("ID")).ToInt()});
    }
    m_findCombo->SetText(QString());
}

void MinistryOpenForm::CloseFindList()
{
    m_findCombo->hide();
    m_fieldName->hide();
    m_lstAccept->hide();
    m_lstCancel->hide();
    m_toolbar->Bar()->show();
    m_data1->setEnabled(true);
    m_recordMode = ViewMode;
}

// The entry is taken from the typed text by prefix match. With none, the list closes with a
// message and the shown member does not change.
void MinistryOpenForm::LstAcceptClick()
{
    if (m_recordMode != FindMode)
        return;
    const int chosen = ui::AcceptedEntry(*m_findCombo, ui::TypedMatch::Prefix);
    if (chosen < 0) {
        services().boxes.Show(QStringLiteral("No item is selected."), QStringLiteral("Find Error"),
                              ui::MsgIcon::Exclamation);
        CloseFindList();
        m_toolbar->FindButton()->setFocus();
        return;
    }
    const QVariantList person = m_findCombo->ItemData(chosen).toList();
    CloseFindList();
    try {
        // The member is located by family and person, not by the shown name, so two members who
        // read alike are told apart. The focus goes to Find only when the row was found.
        if (m_data1->FindFirst(QStringLiteral("FamilyID = %1 And ID = %2")
                                   .arg(person.value(0).toInt())
                                   .arg(person.value(1).toInt())))
            m_toolbar->FindButton()->setFocus();
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
}

void MinistryOpenForm::LstCancelClick()
{
    if (m_recordMode != FindMode)
        return;
    CloseFindList();
    m_toolbar->FindButton()->setFocus();
}

// Without an opener from SetReportOpener, or outside view mode, nothing happens.
void MinistryOpenForm::ReportClick()
{
    HideTip();
    if (m_recordMode != ViewMode || !m_openReport)
        return;
    m_openReport(MinistryName(), m_ministryId);
}

void MinistryOpenForm::NotepadClick()
{
    HideTip();
    shared::OpenNotepad(m_state, services());
}

// While a member is being added or edited, Exit does nothing; the change must be accepted or
// cancelled first.
void MinistryOpenForm::ExitForm()
{
    HideTip();
    if (ui::Editing(m_recordMode))
        return;
    Unload();
    // A title-bar close is still under way here; hidden, the window no longer counts as one on show.
    hide();
    emit Exited();
}

// A box whose controlType is not "T" leaves m_spCharTarget null, and then nothing happens here.
void MinistryOpenForm::SpCharClick()
{
    HideTip();
    QWidget *target = m_spCharTarget;
    if (!target)
        return;
    // An open list serves the box it stands for: the character goes into the list and shows in the box.
    if (ui::SimpleCombo *combo = m_pickLists->ShownCombo(); combo && m_pickLists->ServedBox() == target) {
        const QString text = combo->Text();
        const int caret = combo->SelStart();
        // A caret at 0 counts as the end of the list text, as for the boxes below.
        shared::ShowSpecialChars(caret == 0 ? int(text.size()) : caret, combo->LineEdit(), services());
        m_pickLists->MirrorShown();
        combo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Example: with the caret at 0 in "Smith", the character goes in at position 5.
    int caret = 0;
    QString text;
    if (auto *line = qobject_cast<QLineEdit *>(target)) {
        caret = ui::SelStart(line);
        text = line->text();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(target)) {
        caret = plain->textCursor().selectionStart();
        text = plain->toPlainText();
    }
    // A caret at the very start of a text counts as its end.
    if (caret == 0)
        caret = int(text.size());
    target->setFocus();
    shared::ShowSpecialChars(caret, target, services());
}

// A calendarField of 2 serves the second date box; any other value, 1 by default, serves the
// first.
void MinistryOpenForm::CalendarClick()
{
    HideTip();
    QLineEdit *box = m_datesAndAmounts[m_calendarTarget == 2 ? 1 : 0];
    shared::ShowCalendar(box->text(), box, services());
    box->setFocus();
}

// Runs as the entry runner enters a box. It records the box as current, points the calendar and
// special-character buttons at it, and shows its name list only while the lists are switched on.
void MinistryOpenForm::FieldEntered(QWidget *box, const shared::EntryControl &entry)
{
    const bool listed = m_entryTables.PickList(entry.code) != nullptr;
    if (!listed)
        HideLookupLists();
    const bool check = entry.kind == shared::EntryKind::Check;
    // A check box takes neither a date nor a character, so both buttons are disabled while it has
    // the focus.
    m_toolbar->CalendarButton()->setEnabled(!check);
    m_toolbar->SpCharButton()->setEnabled(!check);
    if (!entry.controlType.isEmpty())
        shared::gHelper.onGotFocus(this, box, entry.controlType);
    m_currentBox = entry.code;
    m_spCharTarget = entry.controlType == QLatin1String("T") ? box : nullptr;
    if (entry.calendarField > 0)
        m_calendarTarget = entry.calendarField;
    if (entry.kind == shared::EntryKind::Remarks)
        m_listOnOff->hide();
    if (listed && m_state.gLookupOn)
        ShowLookupList();
    else if (listed)
        HideLookupLists();
}

// Only line edits are checked. Date boxes use the leaving rule, so a refused date becomes today's,
// and boxes with controlType "N" must hold an amount.
bool MinistryOpenForm::FieldValueTaken(QWidget *box, const shared::EntryControl &entry)
{
    auto *line = qobject_cast<QLineEdit *>(box);
    if (!line)
        return true;
    if (entry.kind == shared::EntryKind::Date)
        return CheckDate(line, true);
    if (entry.controlType == QLatin1String("N"))
        return CheckAmount(line);
    return true;
}

// Outside an edit it answers false at once. True means the value was refused and the focus stays
// in the box.
bool MinistryOpenForm::FieldLeft(QWidget *box, const shared::EntryControl &entry, bool /*checked*/)
{
    if (!ui::Editing(m_recordMode))
        return false;
    // A refused value keeps the box's rules in force: it has the focus back.
    if (!FieldValueTaken(box, entry))
        return true;
    if (entry.kind == shared::EntryKind::Remarks)
        m_listOnOff->show();
    shared::gHelper.onLostFocus(box);
    return false;
}

// Date boxes always open the calendar. A key press offers special characters only when this box is
// the special-character target; help asked in any other way uses the entry's special setting.
void MinistryOpenForm::FieldHelp(QWidget *box, const shared::EntryControl &entry, shared::HelpAsked how)
{
    if (entry.kind == shared::EntryKind::Date)
        CalendarClick();
    else if (how == shared::HelpAsked::Key ? m_spCharTarget == box : entry.special != shared::SpecialAt::None)
        SpCharClick();
}

bool MinistryOpenForm::FieldOwnKey(QWidget *box, const shared::EntryControl &entry, QKeyEvent *key)
{
    // The salutation takes no more than it shows when typed into.
    auto *line = qobject_cast<QLineEdit *>(box);
    return line && entry.code == kSalutation && ui::TypesCharacter(key) && !line->hasSelectedText() &&
           line->text().size() >= kSalutationTyped && ui::SelStart(line) != 0;
}

// The answer of FindMemberInRegister: false when the family picker was closed without a choice.
bool MinistryOpenForm::LookupFirst(QWidget * /*from*/)
{
    return FindMemberInRegister();
}

bool MinistryOpenForm::PickListBack(QWidget *box)
{
    return m_entry->Back(box);
}

// Events go first to the pick lists, then to the find list's line edit, then to the entry runner.
// A mouse press on a name box during an edit makes it the current box.
bool MinistryOpenForm::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pickLists->Event(watched, event))
        return true;
    if (watched == m_findCombo->LineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter in the find list accepts the chosen entry, as the list's Accept button does.
            if (ui::IsEnterKey(key->key())) {
                LstAcceptClick();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            m_findCombo->LineEdit()->deselect();
        }
        return ui::ModuleWindow::eventFilter(watched, event);
    }
    if (m_entry->Event(watched, event))
        return true;
    if (event->type() == QEvent::MouseButtonPress && ui::Editing(m_recordMode)) {
        const shared::EntryControl *entry = m_entry->EntryOf(m_entry->FieldOf(watched));
        if (entry && entry->kind == shared::EntryKind::Name && entry->code >= 0)
            m_currentBox = entry->code;
    }
    return ui::ModuleWindow::eventFilter(watched, event);
}

// In view mode, PageUp and PageDown step through members and F4 to F9 and Escape run the commands.
// In any other mode, PageDown accepts, Escape cancels, and the view commands' keys are swallowed
// so that they do nothing.
bool MinistryOpenForm::PreviewKey(QKeyEvent *event)
{
    const int key = event->key();
    if (m_recordMode == ViewMode) {
        switch (key) {
        case Qt::Key_PageUp:
            m_data1->Step(-1, ui::EndRule::Stay);
            return true;
        case Qt::Key_PageDown:
            m_data1->Step(1, ui::EndRule::Stay);
            return true;
        case Qt::Key_F4:
            AddMember();
            return true;
        case Qt::Key_F5:
            DeleteMember();
            return true;
        case Qt::Key_F6:
            EditMember();
            return true;
        case Qt::Key_F7:
            FindClick();
            return true;
        case Qt::Key_F9:
            ReportClick();
            return true;
        case Qt::Key_Escape:
            ExitForm();
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case Qt::Key_PageDown:
        if (QWidget *focus = focusWidget())
            shared::gHelper.onLostFocus(focus);
        if (m_recordMode == FindMode)
            LstAcceptClick();
        else
            AcceptMember();
        FocusAddButton();
        return true;
    case Qt::Key_F4:
        ListOnOffClick();
        return true;
    case Qt::Key_F5:
        // F5 deletes from a name list only when its delete button is shown; the key is consumed
        // either way.
        if (m_pickLists->DeleteShown())
            PLDeleteClick();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F9:
        return true;
    case Qt::Key_Escape:
        if (m_recordMode == FindMode)
            LstCancelClick();
        else
            CancelMember();
        FocusAddButton();
        return true;
    default:
        return false;
    }
}

} // namespace vestrel::ministries
