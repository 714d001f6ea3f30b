/*
 * Rewrites a label on each frame with the coin balance held in the store.
 */
#include "driving/coin.hpp"

#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

#include <charconv>

namespace tarmac {

void wallet_text(std::int32_t coins, std::string& out) {
    // The longest value, -2147483648, takes 11 characters, so the conversion can't run out of
    // room.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, coins).ptr;
    out.assign("$ ");
    out.append(digits, end);
}

void Coin::describe(Schema<Coin>& s) {
    s.field("cointext", &Coin::cointext);
}

void Coin::frame_tick() {
    const std::int32_t coins = engine().prefs().get_int("currency");
    wallet_text(coins, cointext->text);
}

} // namespace tarmac
