/*
 * Starts a routine that looks at the ad service every 0.1 s of world time. While the service is
 * not ready the routine simply keeps polling, with no limit on the wait.
 */
#include "monetisation/adcall.hpp"

#include "platform/ads/ad_service.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

void adcall::describe(Schema<adcall>& s) {
    s.field("gameId", &adcall::gameId).field("enableTestMode", &adcall::enableTestMode);
}

void adcall::start() {
    engine().start_routine(*this, show_when_ready());
}

Routine adcall::show_when_ready() {
    for (;;) {
        AdService& ads = engine().ads();
        // Readiness is asked only of an initialised service.
        if (ads.is_initialized() && ads.is_ready()) {
            ads.show();
            // Ending the routine here is what limits the ad to one showing per start.
            co_return;
        }
        co_await wait_world_seconds(0.1f);
    }
}

} // namespace tarmac
