#pragma once

#include "datastore/Schema.h"

#include <QString>

namespace vestrel::datastore {

enum class SystemDbOutcome { Made, Kept };

// Makes the supplied system database VestSys.mdb in a folder: its tables, one `System` row holding the
// church's name and address and the current year as the working year, and an empty `Users` table. A
// VestSys.mdb that is there already (in any letter case) is kept untouched, so a rebuild never loses a
// parish's settings. Errors are thrown as db::EngineError.
SystemDbOutcome MakeSystemDatabase(const QString &folder, const ChurchAddress &church);

} // namespace vestrel::datastore
