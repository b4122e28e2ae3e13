#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace vestrel::db {

// Who holds the handles the program opens, so that a file refused as open can be said to be open in a named
// window. While a scope lives, each handle opened names its holder (the innermost scope's), and its copies
// keep it; a handle opened outside every scope has none.
class HolderScope
{
public:
    explicit HolderScope(QObject *holder);
    ~HolderScope();
    HolderScope(const HolderScope &) = delete;
    HolderScope &operator=(const HolderScope &) = delete;

    // The innermost scope's holder; null outside every scope.
    static QObject *Current();
    // How many handles have been opened so far: a mark to hand the ones opened after it to another holder.
    static quint64 HandlesOpened();
    // The handles still open that were opened after the mark and are held by `from` (null: by no one) go to
    // `to`: a window loaded by another window's (or no window's) command holds what it opened.
    static void HandOver(quint64 mark, const QObject *from, QObject *to);
    // The holders of the handles open on a file, each once, in the order the handles were opened.
    static QList<QObject *> HoldersOf(const QString &path);
};

} // namespace vestrel::db
