/*
 * Keeps the progress twice: as a JSON document, which is what gets saved, and as a value table,
 * which answers reads. The constructor fills both from the stored item. A write outside a
 * transaction changes the document, saves it and only then updates the table; inside one, the save
 * waits for the commit. When a save fails, the document goes back to its earlier state, so the two
 * copies keep agreeing.
 */
#include "platform/store/local_storage_prefs.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tarmac {
namespace {

using nlohmann::json;

// Copies the document's entries into the table. Entries of a type or size the store cannot hold
// are marked unusable with a reason instead of being dropped.
void load(ValueTable& values, const json& doc) {
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            values.set_string(key, value.get_ref<const std::string&>());
        } else if (value.is_number_integer()) {
            // The parser keeps non-negative integers as unsigned, so each kind is compared in its
            // own type before narrowing. 3000000000 is unsigned and above 2147483647, so it is
            // marked unusable rather than wrapping to a negative number.
            const bool fits = value.is_number_unsigned()
                                  ? value.get<std::uint64_t>() <=
                                        static_cast<std::uint64_t>(
                                            std::numeric_limits<std::int32_t>::max())
                                  : value.get<std::int64_t>() >=
                                            std::numeric_limits<std::int32_t>::min() &&
                                        value.get<std::int64_t>() <=
                                            std::numeric_limits<std::int32_t>::max();
            if (fits)
                values.set_int(key, static_cast<std::int32_t>(value.get<std::int64_t>()));
            else
                values.set_unusable(key, value.dump() + ", outside the 32-bit range");
        } else if (value.is_number_float()) {
            values.set_unusable(key, "a real number");
        } else if (value.is_boolean()) {
            values.set_unusable(key, "a truth value");
        } else if (value.is_null()) {
            values.set_unusable(key, "a null");
        } else {
            values.set_unusable(key, value.is_array() ? "a list" : "an object");
        }
    }
}

} // namespace

LocalStoragePrefs::LocalStoragePrefs(std::unique_ptr<WebStorage> storage, Log& log)
    : m_storage(std::move(storage)), m_log(log), m_values(&log) {
    std::optional<std::string> text;
    try {
        text = m_storage->get_item(item_key);
    } catch (const WebStorage::Error& e) {
        m_log.warning(std::string("progress store: the browser's storage cannot be used (") +
                      e.what() + "); progress made now will not be saved");
        // Both copies stay empty, so reads give defaults.
        return;
    }
    if (!text) return;
    // With exceptions turned off, bad text parses to a discarded value, which is no object. Valid
    // JSON of another kind, such as a list, fails the same test and is treated as damaged too.
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_object()) {
        m_doc = std::move(doc);
        // Unusable entries remain in the document, so later saves write them back until their key
        // is written anew.
        load(m_values, m_doc);
        return;
    }
    // Damaged progress is kept for whoever wants to look at it, and the game starts afresh.
    char stamp[32];
    // Fixed notation without decimals keeps an exponent or a point out of the name: 1234.7 becomes
    // "1234".
    std::snprintf(stamp, sizeof stamp, "%.0f", std::floor(m_storage->now_ms()));
    const std::string aside = std::string(item_key) + ".damaged-" + stamp;
    try {
        m_storage->set_item(aside, *text);
        m_log.error("progress store: the saved progress is damaged; it is set aside as \"" +
                    aside + "\" and the game starts from defaults");
    } catch (const WebStorage::Error& e) {
        m_log.error(std::string("progress store: the saved progress is damaged and cannot be "
                                "set aside (") +
                    e.what() + "); the game starts from defaults and overwrites it");
    }
}

void LocalStoragePrefs::set_int(std::string_view key, std::int32_t value) {
    // The write comes first because it may throw; the table then still holds the old value.
    write(key, json(value));
    m_values.set_int(key, value);
}

void LocalStoragePrefs::set_string(std::string_view key, std::string_view value) {
    write(key, json(std::string(value)));
    m_values.set_string(key, value);
}

void LocalStoragePrefs::save(const std::string& what) {
    // Asked before every save, since saving rewrites the whole item and would overwrite what
    // another tab has stored there.
    if (!m_storage->holds_lock()) {
        throw StoreError("cannot save " + what +
                         ": the game is open in another tab, which keeps the progress");
    }
    try {
        // Text that is not UTF-8 is kept with replacement characters rather than refused.
        m_text = m_doc.dump(-1, ' ', false, json::error_handler_t::replace);
        m_storage->set_item(item_key, m_text);
    } catch (const WebStorage::Error& e) {
        throw StoreError("cannot save " + what + " in the browser's storage" +
                         (e.full() ? " (storage is full): " : ": ") + e.what());
    }
}

void LocalStoragePrefs::write(std::string_view key, json value) {
    const std::string name(key);
    if (in_transaction()) {
        if (!m_storage->holds_lock()) {
            // Remembered so that the commit fails even if the caller catches this exception and
            // carries on.
            m_write_refused = true;
            save("progress key \"" + name + "\""); // throws: another tab has the store
        }
        m_doc[name] = std::move(value);
        return;
    }
    // The document changes for the length of the call and goes back if the browser refuses.
    std::optional<json> before;
    // The old value is moved out, not copied, as the next line replaces it anyway. An empty before
    // means the key was new, and undoing the write must then erase it rather than leave a null.
    if (const auto it = m_doc.find(name); it != m_doc.end()) before = std::move(*it);
    m_doc[name] = std::move(value);
    try {
        save("progress key \"" + name + "\"");
    } catch (const StoreError&) {
        if (before)
            m_doc[name] = std::move(*before);
        else
            m_doc.erase(name);
        throw;
    }
}

void LocalStoragePrefs::begin_transaction() {
    // A full copy, so that a rollback restores changed, added and untouched keys alike.
    m_doc_before = m_doc;
    m_write_refused = false;
    m_values.open_journal();
}

void LocalStoragePrefs::commit_transaction() {
    try {
        if (m_write_refused)
            throw StoreError("cannot save progress: a write of this transaction was refused");
        save("progress");
    } catch (const StoreError&) {
        // PrefsTransaction has already marked itself closed by now, so its destructor will not
        // undo the writes; it has to happen here.
        rollback_transaction();
        throw;
    }
    // Frees the copy, which is needed only while a transaction is open.
    m_doc_before = json();
    m_values.keep_journal();
}

void LocalStoragePrefs::rollback_transaction() noexcept {
    m_doc = std::move(m_doc_before);
    m_doc_before = json();
    m_values.undo_journal();
}

} // namespace tarmac
