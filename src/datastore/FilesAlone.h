#pragma once

#include "db/FileAlone.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vestrel::os {
class FolderAlone;
}

namespace vestrel::datastore {

// Work that replaces or rewrites data files whole (Repair, Restore, the year end), with what it touches to
// this copy alone: the data folder, through its mark (os::FolderAlone, which tells the user who holds the
// folder), and each file it replaces or rewrites, on the file itself (db::FileAlone), so a copy that has one
// open is seen whatever became of the folder's lock file.
class FilesAlone
{
public:
    FilesAlone(const QString &folder, const QStringList &files);
    ~FilesAlone();
    FilesAlone(const FilesAlone &) = delete;
    FilesAlone &operator=(const FilesAlone &) = delete;

    bool Taken() const { return m_refusal.isEmpty(); }
    // What the work says when it was not taken.
    const QString &Refusal() const { return m_refusal; }

private:
    std::unique_ptr<os::FolderAlone> m_folder;
    std::vector<db::FileAlone> m_files;
    QString m_refusal;
};

// As os::TakeFolderAlone, with `files` (paths, in any folder) held alone too: null with the words in `why`
// when another copy holds the folder or has one of the files open; with `ask`, all are let go while the
// question is open and taken again once it is answered Yes (No: null, `why` empty).
std::unique_ptr<FilesAlone> TakeFilesAlone(const QString &folder, const QStringList &files, QString &why,
                                           const std::function<bool()> &ask = {});

// The one step that replaces or rewrites a file holds it alone itself (inside the work's own hold, which
// makes this hold at once): a file another copy has open is refused with 3356 and the words of
// FileAloneRefusal.
db::FileAlone HoldFileAlone(const QString &path);

// What whole-file work says of a file it could not hold alone.
QString FileAloneRefusal(const db::FileAlone &file);

} // namespace vestrel::datastore
