/*
 * Sets a SQLite VFS shim in front of the default one so a folder's files act as on a full,
 * failing, read-only or locked-down disk. Each shim file handle has a small header followed by the
 * real VFS's file, and every call is passed through. Open, Write, Truncate, Delete and Access
 * check the one shared Disk record. FullDisk fills that record and makes the shim the default VFS;
 * its destructor turns the record off and restores the real VFS. The other guards build a FullDisk
 * with unlimited room, then set their own flag.
 */
#include "support/FullDisk.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>

namespace vestrel::test {

namespace {

// The disk as the shim sees it. The shim itself lives for the whole run: a connection opened through it may
// outlive the FullDisk that installed it, and then simply writes through.
struct Disk
{
    // The canonical path, so /data/f does not also match /data/f2.
    QString folder; // with a trailing '/'
    // The number of bytes the watched files may still grow by. Writes within a file's length cost
    // nothing; shrinking and deletes give room back.
    long long room = 0;
    bool failing = false;
    // While this is false, writes and opens pass straight through, though Truncate and Delete
    // still add room.
    bool active = false;
    // The count of refused writes and opens. Each new FullDisk resets it.
    int refused = 0;
    bool readOnly = false;      // files are opened for reading only, as where this computer may not write
    bool noNewFiles = false;    // no journal can be made in the folder
    bool permission = false;    // refused for the folder's permissions, else for another reason
    bool filesReadOnly = false; // writes into the data files are refused
};

Disk &TheDisk()
{
    // There is one record for the whole run, so each FullDisk overwrites what an earlier one set.
    static Disk disk;
    return disk;
}

sqlite3_vfs *RealVfs(sqlite3_vfs *shim)
{
    return static_cast<sqlite3_vfs *>(shim->pAppData);
}

bool Watched(const char *name)
{
    // A null name, as for a temporary file, is never watched. Paths are cleaned before the prefix
    // test, so a/./b matches a/b.
    return name && QDir::cleanPath(QString::fromUtf8(name)).startsWith(TheDisk().folder);
}

struct ShimFile
{
    // base must come first: SQLite treats the handle as a plain sqlite3_file, and the shim casts
    // it back.
    sqlite3_file base;
    bool watched;
    bool mainDb;
};

// The folder itself, as the file layer is asked about it.
bool IsTheFolder(const char *name)
{
    // cleanPath drops a trailing slash, so one is added back before comparing with the stored
    // folder.
    return name && QDir::cleanPath(QString::fromUtf8(name)) + u'/' == TheDisk().folder;
}

// A data file of the folder (not its journal).
bool IsDataFile(const char *name)
{
    return Watched(name) && QString::fromUtf8(name).endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive);
}

// The header size is rounded up to 16 so the real file after it stays aligned; a 24-byte ShimFile
// would take 32.
constexpr size_t kHeader = (sizeof(ShimFile) + 15) / 16 * 16;

sqlite3_file *Real(sqlite3_file *file)
{
    // The real file sits right after the header, in the one block of szOsFile bytes that SQLite
    // allocates.
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + kHeader);
}

int Close(sqlite3_file *file)
{
    return Real(file)->pMethods->xClose(Real(file));
}

