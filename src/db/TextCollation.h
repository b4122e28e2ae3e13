#pragma once

#include <QStringView>

struct sqlite3;

namespace vestrel::db {

// The one text order of the system, used by every text column and index and by anything that sorts or
// matches text outside SQL: letter case is ignored; a blank sorts before punctuation, punctuation before
// digits, digits before letters; an accented letter sorts right after its base letter (e < é < f); blanks are
// significant ("a b" < "ab", "ab" < "ab ").
int CompareText(QStringView a, QStringView b);
inline bool TextEquals(QStringView a, QStringView b)
{
    return CompareText(a, b) == 0;
}

// The same order on UTF-8 bytes, as SQLite hands them to a collation.
int CompareTextUtf8(const char *a, int aLength, const char *b, int bLength);

// The SQLite collation name under which the order is registered on a connection.
inline constexpr char TextCollationName[] = "VTEXT";

// Registers the collation on a connection (RegisterSqlExtensions does this too).
void RegisterTextCollation(sqlite3 *db);

} // namespace vestrel::db
