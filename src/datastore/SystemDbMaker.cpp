/*
 * Builds the system database in a folder unless a file of that name is already there, in any
 * letter case. The new file's `System` table gets one row with the church's address and working
 * year.
 */
#include "datastore/SystemDbMaker.h"

#include "datastore/DbCreator.h"
#include "datastore/FileNames.h"

#include <QDate>

namespace vestrel::datastore {

SystemDbOutcome MakeSystemDatabase(const QString &folder, const ChurchAddress &church)
{
    const DatabaseSpec &decl = SystemSchema();
    if (!FindFileNoCase(folder, decl.fileName).isEmpty())
        return SystemDbOutcome::Kept;
    const SeedRow churchRow{{QStringLiteral("chName"), church.name},
                            {QStringLiteral("ChStreet"), church.street},
                            {QStringLiteral("ChCity"), church.city},
                            {QStringLiteral("ChProv"), church.prov},
                            {QStringLiteral("ChZip"), church.zip},
                            // The church form wants a working year: the one the file is made in.
                            {QStringLiteral("Year"), QString::number(QDate::currentDate().year())}};
    // Only `System` is seeded. An error thrown while building propagates, so Made is returned only
    // once BuildDatabaseFile has returned.
    BuildDatabaseFile(decl, folder, {{QStringLiteral("System"), churchRow}});
    return SystemDbOutcome::Made;
}

} // namespace vestrel::datastore