int Read(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

int Write(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = Real(file);
    Disk &disk = TheDisk();
    // A refused data file is checked before any room is counted, and EPERM is set for code that
    // reads errno.
    if (disk.active && disk.filesReadOnly && reinterpret_cast<ShimFile *>(file)->watched &&
        reinterpret_cast<ShimFile *>(file)->mainDb) {
        ++disk.refused;
        errno = EPERM;
        return SQLITE_IOERR_WRITE;
    }
    if (disk.active && reinterpret_cast<ShimFile *>(file)->watched) {
        sqlite3_int64 size = 0;
        if (real->pMethods->xFileSize(real, &size) != SQLITE_OK)
            size = 0;
        // Only bytes past the current end cost room. A 1024-byte write at offset 4096 into a
        // 4096-byte file costs 1024; the same write at offset 0 costs none.
        const long long growth = std::max<long long>(0, offset + amount - size);
        if (growth > disk.room) {
            ++disk.refused;
            return disk.failing ? SQLITE_IOERR_WRITE : SQLITE_FULL;
        }
        disk.room -= growth;
    }
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

int Truncate(sqlite3_file *file, sqlite3_int64 size)
{
    sqlite3_file *real = Real(file);
    sqlite3_int64 before = 0;
    if (real->pMethods->xFileSize(real, &before) != SQLITE_OK)
        before = 0;
    const int rc = real->pMethods->xTruncate(real, size);
    // Shrinking a watched file gives its bytes back; growing it by truncation is not charged.
    if (rc == SQLITE_OK && reinterpret_cast<ShimFile *>(file)->watched && size < before)
        TheDisk().room += before - size;
    return rc;
}

int Sync(sqlite3_file *file, int flags)
{
    return Real(file)->pMethods->xSync(Real(file), flags);
}

int FileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

int Lock(sqlite3_file *file, int level)
{
    return Real(file)->pMethods->xLock(Real(file), level);
}

int Unlock(sqlite3_file *file, int level)
{
    return Real(file)->pMethods->xUnlock(Real(file), level);
}

int CheckReservedLock(sqlite3_file *file, int *out)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}

int FileControl(sqlite3_file *file, int op, void *arg)
{
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

int SectorSize(sqlite3_file *file)
{
    return Real(file)->pMethods->xSectorSize(Real(file));
}

int DeviceCharacteristics(sqlite3_file *file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

int ShmMap(sqlite3_file *file, int page, int size, int extend, void volatile **out)
{
    return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
}

int ShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}

void ShmBarrier(sqlite3_file *file)
{
    Real(file)->pMethods->xShmBarrier(Real(file));
}

int ShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

int Fetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}

int Unfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// Version 3 of the table includes the Shm and Fetch entries, each passed straight to the real
// file.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *shim = reinterpret_cast<ShimFile *>(file);
    shim->watched = Watched(name);
    shim->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const Disk &disk = TheDisk();
    // This refuses to create the rollback or super journal a write transaction needs. Clearing
    // pMethods tells SQLite there is no file to close.
    if (shim->watched && disk.active && disk.noNewFiles &&
        (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL))) {
        ++TheDisk().refused;
        file->pMethods = nullptr;
        errno = disk.permission ? EACCES : EPERM;
        return disk.permission ? SQLITE_READONLY_DIRECTORY : SQLITE_CANTOPEN;
    }
    // SQLite itself falls back to reading only where the system refuses to open a file for writing.
    if (shim->watched && TheDisk().active && TheDisk().readOnly && (flags & SQLITE_OPEN_MAIN_DB))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, Real(file), flags, outFlags);
    // The shim's methods go on only where the real open left methods, so a failed real open is
    // never closed through the shim.
    file->pMethods = Real(file)->pMethods ? &kMethods : nullptr;
    return rc;
}

int Delete(sqlite3_vfs *vfs, const char *name, int syncDir)
{
    // A deleted journal gives its space back.
    const qint64 size = Watched(name) ? QFileInfo(QString::fromUtf8(name)).size() : 0;
    // The size is read before the delete, since the file is gone afterwards. It counts only if the
    // delete succeeds.
    const int rc = RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
    if (rc == SQLITE_OK)
        TheDisk().room += size;
    return rc;
}

int Access(sqlite3_vfs *vfs, const char *name, int flags, int *out)
{
    const Disk &disk = TheDisk();
    // When asked whether the folder or a data file can be written, this answers no without asking
    // the real VFS.
    if (disk.active && flags == SQLITE_ACCESS_READWRITE &&
        ((disk.noNewFiles && IsTheFolder(name)) || (disk.filesReadOnly && IsDataFile(name)))) {
        *out = 0;
        return SQLITE_OK;
    }
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}

int FullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}

void *DlOpen(sqlite3_vfs *vfs, const char *name)
{
    return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name);
}

