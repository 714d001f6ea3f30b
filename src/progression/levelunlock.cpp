/*
 * Takes payments for a level-unlock offer and switches its two buttons by the outcome. buy() makes
 * one attempt, and unlock() repeats it with `a` as both loop counter and stored value.
 */
#include "progression/levelunlock.hpp"

#include "flow/wallet.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

namespace tarmac {

void levelunlock::describe(Schema<levelunlock>& s) {
    s.field("buyButton", &levelunlock::buyButton)
        .field("startButton", &levelunlock::startButton)
        .field("levelButton", &levelunlock::levelButton)
        .field("a", &levelunlock::a) // default 0
        .op("buy", &levelunlock::buy)
        .op("unlock", &levelunlock::unlock);
}

void levelunlock::buy() {
    Prefs& prefs = engine().prefs();
    {
        // The coins and the record of what they paid for are kept together or not at all.
        PrefsTransaction payment(prefs);
        if (!debit(prefs, price)) {
            startButton->set_active(true);
            buyButton->set_active(false);
            return;
        }
        prefs.set_int("levelButto", a);
        payment.commit();
    }
    startButton->set_active(false);
    buyButton->set_active(true);
}

// Refusals do not stop the loop. If the first two of three attempts are paid and the third
// refused, "levelButto" ends at 1, startButton is shown and `a` is left at 3.
void levelunlock::unlock() {
    a = 0;
    while (static_cast<std::size_t>(a) < levelButton.size()) {
        buy();
        ++a;
    }
}

} // namespace tarmac
