/*
 * Serves typed reads and writes from one in-memory map whose entries hold an integer, a string or
 * the description of an unusable value. A read that finds the wrong type goes through report and
 * falls back to 0 or empty text, while an absent key falls back silently. Writes all pass through
 * put, which replaces the whole entry and so clears its reported flag.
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

const std::string& ValueTable::get_string(std::string_view key) const {
    const auto it = m_entries.find(key);
    // The caller gets a reference to m_empty or into the map entry, so a later write to the same
    // key changes or ends what it refers to.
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

void ValueTable::put(std::string_view key, Entry entry) {
    // A new value is a new chance to be misread, so it reports afresh.
    if (const auto it = m_entries.find(key); it != m_entries.end()) {
        it->second = std::move(entry);
    } else {
        m_entries.emplace(std::string(key), std::move(entry));
    }
}

void ValueTable::report(std::string_view key, const Entry& entry, std::string_view fallback) const {
    // The flag is mutable because reads are const.
    if (entry.reported || m_log == nullptr) return;
    entry.reported = true;
    std::string what;
    // An integer gets here only from get_string, since get_int returns it before reporting.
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
