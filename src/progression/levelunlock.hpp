#pragma once

#include "platform/core/schema.hpp"

#include <cstdint>
#include <vector>

namespace tarmac {

// A level-unlock offer: one payment of 500 coins per attempt. A paid attempt stores `a` under
// "levelButto" and shows `buyButton` instead of `startButton`; a refused one does the opposite.
class levelunlock : public Component {
  public:
    static void describe(Schema<levelunlock>& s);

    static constexpr std::int32_t price = 500; // coins per attempt

    Ref<GameObject> buyButton;                // shown after a paid attempt
    Ref<GameObject> startButton;              // shown after a refused one
    std::vector<Ref<GameObject>> levelButton; // only its length counts: unlock's attempts
    std::int32_t a = 0;                       // stored by a paid attempt; unlock's counter

    void buy();    // one attempt
    void unlock(); // one attempt per entry of levelButton
};

} // namespace tarmac
