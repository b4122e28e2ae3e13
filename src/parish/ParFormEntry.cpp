// The family record's own rules for its entry fields, as the entry runner's host: what happens when a field
// is entered and left, the checks of a value left, the defaults of a new family, its own keys, and the
// calendar and special-character buttons. The runner moves between the fields.

#include "parish/ParForm.h"

#include "parish/FamilyDonationsPanel.h"

#include "db/EngineError.h"
#include "parish/rules/FamilyRules.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "shared/Envelope.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/FirstKey.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"
#include "ui/TypingLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace vestrel::parish {

namespace {

// Returns the position of object in the fixed array, or -1 when it is absent; null slots never
// match, so a null object gives -1. For example, boxes {a, nullptr, b} and object b give 2.
template <size_t N, class T> int IndexIn(const std::array<T *, N> &boxes, const QObject *object)
{
    for (size_t i = 0; i < N; ++i)
        if (boxes[i] && boxes[i] == object)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// The entry runner sees each widget event first, and an event it takes goes no further. Otherwise
// FieldOf maps the watched widget to its field, so a remarks box's viewport maps to the box. Only
// events on the field itself, or double clicks from a child of it, are passed on. Fields in the
// family's entry table go to FieldMouse and the rest to PanelFieldEvent. Anything not taken, and
// every event on a non-widget, ends in the module window's filter.
bool ParForm::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *field = qobject_cast<QWidget *>(watched)) {
        if (m_entry->Event(watched, event))
            return true;
        // The remarks boxes get their mouse through their viewport.
        QWidget *owner = m_entry->FieldOf(field);
        if (owner == field || event->type() == QEvent::MouseButtonDblClick) {
            if (EntryOf(owner) ? FieldMouse(owner, event) : PanelFieldEvent(owner, event))
                return true;
        }
    }
    return ui::ModuleWindow::eventFilter(watched, event);
}

// In view mode the boxes and buttons show the family; a click changes nothing.
bool ParForm::FieldMouse(QWidget *field, QEvent *event)
{
    const bool button = qobject_cast<QAbstractButton *>(field) != nullptr;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Releases and double clicks on a check or option are swallowed outside editing, so its
        // state cannot toggle.
        return !Editing() && button;
    case QEvent::MouseButtonPress:
        if (!Editing())
            return button;
        // While editing, a press on a line edit makes it the target of the special-character
        // button; every other press passes through.
        if (qobject_cast<QLineEdit *>(field))
            m_pickField = field;
        return false;
    default:
        return false;
    }
}

// The handler is chosen first by membership in the family or spouse text arrays and only then by
// entry kind, so a box in those arrays gets its own handler whatever its kind.
void ParForm::FieldEntered(QWidget *field, const shared::EntryControl &entry)
{
    auto *textBox = qobject_cast<QLineEdit *>(field);
    if (IndexIn(m_text, field) >= 0) {
        TextGotFocus(textBox, entry);
    } else if (IndexIn(m_sText, field) >= 0) {
        SpouseGotFocus(textBox, entry);
    } else if (entry.kind == shared::EntryKind::Remarks) {
        // Remarks hide the pick lists and their on/off button, and the box becomes the
        // special-character target.
        HideLookupLists();
        m_listOnOff->hide();
        shared::gHelper.onGotFocus(this, field, entry.controlType);
        m_pickField = field;
    } else if (entry.kind == shared::EntryKind::Date) {
        HideLookupLists();
        // A date is no special-character target, but it is remembered as the field the calendar
        // button serves.
        m_pickField = nullptr;
        shared::gHelper.onGotFocus(this, field, entry.controlType);
        m_dateField = textBox;
    } else if (textBox) {
        ChildGotFocus(textBox, entry);
    } else {
        HideLookupLists();
        m_pickField = nullptr;
        // Fields that are not line edits are marked by navy text while focused; the calendar
        // button is hidden for them, and the special-character button only for checks.
        ui::SetForeColor(field, ui::kNavy);
        m_calendarButton->hide();
        if (entry.kind == shared::EntryKind::Check)
            m_spCharButton->hide();
    }
}

