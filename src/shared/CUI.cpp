/*
 * Lets every form share one stateless helper for focus highlighting, field-kind buttons and tool
 * tips. onGotFocus selects the text, highlights the box, then sets the calendar and
 * special-character buttons through SetFieldButtons. onLostFocus removes the highlight and moves
 * the caret back to the start. Controls are found on the form by object name, and a missing one is
 * skipped.
 */
#include "shared/CUI.h"

#include "shared/ToolTipTable.h"
#include "ui/Colours.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vestrel::shared {

const CUI gHelper;

namespace {

// Only these three editor types count as text boxes; combo boxes, labels and other widgets are
// ignored by both focus handlers.
bool IsTextBox(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control) ||
           qobject_cast<const QTextEdit *>(control);
}

void SetVisible(QWidget *form, const char *name, bool visible)
{
    // findChild searches all descendants, so the button may sit inside a panel. If no widget has
    // the name, nothing changes.
    if (QWidget *button = form->findChild<QWidget *>(QString::fromLatin1(name)))
        button->setVisible(visible);
}

} // namespace

void CUI::onGotFocus(QWidget *form, QWidget *control, const QString &ControlType) const
{
    // A non-text control returns before the buttons are touched, so they keep whatever state the
    // previous field left.
    if (!IsTextBox(control))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->selectAll();
    else if (auto *rich = qobject_cast<QTextEdit *>(control))
        rich->selectAll();
    ui::ShowFocus(control, true);
    // A null form is allowed; SetFieldButtons returns at once.
    SetFieldButtons(form, ControlType);
}

void CUI::SetFieldButtons(QWidget *form, const QString &ControlType) const
{
    if (!form)
        return;
    // A date field ("D") shows only the calendar button. An unknown kind, such as an empty string,
    // matches no branch and leaves both buttons as they are.
    if (ControlType == QLatin1String("D")) {
        SetVisible(form, "CalendarButton", true);
        SetVisible(form, "SpCharButton", false);
    } else if (ControlType == QLatin1String("T")) {
        SetVisible(form, "CalendarButton", false);
        SetVisible(form, "SpCharButton", true);
    } else if (ControlType == QLatin1String("N")) {
        SetVisible(form, "CalendarButton", false);
        SetVisible(form, "SpCharButton", false);
    }
}

void CUI::onLostFocus(QWidget *txt) const
{
    if (!IsTextBox(txt))
        return;
    ui::ShowFocus(txt, false);
    // The line edit needs an explicit deselect. moveCursor with its default move mode already
    // drops the selection of the other two.
    if (auto *line = qobject_cast<QLineEdit *>(txt)) {
        line->setCursorPosition(0);
        line->deselect();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(txt)) {
        plain->moveCursor(QTextCursor::Start);
    } else if (auto *rich = qobject_cast<QTextEdit *>(txt)) {
        rich->moveCursor(QTextCursor::Start);
    }
}

void CUI::ToolTip(QWidget *form, int nButton) const
{
    if (!form)
        return;
    QWidget *box = form->findChild<QWidget *>(QStringLiteral("ToolTipBox"));
    // The box is required. The label is passed on even when the form has no txtToolTip.
    if (!box)
        return;
    auto *label = form->findChild<QLabel *>(QStringLiteral("txtToolTip"));
    // A new controller is made on each call from the form's widgets and the FormToolTips table, so
    // nothing carries over between calls.
    ui::ToolTipController(form, box, label, FormToolTips()).ShowTip(nButton);
}

} // namespace vestrel::shared
