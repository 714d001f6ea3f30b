#pragma once

#include <stdexcept>
#include <string>

namespace tarmac {

// A scene or component is set up wrongly: an empty or destroyed reference, a missing
// component, an index outside a list. The dispatcher reports it and the callback stops.
class ConfigError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The progress store could not perform a write. Reported like a configuration error.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace tarmac
