#pragma once

namespace vestrel::ui {

// What the first key typed with the caret at the start of a box does.
enum class FirstKey {
    None,    // nothing special
    Capital, // the box is emptied and the key typed as a capital
    Clear,   // a box with text is emptied; the key is typed as it is
    Upper,   // the key is typed as a capital, the text kept; a non-ASCII key goes to the end of the text
};

} // namespace vestrel::ui
