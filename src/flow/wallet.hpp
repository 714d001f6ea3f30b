#pragma once

#include "platform/store/prefs.hpp"

#include <cstdint>

namespace tarmac {

// The wallet: the coin balance under "currency". Every part of the game that pays or charges
// goes through these two.

// Adds `amount` coins. The balance is a 32-bit integer: a sum past its limits stops at the
// limit instead of wrapping a rich player's wallet negative.
void credit(Prefs& prefs, std::int32_t amount);

// Takes `cost` coins when the balance covers it (a balance equal to the cost is enough) and
// says whether it did; nothing is written otherwise. A negative balance found in the store is
// used as it is.
bool debit(Prefs& prefs, std::int32_t cost);

} // namespace tarmac
