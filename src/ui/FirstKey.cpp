/*
 * Applies a line edit's first-key rule to a key press, typing the key itself when the rule changes
 * it. AtStart decides what "the caret at the start" means for each Caret mode. A true result means
 * the box must not type the key again.
 */
#include "ui/FirstKey.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vestrel::ui {

int SelStart(const QLineEdit *box)
{
    // With text selected, the caret is read as the start of the selection, not as the cursor.
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

bool WhollySelected(const QLineEdit *box)
{
    return box->hasSelectedText() && box->selectedText().size() == box->text().size();
}

bool TypesCharacter(const QKeyEvent *key)
{
    const QString text = key->text();
    // Only the first character of the key's text is tested. Ctrl or Alt held means a shortcut, not
    // typing.
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

namespace {

bool AtStart(const QLineEdit *box, Caret caret)
{
    // Text wholly selected is typed over from its start, however the box reads its caret.
    if (WhollySelected(box))
        return true;
    switch (caret) {
    case Caret::Cursor:
        return box->cursorPosition() == 0;
    case Caret::Unselected:
        return !box->hasSelectedText() && box->cursorPosition() == 0;
    case Caret::SelectionStart:
        break;
    }
    // Caret::SelectionStart reaches this line.
    return SelStart(box) == 0;
}

bool Type(QLineEdit *box, const QKeyEvent *key, FirstKey rule, bool backspaceEmpties, Caret caret)
{
    if (rule == FirstKey::None || box->isReadOnly() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Backspace empties the box only at the start. Anywhere else it is left to the box's own
    // editing.
    if (key->key() == Qt::Key_Backspace) {
        if (!backspaceEmpties || !AtStart(box, caret))
            return false;
        box->clear();
        return true;
    }
    if (!TypesCharacter(key))
        return false;
    const QString typed = key->text();
    // Accented letters are added at the end of these boxes; only a box that is empty then still takes the
    // capital of its rule.
    if (typed.at(0).unicode() >= 128 &&
        (rule == FirstKey::Upper || rule == FirstKey::AccentAtEnd || rule == FirstKey::CapitalAccentAtEnd)) {
        // Upper and AccentAtEnd then leave the key to the box, which types it at the end.
        // CapitalAccentAtEnd goes on, so an empty box still gets the capital.
        box->end(false);
        if (rule != FirstKey::CapitalAccentAtEnd)
            return false;
    }
    if (!AtStart(box, caret))
        return false;
    switch (rule) {
    case FirstKey::Capital:
    case FirstKey::CapitalAccentAtEnd:
        box->clear();
        box->insert(typed.toUpper());
        return true;
    case FirstKey::Clear:
        // The key is left to the box, which types it unchanged into the emptied box.
        if (!box->text().isEmpty())
            box->clear();
        return false;
    case FirstKey::Upper:
        box->insert(typed.toUpper());
        return true;
    case FirstKey::CapitalLetter:
        // A key whose capital is itself, such as a digit or a capital letter, is left to the box.
        // For example, "a" is typed here as "A".
        if (typed.toUpper() == typed)
            return false;
        box->insert(typed.toUpper());
        return true;
    case FirstKey::AccentAtEnd:
    case FirstKey::None:
        break;
    }
    return false;
}

} // namespace

bool TypeFirstKey(QLineEdit *box, const QKeyEvent *key, FirstKey rule, bool backspaceEmpties)
{
    return Type(box, key, rule, backspaceEmpties, Caret::SelectionStart);
}

bool TypeFirstKey(QLineEdit *box, const QKeyEvent *key, FirstKey rule, Caret caret)
{
    return Type(box, key, rule, false, caret);
}

} // namespace vestrel::ui
