#include "ui/FirstKey.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vestrel::ui {

int SelStart(const QLineEdit *box)
{
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

bool TypesCharacter(const QKeyEvent *key)
{
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool TypeFirstKey(QLineEdit *box, const QKeyEvent *key, FirstKey rule, bool backspaceEmpties)
{
    if (rule == FirstKey::None || box->isReadOnly() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (key->key() == Qt::Key_Backspace) {
        if (!backspaceEmpties || SelStart(box) != 0)
            return false;
        box->clear();
        return true;
    }
    if (!TypesCharacter(key))
        return false;
    const QString typed = key->text();
    // Accented letters were never capitalised in these boxes: they are added at the end.
    if (rule == FirstKey::Upper && typed.at(0).unicode() >= 128) {
        box->end(false);
        return false;
    }
    if (SelStart(box) != 0)
        return false;
    switch (rule) {
    case FirstKey::Capital:
        box->clear();
        box->insert(typed.toUpper());
        return true;
    case FirstKey::Clear:
        if (!box->text().isEmpty())
            box->clear();
        return false;
    case FirstKey::Upper:
        box->insert(typed.toUpper());
        return true;
    case FirstKey::CapitalLetter:
        if (typed.toUpper() == typed)
            return false;
        box->insert(typed.toUpper());
        return true;
    case FirstKey::None:
        break;
    }
    return false;
}

} // namespace vestrel::ui
