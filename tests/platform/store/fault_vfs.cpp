/*
 * Puts a SQLite VFS in front of the system's unix one, so a test can make a chosen file operation
 * fail or end the process there. Calls from SQLite arrive in the x_ functions; those that can fail
 * first ask FaultVfs::next, which numbers them across all files, and the rest go straight to the
 * real VFS. Count mode records operations without failing any, which gives the range of numbers to
 * aim at in other runs.
 */
#include "fault_vfs.hpp"

#include <unistd.h>

#include <stdexcept>

namespace tarmac::testing {
namespace {

// What SQLite sees as its open file. base has to come first, because SQLite's pointer to it is
// cast back to a File. SQLite allocates the memory as raw bytes and runs no constructor or
// destructor, so the name is a plain pointer that x_open creates and x_close deletes.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    FaultVfs* vfs;
    std::string* name;
};

File& of(sqlite3_file* file) {
    return *reinterpret_cast<File*>(file);
}
sqlite3_file* real(sqlite3_file* file) {
    return of(file).real;
}
// Each call uses up an operation number, so a wrapper must ask exactly once.
bool fails(sqlite3_file* file, const char* op) {
    return of(file).vfs->next(op, *of(file).name);
}

// Not counted, so closing is never made to fail. The name is freed whatever the real close
// returns.
int x_close(sqlite3_file* file) {
    const int rc = real(file)->pMethods->xClose(real(file));
    delete of(file).name;
    return rc;
}
int x_read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    if (fails(file, "read")) return SQLITE_IOERR_READ;
    return real(file)->pMethods->xRead(real(file), out, amount, offset);
}
// An injected failure returns before the real write, so no part of the data reaches the file.
int x_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (fails(file, "write")) return SQLITE_IOERR_WRITE;
    return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}
int x_truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (fails(file, "truncate")) return SQLITE_IOERR_TRUNCATE;
    return real(file)->pMethods->xTruncate(real(file), size);
}
int x_sync(sqlite3_file* file, int flags) {
    if (fails(file, "sync")) return SQLITE_IOERR_FSYNC;
    return real(file)->pMethods->xSync(real(file), flags);
}
int x_file_size(sqlite3_file* file, sqlite3_int64* size) {
    if (fails(file, "size")) return SQLITE_IOERR_FSTAT;
    return real(file)->pMethods->xFileSize(real(file), size);
}
int x_lock(sqlite3_file* file, int level) {
    if (fails(file, "lock")) return SQLITE_IOERR_LOCK;
    return real(file)->pMethods->xLock(real(file), level);
}
int x_unlock(sqlite3_file* file, int level) {
    return real(file)->pMethods->xUnlock(real(file), level);
}
int x_check_reserved_lock(sqlite3_file* file, int* out) {
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int x_file_control(sqlite3_file* file, int op, void* arg) {
    return real(file)->pMethods->xFileControl(real(file), op, arg);
}
int x_sector_size(sqlite3_file* file) {
    return real(file)->pMethods->xSectorSize(real(file));
}
int x_device_characteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int x_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    if (fails(file, "shm map")) return SQLITE_IOERR_SHMMAP;
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, out);
}
int x_shm_lock(sqlite3_file* file, int offset, int n, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* file) {
    real(file)->pMethods->xShmBarrier(real(file));
}
int x_shm_unmap(sqlite3_file* file, int delete_flag) {
    return real(file)->pMethods->xShmUnmap(real(file), delete_flag);
}
int x_fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return real(file)->pMethods->xFetch(real(file), offset, amount, out);
}
int x_unfetch(sqlite3_file* file, sqlite3_int64 offset, void* block) {
    return real(file)->pMethods->xUnfetch(real(file), offset, block);
}

// Filled by position, so the order must be that of sqlite3_io_methods. The leading 3 is the
// table's version, which tells SQLite that the shared memory and fetch entries are present.
const sqlite3_io_methods io_methods = {
    3,
    x_close,
    x_read,
    x_write,
    x_truncate,
    x_sync,
    x_file_size,
    x_lock,
    x_unlock,
    x_check_reserved_lock,
    x_file_control,
    x_sector_size,
    x_device_characteristics,
    x_shm_map,
    x_shm_lock,
    x_shm_barrier,
    x_shm_unmap,
    x_fetch,
    x_unfetch,
};

FaultVfs& self(sqlite3_vfs* vfs) {
    return *static_cast<FaultVfs*>(vfs->pAppData);
}
// Forwarded calls must hand over this pointer and not the wrapper's own, because the real VFS
// works with its own structure.
sqlite3_vfs* real_vfs(sqlite3_vfs* vfs) {
    return self(vfs).system();
}

