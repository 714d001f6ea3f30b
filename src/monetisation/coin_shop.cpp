/*
 * Shows or hides a panel by setting its state outright instead of flipping it, so a repeated Open
 * leaves it open.
 */
#include "monetisation/coin_shop.hpp"

namespace tarmac {

void CoinShop::describe(Schema<CoinShop>& s) {
    s.field("shop", &CoinShop::shop).op("Open", &CoinShop::Open).op("Close", &CoinShop::Close);
}

void CoinShop::Open() {
    shop->set_active(true);
}

void CoinShop::Close() {
    shop->set_active(false);
}

} // namespace tarmac
