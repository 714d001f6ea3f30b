/*
 * Drives the SQLite-backed store through real files in a temporary folder, checking both the
 * values it returns and the lines it logs. A typical test prepares the file, through the store
 * itself or through RawDb, closes that handle, opens the store and reads back, then closes and
 * reopens to see what reached the disk. Closing between steps matters, because RawDb and the store
 * must not hold the file together. The fixture's log lives across reopens, so an error count that
 * stays the same also shows that the later open was quiet.
 */
#include "store_fixture.hpp"
#include "support/file_bytes.hpp"

#include <cctype>
#include <fstream>

namespace tarmac::testing {
namespace {

// Opening with both in and out keeps the existing contents, so just the given bytes change and the
// rest of the file stays as it was. This mode does not create a file, so path must already exist.
void write_at(const fs::path& path, std::uintmax_t offset, const std::string& bytes) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(StoreTest, FreshInstallReadsDefaults) {
    auto prefs = open();
    EXPECT_EQ(prefs->get_int("currency"), 0);
    EXPECT_EQ(prefs->get_int("pointer"), 0);
    EXPECT_EQ(prefs->get_string("Roadster"), "");
    // lines collects every log level, so a first start must not produce even a warning.
    EXPECT_TRUE(lines.empty());
    // Nothing was written above, so the file has to come from opening and reading alone.
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(StoreTest, ValuesSurviveReopen) {
    // The explicit length keeps the NUL and the b; built from the bare literal, the string would
    // end after "a".
    const std::string nul_text("a\0b", 3);
    {
        auto prefs = open();
        prefs->set_int("currency", 150);
        prefs->set_int("currency", 2147483647); // the later write wins
        // Together with 2147483647 above, this covers both ends of the 32-bit range.
        prefs->set_int("pointer", -2147483648);
        prefs->set_int("", 7);
        prefs->set_string("Roadster", "Roadster");
        prefs->set_string("Ünïcödé", "車");
        prefs->set_string("nul", nul_text);
        prefs->set_string("Level", "now text"); // a key can change type
        prefs->set_string("blank", "");
        EXPECT_EQ(prefs->get_int("currency"), 2147483647);
    }
    // The first store was destroyed at the end of the block, so these values come from the file
    // and not from its memory.
    auto prefs = open();
    EXPECT_EQ(prefs->get_int("currency"), 2147483647);
    EXPECT_EQ(prefs->get_int("pointer"), -2147483648);
    EXPECT_EQ(prefs->get_int(""), 7);
    // A default string_view has a null data pointer, which SQLite binds as NULL instead of empty
    // text if it is passed on as it is. It still has to find the row stored under "".
    EXPECT_EQ(prefs->get_int(std::string_view{}), 7);
    EXPECT_EQ(prefs->get_string("Roadster"), "Roadster");
    EXPECT_EQ(prefs->get_string("Ünïcödé"), "車");
    EXPECT_EQ(prefs->get_string("nul"), nul_text);
    EXPECT_EQ(prefs->get_string("Level"), "now text");
    EXPECT_EQ(prefs->get_string("blank"), "");
    EXPECT_TRUE(errors().empty());
}

TEST_F(StoreTest, EmptyViewWritesTheEmptyKeyAndText) {
    {
        auto prefs = open();
        // The writing side of the same rule: a null view must be stored as empty text, both as a
        // key and as a value, and not as SQL NULL.
        prefs->set_int(std::string_view{}, 3);
        prefs->set_string("car", std::string_view{});
    }
    auto prefs = open();
    EXPECT_EQ(prefs->get_int(""), 3);
    EXPECT_EQ(prefs->get_string("car"), "");
    EXPECT_TRUE(errors().empty());
}

TEST_F(StoreTest, UnusableValuesReadAsDefaultsWithOneErrorPerKey) {
    // Each value is read both as an integer and as text, so each is misread one way or both.
    struct Case {
        const char* key;
        // Pasted into the INSERT as it stands, so its spelling picks the storage type: '42' with
        // quotes is stored as text, 2147483648 without them as an integer.
        const char* sql_value;
        std::int32_t as_int;
        const char* as_string;
    };
    const std::vector<Case> cases = {
        {"above", "2147483648", 0, ""},
        {"below", "-2147483649", 0, ""},
        {"huge", "4294967301", 0, ""}, // 2^32 + 5 must not wrap to 5
        {"max", "2147483647", 2147483647, ""},
        {"min", "-2147483648", -2147483648, ""},
        {"text", "'abc'", 0, "abc"},
        {"digits", "'42'", 0, "42"},
        {"real", "1.5", 0, ""},
        {"blob", "x'00ff'", 0, ""},
        {"null", "NULL", 0, ""},
        {"", "'empty key'", 0, "empty key"},
    };
    // Lets the store create its file and table, then closes it at once. The INSERTs below need the
    // table, and RawDb needs the file to itself.
    open().reset();
    {
        RawDb raw(file());
        for (const Case& c : cases) {
            raw.exec(std::string("INSERT INTO prefs (key, value) VALUES ('") + c.key + "', " +
                     c.sql_value + ")");
        }
        // Two sound rows, each read below only as its own type, so they must add nothing to the
        // error count.
        raw.exec("INSERT INTO prefs (key, value) VALUES ('int', 5), ('string', 'Roadster')");
    }
    auto prefs = open();
    // 11 keys read two ways in 100 rounds make 2200 reads, yet each key may log just once. Keys
    // such as "above" fail both ways and still share one error between the two reads.
    for (int i = 0; i < 100; ++i) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(prefs->get_int(c.key), c.as_int);
            EXPECT_EQ(prefs->get_string(c.key), c.as_string);
        }
        EXPECT_EQ(prefs->get_int("int"), 5);
        EXPECT_EQ(prefs->get_string("string"), "Roadster");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The quotes around the key make the match exact. The empty key becomes key "" holds,
        // which does not occur in the line of another key.
        const std::string quoted = std::string("key \"") + c.key + "\" holds";
        int count = 0;
        for (const auto& line : errors())
            count += line.find(quoted) != std::string::npos;
        EXPECT_EQ(count, 1);
    }
    // With one line per case already counted, an equal total shows that nothing else was logged,
    // for "int" and "string" included.
    EXPECT_EQ(errors().size(), cases.size());

