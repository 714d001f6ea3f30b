/*
 * Checks the paid offer of levelunlock: a buy takes 500 coins from "currency", records a value in
 * "levelButto" and switches which of two buttons shows, while unlock repeats the attempt for each
 * entry of the level list. Each test seeds the stored values, opens a scene with open_offer, calls
 * an operation by name and compares wallet, entry and buttons. The last test makes the store
 * refuse writes and expects the payment to leave no trace.
 */
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "progression/levelunlock.hpp"

#include "support/engine_fixture.hpp"

#include <optional>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// One offer with its two buttons, both shown to begin with, and `entries` level buttons.
class LevelUnlock : public EngineFixture {
  protected:
    LevelUnlock() {
        register_ui_components(registry);
        register_game_components(registry);
        make_engine();
    }

    void open_offer(int entries = 5) {
        std::string objects, refs;
        // Entry i gets id 10 + i and the name "Level" plus i + 2, so five entries give ids 10 to
        // 14 and Level2 to Level6. With no entries both strings stay empty and the scene is still
        // valid JSON.
        for (int i = 0; i < entries; ++i) {
            objects += R"({"id": )" + std::to_string(10 + i) + R"(, "name": "Level)" +
                       std::to_string(i + 2) + R"("},)";
            refs += (i ? ", " : "") + std::string(R"({"ref": )") + std::to_string(10 + i) + "}";
        }
        open(1, R"({"objects": [)" + objects + R"(
          {"id": 1, "name": "Card"},
          {"id": 2, "name": "Lock"},
          {"name": "Offer", "components": [{"type": "levelunlock", "buyButton": {"ref": 1},
            "startButton": {"ref": 2}, "levelButton": [)" +
                    refs + "]}]}]}");
        frames(1);
    }

    levelunlock& offer() { return *engine_->scene().find("Offer")->get_component<levelunlock>(); }
    void call(const char* op) { engine_->call(offer(), *offer().class_info().op(op), 0); }
    // Which of the two buttons show: "card" (buyButton), "lock" (startButton).
    std::string shown() {
        // A hidden button is inactive, so the lookup has to be find_any, which reaches inactive
        // objects too.
        const bool card = engine_->scene().find_any("Card")->active_self();
        const bool lock = engine_->scene().find_any("Lock")->active_self();
        return std::string(card ? "card" : "") + (card && lock ? "+" : "") + (lock ? "lock" : "");
    }
};

TEST_F(LevelUnlock, OneAttemptPaysFiveHundredOrIsRefused) {
    struct Case {
        std::optional<int> coins;
        int after;
        bool paid;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0, false}, {499, 499, false}, {500, 0, true},
        {1250, 750, true},        {-5, -5, false},
    };
    // 499 is one coin short and stays untouched, while 1250 pays and leaves 750. An unset wallet
    // reads as 0; the -999 only labels that case in failure messages.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins.value_or(-999));
        prefs.clear();
        if (c.coins) prefs.set_int("currency", *c.coins);
        // The 9 is a marker: it survives a refusal and is overwritten by a payment.
        prefs.set_int("levelButto", 9);
        open_offer();
        offer().a = 3;
        call("buy");
        EXPECT_EQ(prefs.get_int("currency"), c.after);
        EXPECT_EQ(prefs.get_int("levelButto"), c.paid ? 3 : 9);
        EXPECT_EQ(shown(), c.paid ? "card" : "lock");
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(LevelUnlock, UnlockMakesOneAttemptPerEntry) {
    prefs.set_int("currency", 1200);
    open_offer(5);
    call("unlock"); // 700, 200, then three refusals
    EXPECT_EQ(prefs.get_int("currency"), 200);
    // Counted from 0, attempts 0 and 1 are the ones that pay, so the last value stored is 1.
    EXPECT_EQ(prefs.get_int("levelButto"), 1);
    EXPECT_EQ(offer().a, 5);
    EXPECT_EQ(shown(), "lock");

    prefs.set_int("currency", 500);
    call("buy"); // stores what unlock left in a
    EXPECT_EQ(prefs.get_int("levelButto"), 5);
    EXPECT_EQ(shown(), "card");
    call("buy"); // nothing stops a repeated payment but the wallet
    EXPECT_EQ(shown(), "lock");
}

TEST_F(LevelUnlock, UnlockWithoutEntriesOnlyResetsTheCounter) {
    prefs.set_int("currency", 5000);
    open_offer(0);
    offer().a = 4;
    // Taken after the wallet is seeded, so only writes made by unlock itself could change the
    // count.
    const int writes = prefs.writes();
    call("unlock");
    EXPECT_EQ(offer().a, 0);
    EXPECT_EQ(prefs.writes(), writes);
    EXPECT_EQ(shown(), "card+lock");
}

TEST_F(LevelUnlock, ARefusedWriteKeepsTheCoinsAndStopsTheAttempts) {
    for (const int fail : {1, 2, 0}) { // the coins, "levelButto", the commit
        SCOPED_TRACE(fail);
        prefs.clear();
        prefs.set_int("currency", 1200);
        lines.clear();
        open_offer(5);
        // Armed after the setup, so that the failing write is one of unlock's own. For 0 the
        // writes succeed and the commit is refused instead.
        prefs.fail_write(fail);
        prefs.set_fail_commits(fail == 0);
        call("unlock");
        prefs.set_fail_commits(false);
        // With fail at 2 the coins are written before the refusal, so 1200 here means that the
        // earlier write was undone as well.
        EXPECT_EQ(prefs.get_int("currency"), 1200);
        EXPECT_EQ(prefs.get_int("levelButto"), 0);
        EXPECT_EQ(shown(), "card+lock"); // as the scene had them
        EXPECT_EQ(offer().a, 0);         // the first attempt stopped the rest
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find("levelunlock.unlock"), std::string::npos) << errors()[0];
    }
}

} // namespace
