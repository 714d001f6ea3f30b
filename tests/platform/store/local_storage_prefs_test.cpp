/*
 * Tests how LocalStoragePrefs keeps game progress as one JSON object under a single storage item.
 * An Items value plays the browser's storage and outlives the stores, so opening a second store on
 * it stands for a page reload. FakeStorage turns the switches in Items into refusals, and Lines
 * collects what the store logs. The tests change those switches or the raw item text, then compare
 * three views that must agree: what the store reads back, what the saved JSON holds, and what was
 * reported.
 */
#include "platform/store/local_storage_prefs.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <vector>

namespace tarmac {
namespace {

// A page's localStorage in memory, shared by the stores of successive "page loads".
struct Items {
    // The transparent comparator lets get_item look up a string_view without building a
    // std::string.
    std::map<std::string, std::string, std::less<>> items;
    bool blocked = false;      // every call refused, as storage switched off
    std::size_t quota = 1 << 20; // bytes of keys and values together (a "full" case leaves none)
    bool lock = true;
    int writes = 0; // items set
};

// Keeps only a reference, so the Items must outlive the store that owns this object. A test can
// therefore change a switch while the store is open, and the next call obeys it. The flag passed
// to Error separates the two refusals: true for a full quota, false for blocked access.
class FakeStorage final : public WebStorage {
  public:
    explicit FakeStorage(Items& items) : m_items(items) {}
    std::optional<std::string> get_item(std::string_view key) override {
        if (m_items.blocked) throw Error(false, "SecurityError: access is denied");
        const auto it = m_items.items.find(key);
        if (it == m_items.items.end()) return std::nullopt;
        return it->second;
    }
    void set_item(std::string_view key, std::string_view value) override {
        if (m_items.blocked) throw Error(false, "SecurityError: access is denied");
        // The old value of the same key is left out of the sum, because the new one replaces it.
        // Overwriting an item with text of equal length therefore fits even when storage is
        // exactly full.
        std::size_t used = key.size() + value.size();
        for (const auto& [k, v] : m_items.items)
            if (k != key) used += k.size() + v.size();
        // Thrown before the map is touched, so a refused set leaves the old value whole and does
        // not count in writes.
        if (used > m_items.quota) throw Error(true, "QuotaExceededError: the quota has been exceeded");
        m_items.items[std::string(key)] = std::string(value);
        ++m_items.writes;
    }
    bool holds_lock() const override { return m_items.lock; }
    // A fixed time makes the name of a set-aside item predictable: it ends in 1767225600123.
    double now_ms() const override { return 1767225600123.0; }

  private:
    Items& m_items;
};

// The sink captures this, so a Lines must stay where it was built for as long as its log is used.
// Levels other than error and warning are dropped.
struct Lines {
    Log log;
    std::vector<std::string> errors, warnings;
    Lines() {
        log.set_sink([this](Log::Level level, std::string_view text) {
            if (level == Log::Level::error) errors.emplace_back(text);
            if (level == Log::Level::warning) warnings.emplace_back(text);
        });
    }
};

std::unique_ptr<LocalStoragePrefs> open(Items& items, Log& log) {
    return std::make_unique<LocalStoragePrefs>(std::make_unique<FakeStorage>(items), log);
}

// Throws, and so fails the test, when nothing was saved yet or the item is not JSON.
nlohmann::json stored(const Items& items) {
    return nlohmann::json::parse(items.items.at(std::string(LocalStoragePrefs::item_key)));
}

TEST(LocalStoragePrefsTest, EveryWriteIsInStorageWhenItReturnsAndComesBackAfterAReload) {
    Items items;
    Lines lines;
    {
        auto prefs = open(items, lines.log);
        EXPECT_EQ(prefs->get_int("currency"), 0);
        EXPECT_EQ(prefs->get_string("Hatch"), "");
        prefs->set_int("currency", 150);
        EXPECT_EQ(stored(items)["currency"], 150);
        prefs->set_string("Hatch", "Hatch");
        prefs->set_string("empty", "");
        prefs->set_string("Voiture à 5 €", "Voiture à 5 €");
        // The lowest 32-bit value, written as a subtraction because 2147483648 does not fit an int
        // literal.
        prefs->set_int("pointer", -2147483647 - 1);
        prefs->set_int("currency", 2147483647);
        EXPECT_EQ(prefs->get_int("currency"), 2147483647);
    }
    // The first store is gone by now, so these values can only come from the stored text.
    auto reloaded = open(items, lines.log);
    EXPECT_EQ(reloaded->get_int("currency"), 2147483647);
    EXPECT_EQ(reloaded->get_string("Hatch"), "Hatch");
    EXPECT_EQ(reloaded->get_string("empty"), "");
    EXPECT_EQ(reloaded->get_string("Voiture à 5 €"), "Voiture à 5 €");
    EXPECT_EQ(reloaded->get_int("pointer"), -2147483647 - 1);
    EXPECT_TRUE(lines.errors.empty());
    EXPECT_TRUE(lines.warnings.empty());
}

TEST(LocalStoragePrefsTest, ValuesOfNoGameTypeReadAsDefaultsWithOneErrorEach) {
    Items items;
    items.items[std::string(LocalStoragePrefs::item_key)] =
        R"({"real": 1.5, "flag": true, "none": null, "list": [1], "object": {"a": 1},
            "big": 2147483648, "small": -2147483649, "text": "100", "number": 7})";
    Lines lines;
    auto prefs = open(items, lines.log);
    for (int frame = 0; frame < 3; ++frame) {
        for (const char* key : {"real", "flag", "none", "list", "object", "big", "small", "text"}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(prefs->get_int(key), 0);
        }
        EXPECT_EQ(prefs->get_string("number"), "");
    }
    // Nine keys are misread in each of three rounds, eight as integers and one as text. That is 27
    // bad reads but 9 errors, one per key. Index 5 is "big", the sixth key of the first round.
    ASSERT_EQ(lines.errors.size(), 9u);
    EXPECT_NE(lines.errors[5].find("2147483648, outside the 32-bit range"), std::string::npos);
    // Writing a good value replaces a bad one; the others are carried along untouched.
    prefs->set_int("text", 100);
    EXPECT_EQ(prefs->get_int("text"), 100);
    EXPECT_EQ(stored(items)["real"], 1.5);
}

