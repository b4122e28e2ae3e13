#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vestrel::ui {
class FormDialog;
class ModuleWindow;
} // namespace vestrel::ui

namespace vestrel::shared {

// What a module window needs of the main window it opens in.
struct WindowHost
{
    // Places the window in the main window's window area and shows it. An opener calls it once the window
    // is made and loaded, before it maximises or places the window and gives it the focus.
    std::function<void(QWidget *form)> showChild;
    // Brings the main panel back once no module window is visible: called after a load that failed (its
    // error already shown) and after a window's own Exit has closed it.
    std::function<void()> restoreMainPanel;
    // The window that a module window standing on its own stays over (the main window).
    QWidget *owner = nullptr;
};

// How an opening meets the module's window while it is open.
enum class WhenOpen {
    BringForward, // shown as it is: past year, mode and all
    MakeAfresh,   // closed as its Exit closes it, then made anew on the current year
};

// How an opening shows the window: maximised in the window area (the record windows), or as the host placed
// it, at its own fixed size.
enum class ShownAs { Maximised, Placed };

struct ModuleWindowMaker
{
    // Makes and loads the window and wires it to the host; null when the load failed (it was reported).
    std::function<ui::ModuleWindow *(const WindowHost &host)> make;
    // What an opening does with the open window; BringForward when not given.
    std::function<WhenOpen(const ui::ModuleWindow &open)> whenOpen;
    // The control that takes the focus at each opening when it is on show; none when empty.
    QString focus;
    ShownAs shownAs = ShownAs::Maximised;
};

// The opener of a module's one window, for the main window's dispatcher and for other modules, which
// receive it as a plain function. The window deletes itself when it closes, in the main window or on its
// own; the opener only watches it. Each call shows the window (maximised unless the maker says otherwise),
// made first when none is open. A window made afresh is closed first the way its Exit closes it: a record
// being changed keeps it open, said so, and it is brought forward unchanged. A load that fails brings the
// main panel back.
std::function<void()> MakeModuleOpener(WindowHost host, ModuleWindowMaker maker);

// A module's window that stands on its own beside the main window (a modeless dialog): shown where it was
// made, neither in the window area nor maximised.
struct OwnWindowMaker
{
    // Makes and loads the window (over host.owner); null when the load failed (it was reported).
    std::function<ui::FormDialog *(const WindowHost &host)> make;
    // The control that takes the focus at each opening when it is on show; none when empty.
    QString focus;
};

// The opener of such a window: one at a time, made at the first opening and brought forward at the next
// ones; it deletes itself when it closes. A load that fails brings the main panel back.
std::function<void()> MakeModuleOpener(WindowHost host, OwnWindowMaker maker);

} // namespace vestrel::shared
