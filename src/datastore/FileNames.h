#pragma once

#include <QString>

namespace vestrel::datastore {

// The path of the file in the folder whose name matches without regard to case ("" when there is none), as
// the database layer matches data-file names.
QString FindFileNoCase(const QString &folder, const QString &fileName);

// Moves a finished file into place under its own name, never replacing a file that is there already
// (whatever the case of its name); false when the name is taken or the move fails (errno then says why).
[[nodiscard]] bool MoveIntoPlace(const QString &fromPath, const QString &toPath);

} // namespace vestrel::datastore