bool ParForm::FieldLeft(QWidget *field, const shared::EntryControl &entry, bool checked)
{
    // A check or option only loses its focus colour; none of the checks below apply to it.
    if (qobject_cast<QAbstractButton *>(field)) {
        ui::SetForeColor(field, ui::kBlack);
        return false;
    }
    shared::gHelper.onLostFocus(field);
    // Outside editing nothing else is done on leaving.
    if (!Editing())
        return false;
    if (IndexIn(m_text, field) >= 0)
        TextLostFocus(static_cast<QLineEdit *>(field));
    // The two remarks boxes show one field, no-break spaces included.
    if (const int remarks = IndexIn(m_mlText, field); remarks >= 0) {
        // With two remarks boxes, 1 - remarks picks the other one (0 gives 1, 1 gives 0), which
        // then gets this box's text.
        ui::SetBoxText(m_mlText[static_cast<size_t>(1 - remarks)],
                       ui::BoxText(m_mlText[static_cast<size_t>(remarks)]));
        m_listOnOff->show();
    } else if (entry.kind == shared::EntryKind::Remarks) {
        m_listOnOff->show();
    }
    // A check that keeps the focus in its field runs once this change of focus is over, unless the key that
    // moved on has run it already.
    if (!checked && (entry.kind == shared::EntryKind::Envelope || entry.kind == shared::EntryKind::Date)) {
        // The zero timer runs the check after the focus has settled; the QPointer drops the check
        // if the field is gone, and it is skipped if the field has the focus again or editing has
        // ended. A refused value pulls the focus back.
        QTimer::singleShot(0, this, [this, leaving = QPointer<QWidget>(field)] {
            if (leaving && Editing() && !leaving->hasFocus() && !LeaveCheck(leaving))
                leaving->setFocus();
        });
    }
    return false;
}

// Asking for help opens the calendar on a date and the special characters elsewhere. A line edit
// inserts at the caret when asked by key, otherwise at the end, so "abc" gives position 3.
void ParForm::FieldHelp(QWidget *field, const shared::EntryControl &entry, shared::HelpAsked how)
{
    if (entry.kind == shared::EntryKind::Date)
        OpenCalendar(static_cast<QLineEdit *>(field));
    else if (auto *remarks = qobject_cast<QPlainTextEdit *>(field))
        SpecialChars(field, remarks->textCursor().position());
    else if (auto *box = qobject_cast<QLineEdit *>(field))
        SpecialChars(field, how == shared::HelpAsked::Key ? box->cursorPosition() : int(box->text().size()));
}

// The field's own check comes first: a refused value keeps the focus where it is, wholly selected as if
// entered again, so typing replaces the refused value.
bool ParForm::FieldValueTaken(QWidget *field, const shared::EntryControl &entry)
{
    if (LeaveCheck(field))
        return true;
    field->setFocus();
    shared::gHelper.onGotFocus(this, field, entry.controlType);
    // Returning false reports the refusal to the caller.
    return false;
}

// Page Down accepts and Escape cancels the change from any field; Space chooses an option.
bool ParForm::FieldOwnKey(QWidget *field, const shared::EntryControl &entry, QKeyEvent *key)
{
    const int code = key->key();
    if (code == Qt::Key_PageDown || code == Qt::Key_Escape) {
        // For options and checks, Page Down on an option is swallowed without accepting. Otherwise
        // the button takes the focus before its click, so this field is left first; other fields
        // go through AcceptCancelKey.
        if (entry.kind == shared::EntryKind::Option || entry.kind == shared::EntryKind::Check) {
            if (entry.kind == shared::EntryKind::Option && code == Qt::Key_PageDown)
                return true;
            QPushButton *button = code == Qt::Key_PageDown ? m_acceptButton : m_cancelButton;
            button->setFocus();
            button->click();
            return true;
        }
        AcceptCancelKey(code);
        return true;
    }
    // Space on an option is handled here rather than by the button's own toggle, which keeps the
    // hidden sex field in step.
    if (auto *option = qobject_cast<QRadioButton *>(field); option && code == Qt::Key_Space) {
        OptionChosen(option);
        return true;
    }
    return false;
}

