#pragma once

class QComboBox;

namespace vestrel::ui {

// What counts as coming to a list box.
enum class DropWhen {
    // The user moves the focus to it from another control of its window.
    Entering,
    // That, or a newly shown window handing it the focus first.
    EnteringOrShown,
};

// Opens the box's list when the user comes to it, never when the focus comes back from its own list, a
// message box or another window (which would trap the user in the list). The list opens once the focus change
// is over, and only if the box still has the focus and something to list; a click into an editable box opens
// it when the button is up, since the release would close a list opened on the press. The box owns what this
// installs.
void DropsOpenOnFocus(QComboBox *combo, DropWhen when = DropWhen::Entering);

// Opens the box's list once the focus change under way is over, so that the box which ends up with the focus
// is the one that opens; nothing when it lost the focus meanwhile or has nothing to list.
void DropListSoon(QComboBox *combo);

} // namespace vestrel::ui
