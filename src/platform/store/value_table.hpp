#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tarmac {

class Log;

// The in-memory copy behind every Prefs: what the game's reads are served from.
// A value the game cannot use (text read as an integer, an integer read as text, a real,
// a blob, an integer outside 32 bits) reads as the default, and the first such read of a
// key reports one error line, so a bad save shows up once and not on every frame.
class ValueTable {
  public:
    // log may be null: bad values then read as the default silently.
    explicit ValueTable(Log* log = nullptr) : m_log(log) {}

    std::int32_t get_int(std::string_view key) const;
    const std::string& get_string(std::string_view key) const;

    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string_view value);
    // Keeps a stored value of no game type; description says what it is, e.g. "a blob".
    void set_unusable(std::string_view key, std::string description);
    // Forgets every entry, as on a fresh install.
    void clear() { m_entries.clear(); }

    // A journal for a transaction: while open, each key's value before its first change is
    // kept, so that the changes can be undone together.
    void open_journal();
    void keep_journal(); // the changes stay; the journal closes
    void undo_journal(); // every key goes back to its value (or its absence) at the opening

  private:
    struct Unusable {
        std::string description;
    };
    struct Entry {
        std::variant<std::int32_t, std::string, Unusable> value;
        mutable bool reported = false; // one error line per key, however often it is read
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    void put(std::string_view key, Entry entry);
    void report(std::string_view key, const Entry& entry, std::string_view fallback) const;

    struct Before {
        std::string key;
        std::optional<Entry> entry; // absent: the key did not exist
    };

    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> m_entries;
    bool m_journal_open = false;
    std::vector<Before> m_journal;
    std::string m_empty; // what absent and unusable text reads as
    Log* m_log;
};

} // namespace tarmac
