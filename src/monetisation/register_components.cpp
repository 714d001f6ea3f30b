/*
 * Binds the ad, purchase and shop components to their registry names. Each class added to this
 * folder needs a line here before the registry can know it by name.
 */
#include "monetisation/register_components.hpp"

#include "monetisation/adcall.hpp"
#include "monetisation/banner_ad_script.hpp"
#include "monetisation/bigcoinperchase.hpp"
#include "monetisation/coin_shop.hpp"
#include "monetisation/interstitial_ads_script.hpp"
#include "monetisation/littlecoinper.hpp"
#include "monetisation/rewarded_ads_script.hpp"

namespace tarmac {

void register_monetisation_components(ComponentRegistry& registry) {
    registry.add<adcall>("adcall");
    registry.add<InterstitialAdsScript>("InterstitialAdsScript");
    registry.add<BannerAdScript>("BannerAdScript");
    registry.add<RewardedAdsScript>("RewardedAdsScript");
    registry.add<Littlecoinper>("Littlecoinper");
    // This class has no behaviour of its own; the entry just makes its name known to the registry.
    registry.add<Bigcoinperchase>("Bigcoinperchase");
    registry.add<CoinShop>("CoinShop");
}

} // namespace tarmac
