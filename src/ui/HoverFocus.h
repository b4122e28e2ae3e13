#pragma once

class QWidget;

namespace vestrel::ui {

// The pointer moving over a toolbar button gives it the focus, as the program's toolbars do. The button is then
// pointed at, not chosen, until it is clicked or reached by Tab: Enter and Space do not press it, and when its
// window comes back to the front the focus goes back to the box that last had it there.
void FocusOnHover(QWidget *button);
// True while button holds a focus the pointer alone gave it.
bool PointedAtOnly(const QWidget *button);

} // namespace vestrel::ui