// A field of another tab shows that tab first, through the tab's own routine.
void ParForm::ShowPageOf(QWidget *field)
{
    // Nothing changes when the field is already on the shown tab; a field on none of the three
    // tabs leaves the tabs as they are.
    if (m_tabs->currentWidget()->isAncestorOf(field))
        return;
    if (m_tabs->widget(kParishionerTab)->isAncestorOf(field))
        ShowParishionerTab();
    else if (m_tabs->widget(kDetailsTab)->isAncestorOf(field))
        ShowDetailsTab();
    else if (m_tabs->widget(kSpouseTab)->isAncestorOf(field))
        ShowSpouseTab();
}

// The runner gets the family tables first, since Named resolves names through them. m_fields then
// follows the order of the table's controls, and a name with no widget stops debug builds at the
// assert.
void ParForm::CollectFields()
{
    m_entry->SetTables(&FamilyEntry());
    m_fields.clear();
    for (const shared::EntryControl &entry : FamilyEntry().controls) {
        QWidget *field = m_entry->Named(entry.name);
        Q_ASSERT_X(field, "ParForm::CollectFields", qPrintable(entry.name));
        m_fields.push_back(field);
    }
}

const shared::EntryControl *ParForm::EntryOf(const QWidget *field) const
{
    return m_entry->EntryOf(field);
}

QWidget *ParForm::Named(const QString &name) const
{
    return m_entry->Named(name);
}

void ParForm::SetFieldsFocusable(bool focusable)
{
    // In view mode the fields take neither keys nor the focus: it stays on the toolbar and the grids.
    for (QWidget *field : m_fields)
        field->setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
}

void ParForm::TextGotFocus(QLineEdit *box, const shared::EntryControl &entry)
{
    shared::gHelper.onGotFocus(this, box, entry.controlType);
    m_pickField = box;
    // In add mode the default is offered before ServeField decides about the pick lists.
    if (Data(1).EditMode() == db::EditMode::Add)
        AddModeDefault(box);
    ServeField(box, entry);
}

void ParForm::SpouseGotFocus(QLineEdit *box, const shared::EntryControl &entry)
{
    if (m_recordMode == AddMode) {
        AddModeDefault(box);
        // On reaching the occupation, the spouse tab's name labels are refreshed from the family
        // tab's spouse name boxes.
        if (box == m_sText[kSpouseOccupation]) {
            m_lblSpLName->setText(m_text[kSpouseLastName]->text());
            m_lblSpFName->setText(m_text[kSpouseFirstName]->text());
        }
    }
    shared::gHelper.onGotFocus(this, box, entry.controlType);
    m_pickField = box;
    ServeField(box, entry);
}

void ParForm::ChildGotFocus(QLineEdit *box, const shared::EntryControl &entry)
{
    shared::gHelper.onGotFocus(this, box, entry.controlType);
    m_pickField = box;
    // In add mode a child's last name starts as the family's last name, selected so typing
    // replaces it.
    if (m_recordMode == AddMode && box == m_chText[kChildLastName]) {
        box->setText(m_text[kLastName]->text());
        box->selectAll();
    }
    ServeField(box, entry);
}

// With the pick lists on, a field that has a list opens it; the others close them, and those whose pick
// rule says so no longer take the special characters.
void ParForm::ServeField(QWidget *field, const shared::EntryControl &entry)
{
    // A gLookupOn of zero or below turns the lists off, as does view mode.
    if (m_state.gLookupOn <= 0 || !Editing()) {
        HideLookupLists();
        return;
    }
    if (FamilyEntry().PickList(entry.code, entry.name)) {
        ShowLookupList();
        return;
    }
    HideLookupLists();
    // With its list closed, a field under this rule stops being the special-character target, so
    // the button then does nothing for it.
    if (entry.pick == shared::PickRule::OwnWhenListsOff && m_pickField == field)
        m_pickField = nullptr;
}

