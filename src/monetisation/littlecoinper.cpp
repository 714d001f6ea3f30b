/*
 * Pays out a coin pack when its purchase completes and logs the outcome of success and failure
 * alike.
 */
#include "monetisation/littlecoinper.hpp"

#include "flow/wallet.hpp"
#include "platform/core/engine.hpp"
#include "platform/purchasing/purchase_service.hpp"

namespace tarmac {

void Littlecoinper::describe(Schema<Littlecoinper>& s) {
    s.op("OnPurchasecomplete", &Littlecoinper::OnPurchasecomplete)
        .op("Onpurchasefailure", &Littlecoinper::Onpurchasefailure);
}

void Littlecoinper::OnPurchasecomplete(int credits) {
    // Paid through the wallet's credit, which stops at the 32-bit limit; the log line below
    // reports the pack's size, not the change in balance.
    credit(engine().prefs(), credits);
    engine().log().plain("You received " + std::to_string(credits) + " Credits!");
}

void Littlecoinper::Onpurchasefailure(const ServiceEvent& event) {
    engine().log().plain("Purchase of product " + event.product + " failed due to " +
                         purchase_failure_name(event.reason));
}

} // namespace tarmac
