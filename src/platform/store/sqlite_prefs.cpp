#include "platform/store/sqlite_prefs.hpp"

#include "platform/core/log.hpp"
#include "platform/store/set_aside.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

namespace tarmac {

namespace fs = std::filesystem;

namespace {

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
struct ValueFree {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;
using Value = std::unique_ptr<sqlite3_value, ValueFree>;

constexpr const char* create_sql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)";
constexpr const char* select_sql = "SELECT key, value FROM prefs";
constexpr const char* upsert_sql = "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

std::string quoted(const fs::path& path) {
    std::string text = "\"";
    text += path.native();
    text += '"';
    return text;
}

std::string errno_text() {
    return std::error_code(errno, std::generic_category()).message();
}

// SQLite takes text as pointer and length; an empty view may carry a null pointer, which
// it would store as NULL rather than as "".
const char* text_data(std::string_view text) {
    return text.empty() ? "" : text.data();
}

// One entry as found on disk, in whatever type it was stored with.
struct Row {
    std::string key;
    Value value;
};

// What opening the file found: the connection, the first failure and the entries read.
struct Probe {
    Db db;
    int code = SQLITE_OK;
    std::string message;
    std::vector<Row> rows;

    bool failed() const { return code != SQLITE_OK; }
    void fail(int error, std::string text) {
        if (failed()) return;
        code = error;
        message = std::move(text);
    }
    void fail_from_db() { fail(sqlite3_extended_errcode(db.get()), sqlite3_errmsg(db.get())); }
    void exec(const char* sql) {
        if (!failed() && sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail_from_db();
    }
    Stmt prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) fail_from_db();
        return Stmt(stmt);
    }
    // Runs a pragma and fails unless its one row reads `expected`: a setting SQLite could not
    // apply is reported, not assumed.
    void expect(const char* sql, std::string_view expected, const char* meaning) {
        if (failed()) return;
        const Stmt stmt = prepare(sql);
        if (!stmt) return;
        const int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) {
                fail_from_db();
            } else {
                fail(SQLITE_ERROR, std::string(meaning) + " cannot be set");
            }
            return;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        const std::string got = text ? text : "";
        if (got != expected) {
            fail(SQLITE_ERROR, std::string(meaning) + " cannot be set (\"" + std::string(sql) +
                                   "\" gives " + got + ")");
        }
    }
};

// The damage we set a file aside for. Busy or locked is another process, not damage.
bool is_damage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_IOERR;
}

bool is_read_only(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN;
}

// integrity_check and not quick_check: a file whose index disagrees with its table passes the
// quick one, and a write through that index can land on another key's row.
void integrity_check(Probe& probe) {
    if (probe.failed()) return;
    const Stmt stmt = probe.prepare("PRAGMA integrity_check");
    if (!stmt) return;
    // The verdict is one row "ok" or a row per problem; the first few make one log line.
    std::string verdict;
    int rows = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (++rows > 3) continue;
        if (rows > 1) verdict += "; ";
        verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    }
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    if (rc != SQLITE_DONE) {
        probe.fail_from_db();
    } else if (verdict != "ok") {
        probe.fail(SQLITE_CORRUPT, "integrity_check: " + verdict);
    }
}

std::string column_text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A "prefs" that is not our table cannot take the store's writes: a view or an index of
// that name, other columns, or a key that is not its TEXT primary key (without one, the
// upsert has no conflict to resolve). Such a file is as good as damaged: it is set aside like
// one, and what can be read from it is carried over.
void check_shape(Probe& probe) {
    if (probe.failed()) return;
    // Names in SQLite ignore ASCII case: "PREFS" would be in the way as well.
    const Stmt kinds =
        probe.prepare("SELECT type FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE");
    if (!kinds) return;
    std::string kind;
    int rc = sqlite3_step(kinds.get());
    if (rc == SQLITE_ROW) kind = column_text(kinds.get(), 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        probe.fail_from_db();
        return;
    }
    if (kind.empty()) return; // a fresh file: the table is made next
    if (kind != "table") {
        probe.fail(SQLITE_CORRUPT, "\"prefs\" is " + std::string(kind == "index" ? "an " : "a ") +
                                       kind + ", not the table of progress entries");
        return;
    }
    const Stmt columns = probe.prepare("PRAGMA table_info(prefs)");
    if (!columns) return;
    std::string names;
    bool key_found = false;
    bool key_is_text_primary = false;
    bool value_found = false;
    bool value_in_key = false;
    bool other = false;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const std::string name = column_text(columns.get(), 1);
        const std::string type = column_text(columns.get(), 2);
        const int primary = sqlite3_column_int(columns.get(), 5);
        if (!names.empty()) names += ", ";
        names += name;
        if (same_name(name, "key")) {
            key_found = true;
            key_is_text_primary = primary == 1 && same_name(type, "TEXT");
        } else if (same_name(name, "value")) {
            value_found = true;
            value_in_key = primary != 0;
        } else {
            other = true;
        }
    }
    if (rc != SQLITE_DONE) {
        probe.fail_from_db();
    } else if (!key_found || !value_found || other) {
        probe.fail(SQLITE_CORRUPT,
                   "the prefs table has the columns (" + names + "), not (key, value)");
    } else if (!key_is_text_primary || value_in_key) {
        probe.fail(SQLITE_CORRUPT, "the key of the prefs table is not its TEXT primary key");
    }
}

