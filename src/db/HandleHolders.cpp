/*
 * Keeps a static stack of holders that HolderScope constructors push and destructors pop, so
 * scopes must end in reverse order. Each database state the workspace tracks carries a holder;
 * HandOver reassigns it and HoldersOf collects it.
 */
#include "db/HandleHolders.h"

#include "db/detail/Paths.h"
#include "db/detail/State.h"

#include <QPointer>

#include <vector>

namespace vestrel::db {

using detail::WorkspaceState;

namespace {

// A holder may go while its scope lives (a window deleted by its own command).
std::vector<QPointer<QObject>> &Scopes()
{
    static std::vector<QPointer<QObject>> scopes;
    return scopes;
}

} // namespace

HolderScope::HolderScope(QObject *holder)
{
    Scopes().push_back(holder);
}

HolderScope::~HolderScope()
{
    Scopes().pop_back();
}

QObject *HolderScope::Current()
{
    // Each entry is a QPointer, so a holder deleted while its scope lives reads as null here.
    return Scopes().empty() ? nullptr : Scopes().back().data();
}

quint64 HolderScope::HandlesOpened()
{
    return WorkspaceState::Instance().opened;
}

void HolderScope::HandOver(quint64 mark, const QObject *from, QObject *to)
{
    for (const auto &weak : WorkspaceState::Instance().databases) {
        const auto state = weak.lock();
        // A state is moved only if it is still alive, still connected, was opened after the mark
        // and is held by `from`.
        if (state && state->connection && state->serial > mark && state->holder.data() == from)
            state->holder = to;
    }
}

QList<QObject *> HolderScope::HoldersOf(const QString &path)
{
    QList<QObject *> holders;
    const detail::ResolvedPath resolved = detail::ResolvePath(path);
    if (!resolved.exists)
        return holders;
    for (const auto &weak : WorkspaceState::Instance().databases) {
        const auto state = weak.lock();
        if (!state || !state->connection || state->connection->Path() != resolved.path)
            continue;
        if (QObject *holder = state->holder.data(); holder && !holders.contains(holder))
            holders << holder;
    }
    return holders;
}

} // namespace vestrel::db
