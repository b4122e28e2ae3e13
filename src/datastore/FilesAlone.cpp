/*
 * Holds a data folder's mark and then each listed file alone, and keeps the words of the first
 * refusal met. TakeFilesAlone builds one through os::TakeAlone. HoldFileAlone holds a single file
 * or throws. FileAloneRefusal turns a file's refusal reason into the words shown to the user.
 */
#include "datastore/FilesAlone.h"

#include "db/EngineError.h"
#include "os/FolderLock.h"

#include <QDir>
#include <QFileInfo>

namespace vestrel::datastore {

FilesAlone::FilesAlone(const QString &folder, const QStringList &files)
    : m_folder(std::make_unique<os::FolderAlone>(folder))
{
    // The folder is tried before any file. When it is refused, no file is opened, and the words
    // are the folder mark's own.
    if (!m_folder->Taken()) {
        m_refusal = m_folder->Refusal();
        return;
    }
    // Files are held in the list's order. The first one refused stops the loop, and the files held
    // before it stay in m_files.
    for (const QString &file : files) {
        db::FileAlone alone(file);
        if (!alone.Taken()) {
            m_refusal = FileAloneRefusal(alone);
            return;
        }
        m_files.push_back(std::move(alone));
    }
}

FilesAlone::~FilesAlone() = default;

std::unique_ptr<FilesAlone> TakeFilesAlone(const QString &folder, const QStringList &files, QString &why,
                                           const std::function<bool()> &ask)
{
    return os::TakeAlone<FilesAlone>(why, ask, folder, files);
}

db::FileAlone HoldFileAlone(const QString &path)
{
    db::FileAlone alone(path);
    // A file that cannot be held surfaces as the engine's FileInUse error (3356), with the same
    // words that whole-file work shows.
    if (!alone.Taken())
        throw db::EngineError(db::ErrorNumber::FileInUse, FileAloneRefusal(alone));
    return alone;
}

QString FileAloneRefusal(const db::FileAlone &file)
{
    const QFileInfo info(file.Path());
    const QString name = info.fileName();
    // The messages put no spaces around %2, so the folder line that os::PathLine gives sits
    // between the file name and the rest of the sentence.
    const QString folder = os::PathLine(QDir::toNativeSeparators(info.absolutePath()));
    switch (file.Why()) {
    case db::FileAlone::Refused::No:
        break;
    case db::FileAlone::Refused::HeldElsewhere:
        return QStringLiteral("%1 in the folder%2is open in Vestrel on another computer, and it would change "
                              "under it.\nClose Vestrel on the other computers first, then try again.")
            .arg(name, folder);
    case db::FileAlone::Refused::NoLocks:
        return QStringLiteral("Vestrel cannot tell whether %1 in the folder%2is open on another computer: "
                              "that disk keeps no locks. The file would change under it, so nothing was "
                              "changed.")
            .arg(name, folder);
    case db::FileAlone::Refused::NotWritable:
        return QStringLiteral(
                   "%1 in the folder%2cannot be replaced from here: Vestrel may read it but not "
                   "write to it. Nothing was changed. Ask whoever looks after the computers to let "
                   "Vestrel write to that folder and its files, then try again.")
            .arg(name, folder);
    }
    // Refused::No reaches this line and gives an empty string, as does any value outside the
    // cases.
    return {};
}

} // namespace vestrel::datastore