TEST(LocalStoragePrefsTest, ARefusedWriteThrowsAndLosesNoEarlierWrite) {
    struct Case {
        const char* name;
        void (*refuse)(Items&);
        const char* says;
    };
    const std::vector<Case> cases = {
        {"storage full",
         [](Items& i) {
             // Sets the quota to exactly what is in use, so any write that makes the document
             // longer is refused.
             i.quota = 0;
             for (const auto& [k, v] : i.items)
                 i.quota += k.size() + v.size();
         },
         "(storage is full): QuotaExceededError"},
        {"storage blocked", [](Items& i) { i.blocked = true; }, "SecurityError"},
        {"another tab", [](Items& i) { i.lock = false; }, "open in another tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items items;
        Lines lines;
        auto prefs = open(items, lines.log);
        prefs->set_int("currency", 499);
        prefs->set_string("Hatch", "Hatch");
        const std::string before = items.items.at(std::string(LocalStoragePrefs::item_key));
        c.refuse(items);
        try {
            prefs->set_string("a long key that does not fit", "a long value that does not fit");
            ADD_FAILURE() << "the write did not throw";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("a long key"), std::string::npos) << e.what();
        }
        // The value has to be longer than the one it replaces: 499 to 1000000 adds four digits and
        // breaks the exact quota, while another three-digit number would fit.
        EXPECT_THROW(prefs->set_int("currency", 1000000), StoreError);
        EXPECT_EQ(prefs->get_int("currency"), 499);
        EXPECT_EQ(prefs->get_string("a long key that does not fit"), "");
        EXPECT_EQ(items.items.at(std::string(LocalStoragePrefs::item_key)), before);

        // Once storage takes writes again, the refused values stay out of it.
        items = Items{items.items};
        // This write saves the whole document again, so a refused value still lingering in the
        // store's memory would show up here.
        prefs->set_int("Level", 1);
        const nlohmann::json doc = stored(items);
        EXPECT_EQ(doc, (nlohmann::json{{"currency", 499}, {"Hatch", "Hatch"}, {"Level", 1}}));
    }
}

TEST(LocalStoragePrefsTest, BlockedStorageOpensEmptyWithOneWarning) {
    Items items;
    items.blocked = true;
    Lines lines;
    auto prefs = open(items, lines.log);
    EXPECT_EQ(prefs->get_int("currency"), 0);
    ASSERT_EQ(lines.warnings.size(), 1u);
    EXPECT_NE(lines.warnings[0].find("will not be saved"), std::string::npos);
    EXPECT_TRUE(lines.errors.empty());
}

