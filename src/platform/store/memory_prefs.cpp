/*
 * Holds entries in a value table alone and can be told to refuse writes or commits. Both setters
 * pass check_writable before touching the table or the count, so a refused write leaves no trace
 * but the flag that makes an open transaction's commit fail.
 */
#include "platform/store/memory_prefs.hpp"

#include "platform/core/errors.hpp"

namespace tarmac {

void MemoryPrefs::set_int(std::string_view key, std::int32_t value) {
    check_writable(key);
    m_values.set_int(key, value);
    ++m_writes;
}

void MemoryPrefs::set_string(std::string_view key, std::string_view value) {
    check_writable(key);
    m_values.set_string(key, value);
    ++m_writes;
}

void MemoryPrefs::check_writable(std::string_view key) {
    // After fail_write(2) the first write lowers the count to 1 and passes, the second reaches 0
    // and throws. At 0 the count stays put, so later writes pass.
    const bool this_one = m_writes_to_failure > 0 && --m_writes_to_failure == 0;
    if (m_fail_writes || this_one) {
        m_write_refused = true;
        throw StoreError("cannot save progress key \"" + std::string(key) +
                         "\": writes are set to fail");
    }
}

void MemoryPrefs::begin_transaction() {
    m_write_refused = false;
    m_values.open_journal();
}

void MemoryPrefs::commit_transaction() {
    if (m_fail_commits || m_write_refused) {
        m_values.undo_journal();
        throw StoreError(m_write_refused
                             ? "cannot save progress: a write of this transaction was refused"
                             : "cannot save progress: commits are set to fail");
    }
    m_values.keep_journal();
}

void MemoryPrefs::rollback_transaction() noexcept {
    m_values.undo_journal();
}

} // namespace tarmac
