#include "shared/RecordFrame.h"

#include "shared/CUI.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
#include "ui/FirstKey.h"
#include "ui/FormBase.h"
#include "ui/Formats.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/TypingLimit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::shared {

namespace {

int Caret(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return ui::SelStart(line);
    if (auto *text = qobject_cast<const QPlainTextEdit *>(box))
        return text->textCursor().selectionStart();
    return 0;
}

QString TextOf(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(box))
        return text->toPlainText();
    return QString();
}

// A date box holds a valid date, or a blank where it may.
bool DateAccepted(const EntryControl &entry, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return !entry.dateRequired;
    return ui::ParseDate(typed).has_value();
}

void ShowCaptionFocus(QWidget *button, bool focused)
{
    ui::SetForeColor(button, focused ? ui::kNavy : ui::kBlack);
}

} // namespace

// Readies the record's controls for typing once the form's layout is complete.
void RecordFrame::ReadyEntry()
{
    m_entry->SetTables(m_traits.entry);
    m_calendarButton = findChild<QToolButton *>(QStringLiteral("CalendarButton"));
    m_spCharButton = findChild<QToolButton *>(QStringLiteral("SpCharButton"));
    // The two buttons serve the field that has the focus: clicking them leaves it there, caret and all.
    for (QToolButton *button : {m_calendarButton, m_spCharButton}) {
        if (button)
            button->setFocusPolicy(Qt::NoFocus);
    }
    if (m_calendarButton)
        connect(m_calendarButton, &QToolButton::clicked, this, &RecordFrame::CalendarClick);
    if (m_spCharButton)
        connect(m_spCharButton, &QToolButton::clicked, this, &RecordFrame::SpCharClick);
    for (const QPointer<QWidget> &control : m_recordControls) {
        if (auto *remarks = qobject_cast<QPlainTextEdit *>(control.data()))
            remarks->viewport()->installEventFilter(this);
        if (auto *check = qobject_cast<QCheckBox *>(control.data()))
            connect(check, &QCheckBox::clicked, this, [this, check] { CheckBoxClicked(check); });
    }
}

bool RecordFrame::EntryEvent(QObject *watched, QEvent *event)
{
    if (m_picks && m_picks->Event(watched, event))
        return true;
    return m_traits.entry && m_entry->Event(watched, event);
}

ui::RecordMode RecordFrame::EntryMode() const
{
    return RecordMode();
}

void RecordFrame::FieldEntered(QWidget *control, const EntryControl &entry)
{
    if (entry.kind == EntryKind::Option) {
        ShowCaptionFocus(control, true);
        return;
    }
    if (entry.kind == EntryKind::Check) {
        ShowCaptionFocus(control, true);
        HideLookupLists();
        EnableEditButtons(false);
        m_pickField = -1;
        return;
    }
    // A religion typed is kept; only an empty box takes the church's.
    if (entry.religionOnFocus && RecordMode() == AddMode && TextOf(control).isEmpty())
        ui::OfferText(control, m_state.gChurchReligion);
    if (!entry.controlType.isEmpty()) {
        shared::gHelper.onGotFocus(this, control, entry.controlType);
        EnableEditButtons(true);
    } else if (!entry.buttonsType.isEmpty()) {
        shared::gHelper.SetFieldButtons(this, entry.buttonsType);
        EnableEditButtons(true);
    }
    if (entry.kind == EntryKind::Date)
        m_calendarField = entry.calendarField;
    if (entry.kind == EntryKind::Remarks)
        m_listOnOff->hide();
    switch (entry.pick) {
    case PickRule::None:
        m_pickField = -1;
        break;
    case PickRule::Own:
        m_pickField = entry.code;
        m_pickBox = control;
        break;
    case PickRule::OwnWhenListsOn:
        m_pickField = m_state.gLookupOn > 0 ? entry.code : -1;
        m_pickBox = control;
        break;
    case PickRule::OwnWhenListsOff:
        m_pickField = m_state.gLookupOn > 0 ? -1 : entry.code;
        m_pickBox = control;
        break;
    case PickRule::Unchanged:
        break;
    }
    const bool hasList =
        entry.code >= 0 && m_traits.entry->PickList(entry.code, entry.name) && m_pickField == entry.code;
    if (hasList && m_state.gLookupOn > 0)
        ShowLookupList();
    else if (entry.kind != EntryKind::Phone)
        HideLookupLists();

    if (!m_traits.entry->lookupOnFocus.isEmpty() && control->objectName() == m_traits.entry->lookupOnFocus &&
        RecordMode() == AddMode) {
        QLineEdit *last = ArrayBox(m_traits.lastNameIndex);
        if (RunLookup(last ? last->text() : QString()))
            control->update();
    }
}

bool RecordFrame::FieldLeft(QWidget *control, const EntryControl &entry, bool /*checked*/)
{
    switch (entry.kind) {
    case EntryKind::Check:
    case EntryKind::Option:
        ShowCaptionFocus(control, false);
        return false;
    case EntryKind::ChurchLine:
        if (auto *line = qobject_cast<QLineEdit *>(control); line && entry.trimOnLeave && Editing())
            line->setText(line->text().trimmed());
        // The block keeps its colours until a field outside it takes the focus.
        return false;
    case EntryKind::Date: {
        const QString typed = TextOf(control);
        // Accept checks the dates itself; Cancel drops them.
        const QWidget *next = QApplication::focusWidget();
        const bool leavingRecord = next == m_toolbar->AcceptButton() || next == m_toolbar->CancelButton();
        if (Editing() && !leavingRecord && !DateAccepted(entry, typed)) {
            // Left, a refused date (a required one left blank too) becomes today's, so the next key moves on.
            DateError(control, typed);
            if (auto *line = qobject_cast<QLineEdit *>(control))
                RefusedDateBecomesToday(line, services());
            // The box has the focus back (or will, once its window is active again after the message):
            // its rules stay in force, and the line edit must not drop the selection as it would when left.
            return true;
        }
        shared::gHelper.onLostFocus(control);
        return false;
    }
    case EntryKind::Remarks:
        shared::gHelper.onLostFocus(control);
        if (Editing())
            m_listOnOff->show();
        return false;
    default:
        shared::gHelper.onLostFocus(control);
        return false;
    }
}

