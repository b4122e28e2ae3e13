// The rules of the family record's entry fields: what happens when a field is entered and left, the keys
// each kind of field takes, moving between fields, the defaults of a new family, and the calendar and
// special-character buttons.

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

template <size_t N, class T> int IndexIn(const std::array<T *, N> &boxes, const QObject *object)
{
    for (size_t i = 0; i < N; ++i)
        if (boxes[i] && boxes[i] == object)
            return static_cast<int>(i);
    return -1;
}

} // namespace

bool ParForm::HandToAddButton(bool onlyVisible)
{
    if (m_recordMode != ViewMode)
        return false;
    if (m_addButton->isVisible() && (onlyVisible || m_addButton->isEnabled()))
        m_addButton->setFocus();
    return true;
}

bool ParForm::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *field = qobject_cast<QWidget *>(watched)) {
        // The remarks boxes get their mouse through their viewport.
        QWidget *owner = field;
        if (auto *plain = qobject_cast<QPlainTextEdit *>(field->parentWidget());
            plain && plain->viewport() == field)
            owner = plain;
        if (owner != field && event->type() != QEvent::MouseButtonDblClick)
            return ui::ModuleWindow::eventFilter(watched, event);
        if (FieldEvent(owner, event))
            return true;
    }
    return ui::ModuleWindow::eventFilter(watched, event);
}