void DlError(sqlite3_vfs *vfs, int size, char *out)
{
    RealVfs(vfs)->xDlError(RealVfs(vfs), size, out);
}

void (*DlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))(void)
{
    return RealVfs(vfs)->xDlSym(RealVfs(vfs), handle, symbol);
}

void DlClose(sqlite3_vfs *vfs, void *handle)
{
    RealVfs(vfs)->xDlClose(RealVfs(vfs), handle);
}

int Randomness(sqlite3_vfs *vfs, int size, char *out)
{
    return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out);
}

int Sleep(sqlite3_vfs *vfs, int microseconds)
{
    return RealVfs(vfs)->xSleep(RealVfs(vfs), microseconds);
}

int CurrentTime(sqlite3_vfs *vfs, double *out)
{
    return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out);
}

int GetLastError(sqlite3_vfs *vfs, int size, char *out)
{
    return RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out);
}

int CurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out)
{
    return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}

sqlite3_vfs &Shim()
{
    // Built once, on first use, from the default VFS at that time; szOsFile leaves space for the
    // header and the real file together.
    static sqlite3_vfs shim = [] {
        sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
        sqlite3_vfs vfs = {};
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(kHeader) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = "vestrel-full-disk";
        vfs.pAppData = real;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xDlOpen = DlOpen;
        vfs.xDlError = DlError;
        vfs.xDlSym = DlSym;
        vfs.xDlClose = DlClose;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        return vfs;
    }();
    return shim;
}

} // namespace

FullDisk::FullDisk(const QString &folder, long long room, bool failing)
{
    sqlite3_vfs &shim = Shim();
    Disk &disk = TheDisk();
    // SQLite names files by their real paths.
    const QString real = QFileInfo(folder).canonicalFilePath();
    // Every field is reset, the other guards' flags to false. A folder with no canonical path
    // falls back to the cleaned path as given.
    disk = Disk{(real.isEmpty() ? QDir::cleanPath(folder) : real) + u'/', room, failing, true, 0, false};
    // Registered as the default VFS, so connections opened from now on use the shim; connections
    // already open keep theirs.
    sqlite3_vfs_register(&shim, 1);
}

FullDisk::~FullDisk()
{
    // The record is turned off first, so connections still open through the shim write straight
    // through.
    TheDisk().active = false;
    sqlite3_vfs *real = RealVfs(&Shim());
    sqlite3_vfs_unregister(&Shim());
    sqlite3_vfs_register(real, 1);
}

ReadOnlyFolder::ReadOnlyFolder(const QString &folder) : m_disk(folder, std::numeric_limits<long long>::max())
{
    // Each guard sets its flag in the constructor body, after m_disk is built, because the
    // FullDisk constructor resets every flag.
    TheDisk().readOnly = true;
}

FolderWithoutNewFiles::FolderWithoutNewFiles(const QString &folder, bool permission)
    : m_disk(folder, std::numeric_limits<long long>::max())
{
    TheDisk().noNewFiles = true;
    TheDisk().permission = permission;
}

FilesMadeReadOnly::FilesMadeReadOnly(const QString &folder)
    : m_disk(folder, std::numeric_limits<long long>::max())
{
    TheDisk().filesReadOnly = true;
}

void FullDisk::Free()
{
    // The shim stays registered but passes writes through; the refused count is kept for Refused.
    TheDisk().active = false;
}

int FullDisk::Refused() const
{
    return TheDisk().refused;
}

QString FullDiskRefusal(bool failing, const QString &path)
{
    // The name and native path of the file, followed by the wording for a failing or a full disk.
    const QString disk = QStringLiteral("The disk that holds %1 (%2) ")
                             .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path));
    return disk + (failing
                       ? QStringLiteral("cannot be written: nothing was saved. Free some space on that disk, "
                                        "or check that it is still there, and try again.")
                       : QStringLiteral("is full: nothing was saved. Free some space on that disk and try "
                                        "again."));
}

} // namespace vestrel::test
