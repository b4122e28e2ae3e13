#pragma once

#include <QString>

namespace vestrel::os {

// Whole-file copy and replacement that never leave a half-written or missing target: the new content is
// written beside the target and renamed over it, so the old file stays whole until the new one is complete.

// Copies source to target (replacing target when it exists). On failure returns false, leaves target as it
// was, and says why in *error.
[[nodiscard]] bool CopyFileReplacing(const QString &source, const QString &target, QString *error = nullptr);

// Puts replacement in the place of target in one rename (the target's old content is gone afterwards; the
// replacement's name no longer exists). Both must lie on one file system, e.g. in one folder.
[[nodiscard]] bool ReplaceByRename(const QString &replacement, const QString &target,
                                   QString *error = nullptr);

// Makes a folder and any missing parents; true when it exists afterwards.
[[nodiscard]] bool MakeFolder(const QString &path, QString *error = nullptr);

} // namespace vestrel::os
