#include "platform/store/sqlite_prefs.hpp"

#include "platform/core/log.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <vector>

namespace tarmac {

struct SqlitePrefs::Value {
    enum class Kind { integer, text, unreadable };
    Kind kind = Kind::integer;
    std::int32_t number = 0;
    std::string text;
    std::string shown; // what an unreadable value holds, for the report
    mutable bool reported = false;
};

struct SqlitePrefs::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    int lock_fd = -1;
    std::string unwritable; // why writes cannot work, when the file could not be opened for them

    ~Impl() { close(); }
    void close() {
        if (upsert) sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }
};

namespace {

constexpr const char* schema_sql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)";
constexpr const char* upsert_sql = "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT "
                                   "(key) DO UPDATE SET value = excluded.value";

// Errors that mean the file itself is bad, as opposed to busy or locked.
bool damaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR;
}

struct Row {
    std::string key;
    int type;
    std::int64_t number;
    std::string text;
};

// Reads the file's settings and rows. Returns SQLITE_OK, or the code that failed.
int probe(sqlite3* db, std::vector<Row>& rows) {
    int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Not stored in the file: set it on every open.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_exec(db, schema_sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        row.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        row.type = sqlite3_column_type(stmt, 1);
        row.number = sqlite3_column_int64(stmt, 1);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        row.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    // quick_check reads every page, so damage beyond the rows read shows up here too.
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_ROW && sqlite3_column_text(stmt, 0) &&
              std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return rc;
    return ok ? SQLITE_OK : SQLITE_CORRUPT;
}

int open_db(const std::filesystem::path& file, sqlite3** db) {
    const int rc =
        sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(*db, 2000);
    return rc;
}

} // namespace

SqlitePrefs::SqlitePrefs(std::filesystem::path file, Log& log)
    : m_file(std::move(file)), m_log(log), m_impl(std::make_unique<Impl>()) {}