TEST(LocalStoragePrefsTest, DamagedProgressIsSetAsideAndTheGameStartsFromDefaults) {
    // Covers JSON cut short, valid JSON that is not an object, and a byte that is not UTF-8.
    for (const std::string damaged : {"{\"currency\": 15", "[1, 2]", "42", "", "\xff"}) {
        SCOPED_TRACE(damaged);
        Items items;
        items.items[std::string(LocalStoragePrefs::item_key)] = damaged;
        Lines lines;
        auto prefs = open(items, lines.log);
        EXPECT_EQ(prefs->get_int("currency"), 0);
        ASSERT_EQ(lines.errors.size(), 1u);
        EXPECT_NE(lines.errors[0].find("tarmac-sprint/progress.damaged-1767225600123"),
                  std::string::npos);
        EXPECT_EQ(items.items.at("tarmac-sprint/progress.damaged-1767225600123"), damaged);
        prefs->set_int("currency", 10);
        EXPECT_EQ(stored(items), (nlohmann::json{{"currency", 10}}));
    }
}

TEST(LocalStoragePrefsTest, DamagedProgressThatCannotBeSetAsideIsSaidSo) {
    Items items;
    items.items[std::string(LocalStoragePrefs::item_key)] = std::string(50, '{');
    // The damaged text alone takes 50 bytes. Its copy needs 44 for the name and 50 for the text,
    // 94 in all, so it is over the limit even before the original is counted.
    items.quota = 60;
    Lines lines;
    auto prefs = open(items, lines.log);
    ASSERT_EQ(lines.errors.size(), 1u);
    EXPECT_NE(lines.errors[0].find("cannot be set aside"), std::string::npos);
    EXPECT_EQ(prefs->get_int("currency"), 0);
}

TEST(LocalStoragePrefsTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    Items items;
    Lines lines;
    auto prefs = open(items, lines.log);
    prefs->set_string("name", "bad \xff byte");
    // The one bad byte becomes the three bytes of U+FFFD. By default nlohmann::json throws when it
    // dumps text that is not UTF-8, so the store has to ask for replacement.
    EXPECT_EQ(stored(items)["name"], "bad \xef\xbf\xbd byte");
    EXPECT_EQ(open(items, lines.log)->get_string("name"), "bad \xef\xbf\xbd byte");
}

TEST(LocalStoragePrefsTest, ATransactionIsSavedInOneWriteOrNotAtAll) {
    Items items;
    Lines lines;
    auto prefs = open(items, lines.log);
    prefs->set_int("currency", 700);
    {
        PrefsTransaction payment(*prefs);
        prefs->set_int("currency", 200);
        prefs->set_string("Racer", "Racer");
        EXPECT_EQ(prefs->get_int("currency"), 200); // seen at once
        EXPECT_EQ(stored(items)["currency"], 700);  // saved only with the commit
        const int before = items.writes;
        payment.commit();
        EXPECT_EQ(items.writes, before + 1);
    }
    EXPECT_EQ(stored(items), (nlohmann::json{{"currency", 200}, {"Racer", "Racer"}}));

    struct Case {
        const char* name;
        void (*refuse)(Items&);
    };
    const std::vector<Case> refusals = {
        {"storage full", [](Items& i) { i.quota = 0; }},
        {"another tab", [](Items& i) { i.lock = false; }},
        {"left without a commit", [](Items&) {}},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        // Each case works on its own copy, so all start from 200 coins and the Racer entry.
        Items stale = items;
        auto again = open(stale, lines.log);
        {
            PrefsTransaction payment(*again);
            again->set_int("currency", 0);
            // Refusal begins after the first write of the transaction. A lost lock is noticed by
            // the next write and again by the commit. A full quota shows only at the commit, since
            // writes before it stay in memory.
            c.refuse(stale);
            if (std::string(c.name) == "another tab") {
                EXPECT_THROW(again->set_string("Van", "Van"), StoreError);
                EXPECT_THROW(payment.commit(), StoreError);
            } else if (std::string(c.name) == "storage full") {
                again->set_string("Van", "Van");
                EXPECT_THROW(payment.commit(), StoreError);
            }
        }
        // The transaction has ended with its block, so the 0 written inside must be undone in
        // memory as well as absent from storage.
        EXPECT_EQ(again->get_int("currency"), 200);
        EXPECT_EQ(again->get_string("Van"), "");
        EXPECT_EQ(stored(stale), (nlohmann::json{{"currency", 200}, {"Racer", "Racer"}}));
        // The store goes on working once storage takes writes again.
        stale.quota = 1 << 20;
        stale.lock = true;
        again->set_int("Level", 1);
        EXPECT_EQ(stored(stale)["Level"], 1);
        EXPECT_EQ(stored(stale)["currency"], 200);
    }
}

} // namespace
} // namespace tarmac
