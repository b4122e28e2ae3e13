#pragma once

// Widget-free as a header (the entry tables name a box's rule); the helpers live in the ui library.
class QKeyEvent;
class QLineEdit;

namespace vestrel::ui {

// What the first key typed with the caret at the start of a box does.
enum class FirstKey {
    None,    // nothing special
    Capital, // the box is emptied and the key typed as a capital
    Clear,   // a box with text is emptied; the key is typed as it is
    Upper,   // the key is typed as a capital, the text kept; a non-ASCII key goes to the end of the text
    CapitalLetter,      // a small letter is typed as a capital, the text kept; other keys as they are
    CapitalAccentAtEnd, // as Capital, but a non-ASCII key goes to the end of the text and is typed there
    AccentAtEnd,        // a non-ASCII key goes to the end of the text; other keys as they are
};

// How a box reads "the caret at the start" for its first-key rule. Text wholly selected counts as the caret
// at the start in every way: the key types over it from its start.
enum class Caret {
    SelectionStart, // the start of the selection when text is selected (SelStart)
    Cursor,         // the cursor itself, wherever the selection lies
    Unselected,     // the cursor, and only while no text is selected
};

// The caret as the forms read it: the start of the selection when text is selected.
int SelStart(const QLineEdit *box);

// The box's whole text is selected, so a key typed replaces it from its start.
bool WhollySelected(const QLineEdit *box);

// A key that types a character: printable text with neither Ctrl nor Alt held.
bool TypesCharacter(const QKeyEvent *key);

// Applies the box's first-key rule to a key pressed in it. With `backspaceEmpties`, Backspace at the start
// empties the box. True when the key was typed here (the box must not type it again).
bool TypeFirstKey(QLineEdit *box, const QKeyEvent *key, FirstKey rule, bool backspaceEmpties = false);

// As above, for a box that reads its caret as `caret` says; Backspace is left to the box.
bool TypeFirstKey(QLineEdit *box, const QKeyEvent *key, FirstKey rule, Caret caret);

} // namespace vestrel::ui