// Reads every entry it can, even from a damaged file: those are carried over.
void read_rows(Probe& probe) {
    const Stmt stmt = probe.prepare(select_sql);
    if (!stmt) return;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt.get(), 0) == SQLITE_NULL) continue;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0));
        Value value(sqlite3_value_dup(sqlite3_column_value(stmt.get(), 1)));
        if (!value) throw std::bad_alloc();
        probe.rows.push_back({std::string(key, size), std::move(value)});
    }
    if (rc != SQLITE_DONE) probe.fail_from_db();
}

// A URI that opens the file without the -wal and -shm files, which a read-only folder cannot
// hold. Every byte outside the unreserved set is escaped, so no part of the path reads as a
// URI parameter.
std::string immutable_uri(const fs::path& file) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(file).string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xf];
        }
    }
    return uri + "?immutable=1";
}

Probe probe_file(const fs::path& file, bool read_only) {
    Probe probe;
    const std::string name = read_only ? immutable_uri(file) : file.string();
    const int flags =
        SQLITE_OPEN_EXRESCODE | (read_only ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                           : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    probe.db.reset(db);
    if (db == nullptr) throw std::bad_alloc();
    if (rc != SQLITE_OK) {
        probe.fail_from_db();
        return probe;
    }
    // The lock keeps other games off; a backup tool or the sqlite3 shell reading the file
    // is what this wait covers.
    sqlite3_busy_timeout(db, 2000);
    // FULL syncs the WAL at each commit, so a power cut cannot undo a purchase. It is per
    // connection: set, and read back, at every open.
    if (!read_only) {
        probe.exec("PRAGMA synchronous=FULL");
        probe.expect("PRAGMA synchronous", "2", "synced commits (synchronous=FULL)");
    }
    // The checks only read, so a file that fails them is set aside as it was found.
    integrity_check(probe);
    check_shape(probe);
    if (!read_only) {
        // WAL mode is kept in the file; a file made by something else may not have it yet.
        probe.expect("PRAGMA journal_mode=WAL", "wal", "write-ahead logging");
        probe.exec(create_sql);
    }
    if (probe.failed() && !is_damage(probe.code)) return probe;
    read_rows(probe);
    return probe;
}

StoreError cannot_open(const fs::path& file, const Probe& probe) {
    return StoreError("cannot open the progress file " + quoted(file) + ": " + probe.message);
}

void load(ValueTable& values, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        sqlite3_value* value = row.value.get();
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_value_int64(value);
            if (number >= std::numeric_limits<std::int32_t>::min() &&
                number <= std::numeric_limits<std::int32_t>::max()) {
                values.set_int(row.key, static_cast<std::int32_t>(number));
            } else {
                values.set_unusable(row.key, std::to_string(number) + ", outside the 32-bit range");
            }
            break;
        }
        case SQLITE_TEXT:
            values.set_string(row.key, {reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                        static_cast<std::size_t>(sqlite3_value_bytes(value))});
            break;
        case SQLITE_FLOAT:
            values.set_unusable(row.key, "a real number");
            break;
        case SQLITE_BLOB:
            values.set_unusable(row.key, "a blob");
            break;
        default:
            values.set_unusable(row.key, "a null");
            break;
        }
    }
}

