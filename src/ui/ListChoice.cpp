#include "ui/ListChoice.h"

#include "db/TextCollation.h"
#include "ui/SimpleCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vestrel::ui {

int AcceptedEntry(int chosen, const QString &shown, int count, const std::function<QString(int)> &entryText,
                  TypedMatch typed)
{
    if (chosen >= 0 && chosen < count && entryText(chosen) == shown)
        return chosen;
    if (shown.isEmpty())
        return -1;
    for (int i = 0; i < count; ++i) {
        if (db::TextEquals(entryText(i), shown))
            return i;
    }
    if (typed == TypedMatch::Prefix) {
        for (int i = 0; i < count; ++i) {
            const QString entry = entryText(i);
            if (entry.size() >= shown.size() && db::TextEquals(QStringView(entry).left(shown.size()), shown))
                return i;
        }
    }
    return -1;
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
        const int first = AcceptedEntry(
            -1, text, list.count(), [&list](int i) { return list.itemText(i); }, TypedMatch::Prefix);
        if (first < 0 || first == list.currentIndex())
            return;
        const int caret = edit->cursorPosition();
        {
            const QSignalBlocker quiet(&list);
            list.setCurrentIndex(first);
        }
        edit->setText(text);
        edit->setCursorPosition(caret);
    });
}

} // namespace vestrel::ui
