/*
 * Gets a data file for this running copy alone. It first finds the file's own spelling on disk,
 * then asks detail::FileHold for the exclusive hold. When the hold is got it lives in m_hold for
 * as long as the FileAlone does; any other outcome becomes a Refused reason. A missing file or
 * missing folder leaves the object taken with no hold. HeldAlone answers the same question without
 * taking anything.
 */
#include "db/FileAlone.h"

#include "db/EngineError.h"
#include "db/detail/FileLocks.h"
#include "db/detail/Paths.h"

namespace vestrel::db {

namespace {

// The path with the file's own spelling; the path itself where the folder is missing.
detail::ResolvedPath Resolved(const QString &path)
{
    try {
        return detail::ResolvePath(path);
    } catch (const EngineError &) {
        // A path whose folder cannot be resolved counts as a file that is not there, so the
        // constructor treats it as taken.
        return {path, false};
    }
}

} // namespace

FileAlone::FileAlone(const QString &path)
{
    const detail::ResolvedPath resolved = Resolved(path);
    m_path = resolved.path;
    if (!resolved.exists)
        return;
    detail::HoldResult result = detail::HoldResult::Held;
    int error = 0;
    detail::FileHold hold = detail::FileHold::Take(resolved.path, true, result, error);
    switch (result) {
    case detail::HoldResult::Held:
        m_hold = std::make_unique<detail::FileHold>(std::move(hold));
        return;
    case detail::HoldResult::Missing:
        return;
    case detail::HoldResult::HeldElsewhere:
        m_refused = Refused::HeldElsewhere;
        return;
    case detail::HoldResult::NoLocks:
        m_refused = Refused::NoLocks;
        return;
    case detail::HoldResult::NotWritable:
        m_refused = Refused::NotWritable;
        return;
    }
}

FileAlone::~FileAlone() = default;
FileAlone::FileAlone(FileAlone &&other) noexcept = default;
FileAlone &FileAlone::operator=(FileAlone &&other) noexcept = default;

bool HeldAlone(const QString &path)
{
    const detail::ResolvedPath resolved = Resolved(path);
    return resolved.exists && detail::HeldAloneHere(resolved.path);
}

} // namespace vestrel::db