    // A write replaces the bad value for good.
    prefs->set_int("text", 3);
    EXPECT_EQ(prefs->get_int("text"), 3);
    EXPECT_EQ(errors().size(), cases.size());
}

// How each case spoils a progress file that holds many entries.
enum class Damage { garbage, header, index_page, table_leaf, index_of_another_table };

class DamagedStoreTest : public StoreTest, public ::testing::WithParamInterface<Damage> {};

// Fills a store, spoils the closed file in the way the parameter asks, and opens it again. The
// damaged file must survive byte for byte under another name, one error must say where, and the
// rows that could be read must be in the fresh file.
TEST_P(DamagedStoreTest, IsSetAsideAndTheGameStartsWithWhatCouldBeRead) {
    constexpr int entries = 400;
    // Over 100 bytes a row times 400 rows is more than 40,000 bytes, so the table spreads over
    // many 4096-byte pages. The table_leaf case needs that: it picks the fourth leaf and expects
    // other leaves to survive.
    const std::string padding(100, 'x');
    auto key = [](int i) { return "car" + std::to_string(i); };
    {
        auto prefs = open();
        for (int i = 0; i < entries; ++i)
            prefs->set_string(key(i), padding + key(i));
    }
    std::string page_query;
    switch (GetParam()) {
    case Damage::garbage: {
        // trunc drops the old database entirely; 400 times 21 characters leave 8400 bytes of plain
        // text.
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 400; ++i)
            out << "this is no database. ";
        break;
    }
    case Damage::header:
        // These 15 characters replace the "SQLite format 3" text that opens every SQLite database.
        // The pages behind it are intact, but SQLite no longer accepts the file, so no row is
        // expected back.
        write_at(file(), 0, "not a database!");
        break;
    case Damage::index_page:
        // The index SQLite builds by itself for the primary key. Its loss costs no data, as the
        // rows live in the table's own pages.
        page_query = "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'";
        break;
    case Damage::table_leaf:
        // dbstat lists the pages of each table. OFFSET 3 skips the first three leaves by page
        // number; the check of car0 at the end relies on that row's leaf being spared.
        page_query = "SELECT pageno FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' "
                     "ORDER BY pageno LIMIT 1 OFFSET 3";
        break;
    case Damage::index_of_another_table: {
        // Every page is well formed, but the key index is another table's: a quick check
        // passes it, and a write through it adds a second row for its key.
        RawDb raw(file());
        raw.exec("CREATE TABLE other (key TEXT PRIMARY KEY)");
        // The 'x' makes the keys differ, so the foreign index holds "xcar7" where prefs has
        // "car7", and a lookup through it misses.
        raw.exec("INSERT INTO other SELECT 'x' || key FROM prefs");
        // Both root pages are read before the schema is touched, since the swap below needs the
        // old numbers of the two indexes.
        const std::string ours = raw.column("SELECT rootpage FROM sqlite_schema WHERE name = "
                                            "'sqlite_autoindex_prefs_1'")
                                     .at(0);
        const std::string theirs = raw.column("SELECT rootpage FROM sqlite_schema WHERE name = "
                                              "'sqlite_autoindex_other_1'")
                                       .at(0);
        // SQLite refuses direct changes to sqlite_schema unless this is on.
        raw.exec("PRAGMA writable_schema=ON");
        // One UPDATE swaps the two root pages: the prefs index gets theirs and the other index
        // gets ours, so each page still belongs to exactly one index.
        raw.exec("UPDATE sqlite_schema SET rootpage = CASE name WHEN 'sqlite_autoindex_prefs_1' "
                 "THEN " +
                 theirs + " ELSE " + ours +
                 " END WHERE name IN ('sqlite_autoindex_prefs_1', 'sqlite_autoindex_other_1')");
        break;
    }
    }
    // Set only by the two cases that overwrite a whole page; the others have done their damage by
    // now.
    if (!page_query.empty()) {
        int page = 0;
        {
            // The inner block closes this connection before the page is overwritten behind
            // SQLite's back.
            RawDb raw(file());
            page = std::stoi(raw.column(page_query).at(0));
        }
        // SQLite counts pages from 1, so page 5 starts at byte 4 * 4096 = 16384. The sum assumes
        // the default page size of 4096. A first byte of 0xff is no valid b-tree page type, so the
        // page cannot pass for a sound one.
        write_at(file(), static_cast<std::uintmax_t>(page - 1) * 4096, std::string(4096, '\xff'));
    }
    // Taken after the damage and before the store opens, to show below that setting the file aside
    // changed none of its bytes.
    const std::string damaged = read_file(file());

