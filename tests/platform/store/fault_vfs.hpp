#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

namespace tarmac::testing {

// An SQLite VFS over the system's that counts the file operations every connection makes
// (open, delete, read, write, truncate, sync, size, lock, shared memory) and can fail or end
// the process at the n-th one, as SQLite's own tests do. While it lives it is the default VFS,
// so the store uses it without knowing.
class FaultVfs {
  public:
    enum class Mode {
        count, // only count and record
        fail,  // the n-th operation returns an I/O error
        exit,  // the process ends at the n-th operation (_exit, as sudden as a kill)
    };
    static constexpr int exit_code = 77;

    explicit FaultVfs(Mode mode = Mode::count, long at = 0);
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Operations seen so far, and whether the n-th was reached.
    long operations() const { return m_operations; }
    bool fired() const { return m_fired; }

    struct Event {
        std::string op; // "open", "read", "write", "sync", ...
        std::string file;
    };
    const std::vector<Event>& events() const { return m_events; }
    // Syncs of files whose name ends with suffix ("-wal", ".filling", ...).
    int syncs_of(const std::string& suffix) const;

    // The VFS it wraps.
    sqlite3_vfs* system() const { return m_real; }

    // Called by the wrapper on each operation: true when this one must fail (in fail mode).
    bool next(const char* op, const std::string& file);

  private:
    sqlite3_vfs m_vfs{};
    sqlite3_vfs* m_real = nullptr;
    Mode m_mode;
    long m_at;
    long m_operations = 0;
    bool m_fired = false;
    std::vector<Event> m_events;
};

} // namespace tarmac::testing
