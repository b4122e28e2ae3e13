// The rules of the family record's entry fields: what happens when a field is entered and left, the keys
// each kind of field takes, moving between fields, the defaults of a new family, and the calendar and
// special-character buttons.

#include "parish/ParForm.h"

#include "db/EngineError.h"
#include "parish/rules/FamilyRules.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "shared/Envelope.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/DataControl.h"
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

bool AtStart(const QLineEdit *box)
{
    return box->hasSelectedText() ? box->selectionStart() == 0 : box->cursorPosition() == 0;
}

bool Printable(const QKeyEvent *key)
{
    return !key->text().isEmpty() && key->text().at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

bool ParForm::HandToAddButton(bool onlyVisible)
{
    if (m_recordMode != 0)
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
    const int text = IndexIn(m_text, field);
    const int sText = IndexIn(m_sText, field);
    const int chText = IndexIn(m_chText, field);
    const int remarks = IndexIn(m_mlText, field);
    const bool childRemarks = field == m_chMlText;
    QLineEdit *date = nullptr;
    int dateCode = 0;
    const std::array<QLineEdit *, 5> dates{m_chBirthDate, m_fBirthDate, m_fRegDate, m_fWedDate, m_sBirthDate};
    for (size_t i = 0; i < dates.size(); ++i)
        if (dates[i] == field) {
            date = dates[i];
            dateCode = static_cast<int>(i) + 1;
        }
    auto *option = qobject_cast<QRadioButton *>(field);
    auto *check = qobject_cast<QCheckBox *>(field);
    const bool nameBox = text >= 0 || sText >= 0 || chText >= 0;
    const bool remarksBox = remarks >= 0 || childRemarks;
    if (!nameBox && !remarksBox && !date && !option && !check)
        return PanelFieldEvent(field, event);
    const bool editing = m_recordMode > 0;

    switch (event->type()) {
    case QEvent::FocusIn: {
        if (!ui::LeavesField(static_cast<QFocusEvent *>(event)))
            return false;
        if (text >= 0 || sText >= 0) {
            const auto order = TabOrder();
            m_focusTabIndex = static_cast<int>(std::find(order.begin(), order.end(), field) - order.begin());
        }
        if (!editing) {
            HandToAddButton(text >= 0);
            return false;
        }
        if (text >= 0)
            TextGotFocus(static_cast<QLineEdit *>(field), text);
        else if (sText >= 0)
            SpouseGotFocus(static_cast<QLineEdit *>(field), sText);
        else if (chText >= 0)
            ChildGotFocus(static_cast<QLineEdit *>(field), chText);
        else if (remarksBox) {
            HideLookupLists();
            m_listOnOff->hide();
            shared::gHelper.onGotFocus(this, field, QStringLiteral("T"));
            m_listFieldCode = childRemarks ? 2 : remarks + 22;
        } else if (date) {
            HideLookupLists();
            m_listFieldCode = -1;
            shared::gHelper.onGotFocus(this, field, QStringLiteral("D"));
            m_dateFieldCode = dateCode;
        } else {
            HideLookupLists();
            m_listFieldCode = -1;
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
        if (text >= 0)
            TextLostFocus(static_cast<QLineEdit *>(field), text);
        if (remarks >= 0) {
            m_mlText[static_cast<size_t>(1 - remarks)]->setPlainText(
                m_mlText[static_cast<size_t>(remarks)]->toPlainText());
            m_listOnOff->show();
        } else if (childRemarks) {
            m_listOnOff->show();
        }
        // A check that keeps the focus in its field runs once this change of focus is over, unless a key
        // that moved on has run it already.
        if (m_leaveChecked == field) {
            m_leaveChecked = nullptr;
        } else if (text == 5 || date) {
            QTimer::singleShot(0, this, [this, leaving = QPointer<QWidget>(field)] {
                if (leaving && m_recordMode > 0 && !leaving->hasFocus() && !LeaveCheck(leaving))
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
            return ButtonKey(static_cast<QAbstractButton *>(field), key);
        if (!editing)
            return Printable(key) || ui::IsEnterKey(code) || code == Qt::Key_Backspace ||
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
        if (code == Qt::Key_Down || code == Qt::Key_Up || ui::IsEnterKey(code)) {
            MoveFocus(field, code != Qt::Key_Up);
            return true;
        }
        if (date)
            return DateKey(date, key);
        return NameKey(static_cast<QLineEdit *>(field), key);
    }
    case QEvent::MouseButtonRelease:
        // In view mode the boxes and buttons show the family; a click changes nothing.
        return !editing && (option || check);
    case QEvent::MouseButtonPress:
        if (!editing && (option || check))
            return true;
        if (editing) {
            if (text >= 0)
                m_listFieldCode = text;
            else if (sText >= 0)
                m_listFieldCode = sText + 30;
            else if (chText >= 0)
                m_listFieldCode = chText + 40;
        }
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
        if (nameBox) {
            auto *box = static_cast<QLineEdit *>(field);
            SpecialChars(box, static_cast<int>(box->text().size()));
            return true;
        }
        return false;
    default:
        return false;
    }
}

std::vector<QWidget *> ParForm::TabOrder() const
{
    std::vector<QWidget *> order{m_text[0], m_text[1], m_text[2], m_text[3], m_text[4], m_fRegDate};
    for (int i = 5; i <= 13; ++i)
        order.push_back(m_text[static_cast<size_t>(i)]);
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_text[15],       m_fBirthDate, m_text[16],   m_text[17],     m_text[18],
             m_text[19],       m_text[20],   m_optionMale, m_optionFemale, m_checkBaptized,
             m_checkConfirmed, m_text[14],   m_fWedDate,   m_mlText[0],    m_sText[2],
             m_sText[3],       m_sText[4],   m_sText[5],   m_chkSBaptized, m_chkSConfirmed,
             m_sBirthDate,     m_mlText[1],  m_chText[0],  m_chText[1],    m_chBirthDate})
        order.push_back(w);
    for (QCheckBox *check : m_chkChild)
        order.push_back(check);
    for (QWidget *w : std::initializer_list<QWidget *>{m_optionChMale, m_optionChFemale, m_chMlText})
        order.push_back(w);
    return order;
}

void ParForm::SetFieldsFocusable(bool focusable)
{
    // In view mode the fields take neither keys nor the focus: it stays on the toolbar and the grids.
    for (QWidget *field : TabOrder())
        field->setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
}

void ParForm::TextGotFocus(QLineEdit *box, int i)
{
    shared::gHelper.onGotFocus(this, box, QStringLiteral("T"));
    m_listFieldCode = i;
    if (Data(1).EditMode() == db::EditMode::Add)
        AddModeDefault(box, i);
    static const QList<int> withList{0, 1, 2, 3, 8, 11, 14, 15, 16, 18, 19, 20};
    if (m_state.gLookupOn > 0 && m_recordMode > 0) {
        if (withList.contains(i)) {
            ShowLookupList();
        } else {
            HideLookupLists();
            if (i != 17)
                m_listFieldCode = -1;
        }
    } else {
        HideLookupLists();
    }
}

void ParForm::SpouseGotFocus(QLineEdit *box, int i)
{
    if (m_recordMode == 2) {
        AddModeDefault(box, i + 30);
        if (i == 2) {
            m_lblSpLName->setText(m_text[2]->text());
            m_lblSpFName->setText(m_text[3]->text());
        }
    }
    shared::gHelper.onGotFocus(this, box, QStringLiteral("T"));
    if (i == 3 && m_recordMode == 2)
        box->setCursorPosition(std::min<int>(7, static_cast<int>(box->text().size())));
    m_listFieldCode = i + 30;
    if (m_state.gLookupOn > 0 && m_recordMode > 0) {
        if (i == 3) {
            HideLookupLists();
            m_listFieldCode = -1;
        } else {
            ShowLookupList();
        }
    } else {
        HideLookupLists();
    }
}

void ParForm::ChildGotFocus(QLineEdit *box, int i)
{
    shared::gHelper.onGotFocus(this, box, QStringLiteral("T"));
    m_listFieldCode = i + 40;
    if (m_recordMode == 2 && i == 0) {
        box->setText(m_text[0]->text());
        box->selectAll();
    }
    if (m_state.gLookupOn > 0 && m_recordMode > 0)
        ShowLookupList();
    else
        HideLookupLists();
}

void ParForm::AddModeDefault(QLineEdit *box, int code)
{
    QString value = box->text();
    bool phone = false;
    switch (code) {
    case 2:
        value = m_text[0]->text();
        m_text[3]->clear();
        break;
    case 3:
    case 32:
        value.clear();
        break;
    case 4:
        value = SalutationJoin(m_text[0]->text(), m_text[1]->text(), m_text[2]->text(), m_text[3]->text());
        break;
    case 6:
    case 17:
    case 33:
        value = m_state.gChurchPhone.left(5);
        phone = true;
        break;
    case 10:
        value = MailingAddressJoin(m_text[7]->text(), m_text[8]->text(), m_text[9]->text());
        break;
    case 14:
        if (!m_text[3]->text().isEmpty())
            value = QStringLiteral("Married");
        break;
    case 15:
    case 35:
        value = m_state.gChurchReligion;
        break;
    case 18:
        value = QStringLiteral("English");
        break;
    case 34:
        value = m_state.gDefaultLanguage;
        break;
    default:
        return;
    }
    box->setText(value);
    if (phone)
        box->setCursorPosition(std::min<int>(7, static_cast<int>(value.size())));
    else
        box->selectAll();
}

void ParForm::TextLostFocus(QLineEdit *box, int i)
{
    switch (i) {
    case 2:
        m_lblSpLName->setText(box->text());
        box->setText(box->text().trimmed());
        if (!m_lblSpLName->text().isEmpty())
            m_tabs->setTabEnabled(2, true);
        break;
    case 3:
        m_lblSpFName->setText(box->text());
        if (!m_lblSpFName->text().isEmpty())
            m_tabs->setTabEnabled(2, true);
        box->setText(box->text().trimmed());
        break;
    case 5:
        if (!box->text().trimmed().isEmpty())
            box->setText(shared::FormatEnvelope(box->text()));
        break;
    case 12:
    case 13:
        box->setText(box->text().toUpper());
        break;
    default:
        break;
    }
}

bool ParForm::LeaveCheck(QWidget *field)
{
    if (field == m_text[5]) {
        auto *box = m_text[5];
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
    if (!Printable(key) || !AtStart(box))
        return false;
    shared::TypeOverFromStart(box, key);
    return ui::TypeCapital(box, key);
}

bool ParForm::DateKey(QLineEdit *box, QKeyEvent *key)
{
    if (Printable(key) && !box->text().isEmpty())
        shared::TypeOverFromStart(box, key);
    return false;
}

bool ParForm::ButtonKey(QAbstractButton *button, QKeyEvent *key)
{
    const int code = key->key();
    if (m_recordMode == 0)
        return code != Qt::Key_Tab && code != Qt::Key_Backtab;
    if (code == Qt::Key_Down || code == Qt::Key_Up) {
        MoveFocus(button, code == Qt::Key_Down);
        return true;
    }
    if (ui::IsEnterKey(code)) {
        if (auto *option = qobject_cast<QRadioButton *>(button)) {
            OptionChosen(option);
            const bool family = option == m_optionMale || option == m_optionFemale;
            if (family)
                m_checkBaptized->setFocus();
            else
                m_chMlText->setFocus();
            return true;
        }
        button->setChecked(!button->isChecked());
        if (button == m_chkChild[3])
            m_optionChMale->setFocus();
        else
            MoveFocus(button, true);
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

bool ParForm::MoveFocus(QWidget *from, bool down)
{
    QWidget *to = nullptr;
    int tab = -1;
    const int t = IndexIn(m_text, from);
    const int s = IndexIn(m_sText, from);
    const int c = IndexIn(m_chkChild, from);
    const auto pick = [down](QWidget *below, QWidget *above) { return down ? below : above; };
    if (t == 0) {
        to = pick(m_text[1], nullptr);
    } else if ((t >= 1 && t <= 3) || (t >= 6 && t <= 12) || (t >= 17 && t <= 19)) {
        to = pick(m_text[static_cast<size_t>(t) + 1], m_text[static_cast<size_t>(t) - 1]);
    } else if (t == 4) {
        to = pick(m_fRegDate, m_text[3]);
    } else if (from == m_fRegDate) {
        to = pick(m_text[5], m_text[4]);
    } else if (t == 5) {
        to = pick(m_text[6], m_fRegDate);
    } else if (t == 13) {
        to = pick(m_text[15], m_text[12]);
        tab = down ? 1 : -1;
    } else if (t == 15) {
        to = pick(m_fBirthDate, m_text[13]);
        tab = down ? -1 : 0;
    } else if (from == m_fBirthDate) {
        to = pick(m_text[16], m_text[15]);
    } else if (t == 16) {
        to = pick(m_text[17], m_fBirthDate);
    } else if (t == 20) {
        to = pick(m_optionMale, m_text[19]);
    } else if (from == m_optionMale) {
        to = pick(m_optionFemale, m_text[20]);
    } else if (from == m_optionFemale) {
        to = pick(m_checkBaptized, m_optionMale);
    } else if (from == m_checkBaptized) {
        to = pick(m_checkConfirmed, m_optionMale->isChecked() ? m_optionMale : m_optionFemale);
    } else if (from == m_checkConfirmed) {
        to = pick(m_text[14], m_checkBaptized);
    } else if (t == 14) {
        to = pick(m_fWedDate, m_checkConfirmed);
    } else if (from == m_fWedDate) {
        const bool spouse = !m_text[3]->text().isEmpty() && m_tabs->isTabEnabled(2);
        to = pick(spouse ? static_cast<QWidget *>(m_sText[2]) : m_mlText[0], m_text[14]);
        tab = down && spouse ? 2 : -1;
    } else if (s == 2) {
        to = pick(m_sText[3], m_fWedDate);
        tab = down ? -1 : 1;
    } else if (s == 3 || s == 4) {
        to = pick(m_sText[static_cast<size_t>(s) + 1], m_sText[static_cast<size_t>(s) - 1]);
    } else if (s == 5) {
        to = pick(m_chkSBaptized, m_sText[4]);
    } else if (from == m_chkSBaptized) {
        to = pick(m_chkSConfirmed, m_sText[5]);
    } else if (from == m_chkSConfirmed) {
        to = pick(m_sBirthDate, m_chkSBaptized);
    } else if (from == m_sBirthDate) {
        to = pick(m_mlText[1], m_chkSConfirmed);
    } else if (from == m_chText[0]) {
        to = pick(m_chText[1], nullptr);
    } else if (from == m_chText[1]) {
        to = pick(m_chBirthDate, m_chText[0]);
    } else if (from == m_chBirthDate) {
        to = pick(m_chkChild[0], m_chText[1]);
    } else if (c >= 0 && c <= 2) {
        to = pick(m_chkChild[static_cast<size_t>(c) + 1],
                  c == 0 ? static_cast<QWidget *>(m_chBirthDate) : m_chkChild[static_cast<size_t>(c) - 1]);
    } else if (c == 3) {
        to = pick(m_optionChMale->isChecked() ? m_optionChMale : m_optionChFemale, m_chkChild[2]);
    } else if (from == m_optionChMale) {
        to = pick(m_optionChFemale, m_chkChild[3]);
    } else if (from == m_optionChFemale) {
        to = pick(m_chMlText, m_optionChMale);
    }
    if (!to)
        return false;
    // The field's own check comes first: a refused value keeps the focus where it is.
    if (!LeaveCheck(from)) {
        // Back in the field as if entered again: wholly selected, so typing replaces the refused value.
        from->setFocus();
        shared::gHelper.onGotFocus(this, from, from == m_text[5] ? QStringLiteral("T") : QStringLiteral("D"));
        return true;
    }
    m_leaveChecked = from;
    if (tab >= 0) {
        if (tab == 0)
            ShowParishionerTab();
        else if (tab == 1)
            ShowDetailsTab();
        else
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
    if (box == m_donDate ? m_donationMode == 0 : m_recordMode == 0)
        return;
    if (box->text().trimmed().isEmpty())
        box->setText(ui::FormatDate(services().clock.Today()));
    shared::ShowCalendar(box->text(), box, services());
    box->update();
    if (!ui::ParseDate(box->text()))
        services().boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                              ui::MsgIcon::Information);
}

void ParForm::CalendarClicked()
{
    HideTip(true);
    const std::array<QLineEdit *, 5> dates{m_chBirthDate, m_fBirthDate, m_fRegDate, m_fWedDate, m_sBirthDate};
    QLineEdit *box = nullptr;
    if (m_dateFieldCode >= 1 && m_dateFieldCode <= 5)
        box = dates[static_cast<size_t>(m_dateFieldCode - 1)];
    else if (m_dateFieldCode == 6 && m_donDate->isVisible())
        box = m_donDate;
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
    const int code = m_listFieldCode;
    if (code == -1)
        return;
    if (!combo) {
        const int tab = m_tabs->currentIndex();
        QWidget *target = nullptr;
        bool atCaret = false;
        if (tab == 3) {
            atCaret = code == 2;
            target = atCaret ? static_cast<QWidget *>(m_chMlText)
                             : (code >= 40 ? m_chText[static_cast<size_t>(code - 40)] : nullptr);
        } else if (tab == 2) {
            atCaret = code == 23;
            target = atCaret ? static_cast<QWidget *>(m_mlText[1])
                             : (code >= 32 && code <= 35 ? m_sText[static_cast<size_t>(code - 30)] : nullptr);
        } else {
            atCaret = code == 22;
            target = atCaret ? static_cast<QWidget *>(m_mlText[0])
                             : (code >= 0 && code <= 20 ? m_text[static_cast<size_t>(code)] : nullptr);
        }
        if (!target)
            return;
        if (atCaret)
            SpecialChars(target, static_cast<QPlainTextEdit *>(target)->textCursor().position());
        else
            SpecialChars(target, static_cast<int>(static_cast<QLineEdit *>(target)->text().size()));
        target->update();
        target->setFocus();
        return;
    }
    // The character goes at the end of the list's text; the field shows it too.
    SpecialChars(combo->LineEdit(), static_cast<int>(combo->Text().size()));
    combo->update();
    MirrorList(static_cast<int>(std::find(m_combo.begin(), m_combo.end(), combo) - m_combo.begin()));
    combo->setFocus();
}

} // namespace vestrel::parish
