/*
 * Bridges C++ to window.localStorage through small JavaScript functions that run synchronously.
 * Exceptions are caught on the JavaScript side and come back as a status and a text, which
 * get_item and set_item turn into a result or an Error. Nothing is cached here, so each call asks
 * the browser again.
 */
#include "platform/store/browser_storage.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>

namespace tarmac {
namespace {

// Each call answers with a status (0 done, 1 absent, 2 refused, 3 refused: storage full) and
// a malloc'ed text: the item, or the browser's reason.
EM_JS(char*, tarmac_storage_get, (const char* key, std::size_t key_size, int* status), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key, key_size));
        // HEAP32 is indexed in 4-byte words while status is a byte address, hence the shift:
        // address 4096 is word 1024.
        HEAP32[status >> 2] = value === null ? 1 : 0;
        return value === null ? 0 : allocateUTF8(value);
    } catch (e) {
        HEAP32[status >> 2] = 2;
        return allocateUTF8(String(e && e.name ? e.name + ": " + e.message : e));
    }
});

EM_JS(char*, tarmac_storage_set,
      (const char* key, std::size_t key_size, const char* value, std::size_t value_size,
       int* status),
      {
          try {
              window.localStorage.setItem(UTF8ToString(key, key_size),
                                          UTF8ToString(value, value_size));
              HEAP32[status >> 2] = 0;
              return 0;
          } catch (e) {
              // Browsers report a full storage under different names, and older ones by the legacy
              // code 22.
              var full = e && (e.name === "QuotaExceededError" || e.code === 22 ||
                               e.name === "NS_ERROR_DOM_QUOTA_REACHED");
              HEAP32[status >> 2] = full ? 3 : 2;
              return allocateUTF8(String(e && e.name ? e.name + ": " + e.message : e));
          }
      });

// A page that defines no tarmacHoldsLock function counts as holding the lock.
EM_JS(int, tarmac_storage_holds_lock, (), {
    return typeof Module.tarmacHoldsLock !== "function" || Module.tarmacHoldsLock() ? 1 : 0;
});

// Error copies its message, so the text can be freed while the exception leaves the caller.
struct Free {
    void operator()(char* p) const { std::free(p); }
};
using Text = std::unique_ptr<char, Free>;

} // namespace

std::optional<std::string> BrowserStorage::get_item(std::string_view key) {
    int status = 0;
    const Text text(tarmac_storage_get(key.data(), key.size(), &status));
    // Absence has its own status, so a stored empty text still comes back as an empty string, not
    // as nothing.
    if (status == 1) return std::nullopt;
    if (status != 0) throw Error(false, text ? text.get() : "refused");
    return std::string(text ? text.get() : "");
}

void BrowserStorage::set_item(std::string_view key, std::string_view value) {
    int status = 0;
    const Text text(tarmac_storage_set(key.data(), key.size(), value.data(), value.size(), &status));
    if (status != 0) throw Error(status == 3, text ? text.get() : "refused");
}

bool BrowserStorage::holds_lock() const {
    return tarmac_storage_holds_lock() != 0;
}

double BrowserStorage::now_ms() const {
    return emscripten_date_now();
}

} // namespace tarmac
