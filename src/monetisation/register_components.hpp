#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The adverts' and coin packs' components: adcall, InterstitialAdsScript, BannerAdScript,
// RewardedAdsScript, Littlecoinper, Bigcoinperchase and CoinShop.
void register_monetisation_components(ComponentRegistry& registry);

} // namespace tarmac
