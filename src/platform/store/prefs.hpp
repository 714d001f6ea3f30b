#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarmac {

// The progress store: a persistent map from text keys to 32-bit integers or texts. Reads
// never fail (an absent key reads 0 or "") and never allocate or touch the disk; they are
// called every frame. A write is stored durably before it returns, or throws StoreError.
class Prefs {
  public:
    virtual ~Prefs() = default;
    virtual std::int32_t get_int(std::string_view key) const = 0;
    virtual void set_int(std::string_view key, std::int32_t value) = 0;
    virtual const std::string& get_string(std::string_view key) const = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;
};

} // namespace tarmac
