#include "driving/coin.hpp"

#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

namespace tarmac {

std::string wallet_text(std::int32_t coins) {
    return "$ " + std::to_string(coins);
}

void Coin::describe(Schema<Coin>& s) {
    s.field("cointext", &Coin::cointext);
}

void Coin::frame_tick() {
    cointext->text = wallet_text(engine().prefs().get_int("currency"));
}

} // namespace tarmac