// An exclusive flock on "<file>.lock", held for the life of the store. The database file
// itself is only ever opened by SQLite: closing any other descriptor of it would drop
// SQLite's own locks.
class LockFile {
  public:
    LockFile(const fs::path& path, const fs::path& file) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // In a read-only folder the lock file of an earlier run still serves.
        if (m_fd < 0 && (errno == EACCES || errno == EROFS))
            m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            throw StoreError("cannot open the progress file " + quoted(file) + ": its lock file " +
                             quoted(path) + " cannot be opened: " + errno_text());
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
        const bool held = errno == EWOULDBLOCK;
        const std::string reason = errno_text();
        ::close(m_fd);
        if (held) {
            throw StoreLockedError("the progress file " + quoted(file) +
                                   " is in use by another running copy of the game; "
                                   "close that one and start again");
        }
        throw StoreError("cannot lock " + quoted(path) + ": " + reason);
    }
    ~LockFile() { ::close(m_fd); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

  private:
    int m_fd = -1;
};

// Closes a probe's connection without the checkpoint SQLite makes when the last connection
// to a file closes: a file about to be set aside keeps its bytes and its WAL.
void close_leaving_wal(Probe& probe) {
    if (probe.db) sqlite3_db_config(probe.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    probe.db.reset();
}

// Writes the entries read from a damaged file into a fresh one beside it and swaps the fresh
// one in, so that no moment of it can lose them (set_aside.hpp). Returns the damaged file's
// new name.
fs::path replace_damaged(const fs::path& file, const std::vector<Row>& rows) {
    const fs::path aside = set_aside::unused_name(file);
    const fs::path filling = set_aside::filling(aside);
    auto fail = [&](const std::string& reason) {
        std::error_code ignored;
        fs::remove(filling, ignored);
        return StoreError(
            "the progress file " + quoted(file) +
            " is damaged, and the fresh file that takes its place cannot be made: " + reason);
    };
    {
        Probe fresh;
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(
            filling.c_str(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
        fresh.db.reset(db);
        if (db == nullptr) throw std::bad_alloc();
        if (rc != SQLITE_OK) {
            fresh.fail_from_db();
            throw fail(fresh.message);
        }
        // No journal: an unfinished file is thrown away whole. The commit is synced, and
        // the file synced again once closed, before it counts as complete.
        fresh.expect("PRAGMA journal_mode=OFF", "off", "an unjournalled fresh file");
        fresh.exec("PRAGMA synchronous=FULL");
        fresh.expect("PRAGMA synchronous", "2", "synced commits (synchronous=FULL)");
        fresh.exec(create_sql);
        fresh.exec("BEGIN");
        const Stmt upsert = fresh.prepare(upsert_sql);
        for (const Row& row : rows) {
            if (fresh.failed()) break;
            sqlite3_stmt* stmt = upsert.get();
            int step = sqlite3_bind_text64(stmt, 1, text_data(row.key), row.key.size(), nullptr,
                                           SQLITE_UTF8);
            if (step == SQLITE_OK) step = sqlite3_bind_value(stmt, 2, row.value.get());
            if (step == SQLITE_OK) step = sqlite3_step(stmt);
            if (step != SQLITE_DONE) fresh.fail_from_db();
            sqlite3_reset(stmt);
        }
        fresh.exec("COMMIT");
        if (fresh.failed()) throw fail(fresh.message);
    }
    try {
        set_aside::mark_complete(aside);
    } catch (const StoreError& e) {
        throw fail(e.what());
    }
    set_aside::swap_in(file, aside);
    return aside;
}

} // namespace

struct SqlitePrefs::Disk {
    fs::path file;
    LockFile lock;
    Db db;
    Stmt upsert;
    bool in_transaction = false; // a PrefsTransaction is open
    bool write_refused = false;  // and one of its writes failed

    // Outside a transaction, one autocommit statement: committed, and with synchronous=FULL
    // synced, when step returns. SQLite rolls a failed one back by itself. Inside one, the
    // statement joins the transaction and reaches the disk with its commit.
    template <class Bind> void write(std::string_view key, Bind bind_value) {
        // SQLite may have rolled the whole transaction back after an I/O error: a write now
        // would commit on its own, apart from the others.
        if (in_transaction && (write_refused || sqlite3_get_autocommit(db.get()) != 0)) {
            write_refused = true;
            throw StoreError("cannot save progress key \"" + std::string(key) + "\" to " +
                             quoted(file) + ": an earlier write of the same payment failed");
        }
        sqlite3_stmt* stmt = upsert.get();
        int rc = sqlite3_bind_text64(stmt, 1, text_data(key), key.size(), nullptr, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = bind_value(stmt);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db.get());
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt); // the bound text belongs to the caller
        if (rc != SQLITE_DONE) {
            write_refused = in_transaction;
            throw StoreError("cannot save progress key \"" + std::string(key) + "\" to " +
                             quoted(file) + ": " + error);
        }
    }

    // Ends an open transaction, if SQLite still has one.
    void roll_back() noexcept {
        if (sqlite3_get_autocommit(db.get()) == 0)
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        in_transaction = false;
        write_refused = false;
    }
};

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const fs::path& file, Log& log) {
    fs::path lock_path = file;
    lock_path += ".lock";
    auto disk = std::unique_ptr<Disk>(new Disk{file, LockFile(lock_path, file), nullptr, nullptr});

    if (const auto aside = set_aside::finish_interrupted(file)) {
        log.error("progress store: " + quoted(file) +
                  " was found damaged and the game stopped while setting it aside; it is set "
                  "aside as " +
                  quoted(*aside) + " and the fresh file holds the entries that could be read");
    }

    Probe found = probe_file(file, false);
    if (found.failed()) {
        // A failure may be the disk's moment rather than the file's state: look once more, on
        // a connection of its own, before setting a player's progress aside.
        close_leaving_wal(found);
        found = probe_file(file, false);
    }
    std::error_code exists_error;
    if (found.failed() && is_damage(found.code)) {
        close_leaving_wal(found);
        const std::string damage = found.message;
        const fs::path aside = replace_damaged(file, found.rows);
        const std::size_t carried = found.rows.size();
        found = probe_file(file, false);
        if (found.failed()) throw cannot_open(file, found);
        log.error("progress store: " + quoted(file) + " is damaged (" + damage +
                  "); it is set aside as " + quoted(aside) + " and a fresh file starts " +
                  (carried == 0 ? std::string("from defaults")
                                : "with the " + std::to_string(carried) +
                                      " entries that could still be read"));
    } else if (found.failed() && is_read_only(found.code) && fs::exists(file, exists_error)) {
        Probe readable = probe_file(file, true);
        if (readable.failed()) throw cannot_open(file, found);
        log.warning("progress store: " + quoted(file) + " cannot be written (" + found.message +
                    "); progress made now will not be saved");
        found = std::move(readable);
    }
    if (found.failed()) throw cannot_open(file, found);

    Stmt upsert = found.prepare(upsert_sql);
    if (!upsert) throw cannot_open(file, found);
    disk->db = std::move(found.db);
    disk->upsert = std::move(upsert);

    auto prefs = std::unique_ptr<SqlitePrefs>(new SqlitePrefs(std::move(disk), log));
    load(prefs->m_values, found.rows);
    return prefs;
}

