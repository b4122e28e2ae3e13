#pragma once

class QLineEdit;

namespace vestrel::ui {

// A limit on what the user types into a box, in place of QLineEdit::setMaxLength, which also cuts what the
// program sets. Typing, pasting, dropping and the keys a form types for the user (insert) stop at the limit:
// a paste keeps what fits. What the program sets (setText) is never cut: a stored value longer than the limit
// shows whole and is written back as it is; typing cannot make it longer, but it can be shortened. A value
// the program sets shows from its start. The box must have no validator of its own.
void SetTypingLimit(QLineEdit *box, int limit);

// The box's typing limit; QLineEdit's own maxLength (no limit unless one was set there) when none was set.
int TypingLimit(const QLineEdit *box);

} // namespace vestrel::ui