SqlitePrefs::~SqlitePrefs() {
    m_impl->close();
    if (m_impl->lock_fd >= 0) ::close(m_impl->lock_fd);
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::filesystem::path& file, Log& log) {
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(file, log));
    Impl& impl = *prefs->m_impl;

    // One game per store file: the in-memory copy would go stale under a second writer.
    const std::string lock_path = file.string() + ".lock";
    impl.lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (impl.lock_fd >= 0 && ::flock(impl.lock_fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(impl.lock_fd);
        impl.lock_fd = -1;
        if (err == EWOULDBLOCK)
            throw StoreLockedError("another game is already running on the progress store " +
                                   file.string());
        throw StoreError("cannot lock the progress store " + lock_path + ": " + std::strerror(err));
    }

    std::vector<Row> rows;
    int rc = open_db(file, &impl.db);
    if (rc == SQLITE_OK) rc = probe(impl.db, rows);
    if (rc != SQLITE_OK && damaged(rc)) {
        impl.close();
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        const std::string aside = file.string() + ".corrupt-" + std::to_string(stamp);
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        const std::string why = ec ? " (it could not be renamed: " + ec.message() + ")" : "";
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (std::filesystem::exists(file.string() + suffix, ignored))
                std::filesystem::rename(file.string() + suffix, aside + suffix, ignored);
        }
        log.error("progress store " + file.string() + " is damaged (" + sqlite3_errstr(rc) +
                  "); kept it as " + aside + why + " and started a new one with the " +
                  std::to_string(rows.size()) + " entries that could be read");
        std::vector<Row> carried = std::move(rows);
        rows.clear();
        rc = open_db(file, &impl.db);
        if (rc == SQLITE_OK) rc = probe(impl.db, rows);
        if (rc == SQLITE_OK) {
            rows = carried;
            // Put back what survived; each row as the game would write it.
            sqlite3_stmt* put = nullptr;
            if (sqlite3_prepare_v2(impl.db, upsert_sql, -1, &put, nullptr) == SQLITE_OK) {
                for (const Row& row : carried) {
                    sqlite3_bind_text(put, 1, row.key.data(), static_cast<int>(row.key.size()),
                                      SQLITE_TRANSIENT);
                    if (row.type == SQLITE_INTEGER)
                        sqlite3_bind_int64(put, 2, row.number);
                    else
                        sqlite3_bind_text(put, 2, row.text.data(),
                                          static_cast<int>(row.text.size()), SQLITE_TRANSIENT);
                    sqlite3_step(put);
                    sqlite3_reset(put);
                }
                sqlite3_finalize(put);
            }
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(impl.db, upsert_sql, -1, &impl.upsert, nullptr);
    if (rc != SQLITE_OK) {
        // A store that cannot be written (a read-only folder, say): the game starts from
        // what could be read and every write reports why it failed.
        impl.unwritable = impl.db ? sqlite3_errmsg(impl.db) : sqlite3_errstr(rc);
        impl.close();
        log.error("progress store " + file.string() +
                  " cannot be opened for writing: " + impl.unwritable);
    }

    for (const Row& row : rows) {
        Value v;
        if (row.type == SQLITE_INTEGER && row.number >= std::numeric_limits<std::int32_t>::min() &&
            row.number <= std::numeric_limits<std::int32_t>::max()) {
            v.kind = Value::Kind::integer;
            v.number = static_cast<std::int32_t>(row.number);
        } else if (row.type == SQLITE_TEXT) {
            v.kind = Value::Kind::text;
            v.text = row.text;
        } else {
            v.kind = Value::Kind::unreadable;
            v.shown = row.type == SQLITE_INTEGER ? std::to_string(row.number)
                      : row.type == SQLITE_FLOAT ? "a real number"
                      : row.type == SQLITE_BLOB  ? "binary data"
                                                 : "no value";
        }
        prefs->m_values.insert_or_assign(row.key, std::move(v));
    }
    return prefs;
}

void SqlitePrefs::report_bad(const std::string& key, const Value& v, const char* wanted) const {
    if (v.reported) return;
    v.reported = true;
    const std::string held = v.kind == Value::Kind::integer ? "an integer"
                             : v.kind == Value::Kind::text  ? "a text"
                             : v.shown == "no value"        ? "no value"
                                                            : v.shown;
    const std::string range =
        v.kind == Value::Kind::unreadable && !v.shown.empty() &&
                (v.shown[0] == '-' || std::isdigit(static_cast<unsigned char>(v.shown[0])))
            ? ", outside the 32-bit range"
            : "";
    m_log.error("progress store: \"" + key + "\" holds " + held + range + ", not " + wanted +
                "; it reads as the default");
}

std::int32_t SqlitePrefs::get_int(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return 0;
    if (it->second.kind == Value::Kind::integer) return it->second.number;
    report_bad(it->first, it->second, "an integer");
    return 0;
}

const std::string& SqlitePrefs::get_string(std::string_view key) const {
    static const std::string empty;
    auto it = m_values.find(key);
    if (it == m_values.end()) return empty;
    if (it->second.kind == Value::Kind::text) return it->second.text;
    report_bad(it->first, it->second, "a text");
    return empty;
}

namespace {

void store(sqlite3* db, sqlite3_stmt* upsert, const std::string& unwritable, std::string_view key,
           const auto& bind_value) {
    if (!db || !upsert) throw StoreError("cannot save \"" + std::string(key) + "\": " + unwritable);
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bind_value(upsert);
    const int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (rc != SQLITE_DONE)
        throw StoreError("cannot save \"" + std::string(key) + "\": " + sqlite3_errmsg(db));
}

} // namespace

void SqlitePrefs::set_int(std::string_view key, std::int32_t value) {
    store(m_impl->db, m_impl->upsert, m_impl->unwritable, key,
          [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); });
    Value v;
    v.number = value;
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.emplace(std::string(key), std::move(v));
    else
        it->second = std::move(v);
}

void SqlitePrefs::set_string(std::string_view key, std::string_view value) {
    store(m_impl->db, m_impl->upsert, m_impl->unwritable, key, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
    Value v;
    v.kind = Value::Kind::text;
    v.text = std::string(value);
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.emplace(std::string(key), std::move(v));
    else
        it->second = std::move(v);
}

} // namespace tarmac
