#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// A component with no fields whose start and frame-tick steps are empty: it does nothing.
class Bigcoinperchase : public Component {
  public:
    static void describe(Schema<Bigcoinperchase>&) {}
};

} // namespace tarmac
