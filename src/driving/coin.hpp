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

// The text of a coin read-out, "$ " and the coins ("$ 1250", "$ -5"), written into `out`
// (which keeps its storage, so a read-out rewritten every frame allocates nothing).
void wallet_text(std::int32_t coins, std::string& out);

} // namespace tarmac
