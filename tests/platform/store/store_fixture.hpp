#pragma once

#include "platform/core/log.hpp"
#include "platform/store/sqlite_prefs.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarmac::testing {

namespace fs = std::filesystem;

// Direct SQLite access to a progress file, as a player's tampering or a bad disk would leave
// it. Only used while no store has the file open.
class RawDb {
  public:
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) fail("open");
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }
    // Every row of a one-column query, as text.
    std::vector<std::string> column(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) fail(sql);
        std::vector<std::string> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(stmt);
        return rows;
    }

  private:
    [[noreturn]] void fail(const std::string& what) {
        throw std::runtime_error(what + ": " + sqlite3_errmsg(m_db));
    }
    sqlite3* m_db = nullptr;
};

// Runs body in a forked child and returns its exit code (or 128 + the signal that ended it).
// The child leaves with _exit: it must not run the parent's test teardown.
inline int run_in_child(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Files this process writes stop growing past a limit, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_old_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_old_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_old{};
    void (*m_old_handler)(int) = nullptr;
};

// A fresh folder for the progress file and a log that keeps its lines.
class StoreTest : public ::testing::Test {
  protected:
    StoreTest() {
        std::string pattern = (fs::temp_directory_path() / "tarmac-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_dir = pattern;
        log.set_sink([this](Log::Level level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    ~StoreTest() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    const fs::path& dir() const { return m_dir; }
    fs::path file() const { return m_dir / progress_file_name; }
    std::unique_ptr<SqlitePrefs> open() { return SqlitePrefs::open(file(), log); }

    std::vector<std::string> lines_of(Log::Level level) const {
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.level == level) found.push_back(line.text);
        return found;
    }
    std::vector<std::string> errors() const { return lines_of(Log::Level::error); }

    struct Line {
        Log::Level level;
        std::string text;
    };
    Log log;
    std::vector<Line> lines;

  private:
    fs::path m_dir;
};

} // namespace tarmac::testing