SqlitePrefs::SqlitePrefs(std::unique_ptr<Disk> disk, Log& log)
    : m_disk(std::move(disk)), m_values(&log) {}

SqlitePrefs::~SqlitePrefs() = default;

// The copy in memory changes only once the value is on disk: a failed write leaves the game
// reading what the file holds.
void SqlitePrefs::set_int(std::string_view key, std::int32_t value) {
    m_disk->write(key, [&](sqlite3_stmt* stmt) { return sqlite3_bind_int(stmt, 2, value); });
    m_values.set_int(key, value);
}

void SqlitePrefs::set_string(std::string_view key, std::string_view value) {
    m_disk->write(key, [&](sqlite3_stmt* stmt) {
        return sqlite3_bind_text64(stmt, 2, text_data(value), value.size(), nullptr, SQLITE_UTF8);
    });
    m_values.set_string(key, value);
}

void SqlitePrefs::begin_transaction() {
    sqlite3* db = m_disk->db.get();
    // A deferred BEGIN touches nothing on disk: the first write takes the write lock.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw StoreError("cannot save progress to " + quoted(m_disk->file) + ": " +
                         sqlite3_errmsg(db));
    }
    m_disk->in_transaction = true;
    m_disk->write_refused = false;
    m_values.open_journal();
}

void SqlitePrefs::commit_transaction() {
    sqlite3* db = m_disk->db.get();
    std::string error;
    if (m_disk->write_refused) {
        error = "a write of the same payment failed";
    } else if (sqlite3_get_autocommit(db) != 0) {
        error = "the transaction was rolled back";
    } else if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
    }
    if (error.empty()) {
        m_disk->in_transaction = false;
        m_values.keep_journal();
        return;
    }
    // A COMMIT that failed may leave the transaction open: nothing of it may stay.
    m_disk->roll_back();
    m_values.undo_journal();
    throw StoreError("cannot save progress to " + quoted(m_disk->file) + ": " + error);
}

void SqlitePrefs::rollback_transaction() noexcept {
    m_disk->roll_back();
    m_values.undo_journal();
}

} // namespace tarmac
