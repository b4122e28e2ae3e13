/*
 * Holds the main window's menu bar as one static table of entries in display order, and a test
 * that picks out the File menu's maintenance entries. Entries link to their parent by name only,
 * and in the table each parent comes before its children. The last field says whether the window's
 * own layout opens the entry. A submenu and its items carry separate flags: Sacraments is marked
 * closed while its six items are marked open.
 */
#include "shell/MenuLayout.h"

#include <QString>

namespace vestrel::shell {

// The table is a function-local static. It is built on the first call, which is thread-safe since
// C++11, and kept for the life of the program, so the returned reference stays valid and every
// caller sees the same entries in the same order.
const std::vector<MenuEntry> &MainMenuLayout()
{
    using E = MenuEntry;
    // The Reports submenus of the registers, applicants and masses start closed: the login opens
    // them only for the levels that may run those modules.
    static const std::vector<MenuEntry> layout = {
        {E::Menu, "File", "", "&File", "", true},
        {E::Submenu, "BackupFileMenu", "File", "&Backup or Restore Files", "", true},
        {E::Item, "CopyToHardDisk", "BackupFileMenu", "Restore File to &Hard Disk", "", true},
        {E::Item, "SaveToBackup", "BackupFileMenu", "Save File to &Backup", "Ctrl+K", true},
        {E::Item, "MsBackup", "BackupFileMenu", "Use &MS Backup and Restore Utility", "", true},
        {E::Item, "RepairMenu", "File", "&Repair Database...", "Ctrl+H", true},
        {E::Item, "RebuildWeekly", "File", "Rebuild &Weekly Table", "Ctrl+W", true},
        {E::Item, "ParishionerTotalDon", "File", "&Update Parishioners Total Donations", "Ctrl+U", true},
        {E::Item, "SummaryUpdate", "File", "Update &Statistics Table", "Ctrl+G", true},
        {E::Submenu, "RedoPickList", "File", "Recreate &Lookup table", "", true},
        {E::Item, "RedoFirstName", "RedoPickList", "&First Name", "", true},
        {E::Item, "RedoLastName", "RedoPickList", "&Last Name", "", true},
        {E::Item, "RedoReligion", "RedoPickList", "&Religion", "", true},
        {E::Separator, "LineSep", "File", "-", "", true},
        {E::Item, "ExitModule", "File", "E&xit", "Ctrl+X", true},

        {E::Menu, "Module", "", "&Run", "", false},
        {E::Item, "ParModule", "Module", "&Parishioners", "Ctrl+P", false},
        {E::Item, "DonModule", "Module", "&Donations", "Ctrl+D", false},
        {E::Submenu, "SacModule", "Module", "&Sacraments", "", false},
        {E::Item, "BaptismModule", "SacModule", "&Baptisms", "Ctrl+B", true},
        {E::Item, "ConfirmModule", "SacModule", "&Confirmations", "Ctrl+C", true},
        {E::Item, "DeathModule", "SacModule", "&Deaths", "Ctrl+E", true},
        {E::Item, "FirstEModule", "SacModule", "&First Eucharists", "Ctrl+F", true},
        {E::Item, "MarriageModule", "SacModule", "&Marriages", "Ctrl+M", true},
        {E::Item, "MassModule", "SacModule", "M&asses", "Ctrl+A", true},
        {E::Item, "MinModule", "Module", "M&inistries", "Ctrl+I", false},
        {E::Item, "ProModule", "Module", "Pr&ofiles", "Ctrl+O", false},

        {E::Menu, "Reports", "", "Report&s", "", false},
        {E::Item, "Parreport", "Reports", "&Parishioners", "Ctrl+F1", false},
        {E::Item, "DonReport", "Reports", "&Donations", "Ctrl+F2", false},
        {E::Item, "MinReport", "Reports", "&Ministries", "Ctrl+F3", false},
        {E::Item, "ProReport", "Reports", "Pr&ofiles", "Ctrl+F4", false},
        {E::Submenu, "SacramentsReports", "Reports", "&Sacraments", "", false},
        {E::Item, "BaptReport", "SacramentsReports", "&Baptisms", "Ctrl+F5", true},
        {E::Item, "ConfReport", "SacramentsReports", "&Confirmations", "Ctrl+F6", true},
        {E::Item, "DeathReport", "SacramentsReports", "&Deaths", "Ctrl+F7", true},
        {E::Item, "FirstEucReport", "SacramentsReports", "&First Eucharists", "Ctrl+F8", true},
        {E::Item, "MarReport", "SacramentsReports", "&Marriages", "Ctrl+F9", true},
        {E::Submenu, "MassStipend", "SacramentsReports", "M&ass and Stipend", "", false},
        {E::Item, "MassReport", "MassStipend", "&Mass", "Ctrl+F11", true},
        {E::Item, "StipendReport", "MassStipend", "&Stipends", "Ctrl+F12", true},
        {E::Submenu, "ApplicantsReports", "Reports", "&Applicants", "", false},
        {E::Item, "ABapReport", "ApplicantsReports", "&Baptisms", "Shift+F5", true},
        {E::Item, "AConReport", "ApplicantsReports", "&Confirmations", "Shift+F6", true},
        {E::Item, "AFirstReport", "ApplicantsReports", "&First Eucharists", "Shift+F8", true},
        {E::Item, "AMarReport", "ApplicantsReports", "&Marriages", "Shift+F9", true},

        {E::Menu, "System", "", "S&ystem", "", false},
        {E::Item, "TableBrowse", "System", "Browse a &Table...", "Ctrl+T", true},
        {E::Item, "ChurchDef", "System", "&Church Defaults", "Ctrl+Q", true},
        {E::Item, "DelFundPledge", "System", "Delete &Pledges to a Fund", "Ctrl+V", true},
        {E::Item, "MassDelete", "System", "&Delete records...", "Ctrl+Z", true},
        {E::Item, "MassEdit", "System", "&Edit Field Content...", "Ctrl+J", true},
        {E::Item, "Users", "System", "&Registered Users", "Ctrl+R", true},
        {E::Item, "Yearend", "System", "&Yearend", "Ctrl+Y", true},

        {E::Menu, "ToolsMenu", "", "&Tools", "", false},
        {E::Item, "SpecCharacters", "ToolsMenu", "&Special Characters", "Ctrl+S", true},
        {E::Item, "CalendarMenu", "ToolsMenu", "&Calendar", "Ctrl+L", true},
        {E::Item, "Notepad", "ToolsMenu", "&Notepad", "Ctrl+N", true},

        {E::Menu, "Window", "", "&Window", "", true},
        {E::Item, "Cascade", "Window", "&Cascade", "", true},
        {E::Item, "Tile", "Window", "&Tile", "", true},

        {E::Menu, "HelpMenu", "", "&Help", "", true},
        {E::Item, "HelpContents", "HelpMenu", "&Help Topics", "F1", true},
        {E::Item, "QuickKeys", "HelpMenu", "Quick Keys", "Shift+F1", true},
        {E::Item, "HelpAbout", "HelpMenu", "&About Vestrel", "Ctrl+Shift+F1", true},
    };
    // Callers get a reference, not a copy, and the table is const, so none of them can change it.
    return layout;
}

// True for every child of File, BackupFileMenu or RedoPickList, except ExitModule and separators.
// Traced: SaveToBackup has parent BackupFileMenu, so true. The submenu BackupFileMenu has parent
// File, so true. LineSep is a Separator, so false. File itself has parent "", so false. The match
// is on parent names only, so the items of a new submenu under File count only once that submenu's
// name is added here.
bool IsFileMaintenanceEntry(const MenuEntry &e)
{
    // QLatin1String wraps the pointer without copying. Its == compares text, not addresses, so the
    // result does not depend on where the literals sit in memory.
    const QLatin1String parent(e.parent);
    // Exit is left out, so it is not among the entries that stay closed until a login.
    return (parent == QLatin1String("File") || parent == QLatin1String("BackupFileMenu") ||
            parent == QLatin1String("RedoPickList")) &&
           QLatin1String(e.name) != QLatin1String("ExitModule") && e.kind != MenuEntry::Separator;
}

} // namespace vestrel::shell
