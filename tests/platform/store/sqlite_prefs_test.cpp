#include "platform/store/sqlite_prefs.hpp"

#include "platform/core/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

using namespace tarmac;
namespace fs = std::filesystem;

namespace {

class Store : public ::testing::Test {
  protected:
    Store() {
        dir =
            fs::temp_directory_path() / ("tarmac-store-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        file = dir / "progress.db";
        log.set_sink([this](Log::Level level, std::string_view text) {
            if (level == Log::Level::error) errors.emplace_back(text);
        });
    }
    ~Store() override { fs::remove_all(dir); }

    std::unique_ptr<SqlitePrefs> open() { return SqlitePrefs::open(file, log); }

    // Writes rows behind the game's back, as an older or damaged install might hold them.
    void raw(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(
                      db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)",
                      nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    std::vector<fs::path> set_aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                out.push_back(e.path());
        return out;
    }

    fs::path dir;
    fs::path file;
    Log log;
    std::vector<std::string> errors;
};

TEST_F(Store, AFreshStoreReadsDefaultsAndKeepsWritesAcrossAReopen) {
    {
        auto prefs = open();
        EXPECT_EQ(prefs->get_int("currency"), 0);
        EXPECT_EQ(prefs->get_string("Red Fox"), "");
        prefs->set_int("currency", 150);
        prefs->set_int("currency", 190); // overwrite
        prefs->set_string("Red Fox", "Red Fox");
        prefs->set_string("", ""); // the empty text is a key like any other
        prefs->set_int("Level5", -7);
    }
    auto prefs = open();
    EXPECT_EQ(prefs->get_int("currency"), 190);
    EXPECT_EQ(prefs->get_string("Red Fox"), "Red Fox");
    EXPECT_EQ(prefs->get_string(""), "");
    EXPECT_EQ(prefs->get_int("Level5"), -7);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Store, ValuesTheGameCannotReadAsAskedReadAsTheDefaultWithOneErrorPerKey) {
    raw("INSERT INTO prefs VALUES ('big', 2147483648), ('small', -2147483649), ('word', 'hello'),"
        " ('real', 1.5), ('blob', x'00ff'), ('nothing', NULL), ('edge', 2147483647)");
    auto prefs = open();
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(prefs->get_int("big"), 0);
        EXPECT_EQ(prefs->get_int("small"), 0);
        EXPECT_EQ(prefs->get_int("word"), 0);
        EXPECT_EQ(prefs->get_string("word"), "hello");
        EXPECT_EQ(prefs->get_int("real"), 0);
        EXPECT_EQ(prefs->get_string("blob"), "");
        EXPECT_EQ(prefs->get_string("nothing"), "");
        EXPECT_EQ(prefs->get_string("edge"), "");
    }
    EXPECT_EQ(prefs->get_int("edge"), 2147483647);
    // big, small, word (as an integer), real, blob, nothing, edge (as a text): once each.
    ASSERT_EQ(errors.size(), 7u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0],
                ::testing::HasSubstr("\"big\" holds 2147483648, outside the 32-bit range"));
    // A write replaces the bad value.
    prefs->set_int("big", 5);
    EXPECT_EQ(prefs->get_int("big"), 5);
}

TEST_F(Store, ADamagedFileIsSetAsideAndTheGameStartsFresh) {
    struct Case {
        const char* name;
        std::string content;
    };
    std::string header_only = "SQLite format 3";
    header_only.push_back('\0');
    const std::vector<Case> cases = {
        {"not a database", "this is not a database, just a text file\n"},
        {"a truncated database", header_only + std::string(200, '\x7f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        errors.clear();
        std::ofstream(file, std::ios::binary) << c.content;
        auto prefs = open();
        EXPECT_EQ(prefs->get_int("currency"), 0);
        prefs->set_int("currency", 3);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], ::testing::HasSubstr("damaged"));
        const auto aside = set_aside();
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream kept(aside[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.content); // untouched
    }
}

TEST_F(Store, ACorruptPageIsSetAsideKeepingTheRowsThatStillRead) {
    {
        auto prefs = open();
        prefs->set_int("currency", 42);
        // Enough rows to need more pages than the first.
        for (int i = 0; i < 400; ++i)
            prefs->set_string("car" + std::to_string(i), std::string(40, 'x'));
    }
    {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }
    // Scribble over the last page.
    const auto size = fs::file_size(file);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size - 2048));
    const std::string junk(1024, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    f.close();
    auto prefs = open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("damaged"));
    EXPECT_EQ(set_aside().size(), 1u);
    EXPECT_EQ(prefs->get_int("currency"), 42); // on the first page, which still reads
    prefs->set_int("Level", 1);                // the new file takes writes
    EXPECT_EQ(prefs->get_int("Level"), 1);
}

TEST_F(Store, ASecondHolderOfTheFileIsRefused) {
    auto first = open();
    first->set_int("currency", 10);
    try {
        auto second = open();
        FAIL() << "a second store on the same file must be refused";
    } catch (const StoreLockedError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("another game"));
    }
    EXPECT_EQ(first->get_int("currency"), 10);
    first.reset();
    EXPECT_NO_THROW(open()); // the lock goes with its holder
}

TEST_F(Store, AWriteThatCannotBeStoredThrowsAndKeepsTheOldValue) {
    auto prefs = open();
    prefs->set_int("currency", 7);
    prefs.reset();
    // A child with a tiny file size limit plays a full disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        Log quiet;
        quiet.set_sink([](Log::Level, std::string_view) {});
        auto p = SqlitePrefs::open(file, quiet);
        const rlimit limit{static_cast<rlim_t>(fs::file_size(file)),
                           static_cast<rlim_t>(fs::file_size(file))};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(200000, 'y');
        try {
            p->set_string("huge", big);
            _exit(10); // the write went through
        } catch (const StoreError&) {
        }
        _exit(p->get_int("currency") == 7 && p->get_string("huge").empty() ? 0 : 11);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(open()->get_int("currency"), 7);
}

TEST_F(Store, AKilledGameLosesNoAcknowledgedWrite) {
    std::mt19937 rng(12345);
    int expected_floor = 0;
    for (int round = 0; round < 12; ++round) {
        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_fds[0]);
            Log quiet;
            quiet.set_sink([](Log::Level, std::string_view) {});
            auto p = SqlitePrefs::open(file, quiet);
            for (int v = p->get_int("counter") + 1;; ++v) {
                p->set_int("counter", v);
                // Acknowledged only once the write returned.
                if (write(pipe_fds[1], &v, sizeof v) != sizeof v) _exit(1);
            }
        }
        close(pipe_fds[1]);
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(2000, 30000)(rng)));
        kill(child, SIGKILL);
        int acknowledged = expected_floor;
        int v = 0;
        while (read(pipe_fds[0], &v, sizeof v) == sizeof v)
            acknowledged = v;
        close(pipe_fds[0]);
        waitpid(child, nullptr, 0);

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
        sqlite3_finalize(stmt);
        sqlite3_close(db);

        const int stored = open()->get_int("counter");
        EXPECT_TRUE(stored == acknowledged || stored == acknowledged + 1)
            << "round " << round << ": stored " << stored << ", acknowledged " << acknowledged;
        expected_floor = stored;
    }
    EXPECT_GT(expected_floor, 0); // the children did write
    EXPECT_TRUE(errors.empty());
}

} // namespace
