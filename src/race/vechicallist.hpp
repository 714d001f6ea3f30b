#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The vehicle catalogue: the car templates a player can pick, in order. The showroom and
// every level use the same shared catalogue, so an index names the same car everywhere.
class Vechicallist : public Component {
  public:
    static void describe(Schema<Vechicallist>& s);
    std::vector<TemplateRef> vechial;
};

} // namespace tarmac