// Each box recognised below gets a computed value, wholly selected; every other box is left
// untouched.
void ParForm::AddModeDefault(QLineEdit *box)
{
    QString value = box->text();
    // The spouse's last name is kept only when both spouse names are already filled. With a first
    // name "Ann" and an empty last name, the family's last name is offered.
    if (box == m_text[kSpouseLastName]) {
        // The family's name is offered; a spouse already named stays as typed.
        if (!m_text[kSpouseFirstName]->text().isEmpty() && !value.isEmpty())
            return;
        value = m_text[kLastName]->text();
    } else if (box == m_text[kSpouseFirstName] || box == m_sText[kSpouseOccupation]) {
        value.clear();
    } else if (box == m_text[kSalutation]) {
        value = SalutationJoin(m_text[kLastName]->text(), m_text[kFirstName]->text(),
                               m_text[kSpouseLastName]->text(), m_text[kSpouseFirstName]->text());
    } else if (box == m_text[kMailingAddress]) {
        value = MailingAddressJoin(m_text[kStreetNo]->text(), m_text[kStreetName]->text(),
                                   m_text[kAptNo]->text());
    } else if (box == m_text[kMaritalStatus]) {
        // Marital status becomes "Married" only when a spouse first name exists; otherwise the box
        // keeps its text, now selected.
        if (!m_text[kSpouseFirstName]->text().isEmpty())
            value = QStringLiteral("Married");
    } else if (box == m_text[kReligion] || box == m_sText[kSpouseReligion]) {
        value = m_state.gChurchReligion;
    } else if (box == m_text[kLanguage]) {
        value = QStringLiteral("English");
    } else if (box == m_sText[kSpouseLanguage]) {
        value = m_state.gDefaultLanguage;
    } else {
        return;
    }
    // A joined salutation or address, or the church's religion, that its field cannot hold is not offered.
    if (!ui::FitsTypingLimit(box, value))
        return;
    box->setText(value);
    box->selectAll();
}

void ParForm::TextLostFocus(QLineEdit *box)
{
    // Each spouse label takes the untrimmed text before the box is trimmed. Either name being
    // non-empty enables the spouse tab, and nothing here disables it again.
    if (box == m_text[kSpouseLastName]) {
        m_lblSpLName->setText(box->text());
        box->setText(box->text().trimmed());
        if (!m_lblSpLName->text().isEmpty())
            m_tabs->setTabEnabled(kSpouseTab, true);
    } else if (box == m_text[kSpouseFirstName]) {
        m_lblSpFName->setText(box->text());
        if (!m_lblSpFName->text().isEmpty())
            m_tabs->setTabEnabled(kSpouseTab, true);
        box->setText(box->text().trimmed());
    } else if (box == m_text[kEnvelope]) {
        // A blank envelope is left as typed; any other is rewritten in the envelope format.
        if (!box->text().trimmed().isEmpty())
            box->setText(shared::FormatEnvelope(box->text()));
    } else if (box == m_text[kStateProv] || box == m_text[kPostalCode]) {
        // State or province and postal code are stored in upper case.
        box->setText(box->text().toUpper());
    }
}

