#include "startup/ChurchDefaults.h"

#include "datastore/CopyLeftovers.h"
#include "datastore/FileNames.h"
#include "os/Files.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace vestrel::startup {

QStringList MissingChurchFields(const SystemRowValues &row)
{
    QStringList missing;
    if (!row.chName)
        missing << QStringLiteral("chName");
    if (!row.ChCity)
        missing << QStringLiteral("ChCity");
    if (!row.ChProv)
        missing << QStringLiteral("ChProv");
    if (!row.ChZip)
        missing << QStringLiteral("ChZip");
    return missing;
}

QString DefaultDataFolder(const QString &programDir, const QString &userDataDir)
{
    return datastore::HoldsDataFiles(programDir) ? programDir : userDataDir;
}

namespace {

// Copies a file of the program folder into the user's folder under a temporary name, renamed when whole, so a
// start cut short never leaves half a file under the real name. Gives why it failed; empty when it is there.
QString CopyToUserFolder(const QString &source, const QString &userDataDir, const QString &name)
{
    const QString target = userDataDir + QLatin1Char('/') + name;
    const QString temp = target + datastore::kPartialSuffix;
    QString why;
    QFile::remove(temp); // left by a start that was cut short
    if (os::MakeFolder(userDataDir, &why) && os::CopyFileReplacing(source, temp, &why)) {
        if (datastore::MoveIntoPlace(temp, target))
            return {};
        why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
    }
    return why.isEmpty() ? QStringLiteral("unknown error") : why;
}

// The note pad joins VestSys.mdb in the user's folder the first time it is missing there. A copy that fails
// stops nothing: the editor then starts an empty note pad there.
void PlaceNotepad(const QString &programDir, const QString &userDataDir)
{
    if (!datastore::FindFileNoCase(userDataDir, QString::fromLatin1(kNotepadFile)).isEmpty())
        return;
    const QString source = datastore::FindFileNoCase(programDir, QString::fromLatin1(kNotepadFile));
    if (!source.isEmpty())
        CopyToUserFolder(source, userDataDir, QString::fromLatin1(kNotepadFile));
}

} // namespace

SystemFolder PlaceSystemFiles(const QString &programDir, const QString &userDataDir)
{
    const QString name = QString::fromLatin1(datastore::kSystemDbFile);
    if (!datastore::FindFileNoCase(userDataDir, name).isEmpty()) {
        PlaceNotepad(programDir, userDataDir);
        return {userDataDir, {}};
    }
    const QString source = datastore::FindFileNoCase(programDir, name);
    // Without a program copy the start reports the missing file where it was looked for.
    if (datastore::HoldsDataFiles(programDir) || source.isEmpty())
        return {programDir, {}};

    const QString why = CopyToUserFolder(source, userDataDir, name);
    if (!why.isEmpty())
        return {programDir, QStringLiteral("VestSys.mdb could not be copied from %1 to %2: %3")
                                .arg(programDir, userDataDir, why)};
    PlaceNotepad(programDir, userDataDir);
    return {userDataDir, {}};
}

void ApplyChurchDefaults(AppState &state, const SystemRowValues &row, const QDate &today)
{
    state.gChurchName = row.chName.value_or(QString());
    state.gChurchStreet = row.ChStreet.value_or(QString());
    state.gChurchCity = row.ChCity.value_or(QString());
    state.gChurchProv = row.ChProv.value_or(QString());
    state.gChurchZip = row.ChZip.value_or(QString());
    state.gTaxNumber = row.TaxNumber.value_or(QString());
    state.gDataDir = row.DataLocation ? row.DataLocation->trimmed() : state.DataDirWhenUnset();
    state.gChurchReligion = row.ChReligion.value_or(QStringLiteral("Catholic"));
    state.gPastor = row.Pastor.value_or(QString());
    state.gChurchPhone = row.Telephone.value_or(QString());
    state.gChurchFax = row.Fax.value_or(QString());
    state.gChurchEMail = row.EMail.value_or(QString());
    // Never set: the church's own province, so a parish outside Ontario is not named as in it.
    state.gStateOrProvince = row.Province ? *row.Province
                                          : TaxProvinceFollowingChurch(row).value_or(QStringLiteral("ON"));
    state.gDefaultLanguage = row.Language.value_or(QStringLiteral("English"));
    state.gCurrentYear = row.Year.value_or(QString::number(today.year()));
    state.gEditor = row.Editor.value_or(QStringLiteral("Write.exe"));
}

const QStringList &PlaceholderChurchAddress()
{
    // The build's defaults (tools/CMakeLists.txt) for a VestSys.mdb made without a parish's own address.
    static const QStringList placeholders = {
        QStringLiteral("PLACEHOLDER Parish Name"), QStringLiteral("PLACEHOLDER Street"),
        QStringLiteral("PLACEHOLDER City"), QStringLiteral("PROV"), QStringLiteral("POSTCODE")};
    return placeholders;
}

bool HoldsPlaceholders(const SystemRowValues &row)
{
    const std::optional<QString> *fields[] = {&row.chName, &row.ChStreet, &row.ChCity, &row.ChProv,
                                              &row.ChZip};
    const QStringList &placeholders = PlaceholderChurchAddress();
    for (int i = 0; i < placeholders.size(); ++i) {
        if (fields[i]->value_or(QString()) == placeholders.at(i))
            return true;
    }
    return false;
}

std::optional<QString> TaxProvinceFollowingChurch(const SystemRowValues &row)
{
    const QString church = row.ChProv.value_or(QString()).trimmed();
    if (church.isEmpty() || church == PlaceholderChurchAddress().at(3))
        return std::nullopt;
    return church;
}

bool IsFirstRun(const AppState &state, bool usersExist)
{
    return !usersExist && state.gPastor.isEmpty() && state.gChurchPhone.isEmpty();
}

} // namespace vestrel::startup
