#pragma once

#include <QString>

namespace vestrel::db::detail {

struct ResolvedPath
{
    QString path; // absolute, with the file's own spelling when it exists
    bool exists = false;
};

// Resolves a data file path: "\" is taken as "/" and the last component is matched without regard to case
// against the folder's entries. A missing folder is 3044.
ResolvedPath ResolvePath(const QString &path);

} // namespace vestrel::db::detail
