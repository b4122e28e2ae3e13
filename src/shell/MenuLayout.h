#pragma once

#include <vector>

namespace vestrel::shell {

// One entry of the main window's menu bar: a menu, a submenu, an item or a separator, with the
// parent it belongs to and whether the window's own layout has it open.
struct MenuEntry
{
    enum Kind { Menu, Submenu, Item, Separator };
    Kind kind;
    const char *name;
    const char *parent; // "" for the menus of the bar
    const char *caption;
    const char *shortcut; // QKeySequence text, "" for none
    bool initiallyOpen;
};

// The whole menu bar in display order.
const std::vector<MenuEntry> &MainMenuLayout();

// The items of the File menu that stay closed until a login succeeds (all but Exit).
bool IsFileMaintenanceEntry(const MenuEntry &entry);

} // namespace vestrel::shell