bool ParForm::LeaveCheck(QWidget *field)
{
    // A blank envelope is accepted. Otherwise the formatted number is written back before the
    // check, so the box shows what is checked. A database error is reported and the value
    // accepted, and a number in use is refused with a message.
    if (field == m_text[kEnvelope]) {
        auto *box = m_text[kEnvelope];
        if (box->text().trimmed().isEmpty())
            return true;
        const QString formatted = shared::FormatEnvelope(box->text());
        box->setText(formatted);
        try {
            if (EnvelopeFree(formatted))
                return true;
        } catch (const db::EngineError &error) {
            services().boxes.Error(error.Description());
            return true;
        }
        services().boxes.Show(EnvelopeInUseText(formatted), QStringLiteral("Entry Error"),
                              ui::MsgIcon::Exclamation);
        return false;
    }
    // Only these five date boxes are checked. A blank or parsable date is accepted; any other is
    // reported and handed to RefusedDateBecomesToday before being refused.
    const std::array<QLineEdit *, 5> dates{m_chBirthDate, m_fBirthDate, m_fRegDate, m_fWedDate, m_sBirthDate};
    auto *box = qobject_cast<QLineEdit *>(field);
    if (!box || std::find(dates.begin(), dates.end(), box) == dates.end() ||
        box->text().trimmed().isEmpty() || ui::ParseDate(box->text()))
        return true;
    services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                          ui::MsgIcon::Information);
    shared::RefusedDateBecomesToday(box, services());
    return false;
}

void ParForm::OptionChosen(QRadioButton *option)
{
    // The chosen option selects either the family pair or the child pair. Both buttons of that
    // pair are set, so exactly one stays checked, and the pair's sex field gets "M" or "F".
    const bool family = option == m_optionMale || option == m_optionFemale;
    QRadioButton *male = family ? m_optionMale : m_optionChMale;
    QRadioButton *female = family ? m_optionFemale : m_optionChFemale;
    male->setChecked(option == male);
    female->setChecked(option == female);
    (family ? m_tSex : m_chSex)->setText(option == male ? QStringLiteral("M") : QStringLiteral("F"));
}

void ParForm::AcceptCancelKey(int key)
{
    if (key != Qt::Key_PageDown && key != Qt::Key_Escape)
        return;
    QWidget *focus = focusWidget();
    // The focused text box is told it lost the focus before the click, so its helper state ends as
    // on a normal leave.
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        shared::gHelper.onLostFocus(focus);
    if (key == Qt::Key_PageDown)
        m_acceptButton->click();
    else
        m_cancelButton->click();
}

void ParForm::OpenCalendar(QLineEdit *box)
{
    // Boxes of the donations panel use the panel's own calendar; other boxes get one only outside
    // view mode.
    if (m_donations->isAncestorOf(box))
        m_donations->OpenCalendar();
    else if (m_recordMode != ViewMode)
        OpenDateCalendar(box, services());
}

void ParForm::CalendarClicked()
{
    HideTip(true);
    QLineEdit *box = m_dateField;
    // The button serves the last date field entered, but not a donations box that is no longer
    // visible.
    if (box && m_donations->isAncestorOf(box) && !box->isVisible())
        box = nullptr;
    if (!box)
        return;
    OpenCalendar(box);
    // The focus goes back to the date box after the calendar.
    box->setFocus();
}

void ParForm::SpecialChars(QWidget *box, int caret)
{
    shared::ShowSpecialChars(caret, box, services());
}

void ParForm::SpCharClicked()
{
    ui::SimpleCombo *combo = nullptr;
    // The first visible pick list, if any, takes the character instead of the field.
    for (ui::SimpleCombo *candidate : m_combo)
        if (candidate->isVisible()) {
            combo = candidate;
            break;
        }
    HideTip(true);
    // Without a special-character target set by entering or pressing a field, the button does
    // nothing.
    if (!m_pickField)
        return;
    if (!combo) {
        QWidget *target = ServedField();
        if (!target)
            return;
        // A remarks box inserts at its caret; any other target gets the character at the end of
        // its text.
        if (auto *remarks = qobject_cast<QPlainTextEdit *>(target))
            SpecialChars(target, remarks->textCursor().position());
        else
            SpecialChars(target, static_cast<int>(static_cast<QLineEdit *>(target)->text().size()));
        target->update();
        target->setFocus();
        return;
    }
    // The character goes at the end of the list's text; the field shows it too.
    SpecialChars(combo->LineEdit(), static_cast<int>(combo->Text().size()));
    combo->update();
    // After the list's text changes, the pick lists mirror what is now shown before the list takes
    // the focus.
    m_picks->MirrorShown();
    combo->setFocus();
}

} // namespace vestrel::parish