bool ParForm::FieldEvent(QWidget *field, QEvent *event)
{
    const shared::EntryControl *entry = EntryOf(field);
    if (!entry)
        return PanelFieldEvent(field, event);
    const shared::EntryKind kind = entry->kind;
    auto *date = kind == shared::EntryKind::Date ? static_cast<QLineEdit *>(field) : nullptr;
    auto *option = kind == shared::EntryKind::Option ? static_cast<QRadioButton *>(field) : nullptr;
    auto *check = kind == shared::EntryKind::Check ? static_cast<QCheckBox *>(field) : nullptr;
    const bool remarksBox = kind == shared::EntryKind::Remarks;
    auto *textBox = !date && !option && !check && !remarksBox ? static_cast<QLineEdit *>(field) : nullptr;
    const bool familyBox = IndexIn(m_text, field) >= 0;
    const bool editing = Editing();

    switch (event->type()) {
    case QEvent::FocusIn: {
        if (!ui::LeavesField(static_cast<QFocusEvent *>(event)))
            return false;
        if (!editing) {
            HandToAddButton(familyBox);
            return false;
        }
        if (familyBox)
            TextGotFocus(textBox, *entry);
        else if (IndexIn(m_sText, field) >= 0)
            SpouseGotFocus(textBox, *entry);
        else if (textBox)
            ChildGotFocus(textBox, *entry);
        else if (remarksBox) {
            HideLookupLists();
            m_listOnOff->hide();
            shared::gHelper.onGotFocus(this, field, entry->controlType);
            m_pickField = field;
        } else if (date) {
            HideLookupLists();
            m_pickField = nullptr;
            shared::gHelper.onGotFocus(this, field, entry->controlType);
            m_dateField = date;
        } else {
            HideLookupLists();
            m_pickField = nullptr;
            ui::SetForeColor(field, ui::kNavy);
            m_calendarButton->hide();
            if (check)
                m_spCharButton->hide();
        }
        // A field whose list took the focus at once does not get the late focus-in: its caret would show
        // as if it still had the focus.
        return !field->hasFocus();
    }
    case QEvent::FocusOut: {
        if (!ui::LeavesField(static_cast<QFocusEvent *>(event)))
            return false;
        if (option || check) {
            ui::SetForeColor(field, ui::kBlack);
            return false;
        }
        shared::gHelper.onLostFocus(field);
        if (!editing)
            return false;
        if (familyBox)
            TextLostFocus(textBox);
        // The two remarks boxes show one field.
        if (const int remarks = IndexIn(m_mlText, field); remarks >= 0) {
            m_mlText[static_cast<size_t>(1 - remarks)]->setPlainText(
                m_mlText[static_cast<size_t>(remarks)]->toPlainText());
            m_listOnOff->show();
        } else if (remarksBox) {
            m_listOnOff->show();
        }
        // A check that keeps the focus in its field runs once this change of focus is over, unless a key
        // that moved on has run it already.
        if (m_leaveChecked == field) {
            m_leaveChecked = nullptr;
        } else if (kind == shared::EntryKind::Envelope || date) {
            QTimer::singleShot(0, this, [this, leaving = QPointer<QWidget>(field)] {
                if (leaving && Editing() && !leaving->hasFocus() && !LeaveCheck(leaving))
                    leaving->setFocus();
            });
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const int code = key->key();
        if (code == Qt::Key_PageDown || code == Qt::Key_Escape) {
            if (option) {
                if (code == Qt::Key_Escape) {
                    m_cancelButton->setFocus();
                    m_cancelButton->click();
                }
                return true;
            }
            if (check) {
                QPushButton *button = code == Qt::Key_PageDown ? m_acceptButton : m_cancelButton;
                button->setFocus();
                button->click();
                return true;
            }
            if (!editing)
                return true;
            AcceptCancelKey(code);
            return true;
        }
        if (option || check)
            return ButtonKey(static_cast<QAbstractButton *>(field), *entry, key);
        if (!editing)
            return ui::TypesCharacter(key) || ui::IsEnterKey(code) || code == Qt::Key_Backspace ||
                   code == Qt::Key_Delete;
        if (code == Qt::Key_F2) {
            if (date)
                OpenCalendar(date);
            else if (remarksBox)
                SpecialChars(field, static_cast<QPlainTextEdit *>(field)->textCursor().position());
            else
                SpecialChars(field, static_cast<QLineEdit *>(field)->cursorPosition());
            return true;
        }
        if (remarksBox)
            return false;
        if (const shared::FieldKey move = shared::FieldKeyOf(code, key->modifiers()); move != shared::FieldKey::None) {
            if (const shared::MoveRow *row = FamilyEntry().Move(entry->name))
                RunStep(field, shared::StepOf(*row, move));
            return true;
        }
        if (entry->firstKey == shared::FirstKey::Clear)
            return DateKey(static_cast<QLineEdit *>(field), key);
        return NameKey(static_cast<QLineEdit *>(field), key);
    }
    case QEvent::MouseButtonRelease:
        // In view mode the boxes and buttons show the family; a click changes nothing.
        return !editing && (option || check);
    case QEvent::MouseButtonPress:
        if (!editing && (option || check))
            return true;
        if (editing && textBox)
            m_pickField = field;
        return false;
    case QEvent::MouseButtonDblClick:
        if (!editing)
            return option || check;
        if (date) {
            OpenCalendar(date);
            return true;
        }
        if (remarksBox) {
            SpecialChars(field, static_cast<QPlainTextEdit *>(field)->textCursor().position());
            return true;
        }
        if (textBox) {
            SpecialChars(textBox, static_cast<int>(textBox->text().size()));
            return true;
        }
        return false;
    default:
        return false;
    }
}

void ParForm::CollectFields()
{
    m_fields.clear();
    for (const shared::EntryControl &entry : FamilyEntry().controls) {
        auto *field = findChild<QWidget *>(entry.name);
        Q_ASSERT_X(field, "ParForm::CollectFields", qPrintable(entry.name));
        m_fields.push_back(field);
    }
}

const shared::EntryControl *ParForm::EntryOf(const QWidget *field) const
{
    const auto found = std::find(m_fields.begin(), m_fields.end(), field);
    if (!field || found == m_fields.end())
        return nullptr;
    return &FamilyEntry().controls[static_cast<size_t>(found - m_fields.begin())];
}

QWidget *ParForm::Named(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    const auto &controls = FamilyEntry().controls;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == name)
            return m_fields[i];
    return nullptr;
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
    if (Data(1).EditMode() == db::EditMode::Add)
        AddModeDefault(box, entry);
    ServeField(box, entry);
}

