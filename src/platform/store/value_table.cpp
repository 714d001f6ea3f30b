/*
 * Serves typed reads from one hash map and can roll back a group of writes. The setters wrap their
 * value in a fresh Entry and go through put(), which saves a key's earlier state while a journal
 * is open. The getters fall back on a type mismatch and hand the entry to report() for its log
 * line.
 */
#include "platform/store/value_table.hpp"

#include "platform/core/log.hpp"

namespace tarmac {

std::int32_t ValueTable::get_int(std::string_view key) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return 0;
    if (const auto* value = std::get_if<std::int32_t>(&it->second.value)) return *value;
    report(key, it->second, "0");
    return 0;
}

// The reference points into the table or at m_empty, so text needed past a later write to the same
// key has to be copied.
const std::string& ValueTable::get_string(std::string_view key) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return m_empty;
    if (const auto* value = std::get_if<std::string>(&it->second.value)) return *value;
    report(key, it->second, "\"\"");
    return m_empty;
}

void ValueTable::set_int(std::string_view key, std::int32_t value) {
    put(key, Entry{value});
}

void ValueTable::set_string(std::string_view key, std::string_view value) {
    put(key, Entry{std::string(value)});
}

void ValueTable::set_unusable(std::string_view key, std::string description) {
    put(key, Entry{Unusable{std::move(description)}});
}

// Journals do not nest: a second opening drops what the first recorded, and an undo then goes back
// only to the second.
void ValueTable::open_journal() {
    m_journal.clear();
    m_journal_open = true;
}

void ValueTable::keep_journal() {
    m_journal.clear();
    m_journal_open = false;
}

void ValueTable::undo_journal() {
    // Newest first; each key is in the journal once, so the order only matters for clarity.
    for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it) {
        // The saved Entry carries its reported flag too, so a key that had already logged its
        // error stays quiet after the undo.
        if (it->entry) {
            m_entries.insert_or_assign(it->key, std::move(*it->entry));
        } else {
            m_entries.erase(it->key);
        }
    }
    keep_journal();
}

void ValueTable::put(std::string_view key, Entry entry) {
    if (m_journal_open) {
        bool kept = false;
        // Only the first change is recorded: with 5 stored, then 7 and 9 set, the journal holds 5.
        for (const Before& b : m_journal)
            kept = kept || b.key == key;
        if (!kept) {
            const auto it = m_entries.find(key);
            m_journal.push_back({std::string(key), it == m_entries.end()
                                                       ? std::nullopt
                                                       : std::optional<Entry>(it->second)});
        }
    }
    // A new value is a new chance to be misread, so it reports afresh.
    if (const auto it = m_entries.find(key); it != m_entries.end()) {
        it->second = std::move(entry);
    } else {
        m_entries.emplace(std::string(key), std::move(entry));
    }
}

void ValueTable::report(std::string_view key, const Entry& entry, std::string_view fallback) const {
    if (entry.reported || m_log == nullptr) return;
    entry.reported = true;
    std::string what;
    // The getters call this only on a mismatch, so a held integer means that text was asked for,
    // and the reverse.
    if (std::holds_alternative<std::int32_t>(entry.value)) {
        what = "an integer where text is expected";
    } else if (std::holds_alternative<std::string>(entry.value)) {
        what = "text where an integer is expected";
    } else {
        what = std::get<Unusable>(entry.value).description;
    }
    m_log->error("progress store: key \"" + std::string(key) + "\" holds " + what +
                 "; it reads as " + std::string(fallback));
}

} // namespace tarmac
