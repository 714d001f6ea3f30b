#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The game's side of the coin packs: bound to the purchase buttons' events in the scenes, each
// completion binding carrying its pack's coins.
class Littlecoinper : public Component {
  public:
    static void describe(Schema<Littlecoinper>& s);

    void OnPurchasecomplete(int credits);
    void Onpurchasefailure(const ServiceEvent& event); // the product and the reason
};

} // namespace tarmac