    auto prefs = open();

    ASSERT_EQ(errors().size(), 1u);
    fs::path aside;
    for (const auto& entry : fs::directory_iterator(dir())) {
        const std::string name = entry.path().filename().string();
        // SQLite's -wal and -shm companions may carry the same prefix; the comparison needs the
        // main database file.
        if (name.starts_with("progress.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            aside = entry.path();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(errors()[0].find(aside.string()), std::string::npos) << errors()[0];
    EXPECT_EQ(read_file(aside), damaged);

    int kept = 0;
    for (int i = 0; i < entries; ++i) {
        const std::string& value = prefs->get_string(key(i));
        // Every value written has at least 100 characters, so an empty one means the row was lost.
        // A row that did come back must be complete.
        if (value.empty()) continue;
        EXPECT_EQ(value, padding + key(i));
        ++kept;
    }
    switch (GetParam()) {
    case Damage::garbage:
    case Damage::header:
        EXPECT_EQ(kept, 0);
        break;
    case Damage::index_page:
    case Damage::index_of_another_table:
        // In both cases the table's own pages are untouched, so reading them without the index
        // must bring back all 400 rows.
        EXPECT_EQ(kept, entries);
        break;
    case Damage::table_leaf:
        // One leaf of several is gone, so the count must lie strictly between nothing and
        // everything.
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, entries);
        break;
    }

    // The fresh file is sound and keeps what was carried over and what comes next.
    prefs->set_int("currency", 42);
    // Closes the store first, because the next line opens the file directly.
    prefs.reset();
    EXPECT_EQ(RawDb(file()).column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    prefs = open();
    // Still the one error from the first open: the repaired file must open without another.
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(prefs->get_int("currency"), 42);
    if (kept > 0) {
        EXPECT_EQ(prefs->get_string(key(0)), padding + key(0));
    }
}

// Names the test after its damage. The array is indexed by the enum's value, so it must keep the
// order of Damage and grow with it. GoogleTest wants such names unique and made of letters, digits
// and underscores.
std::string damage_name(const ::testing::TestParamInfo<Damage>& info) {
    constexpr const char* names[] = {"garbage", "header", "index_page", "table_leaf",
                                     "index_of_another_table"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest,
                         ::testing::Values(Damage::garbage, Damage::header, Damage::index_page,
                                           Damage::table_leaf, Damage::index_of_another_table),
                         damage_name);

// A progress file that is sound SQLite but whose prefs is not the store's table: made by an
// older build, another tool or a player's editing. The store cannot write to it, so it is set
// aside like a damaged file, with whatever "key, value" rows it still yields carried over.
struct Shape {
    // Ends the test's name, so it must be unique and hold just letters, digits and underscores.
    const char* name;
    const char* sql;
    const char* reason;                                    // in the error line
    // Empty when nothing can be carried over; the test then checks that "currency" reads as 0.
    std::vector<std::pair<std::string, std::string>> kept; // key, value as text
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a Shape would be
// shown as raw bytes.
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

// value is an integer when it starts with a digit, else text.
void expect_entry(const Prefs& prefs, const std::string& key, const std::string& value) {
    SCOPED_TRACE(key);
    // "150" is compared as the integer 150 and "Roadster" as text. A value like "-5" would go the
    // text way, so the shapes must not expect negative numbers. The cast is needed because isdigit
    // is undefined for a negative char.
    if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0]))) {
        EXPECT_EQ(prefs.get_int(key), std::stoi(value));
    } else {
        EXPECT_EQ(prefs.get_string(key), value);
    }
}

class OtherShapeStoreTest : public StoreTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(OtherShapeStoreTest, IsSetAsideAndTheGameStartsWithWhatCouldBeRead) {
    const Shape& shape = GetParam();
    // The temporary RawDb closes at the end of this statement, before the file is read and the
    // store opens it.
    RawDb(file()).exec(shape.sql);
    const std::string found = read_file(file());

