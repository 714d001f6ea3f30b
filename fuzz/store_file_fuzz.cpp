// The progress file is the one file the game both reads and writes, and players copy, restore
// and tamper with it. Each input is a progress file (or a database and its -wal: an input that
// starts with "WAL:" and a four-byte little-endian length n holds n bytes of database, then the
// -wal), opened by the real store, read, written once, closed and opened again. Whatever it
// holds must end in a store that works or a clear StoreError; a file set aside as damaged must
// keep the input's bytes; the second open must find the write and set nothing aside.
//
// With TARMAC_STORE_SEEDS=DIR in the environment the binary writes its seeds there instead
// (an empty file, a fresh one, one of many keys, one whose entries are still in its -wal, all
// made by the store) and exits.
#include "platform/core/log.hpp"
#include "platform/store/sqlite_prefs.hpp"

#include "support/file_bytes.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace tarmac;

namespace {

constexpr char wal_tag[] = "WAL:";
constexpr std::size_t tag_size = sizeof wal_tag - 1;

using testing::read_file;
using testing::write_file;

// A folder of our own, in memory where the system has one: every commit is synced.
const fs::path& work_dir() {
    static const fs::path dir = [] {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("tarmac-store-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void clear_work_dir() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(work_dir(), ec))
        fs::remove_all(entry.path(), ec);
}

std::string split_input(const std::string& input, std::string& wal) {
    wal.clear();
    if (input.size() < tag_size + 4 || input.compare(0, tag_size, wal_tag) != 0) return input;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(input[tag_size + i])) << (8 * i);
    const std::string rest = input.substr(tag_size + 4);
    const std::size_t db_size = std::min<std::size_t>(n, rest.size());
    wal = rest.substr(db_size);
    return rest.substr(0, db_size);
}

int set_aside_count() {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(work_dir(), ec))
        n += entry.path().filename().string().starts_with("progress.db.corrupt-");
    return n;
}

// Every set-aside file holds exactly the bytes it was given.
void check_set_aside(const std::string& db, const std::string& wal) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(work_dir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("progress.db.corrupt-")) continue;
        if (name.ends_with("-shm")) continue; // SQLite's own index, made while reading
        if (name.ends_with(".fresh") || name.ends_with(".filling")) __builtin_trap();
        const std::string& expected = name.ends_with("-wal") ? wal : db;
        if (read_file(entry.path()) != expected) __builtin_trap();
    }
}

Log& quiet_log() {
    static Log log = [] {
        Log l;
        l.set_sink([](Log::Level, std::string_view) {});
        return l;
    }();
    return log;
}

// The seeds, made by the store itself. Pages of 512 bytes keep them to a few kilobytes.
void make_seeds(const fs::path& out) {
    fs::create_directories(out);
    write_file(out / "empty", "");
    const fs::path file = work_dir() / "progress.db";
    auto small_pages = [&] {
        clear_work_dir();
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA page_size=512; PRAGMA journal_mode=WAL; VACUUM", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    };
    small_pages();
    SqlitePrefs::open(file, quiet_log()).reset();
    write_file(out / "fresh.db", read_file(file));

    small_pages();
    {
        auto prefs = SqlitePrefs::open(file, quiet_log());
        prefs->set_int("currency", 1500);
        prefs->set_int("pointer", 3);
        for (const char* flag : {"Level", "Level2", "Level3", "Level4", "Level5", "levelButto"})
            prefs->set_int(flag, 1);
        for (const char* car : {"Hatch", "Coupe", "Van", "Muscle", "Racer"})
            prefs->set_string(car, car);
        prefs->set_int("", -2147483647 - 1);
        prefs->set_string("tarmac.sound.muted", "1");
    }
    write_file(out / "many_keys.db", read_file(file));

    small_pages();
    {
        auto prefs = SqlitePrefs::open(file, quiet_log());
        prefs->set_int("currency", 40);
        prefs->set_string("Coupe", "Coupe");
        prefs->set_int("currency", 290);
        // Copied while the store is open: the entries are in the WAL, not yet in the database.
        const std::string db = read_file(file);
        const std::string wal = read_file(file.string() + "-wal");
        std::string seed = wal_tag;
        for (int i = 0; i < 4; ++i)
            seed += static_cast<char>((db.size() >> (8 * i)) & 0xff);
        write_file(out / "in_the_wal", seed + db + wal);
    }
    clear_work_dir();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("TARMAC_STORE_SEEDS")) {
        make_seeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    clear_work_dir();
    std::string wal;
    const std::string db = split_input(std::string(reinterpret_cast<const char*>(data), size), wal);
    const fs::path file = work_dir() / "progress.db";
    write_file(file, db);
    if (!wal.empty()) write_file(file.string() + "-wal", wal);

    std::int32_t written = 0;
    bool wrote = false;
    try {
        auto prefs = SqlitePrefs::open(file, quiet_log());
        check_set_aside(db, wal);
        const std::int32_t coins = prefs->get_int("currency");
        volatile std::size_t sink = prefs->get_string("Coupe").size();
        sink = sink + prefs->get_string("").size() + static_cast<std::size_t>(prefs->get_int(""));
        written = coins == 2147483647 ? 0 : coins + 1;
        try {
            prefs->set_int("currency", written);
            wrote = true;
        } catch (const StoreError&) {
            // A full disk or a read-only file: the store says so, and that is all it must do.
        }
        if (prefs->get_int("currency") != (wrote ? written : coins)) __builtin_trap();
    } catch (const StoreError&) {
        check_set_aside(db, wal);
        return 0; // a clear refusal
    }
    const int aside = set_aside_count();
    try {
        auto again = SqlitePrefs::open(file, quiet_log());
        if (wrote && again->get_int("currency") != written) __builtin_trap();
    } catch (const StoreError&) {
        __builtin_trap(); // the file the store left behind must open
    }
    if (set_aside_count() != aside) __builtin_trap(); // nor be taken for damaged
    return 0;
}
