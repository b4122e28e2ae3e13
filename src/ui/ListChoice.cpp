/*
 * Matches a list's typed or shown text to one of its entries. TypedEntry reads entries only
 * through the entryText callback, and AcceptedEntry keeps a chosen row while its shown text is
 * still exact, else falls back to TypedEntry. The QComboBox and SimpleCombo overloads only supply
 * that callback.
 */
#include "ui/ListChoice.h"

#include "db/TextCollation.h"
#include "ui/SimpleCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vestrel::ui {

int TypedEntry(const QString &typed, int count, const std::function<QString(int)> &entryText,
               TypedMatch match)
{
    // Empty text would prefix-match the first entry, so it finds nothing instead.
    if (typed.isEmpty())
        return -1;
    for (int i = 0; i < count; ++i) {
        if (db::TextEquals(entryText(i), typed))
            return i;
    }
    // The exact pass has run over every entry first: with "Anna", "Ann", typing "Ann" gives 1, not
    // 0.
    if (match == TypedMatch::Prefix) {
        for (int i = 0; i < count; ++i) {
            const QString entry = entryText(i);
            if (entry.size() >= typed.size() && db::TextEquals(QStringView(entry).left(typed.size()), typed))
                return i;
        }
    }
    return -1;
}

int AcceptedEntry(int chosen, const QString &shown, int count, const std::function<QString(int)> &entryText,
                  TypedMatch typed)
{
    // A case-sensitive compare, so any edit of the chosen text falls back to matching.
    if (chosen >= 0 && chosen < count && entryText(chosen) == shown)
        return chosen;
    return TypedEntry(shown, count, entryText, typed);
}

int AcceptedEntry(const QComboBox &list, TypedMatch typed)
{
    return AcceptedEntry(
        list.currentIndex(), list.currentText(), list.count(), [&list](int i) { return list.itemText(i); },
        typed);
}

int AcceptedEntry(const SimpleCombo &list, TypedMatch typed)
{
    return AcceptedEntry(
        list.ListIndex(), list.Text(), list.ListCount(), [&list](int i) { return list.List(i); }, typed);
}

void FollowTypedText(QComboBox &list)
{
    QLineEdit *edit = list.lineEdit();
    if (!edit)
        return;
    QObject::connect(edit, &QLineEdit::textEdited, &list, [&list, edit](const QString &text) {
        const int first = TypedEntry(
            text, list.count(), [&list](int i) { return list.itemText(i); }, TypedMatch::Prefix);
        if (first < 0 || first == list.currentIndex())
            return;
        const int caret = edit->cursorPosition();
        {
            // Changing the index also replaces the edit's text, so the typed text and caret are
            // put back after.
            const QSignalBlocker quiet(&list);
            list.setCurrentIndex(first);
        }
        edit->setText(text);
        edit->setCursorPosition(caret);
    });
}

} // namespace vestrel::ui