void ParForm::SpouseGotFocus(QLineEdit *box, const shared::EntryControl &entry)
{
    if (m_recordMode == AddMode) {
        AddModeDefault(box, entry);
        if (box == m_sText[kSpouseOccupation]) {
            m_lblSpLName->setText(m_text[kSpouseLastName]->text());
            m_lblSpFName->setText(m_text[kSpouseFirstName]->text());
        }
    }
    shared::gHelper.onGotFocus(this, box, entry.controlType);
    if (entry.kind == shared::EntryKind::Phone && m_recordMode == AddMode)
        box->setCursorPosition(std::min<int>(7, static_cast<int>(box->text().size())));
    m_pickField = box;
    ServeField(box, entry);
}

void ParForm::ChildGotFocus(QLineEdit *box, const shared::EntryControl &entry)
{
    shared::gHelper.onGotFocus(this, box, entry.controlType);
    m_pickField = box;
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
    if (m_state.gLookupOn <= 0 || !Editing()) {
        HideLookupLists();
        return;
    }
    if (FamilyEntry().PickList(entry.code, entry.name)) {
        ShowLookupList();
        return;
    }
    HideLookupLists();
    if (entry.pick == shared::PickRule::OwnWhenListsOff && m_pickField == field)
        m_pickField = nullptr;
}

void ParForm::AddModeDefault(QLineEdit *box, const shared::EntryControl &entry)
{
    QString value = box->text();
    if (entry.kind == shared::EntryKind::Phone) {
        value = m_state.gChurchPhone.left(5);
        box->setText(value);
        box->setCursorPosition(std::min<int>(7, static_cast<int>(value.size())));
        return;
    }
    if (box == m_text[kSpouseLastName]) {
        value = m_text[kLastName]->text();
        m_text[kSpouseFirstName]->clear();
    } else if (box == m_text[kSpouseFirstName] || box == m_sText[kSpouseOccupation]) {
        value.clear();
    } else if (box == m_text[kSalutation]) {
        value = SalutationJoin(m_text[kLastName]->text(), m_text[kFirstName]->text(),
                               m_text[kSpouseLastName]->text(), m_text[kSpouseFirstName]->text());
    } else if (box == m_text[kMailingAddress]) {
        value = MailingAddressJoin(m_text[kStreetNo]->text(), m_text[kStreetName]->text(),
                                   m_text[kAptNo]->text());
    } else if (box == m_text[kMaritalStatus]) {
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
    box->setText(value);
    box->selectAll();
}

void ParForm::TextLostFocus(QLineEdit *box)
{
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
        if (!box->text().trimmed().isEmpty())
            box->setText(shared::FormatEnvelope(box->text()));
    } else if (box == m_text[kStateProv] || box == m_text[kPostalCode]) {
        box->setText(box->text().toUpper());
    }
}

bool ParForm::LeaveCheck(QWidget *field)
{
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
    const std::array<QLineEdit *, 5> dates{m_chBirthDate, m_fBirthDate, m_fRegDate, m_fWedDate, m_sBirthDate};
    auto *box = qobject_cast<QLineEdit *>(field);
    if (!box || std::find(dates.begin(), dates.end(), box) == dates.end() ||
        box->text().trimmed().isEmpty() || ui::ParseDate(box->text()))
        return true;
    services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                          ui::MsgIcon::Information);
    box->setText(ui::FormatDate(services().clock.Today()));
    return false;
}

bool ParForm::NameKey(QLineEdit *box, QKeyEvent *key)
{
    return ui::TypeFirstKey(box, key, ui::FirstKey::Capital);
}

bool ParForm::DateKey(QLineEdit *box, QKeyEvent *key)
{
    return ui::TypeFirstKey(box, key, ui::FirstKey::Clear);
}

bool ParForm::ButtonKey(QAbstractButton *button, const shared::EntryControl &entry, QKeyEvent *key)
{
    const int code = key->key();
    if (m_recordMode == ViewMode)
        return code != Qt::Key_Tab && code != Qt::Key_Backtab;
    const shared::MoveRow *row = FamilyEntry().Move(entry.name);
    const shared::FieldKey move = shared::FieldKeyOf(code, key->modifiers());
    if (move == shared::FieldKey::Enter) {
        if (auto *option = qobject_cast<QRadioButton *>(button))
            OptionChosen(option);
        else if (row && row->enterToggles)
            button->setChecked(!button->isChecked());
    }
    if (move != shared::FieldKey::None) {
        if (row)
            RunStep(button, shared::StepOf(*row, move));
        return true;
    }
    if (code == Qt::Key_Space && qobject_cast<QRadioButton *>(button)) {
        OptionChosen(static_cast<QRadioButton *>(button));
        return true;
    }
    return false;
}

