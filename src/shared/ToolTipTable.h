#pragma once

#include "ui/ToolTipController.h"

#include <optional>
#include <vector>

namespace vestrel::shared {

// The form helper's tool tips of the toolbar buttons, codes 1 to 27: the button a code names,
// the tip's width and caption, and its distance from the button's left edge (twips).
std::vector<ui::ToolTipEntry> FormToolTips();

// The entry of one code; nothing outside 1 to 27.
std::optional<ui::ToolTipEntry> ToolTipFor(int code);

} // namespace vestrel::shared
