#pragma once

#include <QString>

#include <vector>

class QLineEdit;
class QWidget;

namespace vestrel::ui {

class MessageBoxes;

// A limit on what the user types into a box, in place of QLineEdit::setMaxLength, which also cuts what the
// program sets. Typing, pasting, dropping and the keys a form types for the user (insert) stop at the limit:
// a paste keeps what fits. What the program sets (setText) is never cut: a stored value longer than the limit
// shows whole and is written back as it is; typing cannot make it longer, but it can be shortened. A value
// the program sets shows from its start. The box must have no validator of its own.
void SetTypingLimit(QLineEdit *box, int limit);

// The box's typing limit; QLineEdit's own maxLength (no limit unless one was set there) when none was set.
int TypingLimit(const QLineEdit *box);

// The typing limit of a line edit or of an editable combo box's line; 0 for a box that has none.
int TypingLimitOf(const QWidget *box);

// Whether a text fits the box whole: no longer than its typing limit, which a data control sets to what the
// bound field holds in the file shown.
bool FitsTypingLimit(const QWidget *box, const QString &text);

// A value the program offers a box by itself (a church default, a value carried over, the religion, the
// phone prefix) goes in only when it fits whole: no record is refused for a value nobody typed, and none is
// cut. A value that does not fit leaves the box as it was, for the user to type. True when it went in.
bool OfferText(QWidget *box, const QString &text);

// The box as the user knows it: the text of its caption (a label whose buddy it is, else the caption beside
// it on its row, else the one just above it), without "&" and the closing ":"; empty when it has none.
QString BoxLabel(const QWidget *box);

// One line of a refusal or warning about a box holding more than its field: "City holds at most 30
// characters; what it shows has 32."
QString TooLongLine(const QString &box, int size, int length);

// The boxes of a list that show more than their typing limit, each by its label (its object name when it
// has no caption), then words asking to shorten them; empty when every box fits. Said when a pick fills a
// box, so nothing is cut without the user seeing it.
QString OverfilledText(const std::vector<QWidget *> &boxes);
// Says that in a box when there is something to say; true when it did.
bool TellOverfilled(MessageBoxes &messages, const std::vector<QWidget *> &boxes);

} // namespace vestrel::ui
