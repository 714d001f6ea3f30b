#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarmac {

// The progress store as the game sees it: four operations on a map from string keys to
// 32-bit integers or strings. Reads never fail, never allocate and never touch the disk,
// because several read-outs call them on every frame. Writes are committed and synced
// before they return, and throw StoreError when the store cannot perform them.
class Prefs {
  public:
    virtual ~Prefs() = default;

    // The integer under key; 0 when absent or when the stored value is not a 32-bit integer.
    virtual std::int32_t get_int(std::string_view key) const = 0;
    virtual void set_int(std::string_view key, std::int32_t value) = 0;
    // The string under key; "" when absent or when the stored value is not a string.
    // The reference stays valid until that key is written again.
    virtual const std::string& get_string(std::string_view key) const = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;
};

} // namespace tarmac
