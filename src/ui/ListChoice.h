#pragma once

#include <QString>

#include <functional>

class QComboBox;

namespace vestrel::ui {

class SimpleCombo;

// How a list's typed text finds its entry when no entry was chosen.
enum class TypedMatch {
    Exact,  // the first entry that reads the same (a name list that posts money takes nothing less)
    Prefix, // the first entry that reads the same, else the first that starts with the text (find lists)
};

// The entry typed text finds, without regard to case: the first that reads the same, and with Prefix else
// the first the text starts. -1 when none does or nothing is typed.
int TypedEntry(const QString &typed, int count, const std::function<QString(int)> &entryText,
               TypedMatch match);

// The entry a find or name list accepts. Entries can read alike (two families "Smith, John"), so a
// chosen entry is known by its row, never looked up again by its text: it is taken while the shown text
// is still its own. Typed text is matched only when nothing was chosen. -1 when no entry answers.
int AcceptedEntry(int chosen, const QString &shown, int count, const std::function<QString(int)> &entryText,
                  TypedMatch typed);
int AcceptedEntry(const QComboBox &list, TypedMatch typed);
int AcceptedEntry(const SimpleCombo &list, TypedMatch typed);

// Typing into an editable combo box moves its current entry to the first entry the text starts, the text
// staying as typed, so the arrows and the drop-down go on from there rather than from the top.
void FollowTypedText(QComboBox &list);

} // namespace vestrel::ui
