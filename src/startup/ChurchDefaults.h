#pragma once

#include "startup/AppState.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace vestrel::startup {

// The church row of the System table as read, a Null field being an empty optional.
struct SystemRowValues
{
    std::optional<QString> chName;
    std::optional<QString> ChStreet;
    std::optional<QString> ChCity;
    std::optional<QString> ChProv;
    std::optional<QString> ChZip;
    std::optional<QString> TaxNumber;
    std::optional<QString> DataLocation;
    std::optional<QString> ChReligion;
    std::optional<QString> Pastor;
    std::optional<QString> Telephone;
    std::optional<QString> Fax;
    std::optional<QString> EMail;
    std::optional<QString> Province;
    std::optional<QString> Language;
    std::optional<QString> Year;
    std::optional<QString> Editor;
};

// Field names of the church row that must hold text for the program to run; empty when all do.
QStringList MissingChurchFields(const SystemRowValues &row);

// The data folder while the church row names none: the program folder when it holds a parish's data files
// already, so that no parish moves by surprise; otherwise the user's own data folder, for a program folder (a
// build tree that a clean build deletes, an installed program's folder) is no place for records.
QString DefaultDataFolder(const QString &programDir, const QString &userDataDir);

// Where VestSys.mdb (the registered users and the church row) is kept, and why not where it should be.
struct SystemFolder
{
    QString folder;
    QString error; // empty when the file is in place
};
// The folder of VestSys.mdb, chosen as the data folder is: the user's own data folder, which gets a copy of
// the program folder's VestSys.mdb the first time (a clean build deletes the program folder and its users
// with it), or the program folder where it holds a parish's data files already, so that no parish moves by
// surprise. The note pad (Notepad.doc) is copied beside VestSys.mdb in the user's folder when it is missing
// there; a copy already there is never replaced. A copy is written under a temporary name and renamed when
// whole; on failure the error says why.
SystemFolder PlaceSystemFiles(const QString &programDir, const QString &userDataDir);

// Copies the church row into the state, with the defaults that stand in for Null fields (a Null data
// location: state.DataDirWhenUnset()). An empty (not Null) field is taken as it is.
void ApplyChurchDefaults(AppState &state, const SystemRowValues &row, const QDate &today);

// The church's name and address as a fresh build supplies them (name, street, city, province, postal code),
// for the parish to replace with its own.
const QStringList &PlaceholderChurchAddress();
// Whether the church row still holds any of those placeholders; only then may a form set the name and
// address.
bool HoldsPlaceholders(const SystemRowValues &row);

// The tax province (the `Province` field, named in the legal wording) while nobody has set it: the church's
// own province, or nothing while that is empty or still the build's placeholder.
std::optional<QString> TaxProvinceFollowingChurch(const SystemRowValues &row);

// A first run: no users registered, and neither a pastor nor a telephone given.
bool IsFirstRun(const AppState &state, bool usersExist);

} // namespace vestrel::startup
