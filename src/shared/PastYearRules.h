#pragma once

#include <QString>

namespace vestrel::shared {

// The year box of the past-year picker holds a whole number from 1000 to 3000.
bool IsValidPastYear(const QString &yearText);

// The year proposed at opening: the working year less one ("1997" gives "1996"); empty when the
// working year is no number.
QString DefaultPastYear(const QString &currentYear);

// Where the year end puts a year's copies by default: the data folder, then the year
// (/srv/parish/data and 1996 give /srv/parish/data/1996). While that folder holds no files and the
// folder above the data folder has the year's (/srv/parish/1996), that older place is proposed.
QString DefaultPastYearFolder(const QString &dataDir, const QString &year);

} // namespace vestrel::shared
