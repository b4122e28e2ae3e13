#pragma once

#include "ui/ToolTipController.h"

#include <array>
#include <optional>
#include <vector>

// Kept in the header so forms of any folder can use the table without linking this one.
namespace vestrel::shared {

namespace detail {

// Buttons 15, 18, 19 and 20 sit on a panel this far to the right of the toolbar's origin.
constexpr int PanelOffset = 6900;

struct Row
{
    const char *button;
    int leftOffset;
    int width;
    const char *caption;
};

constexpr std::array<Row, 27> Rows{{
    {"AddButton", 0, 400, "New"},
    {"DeleteButton", 0, 550, "Delete"},
    {"EditButton", 0, 400, "Edit"},
    {"FindButton", 0, 400, "Find"},
    {"SortButton", 0, 400, "Sort"},
    {"HelpButton", 0, 400, "Help"},
    {"ExitButton", 0, 375, "Exit"},
    {"ReportButton", 0, 650, "Reports"},
    {"CalendarButton", 0, 735, "Calendar"},
    {"SpCharButton", 0, 1455, "Special Characters"},
    {"NotePadButton(0)", 0, 745, "Note Pad"},
    {"NotePadButton(1)", 0, 745, "Note Pad"},
    {"PastYearButton", 0, 775, "Past Year"},
    {"CurrentYearButton", 0, 975, "Current Year"},
    {"PLDeleteButton", PanelOffset, 550, "Delete"},
    {"TransferButton", 0, 675, "Transfer"},
    {"CertificateButton", 0, 795, "Certificate"},
    {"MinAddButton", PanelOffset, 375, "New"},
    {"MinDeleteButton", PanelOffset, 555, "Delete"},
    {"MinEditButton", PanelOffset, 400, "Edit"},
    {"FundsButton", 0, 525, "Funds"},
    {"NotePadButton", 0, 745, "Note Pad"},
    {"PrintButton", 0, 400, "Print"},
    {"SaveButton", 0, 450, "Save"},
    {"CopyButton", 0, 735, "Clipboard"},
    {"OpenButton", 0, 475, "Open"},
    {"StipendButton", 0, 650, "Stipend"},
}};

inline ui::ToolTipEntry Entry(int code)
{
    const Row &row = Rows[static_cast<std::size_t>(code - 1)];
    return ui::ToolTipEntry{code, QString::fromLatin1(row.button), row.width,
                            QString::fromLatin1(row.caption), row.leftOffset};
}

} // namespace detail

// The form helper's tool tips of the toolbar buttons, codes 1 to 27: the button a code names,
// the tip's width and caption, and its distance from the button's left edge (twips).
inline std::vector<ui::ToolTipEntry> FormToolTips()
{
    std::vector<ui::ToolTipEntry> entries;
    for (int code = 1; code <= static_cast<int>(detail::Rows.size()); ++code)
        entries.push_back(detail::Entry(code));
    return entries;
}

// The entry of one code; nothing outside 1 to 27.
inline std::optional<ui::ToolTipEntry> ToolTipFor(int code)
{
    if (code < 1 || code > static_cast<int>(detail::Rows.size()))
        return std::nullopt;
    return detail::Entry(code);
}

} // namespace vestrel::shared
