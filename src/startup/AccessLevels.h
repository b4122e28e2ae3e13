#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vestrel::startup {

// Module indexes of the dispatcher, the same as the main buttons'.
enum ModuleIndex : int {
    ParishionersModule = 0,
    DonationsModule = 1,
    MinistriesModule = 2,
    ProfilesModule = 3,
    BaptismModule = 4,
    ConfirmationModule = 5,
    DeathModule = 6,
    FirstEucharistModule = 7,
    MarriageModule = 8,
    MassModule = 9,
    ExitIndex = 10,
};
constexpr int MainButtonCount = 11;

// Whether the dispatcher lets this access level run the module. Allow-list: an unknown level
// runs nothing but Exit.
bool MayRunModule(int accessLevel, int index);

// Whether a login at this level reaches the module: the dispatcher lets it run and the login opens its
// button. Forms of other modules ask this before they let a level change what belongs to the module.
bool MayOpenModule(int accessLevel, int index);

// The level a user's stored Level gives: -1 to 6 as stored (-1 has the rights of 0); Null or anything else
// opens nothing.
constexpr int NoAccessLevel = 99;
int UserAccessLevel(std::optional<int> storedLevel);

// The refusal text for a module the level may not run.
QString RefusalText(int index, const QString &carriageReturn);

// What a successful login opens at one access level. Menus and items are named by their objectName;
// anything not listed stays as it was (closed unless the window's layout opened it).
struct LevelOpening
{
    QList<int> mainButtons;
    QStringList menus;
    QStringList items;
};
LevelOpening OpenedAtLevel(int accessLevel);

} // namespace vestrel::startup
