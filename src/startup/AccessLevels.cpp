/*
 * Decides what each access level may reach. MayRunModule is the dispatcher's allow-list for each
 * module index, and OpenedAtLevel lists the buttons, menus and items a login opens; MayOpenModule
 * needs both to agree. UserAccessLevel turns a stored level into -1 to 6 or into NoAccessLevel,
 * which every switch here sends to its default, so such a user gets only Exit and the menus every
 * login opens. RefusalText builds the message shown when a module is refused.
 */
#include "startup/AccessLevels.h"

namespace vestrel::startup {

namespace {

// Searches the list one entry at a time; an empty list gives false.
bool IsOneOf(int level, std::initializer_list<int> levels)
{
    for (int l : levels) {
        if (l == level)
            return true;
    }
    return false;
}

// Levels that may run the registers and masses, and whose reports they are.
constexpr std::initializer_list<int> SacramentLevels = {-1, 0, 1, 3, 5};

} // namespace

bool MayRunModule(int accessLevel, int index)
{
    // Example: level 4 asking for DonationsModule finds 4 missing from {-1, 0, 1, 2, 3} and is
    // refused. An index outside 0 to 10 reaches default and is refused at any level.
    switch (index) {
    case ParishionersModule:
        return IsOneOf(accessLevel, {-1, 0, 1, 2, 3, 4});
    case DonationsModule:
        return IsOneOf(accessLevel, {-1, 0, 1, 2, 3});
    case MinistriesModule:
        return IsOneOf(accessLevel, {-1, 0, 1, 4, 6});
    case ProfilesModule:
        return IsOneOf(accessLevel, {-1, 0, 1});
    case BaptismModule:
    case ConfirmationModule:
    case DeathModule:
    case FirstEucharistModule:
    case MarriageModule:
    case MassModule:
        return IsOneOf(accessLevel, SacramentLevels);
    case ExitIndex:
        return true;
    default:
        return false;
    }
}

bool MayOpenModule(int accessLevel, int index)
{
    // Both must hold. Level 3 may run DonationsModule, but its buttons {0, 4 to 10} lack 1, so it
    // cannot open that module.
    return MayRunModule(accessLevel, index) && OpenedAtLevel(accessLevel).mainButtons.contains(index);
}

int UserAccessLevel(std::optional<int> storedLevel)
{
    // Out-of-range values are mapped rather than clamped: 7, -2 and a Null all give NoAccessLevel,
    // while 4 stays 4.
    if (!storedLevel || *storedLevel < -1 || *storedLevel > 6)
        return NoAccessLevel;
    return *storedLevel;
}

QString RefusalText(int index, const QString &carriageReturn)
{
    QString module;
    switch (index) {
    case ParishionersModule:
        module = QStringLiteral("the Parishioners Module.");
        break;
    case DonationsModule:
        module = QStringLiteral("the Donations Module.");
        break;
    case MinistriesModule:
        module = QStringLiteral("the Ministries Module.");
        break;
    case ProfilesModule:
        module = QStringLiteral("the Profiles Module.");
        break;
    // Every index but the first four, Exit included, names the Sacraments module.
    default:
        module = QStringLiteral("the Sacraments Module.");
        break;
    }
    // The caller supplies the line break, so the text reads "You are not authorized to run", then
    // the break, then the module's name.
    return QStringLiteral("You are not authorized to run ") + carriageReturn + module;
}

LevelOpening OpenedAtLevel(int accessLevel)
{
    // The File, Run, Reports and Tools menus open at every level once a login succeeds.
    LevelOpening o;
    o.menus = {QStringLiteral("File"), QStringLiteral("Module"), QStringLiteral("Reports"),
               QStringLiteral("ToolsMenu")};
    // Only Exit's button is opened here; a level that matches no case, such as NoAccessLevel,
    // falls to default and keeps just this button.
    o.mainButtons = {10};
    const QStringList sacramentReports = {QStringLiteral("SacramentsReports"),
                                          QStringLiteral("ApplicantsReports"), QStringLiteral("MassStipend")};
    switch (accessLevel) {
    case -1:
    case 0:
    case 1:
        o.mainButtons = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        o.items = {QStringLiteral("ParModule"), QStringLiteral("DonModule"), QStringLiteral("SacModule"),
                   QStringLiteral("MinModule"), QStringLiteral("ProModule"), QStringLiteral("Parreport"),
                   QStringLiteral("DonReport"), QStringLiteral("MinReport"), QStringLiteral("ProReport")};
        o.items << sacramentReports;
        // Level 1 gets the browser item, but its menu stays closed.
        o.items << QStringLiteral("TableBrowse");
        // Levels -1 and 0 also get the System menu and the year-end and mass edit and delete
        // items; level 1 stops at the browser item.
        if (accessLevel != 1) {
            o.menus << QStringLiteral("System");
            o.items << QStringLiteral("Yearend") << QStringLiteral("MassEdit")
                    << QStringLiteral("MassDelete");
        }
        break;
    case 2:
        o.mainButtons = {0, 1, 10};
        o.items = {QStringLiteral("ParModule"), QStringLiteral("DonModule"), QStringLiteral("Parreport"),
                   QStringLiteral("DonReport")};
        break;
    case 3:
        o.mainButtons = {0, 4, 5, 6, 7, 8, 9, 10};
        o.items = {QStringLiteral("ParModule"), QStringLiteral("SacModule"), QStringLiteral("Parreport")};
        o.items << sacramentReports;
        break;
    case 4:
        o.mainButtons = {0, 2, 10};
        o.items = {QStringLiteral("ParModule"), QStringLiteral("MinModule"), QStringLiteral("Parreport"),
                   QStringLiteral("MinReport")};
        break;
    case 5:
        o.mainButtons = {4, 5, 6, 7, 8, 9, 10};
        o.items = {QStringLiteral("SacModule")};
        o.items << sacramentReports;
        break;
    case 6:
        o.mainButtons = {2, 10};
        o.items = {QStringLiteral("MinModule"), QStringLiteral("MinReport")};
        break;
    default:
        break;
    }
    return o;
}

} // namespace vestrel::startup
