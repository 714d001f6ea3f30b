#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

#include <string>

namespace tarmac {

// The wallet read-out: "$ " and the coins, read from the store on every frame tick, so it
// follows every payment within the frame.
class Coin : public Component {
  public:
    static void describe(Schema<Coin>& s);

    Ref<Label> cointext;

    void frame_tick() override;
};

// The text of a wallet read-out: "$ 1250", "$ -5".
std::string wallet_text(std::int32_t coins);

} // namespace tarmac
