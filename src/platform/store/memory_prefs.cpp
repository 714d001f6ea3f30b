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

void MemoryPrefs::check_writable(std::string_view key) const {
    if (m_fail_writes) {
        throw StoreError("cannot save progress key \"" + std::string(key) +
                         "\": writes are set to fail");
    }
}

} // namespace tarmac