int x_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    File& f = of(file);
    // SQLite closes a file after a failed open if its methods are set. Clearing them first means
    // that an injected failure is not followed by a close of a real file that was never opened.
    f.base.pMethods = nullptr;
    // The real VFS's file lies directly behind this one, in the extra space the constructor asks
    // for through szOsFile.
    f.real = reinterpret_cast<sqlite3_file*>(&f + 1);
    f.vfs = &self(vfs);
    f.name = nullptr;
    // SQLite passes a null name for temporary files; they are recorded under an empty path, while
    // the real VFS still gets the null.
    const std::string path = name ? name : "";
    if (f.vfs->next("open", path)) return SQLITE_CANTOPEN;
    sqlite3_vfs* unix_vfs = real_vfs(vfs);
    const int rc = unix_vfs->xOpen(unix_vfs, name, f.real, flags, out_flags);
    // Goes by the methods and not by rc, as an open can fail and still need closing. The name is
    // thus created exactly when x_close will come to delete it.
    if (f.real->pMethods != nullptr) {
        f.base.pMethods = &io_methods;
        f.name = new std::string(path);
    }
    return rc;
}
int x_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
    if (self(vfs).next("delete", name)) return SQLITE_IOERR_DELETE;
    return real_vfs(vfs)->xDelete(real_vfs(vfs), name, sync_dir);
}
int x_access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return real_vfs(vfs)->xAccess(real_vfs(vfs), name, flags, out);
}
int x_full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return real_vfs(vfs)->xFullPathname(real_vfs(vfs), name, size, out);
}
void* x_dl_open(sqlite3_vfs* vfs, const char* name) {
    return real_vfs(vfs)->xDlOpen(real_vfs(vfs), name);
}
void x_dl_error(sqlite3_vfs* vfs, int size, char* out) {
    real_vfs(vfs)->xDlError(real_vfs(vfs), size, out);
}
void (*x_dl_sym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return real_vfs(vfs)->xDlSym(real_vfs(vfs), handle, symbol);
}
void x_dl_close(sqlite3_vfs* vfs, void* handle) {
    real_vfs(vfs)->xDlClose(real_vfs(vfs), handle);
}
int x_randomness(sqlite3_vfs* vfs, int size, char* out) {
    return real_vfs(vfs)->xRandomness(real_vfs(vfs), size, out);
}
int x_sleep(sqlite3_vfs* vfs, int microseconds) {
    return real_vfs(vfs)->xSleep(real_vfs(vfs), microseconds);
}
int x_current_time(sqlite3_vfs* vfs, double* out) {
    return real_vfs(vfs)->xCurrentTime(real_vfs(vfs), out);
}
int x_get_last_error(sqlite3_vfs* vfs, int size, char* out) {
    return real_vfs(vfs)->xGetLastError(real_vfs(vfs), size, out);
}
int x_current_time_int64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return real_vfs(vfs)->xCurrentTimeInt64(real_vfs(vfs), out);
}

} // namespace

FaultVfs::FaultVfs(Mode mode, long at) : m_mode(mode), m_at(at) {
    m_real = sqlite3_vfs_find("unix");
    if (m_real == nullptr) throw std::runtime_error("no unix VFS");
    m_vfs.iVersion = 2;
    // Room for both structures, one behind the other, as x_open lays them out.
    m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
    m_vfs.mxPathname = m_real->mxPathname;
    m_vfs.zName = "tarmac-fault";
    m_vfs.pAppData = this;
    m_vfs.xOpen = x_open;
    m_vfs.xDelete = x_delete;
    m_vfs.xAccess = x_access;
    m_vfs.xFullPathname = x_full_pathname;
    m_vfs.xDlOpen = x_dl_open;
    m_vfs.xDlError = x_dl_error;
    m_vfs.xDlSym = x_dl_sym;
    m_vfs.xDlClose = x_dl_close;
    m_vfs.xRandomness = x_randomness;
    m_vfs.xSleep = x_sleep;
    m_vfs.xCurrentTime = x_current_time;
    m_vfs.xGetLastError = x_get_last_error;
    m_vfs.xCurrentTimeInt64 = x_current_time_int64;
    // The 1 makes this the default VFS, so connections that name none go through it. SQLite keeps
    // the pointer to m_vfs, so this object must stay in place and outlive the connections opened
    // through it.
    if (sqlite3_vfs_register(&m_vfs, 1) != SQLITE_OK) throw std::runtime_error("VFS register");
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&m_vfs);
}

// Events are recorded in count mode alone, so in the other modes this is 0. A suffix such as
// "-wal" picks out one kind of file, whatever the database is called.
int FaultVfs::syncs_of(const std::string& suffix) const {
    int n = 0;
    for (const Event& e : m_events)
        n += e.op == "sync" && e.file.ends_with(suffix);
    return n;
}

bool FaultVfs::next(const char* op, const std::string& file) {
    ++m_operations;
    if (m_mode == Mode::count) m_events.push_back({op, file});
    // Fires for one number only: with at = 3 the third operation fails and the fourth goes through
    // again.
    if (m_mode == Mode::count || m_operations != m_at) return false;
    m_fired = true;
    // _exit runs no destructors or exit handlers and flushes no streams, so SQLite gets no chance
    // to roll back or close, much as in a crash.
    if (m_mode == Mode::exit) _exit(exit_code);
    return true;
}

} // namespace tarmac::testing