    auto prefs = open();

    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(shape.reason), std::string::npos) << errors()[0];
    fs::path aside;
    for (const auto& entry : fs::directory_iterator(dir())) {
        if (entry.path().filename().string().starts_with("progress.db.corrupt-"))
            aside = entry.path();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(errors()[0].find(aside.string()), std::string::npos) << errors()[0];
    EXPECT_EQ(read_file(aside), found);
    for (const auto& [key, value] : shape.kept)
        expect_entry(*prefs, key, value);
    if (shape.kept.empty()) {
        EXPECT_EQ(prefs->get_int("currency"), 0);
    }

    // The fresh file takes writes and opens cleanly from then on.
    prefs->set_int("Level", 1);
    prefs.reset();
    EXPECT_EQ(RawDb(file()).column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    prefs = open();
    EXPECT_EQ(errors().size(), 1u);
    // The key_with_the_value shape carries over "Level" as 1 too, so the value written above must
    // be 1 for the loop below to hold there.
    EXPECT_EQ(prefs->get_int("Level"), 1);
    for (const auto& [key, value] : shape.kept)
        expect_entry(*prefs, key, value);
}

// Each reason is a piece of the expected error line. Rows come back wherever key and value can be
// selected, which includes the view and an integer key, then found as the text "1". The index
// entry is spelled Prefs because SQLite ignores case in names, so it still occupies the name
// prefs.
const std::vector<Shape> shapes = {
    {"renamed_columns",
     "CREATE TABLE prefs (k TEXT PRIMARY KEY, v); INSERT INTO prefs VALUES ('currency', 5)",
     "the prefs table has the columns (k, v), not (key, value)",
     {}},
    {"missing_value",
     "CREATE TABLE prefs (key TEXT PRIMARY KEY); INSERT INTO prefs VALUES ('currency')",
     "the columns (key), not (key, value)",
     {}},
    {"extra_column",
     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value, changed INTEGER);"
     "INSERT INTO prefs VALUES ('currency', 150, 1), ('Roadster', 'Roadster', 2)",
     "the columns (key, value, changed)",
     {{"currency", "150"}, {"Roadster", "Roadster"}}},
    {"no_primary_key",
     "CREATE TABLE prefs (key TEXT, value);"
     "INSERT INTO prefs VALUES ('currency', 5), ('pointer', 2), ('currency', 9)",
     "not its TEXT primary key",
     {{"currency", "9"}, {"pointer", "2"}}}, // a key held twice keeps its last write
    {"integer_key",
     "CREATE TABLE prefs (key INTEGER PRIMARY KEY, value); INSERT INTO prefs VALUES (1, 'one')",
     "not its TEXT primary key",
     {{"1", "one"}}},
    {"key_with_the_value",
     "CREATE TABLE prefs (key TEXT, value, PRIMARY KEY (key, value));"
     "INSERT INTO prefs VALUES ('Level', 1)",
     "not its TEXT primary key",
     {{"Level", "1"}}},
    {"view",
     "CREATE TABLE saved (key TEXT PRIMARY KEY, value); INSERT INTO saved VALUES ('currency', 7);"
     "CREATE VIEW prefs AS SELECT key, value FROM saved",
     "\"prefs\" is a view",
     {{"currency", "7"}}},
    {"index",
     "CREATE TABLE saved (key TEXT, value); INSERT INTO saved VALUES ('currency', 7);"
     "CREATE INDEX Prefs ON saved (key)",
     "\"prefs\" is an index",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, OtherShapeStoreTest, ::testing::ValuesIn(shapes),
                         [](const ::testing::TestParamInfo<Shape>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(StoreTest, ATableOfTheRightShapeIsNotDamage) {
    // What an older build or the sqlite3 shell may have made: the same columns, spelled in
    // another case, with no NOT NULL.
    RawDb(file()).exec("CREATE TABLE PREFS (Key text PRIMARY KEY, VALUE);"
                       "INSERT INTO PREFS VALUES ('currency', 40)");
    auto prefs = open();
    // The streamed errors()[0] is evaluated only when the check fails, so the empty list is not
    // indexed on success.
    EXPECT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(prefs->get_int("currency"), 40);
    prefs->set_int("currency", 41);
    prefs.reset();
    EXPECT_EQ(open()->get_int("currency"), 41);
}

TEST_F(StoreTest, SecondProcessIsRefused) {
    auto prefs = open();
    prefs->set_int("currency", 5);
    // The child's return value becomes its exit code: 0 when the store refuses and its message
    // holds the path. An exception other than StoreLockedError ends as 99 in run_in_child.
    const int child = run_in_child([&] {
        try {
            Log quiet;
            SqlitePrefs::open(file(), quiet);
            return 1;
        } catch (const StoreLockedError& e) {
            return std::string(e.what()).find(file().string()) != std::string::npos ? 0 : 2;
        }
    });
    EXPECT_EQ(child, 0) << "1: the second process opened the file; 2: message lacks the path";

    prefs->set_int("currency", 6); // the first holder is undisturbed
    prefs.reset();
    EXPECT_EQ(open()->get_int("currency"), 6); // and closing lets the next one in
}

TEST_F(StoreTest, FailedWriteThrowsAndKeepsTheOldValue) {
    auto prefs = open();
    prefs->set_int("currency", 100);
    prefs->set_string("Roadster", "Roadster");
    {
        // With a limit of 0 even a write inside the existing file fails. The helper ignores
        // SIGXFSZ, so the write returns an error instead of the signal ending the process.
        FileSizeLimit full(0);
        try {
            prefs->set_int("currency", 200);
            ADD_FAILURE() << "the write did not throw";
        } catch (const StoreError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("currency"), std::string::npos) << message;
            EXPECT_NE(message.find(file().string()), std::string::npos) << message;
        }
        // 10000 bytes do not fit in one 4096-byte page, so this write needs several pages, unlike
        // the small integers around it.
        EXPECT_THROW(prefs->set_string("Roadster", std::string(10000, 'y')), StoreError);
        EXPECT_THROW(prefs->set_int("Level", 1), StoreError);
    }
    // The limit is lifted by now, but the store is still the same one: a failed write must not
    // leave its new value in memory either.
    EXPECT_EQ(prefs->get_int("currency"), 100);
    EXPECT_EQ(prefs->get_string("Roadster"), "Roadster");
    EXPECT_EQ(prefs->get_int("Level"), 0);

    // Once there is room again the store goes on, and the failed writes never reached disk.
    prefs->set_int("Level2", 1);
    prefs.reset();
    prefs = open();
    EXPECT_EQ(prefs->get_int("currency"), 100);
    EXPECT_EQ(prefs->get_string("Roadster"), "Roadster");
    EXPECT_EQ(prefs->get_int("Level"), 0);
    EXPECT_EQ(prefs->get_int("Level2"), 1);
    // Failed writes are reported by the exception alone and add no error line.
    EXPECT_TRUE(errors().empty());
}

TEST_F(StoreTest, ReadOnlyFolderOpensForReadingAndWritesThrow) {
    {
        auto prefs = open();
        prefs->set_int("currency", 7);
        prefs->set_string("Roadster", "Roadster");
    }
    // Root ignores permission bits, so the child gives up root to see the folder as a player.
    fs::permissions(dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    // An ordinary user's child stays the owner of the folder, so the owner's write bit has to go
    // as well. For root the child becomes another user and falls under the bits for others.
    if (geteuid() != 0) fs::permissions(dir(), fs::perms::owner_write, fs::perm_options::remove);
    const int child = run_in_child([&] {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        Log quiet;
        int warnings = 0;
        // Counts warnings only; the store must give exactly one over the open, the reads and the
        // failed write.
        quiet.set_sink(
            [&](Log::Level level, std::string_view) { warnings += level == Log::Level::warning; });
        auto prefs = SqlitePrefs::open(file(), quiet);
        if (prefs->get_int("currency") != 7 || prefs->get_string("Roadster") != "Roadster")
            return 2;
        try {
            prefs->set_int("currency", 8);
            return 3;
        } catch (const StoreError&) {
        }
        if (prefs->get_int("currency") != 7) return 4;
        return warnings == 1 ? 0 : 5;
    });
    // Gives the write bit back, so that the store can open normally below and the fixture can
    // delete the folder.
    fs::permissions(dir(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(child, 0) << "10: cannot drop root; 99: open threw; 2: values lost; "
                           "3: write did not throw; 4: failed write changed the value; "
                           "5: not one warning";
    EXPECT_EQ(open()->get_int("currency"), 7);
}

} // namespace
} // namespace tarmac::testing
