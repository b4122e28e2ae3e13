/*
 * Holds the table of toolbar tool tips, one row for each code from 1 to 27, and turns rows into
 * ToolTipEntry values, either for the whole table or for one code.
 */
#include "shared/ToolTipTable.h"

#include <array>

namespace vestrel::shared {

namespace {

// Buttons 15, 18, 19 and 20 sit on a panel this far to the right of the toolbar's origin.
constexpr int PanelOffset = 6900;

// One row gives a button name, the tip's distance from the button's left edge, the tip's width and
// its caption; the two measures are in twips.
struct Row {
    const char *button;
    int leftOffset;
    int width;
    const char *caption;
};

// Code n is row n-1, so the rows stand in code order; inserting a row renumbers every code after
// it.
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

ui::ToolTipEntry Entry(int code)
{
    // There is no bounds check here; both callers keep code within 1 to 27. For example, code 15
    // reads Rows[14]: PLDeleteButton, offset 6900, 550 wide.
    const Row &row = Rows[static_cast<std::size_t>(code - 1)];
    return ui::ToolTipEntry{code, QString::fromLatin1(row.button), row.width, QString::fromLatin1(row.caption),
                            row.leftOffset};
}

} // namespace

std::vector<ui::ToolTipEntry> FormToolTips()
{
    std::vector<ui::ToolTipEntry> entries;
    for (int code = 1; code <= static_cast<int>(Rows.size()); ++code)
        entries.push_back(Entry(code));
    return entries;
}

std::optional<ui::ToolTipEntry> ToolTipFor(int code)
{
    // Codes outside the table give nothing instead of reading past its end.
    if (code < 1 || code > static_cast<int>(Rows.size()))
        return std::nullopt;
    return Entry(code);
}

} // namespace vestrel::shared
