#pragma once

#include <QString>

namespace vestrel::db {

// Whether reading a file now would have to wait: another program or computer is writing it, or waits to,
// holding it against readers (the sqlite3 shell in an exclusive transaction). A look without waiting, for a
// start that must say why it waits; false for a file that is missing or cannot be opened (the opening says
// so itself).
bool ReadingWouldWait(const QString &path);

} // namespace vestrel::db
