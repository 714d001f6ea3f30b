/*
 * Both functions read the balance from the store, work out the new one and write it back, keeping
 * no copy.
 */
#include "flow/wallet.hpp"

#include <limits>

namespace tarmac {
namespace {

constexpr const char* wallet_key = "currency";

std::int32_t saturating_add(std::int32_t a, std::int64_t b) {
    // Summing in 64 bits keeps the result exact until the limits apply: 2147483000 + 1000 gives
    // 2147484000, which is cut to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

} // namespace

void credit(Prefs& prefs, std::int32_t amount) {
    prefs.set_int(wallet_key, saturating_add(prefs.get_int(wallet_key), amount));
}

bool debit(Prefs& prefs, std::int32_t cost) {
    if (prefs.get_int(wallet_key) < cost) return false;
    // The cost is widened before it is negated, because the lowest 32-bit value has no 32-bit
    // opposite.
    prefs.set_int(wallet_key,
                  saturating_add(prefs.get_int(wallet_key), -static_cast<std::int64_t>(cost)));
    return true;
}

} // namespace tarmac
