#pragma once

#include "support/FakeServices.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Whether each toolbar button of a window does on a mouse click what its key does. The window is made twice:
// the key is pressed in one, the button clicked in the other through the window, where a user's mouse lands
// (so whatever lies over the button or filters its events has its say), and what each left behind is
// compared.
namespace vestrel::test {

struct ToolbarButton
{
    QString button;
    Qt::Key key = Qt::Key_unknown; // Key_unknown: the window has no key for it
    // Puts the window where the button shows (edit mode, applicants); run before either act.
    std::function<void(QWidget &)> before{};
    // Scripts the boxes and dialogs the command opens; run before either act.
    std::function<void(FakeServices &)> answers{};
    // Without a key: what the click's outcome must hold.
    QString expected{};
};

struct ToolbarWindow
{
    std::function<std::unique_ptr<QWidget>()> make;
    // The window's own state that the commands change (its mode, its view, its dialogs' calls).
    std::function<QString(QWidget &)> state;
};

// Clicks a control where it shows in its window, with the mouse moved there first.
void MouseClick(QWidget *control);

// Every shown, enabled button on a toolbar (or any panel of buttons) takes the mouse: a press where it shows
// in its window reaches it (the release lands off the button, so no command runs).
void ExpectToolbarTakesMouse(QWidget *toolbar);

// Checks every row: the click changes what the key changes, the same way.
void CheckToolbarClicks(FakeServices &services, const ToolbarWindow &window,
                        const std::vector<ToolbarButton> &buttons);

} // namespace vestrel::test
