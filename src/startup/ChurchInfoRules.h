#pragma once

#include <QString>

namespace vestrel::startup {

// A working year: a whole number from 1000 to 3000.
bool IsValidWorkingYear(const QString &text);

// The data folder box as it is left: empty means the folder used while none is set (`whenUnset`); otherwise
// the folder must exist.
struct DataFolderCheck
{
    bool ok = false;
    QString text; // what the box holds afterwards
};
DataFolderCheck CheckDataFolder(const QString &text, const QString &whenUnset);

// Boxes that take a default when they are left empty.
QString EditorOrDefault(const QString &text);
QString ProvinceOrDefault(const QString &text);
QString LanguageOrDefault(const QString &text);

} // namespace vestrel::startup