void ParForm::OptionChosen(QRadioButton *option)
{
    const bool family = option == m_optionMale || option == m_optionFemale;
    QRadioButton *male = family ? m_optionMale : m_optionChMale;
    QRadioButton *female = family ? m_optionFemale : m_optionChFemale;
    male->setChecked(option == male);
    female->setChecked(option == female);
    (family ? m_tSex : m_chSex)->setText(option == male ? QStringLiteral("M") : QStringLiteral("F"));
}

QWidget *ParForm::StepTarget(const shared::Step &step) const
{
    QWidget *to = Named(step.to);
    if (!to)
        return nullptr;
    if (auto *option = qobject_cast<QRadioButton *>(to);
        option && !step.notChosen.isEmpty() && !option->isChecked())
        to = Named(step.notChosen);
    const auto *needed = qobject_cast<const QLineEdit *>(Named(step.whenFilled));
    const bool unfilled = !step.whenFilled.isEmpty() && (!needed || needed->text().isEmpty());
    if (!step.orElse.isEmpty() && (unfilled || !to->isEnabled()))
        to = Named(step.orElse);
    return to;
}

bool ParForm::RunStep(QWidget *from, const shared::Step &step)
{
    QWidget *to = StepTarget(step);
    if (!to)
        return false;
    // The field's own check comes first: a refused value keeps the focus where it is.
    if (!LeaveCheck(from)) {
        // Back in the field as if entered again: wholly selected, so typing replaces the refused value.
        from->setFocus();
        if (const shared::EntryControl *entry = EntryOf(from))
            shared::gHelper.onGotFocus(this, from, entry->controlType);
        return true;
    }
    m_leaveChecked = from;
    // A field of another tab shows that tab first, through the tab's own routine.
    if (!m_tabs->currentWidget()->isAncestorOf(to)) {
        if (m_tabs->widget(kParishionerTab)->isAncestorOf(to))
            ShowParishionerTab();
        else if (m_tabs->widget(kDetailsTab)->isAncestorOf(to))
            ShowDetailsTab();
        else if (m_tabs->widget(kSpouseTab)->isAncestorOf(to))
            ShowSpouseTab();
    }
    to->setFocus();
    if (m_leaveChecked == from)
        m_leaveChecked = nullptr;
    return true;
}

void ParForm::AcceptCancelKey(int key)
{
    if (key != Qt::Key_PageDown && key != Qt::Key_Escape)
        return;
    QWidget *focus = focusWidget();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        shared::gHelper.onLostFocus(focus);
    if (key == Qt::Key_PageDown)
        m_acceptButton->click();
    else
        m_cancelButton->click();
}

void ParForm::OpenCalendar(QLineEdit *box)
{
    if (m_donations->isAncestorOf(box))
        m_donations->OpenCalendar();
    else if (m_recordMode != ViewMode)
        OpenDateCalendar(box, services());
}

void ParForm::CalendarClicked()
{
    HideTip(true);
    QLineEdit *box = m_dateField;
    if (box && m_donations->isAncestorOf(box) && !box->isVisible())
        box = nullptr;
    if (!box)
        return;
    OpenCalendar(box);
    box->setFocus();
}

void ParForm::SpecialChars(QWidget *box, int caret)
{
    shared::ShowSpecialChars(caret, box, services());
}

void ParForm::SpCharClicked()
{
    ui::SimpleCombo *combo = nullptr;
    for (ui::SimpleCombo *candidate : m_combo)
        if (candidate->isVisible()) {
            combo = candidate;
            break;
        }
    HideTip(true);
    if (!m_pickField)
        return;
    if (!combo) {
        QWidget *target = ServedField();
        if (!target)
            return;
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
    m_picks->MirrorShown();
    combo->setFocus();
}

} // namespace vestrel::parish
