#include "ministries/StipendForm.h"

#include "shared/CUI.h"
#include "shared/FieldEntry.h"
#include "shared/WindowHelpers.h"
#include "ui/ControlArray.h"
#include "ui/FirstKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

// Entry in the five boxes: their focus, the keys that move between them and accept, F2 and the double-click,
// and the window's own keys.

namespace vestrel::ministries {

const shared::FieldEntryTables &StipendEntry()
{
    static const shared::FieldEntryTables tables = [] {
        shared::FieldEntryTables entry;
        for (int i = 0; i < StipendForm::kBoxes; ++i) {
            const QString name = ui::ArrayName(QStringLiteral("txtStipend"), i);
            const shared::Step down = i + 1 < StipendForm::kBoxes
                                          ? shared::Go(ui::ArrayName(QStringLiteral("txtStipend"), i + 1))
                                          : shared::AcceptStep();
            const shared::Step up =
                i > 0 ? shared::Go(ui::ArrayName(QStringLiteral("txtStipend"), i - 1)) : shared::Stay();
            entry.moves.push_back({name, down, up, std::nullopt, false});
        }
        return entry;
    }();
    return tables;
}

int StipendForm::IndexOf(const QObject *box) const
{
    for (int i = 0; i < kBoxes; ++i)
        if (m_boxes[i] == box)
            return i;
    return -1;
}

void StipendForm::BoxGotFocus(int index)
{
    if (m_mode == ui::ViewMode) {
        // A box takes no keys while a stipend is only shown.
        if (m_addButton->isVisible() && m_addButton->isEnabled())
            m_addButton->setFocus();
        return;
    }
    m_currentField = index;
    shared::gHelper.onGotFocus(this, m_boxes[index], QStringLiteral("T"));
    m_spCharButton->setVisible(TakesText(index));
    m_calendarButton->setVisible(index == kPaymentDate);
}

void StipendForm::SpecialChars(int index, bool atEnd)
{
    QLineEdit *box = m_boxes[index];
    int caret = box->cursorPosition();
    if (atEnd || (!box->text().isEmpty() && caret == 0))
        caret = int(box->text().size());
    shared::ShowSpecialChars(caret, box, services());
    box->setFocus();
}

void StipendForm::Calendar()
{
    QLineEdit *box = m_boxes[kPaymentDate];
    shared::ShowCalendar(box->text(), box, services());
    box->setFocus();
}

bool StipendForm::LeaveBox(int index)
{
    if (index != kPaid && index != kPaymentDate)
        return true;
    const QString refusal = BoxRefusal(index);
    if (refusal.isEmpty())
        return true;
    services().boxes.Error(refusal);
    m_boxes[index]->setFocus();
    return false;
}

void StipendForm::RunStep(int index, const shared::Step &step)
{
    if (step.accept) {
        shared::gHelper.onLostFocus(m_boxes[index]);
        AcceptStipend();
    } else if (!step.to.isEmpty() && LeaveBox(index)) {
        if (QWidget *next = findChild<QWidget *>(step.to))
            next->setFocus();
    }
}

bool StipendForm::BoxKey(int index, QKeyEvent *event)
{
    if (m_mode == ui::ViewMode)
        return true;
    QLineEdit *box = m_boxes[index];
    const int key = event->key();
    if (const shared::MoveRow *row = StipendEntry().Move(box->objectName())) {
        if (const shared::FieldKey move = shared::FieldKeyOf(key, event->modifiers());
            move != shared::FieldKey::None) {
            RunStep(index, shared::StepOf(*row, move));
            return true;
        }
    }
    if (key == Qt::Key_F2) {
        if (TakesText(index))
            SpecialChars(index, false);
        else if (index == kPaymentDate)
            Calendar();
        return true;
    }
    // A name starts afresh, in capitals, when typed from the start; a selected text is typed over as it is.
    return ui::TypeFirstKey(box, event,
                            TakesText(index) ? ui::FirstKey::CapitalAccentAtEnd : ui::FirstKey::AccentAtEnd,
                            ui::Caret::Unselected);
}

bool StipendForm::eventFilter(QObject *watched, QEvent *event)
{
    const int index = IndexOf(watched);
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::FocusIn:
            BoxGotFocus(index);
            break;
        case QEvent::FocusOut:
            if (m_mode != ui::ViewMode)
                shared::gHelper.onLostFocus(m_boxes[index]);
            break;
        case QEvent::KeyPress:
            return BoxKey(index, static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonDblClick:
            if (m_mode != ui::ViewMode && TakesText(index)) {
                SpecialChars(index, true);
                return true;
            }
            if (m_mode != ui::ViewMode && index == kPaymentDate) {
                Calendar();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return ui::ModuleWindow::eventFilter(watched, event);
}

bool StipendForm::PreviewKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        ExitForm();
        return true;
    }
    return false;
}

} // namespace vestrel::ministries