void RecordFrame::FieldHelp(QWidget *control, const EntryControl &entry, HelpAsked /*how*/)
{
    DoubleClickAction(control, entry);
}

bool RecordFrame::LookupFirst(QWidget *from)
{
    RunLookup(TextOf(from));
    return true;
}

// An invalid date stays in its box, selected, with the focus, so the user corrects it before Accept.
void RecordFrame::DateError(QWidget *box, const QString &typed)
{
    services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                          ui::MsgIcon::Information);
    MoveFocus(box);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(typed);
        line->selectAll();
    }
}

bool RecordFrame::DatesValid()
{
    for (const EntryControl &entry : m_traits.entry->controls) {
        if (entry.kind != EntryKind::Date)
            continue;
        QWidget *box = Named(entry.name);
        if (!m_entry->CanTakeFocus(box))
            continue;
        const QString typed = TextOf(box);
        if (!DateAccepted(entry, typed)) {
            DateError(box, typed);
            return false;
        }
    }
    return true;
}

void RecordFrame::MoveFocus(QWidget *control)
{
    m_entry->MoveFocus(control);
}

// Double-click and F2: the calendar on a date box, the special characters on a text box.
void RecordFrame::DoubleClickAction(QWidget *control, const EntryControl &entry)
{
    if (!Editing())
        return;
    if (entry.kind == EntryKind::Date) {
        // A course date is open only with Course checked.
        if (!control->isEnabled()) {
            CancelButton()->setFocus(Qt::OtherFocusReason);
            return;
        }
        shared::ShowCalendar(TextOf(control), control, services());
        control->update();
        const QString text = TextOf(control);
        if (entry.checkAfterCalendar && !text.trimmed().isEmpty() && !ui::ParseDate(text))
            services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                                  ui::MsgIcon::Information);
        return;
    }
    if (entry.special == SpecialAt::None)
        return;
    const int at = entry.special == SpecialAt::End ? int(TextOf(control).size()) : Caret(control);
    shared::ShowSpecialChars(at, control, services());
    control->update();
}

void RecordFrame::CalendarClick()
{
    HideTip();
    const EntryControl *entry = m_traits.entry ? m_traits.entry->CalendarBox(m_calendarField) : nullptr;
    QWidget *box = entry ? Named(entry->name) : nullptr;
    if (!box)
        return;
    DoubleClickAction(box, *entry);
    if (box->isEnabled() && QApplication::focusWidget() != box)
        MoveFocus(box);
}

void RecordFrame::SpCharClick()
{
    HideTip();
    if (!Editing())
        return;
    // With no field served, the button serves the focused box as F2 does.
    if (m_pickField == -1) {
        QWidget *focused = m_entry->Focused();
        const EntryControl *entry = m_entry->EntryOf(focused);
        if (entry && entry->kind != EntryKind::Date)
            DoubleClickAction(focused, *entry);
        return;
    }
    const auto insertionPoint = [](const QString &text, int caret) {
        return caret == 0 && !text.isEmpty() ? int(text.size()) : caret;
    };
    const int shown = ShownList();
    if (shown >= 0) {
        ui::SimpleCombo *combo = m_combos[shown];
        shared::ShowSpecialChars(insertionPoint(combo->Text(), combo->SelStart()), combo->LineEdit(),
                                 services());
        m_picks->MirrorShown();
        combo->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *field = PickBoxOf(m_pickField);
    if (!field)
        return;
    shared::ShowSpecialChars(insertionPoint(TextOf(field), Caret(field)), field, services());
    field->update();
    if (QApplication::focusWidget() != field)
        MoveFocus(field);
}

// A check box checked by the user opens its dependent box and moves there.
void RecordFrame::CheckBoxClicked(QCheckBox *check)
{
    if (!Editing() || !check->isChecked())
        return;
    for (const auto &[checkName, boxName] : m_traits.dependents) {
        if (checkName == check->objectName()) {
            UpdateDependents();
            MoveFocus(Named(boxName));
        }
    }
}

// The box that took the code last: a list writes only into the box it was opened for, whatever page is in
// sight when it closes (the groom's and the bride's boxes share codes).
QWidget *RecordFrame::PickBoxOf(int code) const
{
    if (m_pickBox && code >= 0) {
        const EntryControl *entry = m_traits.entry->Control(m_pickBox->objectName());
        if (entry && entry->code == code)
            return m_pickBox;
    }
    return FieldOfCode(code);
}

// Where pages share field codes (the groom's, the bride's and the wedding's), the field in sight.
QWidget *RecordFrame::FieldOfCode(int code) const
{
    if (!m_traits.entry || code < 0)
        return nullptr;
    QWidget *first = nullptr;
    for (const EntryControl &entry : m_traits.entry->controls) {
        if (entry.code != code)
            continue;
        QWidget *field = Named(entry.name);
        if (field && field->isVisible())
            return field;
        if (!first)
            first = field;
    }
    return first;
}

// A check box disables the two buttons; a date or text field makes them usable again.
void RecordFrame::EnableEditButtons(bool enabled)
{
    for (QToolButton *button : {m_calendarButton, m_spCharButton}) {
        if (button)
            button->setEnabled(enabled);
    }
}

} // namespace vestrel::shared
