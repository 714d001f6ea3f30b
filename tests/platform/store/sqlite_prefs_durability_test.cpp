#include "fault_vfs.hpp"
#include "store_fixture.hpp"
#include "support/file_bytes.hpp"

#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

namespace tarmac::testing {
namespace {

std::vector<std::string> integrity(const fs::path& file) {
    return RawDb(file).column("PRAGMA integrity_check");
}
const std::vector<std::string> sound = {"ok"};

// A child writes increasing coin balances and reports each one once set_int returned; we kill
// it at random moments. Whatever was acknowledged must be on disk after the kill: the store
// may hold at most the one write that was committed but not yet reported. Four shards of 50
// kills each, so that ctest runs them side by side.
class KillTest : public StoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(KillTest, AcknowledgedWritesSurviveKill) {
    constexpr int kills = 50;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // From before the store is open to well into its writes (a synced write takes about
    // 0.2 ms here, opening the store a few milliseconds).
    std::uniform_int_distribution<int> lifetime_us(500, 25000);

    std::int32_t acknowledged = 0;
    int writes = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(report[0]);
            try {
                Log quiet;
                quiet.set_sink([](Log::Level, std::string_view) {});
                auto prefs = SqlitePrefs::open(file(), quiet);
                for (std::int32_t value = prefs->get_int("currency") + 1;; ++value) {
                    prefs->set_int("currency", value);
                    if (write(report[1], &value, sizeof value) != sizeof value) _exit(2);
                }
            } catch (...) {
                _exit(1);
            }
        }
        close(report[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(lifetime_us(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        std::int32_t value = 0;
        while (read(report[0], &value, sizeof value) == sizeof value) {
            EXPECT_EQ(value, acknowledged + 1);
            acknowledged = value;
            ++writes;
        }
        close(report[0]);

        if (fs::exists(file())) {
            EXPECT_EQ(integrity(file()), sound);
        }
        const std::int32_t stored = open()->get_int("currency");
        EXPECT_TRUE(stored == acknowledged || stored == acknowledged + 1)
            << "stored " << stored << ", acknowledged " << acknowledged;
        acknowledged = stored;
        EXPECT_TRUE(errors().empty());
    }
    EXPECT_GT(writes, 0);
    RecordProperty("acknowledged_writes", writes);
}

INSTANTIATE_TEST_SUITE_P(Shards, KillTest, ::testing::Range(0, 4));

// Every file operation SQLite makes for an open and a write, failed in turn: n = 1, 2, ...
// until the n-th is never reached. Each failure is a StoreError or is got over (a failed
// read at start-up is looked at again); the value read is never anything but what the file
// held; the file stays sound and holds the old value or the new one. No good file is ever
// taken for damaged and set aside.
TEST_F(StoreTest, EachFailingFileOperationIsAStoreErrorAndLosesNothing) {
    open()->set_int("currency", 1);
    int failed_opens = 0;
    int failed_writes = 0;
    long n = 1;
    for (;; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        bool reached = false;
        bool wrote = false;
        {
            FaultVfs vfs(FaultVfs::Mode::fail, n);
            try {
                auto prefs = open();
                EXPECT_EQ(prefs->get_int("currency"), 1);
                try {
                    prefs->set_int("currency", 2);
                    wrote = true;
                } catch (const StoreError& e) {
                    ++failed_writes;
                    EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos);
                }
                EXPECT_EQ(prefs->get_int("currency"), wrote ? 2 : 1);
            } catch (const StoreLockedError&) {
                ADD_FAILURE() << "an I/O error read as another game";
            } catch (const StoreError&) {
                ++failed_opens;
            }
            reached = vfs.fired();
        }
        ASSERT_EQ(integrity(file()), sound);
        auto prefs = open();
        const std::int32_t stored = prefs->get_int("currency");
        EXPECT_TRUE(stored == 1 || stored == 2) << stored;
        if (wrote) {
            EXPECT_EQ(stored, 2);
        }
        prefs->set_int("currency", 1);
        ASSERT_TRUE(errors().empty()) << errors()[0];
        if (!reached) break;
    }
    EXPECT_GT(n, 20); // the loop went through the whole open and write
    EXPECT_GT(failed_opens + failed_writes, 0);
    RecordProperty("operations", static_cast<int>(n - 1));
}

// The same, with the process ending at the n-th operation: a kill at each point of an open
// and a write, in order, rather than at random moments.
TEST_F(StoreTest, KilledAtEachFileOperationAWriteIsKeptOrNotMadeAtAll) {
    open()->set_int("currency", 1);
    for (long n = 1;; ++n) {
        SCOPED_TRACE("ends at operation " + std::to_string(n));
        const int child = run_in_child([&] {
            FaultVfs vfs(FaultVfs::Mode::exit, n);
            Log quiet;
            quiet.set_sink([](Log::Level, std::string_view) {});
            SqlitePrefs::open(file(), quiet)->set_int("currency", 2);
            return 0;
        });
        ASSERT_TRUE(child == 0 || child == FaultVfs::exit_code) << child;
        ASSERT_EQ(integrity(file()), sound);
        auto prefs = open();
        const std::int32_t stored = prefs->get_int("currency");
        EXPECT_TRUE(stored == 1 || stored == 2) << stored;
        if (child == 0) {
            EXPECT_EQ(stored, 2);
            RecordProperty("operations", static_cast<int>(n - 1));
            break;
        }
        prefs->set_int("currency", 1);
        ASSERT_TRUE(errors().empty()) << errors()[0];
    }
}

// Counting what reaches the disk: each write syncs the WAL before it returns (a write of the
// value already held changes no page, so there is nothing to sync). A kill cannot
// see a missing sync (the page cache survives it); this does.
TEST_F(StoreTest, EveryWriteIsSyncedInTheWriteAheadLog) {
    FaultVfs vfs;
    auto prefs = open();
    EXPECT_EQ(RawDb(file()).column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int before = vfs.syncs_of("-wal");
        prefs->set_int("currency", i);
        EXPECT_GE(vfs.syncs_of("-wal"), before + 1);
        const int text_before = vfs.syncs_of("-wal");
        prefs->set_string("Roadster", "Roadster " + std::to_string(i));
        EXPECT_GE(vfs.syncs_of("-wal"), text_before + 1);
    }
}

// A damaged progress file, as a player's older build or a tool may leave it: a prefs table
// with no primary key, held partly in its WAL. Every row can be read; the last write of a key
// held twice wins.
struct Damaged {
    std::string db;
    std::string wal;
};

Damaged make_damaged(const fs::path& scratch) {
    const fs::path file = scratch / "damaged.db";
    RawDb raw(file);
    raw.exec("PRAGMA journal_mode=WAL");
    raw.exec("PRAGMA wal_autocheckpoint=0");
    raw.exec("CREATE TABLE prefs (key TEXT, value)");
    raw.exec("INSERT INTO prefs VALUES ('currency', 150), ('pointer', 2), ('Roadster', "
             "'Roadster'), ('currency', 160)");
    // Copied while the connection is open, so the WAL still holds the table.
    return {read_file(file), read_file(fs::path(file.string() + "-wal"))};
}

void expect_carried(const Prefs& prefs) {
    EXPECT_EQ(prefs.get_int("currency"), 160);
    EXPECT_EQ(prefs.get_int("pointer"), 2);
    EXPECT_EQ(prefs.get_string("Roadster"), "Roadster");
}

// The damaged file kept beside the progress file: "progress.db.corrupt-..." with its -wal
// (and -shm, if SQLite made one) beside it, as it was found. Fails when there is no such file,
// or more than one, or a fresh file of a set-aside is left over.
void expect_kept_as_found(const fs::path& dir, const Damaged& damaged) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("progress.db.corrupt-")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    const fs::path db = dir / names[0];
    std::vector<std::string> expected = {names[0], names[0] + "-shm", names[0] + "-wal"};
    if (names.size() == 2) expected.erase(expected.begin() + 1); // no shared memory was made
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(read_file(db) == damaged.db) << db.string();
    EXPECT_TRUE(read_file(db.string() + "-wal") == damaged.wal) << db.string() << "-wal";
}

// The set-aside of a damaged file, ended at each file operation SQLite makes: the readable
// entries are never lost, and the damaged file and its WAL are kept as they were.
TEST_F(StoreTest, KilledAtEachFileOperationASetAsideLosesNoEntry) {
    const fs::path scratch = dir() / "scratch";
    fs::create_directory(scratch);
    const Damaged damaged = make_damaged(scratch);
    for (long n = 1;; ++n) {
        SCOPED_TRACE("ends at operation " + std::to_string(n));
        for (const auto& entry : fs::directory_iterator(dir()))
            if (entry.is_regular_file()) fs::remove(entry.path());
        write_file(file(), damaged.db);
        write_file(file().string() + "-wal", damaged.wal);

        const int child = run_in_child([&] {
            FaultVfs vfs(FaultVfs::Mode::exit, n);
            Log quiet;
            quiet.set_sink([](Log::Level, std::string_view) {});
            SqlitePrefs::open(file(), quiet);
            return 0;
        });
        ASSERT_TRUE(child == 0 || child == FaultVfs::exit_code) << child;
        lines.clear();
        auto prefs = open();
        expect_carried(*prefs);
        // The start after the kill reports the damage, unless the swap was done before it.
        EXPECT_LE(errors().size(), child == 0 ? 0u : 1u);
        prefs.reset();
        EXPECT_EQ(integrity(file()), sound);
        expect_kept_as_found(dir(), damaged);
        if (child == 0) {
            RecordProperty("operations", static_cast<int>(n - 1));
            break;
        }
    }
}

// The states a crash can leave between the steps of a set-aside that are not SQLite's own file
// operations (the renames), each found by the next start and finished.
TEST_F(StoreTest, ASetAsideCutShortIsFinishedAtTheNextStart) {
    const fs::path scratch = dir() / "scratch";
    fs::create_directory(scratch);
    const Damaged damaged = make_damaged(scratch);
    std::string fresh;
    {
        const fs::path made = scratch / "fresh.db";
        Log quiet;
        auto prefs = SqlitePrefs::open(made, quiet);
        prefs->set_int("currency", 160);
        prefs->set_int("pointer", 2);
        prefs->set_string("Roadster", "Roadster");
        prefs.reset();
        fresh = read_file(made);
    }
    const std::string aside = file().string() + ".corrupt-1700000000";
    struct State {
        const char* name;
        std::vector<std::pair<std::string, const std::string*>> files; // path, bytes
    };
    const std::string garbage(3000, 'x');
    const std::string db = file().string();
    const std::vector<State> states = {
        {"fresh file half written",
         {{db, &damaged.db}, {db + "-wal", &damaged.wal}, {aside + ".filling", &garbage}}},
        {"fresh file complete",
         {{db, &damaged.db}, {db + "-wal", &damaged.wal}, {aside + ".fresh", &fresh}}},
        {"database moved, its WAL not yet",
         {{aside, &damaged.db}, {db + "-wal", &damaged.wal}, {aside + ".fresh", &fresh}}},
        {"both moved, fresh file not in place",
         {{aside, &damaged.db}, {aside + "-wal", &damaged.wal}, {aside + ".fresh", &fresh}}},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        for (const auto& entry : fs::directory_iterator(dir()))
            if (entry.is_regular_file()) fs::remove(entry.path());
        for (const auto& [path, bytes] : state.files)
            write_file(path, *bytes);
        lines.clear();

        auto prefs = open();
        expect_carried(*prefs);
        EXPECT_EQ(errors().size(), 1u);
        prefs->set_int("Level", 1);
        prefs.reset();
        EXPECT_EQ(integrity(file()), sound);
        expect_kept_as_found(dir(), damaged);

        lines.clear();
        prefs = open();
        expect_carried(*prefs);
        EXPECT_EQ(prefs->get_int("Level"), 1);
        EXPECT_TRUE(errors().empty());
    }
}

} // namespace
} // namespace tarmac::testing
