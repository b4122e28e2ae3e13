#pragma once

#include <QString>

#include <optional>

namespace vestrel::datastore {

// Lets go of every handle the program keeps open on a data file, so the file can be replaced: the handles of
// the windows that show it and those no window holds. Where a window that holds it has a change or typed work
// not yet accepted or cancelled, nothing is closed, and the answer names that window to close first. A window
// whose handles were closed must be opened again to use the new file: it is disabled and covered by the
// words that say so (the label kClosedFileNotice).
std::optional<QString> LetGoOfFile(const QString &file);

inline constexpr const char *kClosedFileNotice = "ClosedFileNotice";

} // namespace vestrel::datastore
