/*
 * Checks two rules of the in-memory preferences: a failing write throws and leaves the stored
 * values alone, and a read of the wrong type gives the default with one logged error per key. Each
 * test builds its own store, and the second collects error lines through a log sink.
 */
#include "platform/store/memory_prefs.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tarmac {
namespace {

TEST(MemoryPrefsTest, FailingWritesThrowAndChangeNothing) {
    MemoryPrefs prefs;
    prefs.set_int("currency", 499);
    prefs.set_string("Roadster", "Roadster");
    prefs.set_fail_writes(true);
    EXPECT_THROW(prefs.set_int("currency", 0), StoreError);
    EXPECT_THROW(prefs.set_string("Roadster", ""), StoreError);
    EXPECT_THROW(prefs.set_int("Level", 1), StoreError);
    EXPECT_EQ(prefs.get_int("currency"), 499);
    EXPECT_EQ(prefs.get_string("Roadster"), "Roadster");
    EXPECT_EQ(prefs.get_int("Level"), 0);

    prefs.set_fail_writes(false);
    prefs.set_int("currency", 0);
    EXPECT_EQ(prefs.get_int("currency"), 0);
}

TEST(MemoryPrefsTest, WrongTypeReadsAsDefaultAndReportsOnce) {
    Log log;
    std::vector<std::string> errors;
    log.set_sink([&](Log::Level level, std::string_view text) {
        if (level == Log::Level::error) errors.emplace_back(text);
    });
    MemoryPrefs prefs(&log);
    prefs.set_string("currency", "100");
    prefs.set_int("Roadster", 1);
    // Two keys hold the wrong type, so ten rounds leave two errors; absent keys read as defaults
    // without one.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(prefs.get_int("currency"), 0);
        EXPECT_EQ(prefs.get_string("Roadster"), "");
        EXPECT_EQ(prefs.get_int("absent"), 0);
        EXPECT_EQ(prefs.get_string("absent"), "");
    }
    EXPECT_EQ(errors.size(), 2u);

    // Writing an integer replaces the text, so the key reads normally again.
    prefs.set_int("currency", 100);
    EXPECT_EQ(prefs.get_int("currency"), 100);
    EXPECT_EQ(errors.size(), 2u);
}

} // namespace
} // namespace tarmac
