/*
 * Follows a coin purchase from the pack button through the store's dialog to the wallet and the
 * log. Each test opens a shop scene whose buttons are bound to Littlecoinper, presses Buy or
 * Cancel on a test store, and steps a frame so that the result is delivered. A purchase stays
 * pending in the store until a button has delivered it without an error, and that rule carries the
 * tests about failed writes, unloaded scenes and repeat buying. Other tests call Littlecoinper
 * directly to check amounts and messages.
 */
#include "game/register_components.hpp"
#include "monetisation/littlecoinper.hpp"
#include "platform/purchasing/purchase_button.hpp"
#include "platform/purchasing/test_store.hpp"
#include "platform/ui/register_components.hpp"
#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

#include <limits>

using namespace tarmac;
using namespace tarmac::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::vector<Product> catalogue() {
    return {{"coins_250", "250 Coins", "$0.99", Product::Type::consumable},
            {"coins_1000", "1000 Coins", "$2.99", Product::Type::consumable}};
}

class CoinPurchases : public EngineFixture {
  protected:
    // An empty optional means a store without any product list, which ClosedStore relies on. The
    // engine comes first because the store is built from its services.
    explicit CoinPurchases(std::optional<std::vector<Product>> products = catalogue()) {
        register_ui_components(registry);
        register_purchasing_components(registry);
        register_game_components(registry);
        make_engine();
        store = std::make_unique<TestStore>(std::move(products), engine_->services());
        engine_->set_purchase_service(store.get());
    }
    // Takes the store away from the engine before the member that owns it is destroyed.
    ~CoinPurchases() override { engine_->set_purchase_service(nullptr); }

    // The coin shop: Littlecoinper on "Shop" and one pack button per (name, product, coins).
    void open_shop(const std::vector<std::tuple<std::string, std::string, int>>& packs = {
                       {"Pack", "coins_250", 250}}) {
        // The pack buttons refer to these ids: 1 receives both bindings, 2 and 3 are the labels
        // for title and price.
        std::string objects =
            R"({"id": 1, "name": "Shop", "components": [{"type": "Littlecoinper"}]},
                                 {"id": 2, "name": "Title", "components": [{"type": "Label"}]},
                                 {"id": 3, "name": "Price", "components": [{"type": "Label"}]})";
        // Only the first pack is given the labels, so with several packs the shared texts still
        // belong to one product.
        bool first = true;
        for (const auto& [name, product, coins] : packs) {
            // The coin amount travels as the argument of the completion binding, not from the
            // catalogue, so the pack tuple decides what is credited. The failure binding lists no
            // arguments; its handler takes the service's event with the product and the reason.
            objects += R"(, {"name": ")" + name + R"(", "components": [{"type": "UiRect"},
                {"type": "Button"}, {"type": "PurchaseButton", "productId": ")" +
                       product + "\"" +
                       (first ? R"(, "titleText": {"ref": 2}, "priceText": {"ref": 3})" : "") +
                       R"(, "onPurchaseComplete": [{"target": 1,
                        "operation": "Littlecoinper.OnPurchasecomplete", "args": [)" +
                       std::to_string(coins) + R"(]}],
                    "onPurchaseFailed": [{"target": 1, "operation": "Littlecoinper.Onpurchasefailure"}]}]})";
            first = false;
        }
        open(0, R"({"objects": [)" + objects + "]}");
        // One frame lets the components start, so the labels are filled and the buttons can be
        // clicked when this returns.
        frames(1);
    }
    Littlecoinper& shop() { return *engine_->scene().find("Shop")->get_component<Littlecoinper>(); }
    void click(const char* name) { engine_->scene().find(name)->get_component<Button>()->click(); }
    // The lookup is unchecked: the object must exist and carry a Label.
    std::string text(const char* name) {
        return engine_->scene().find(name)->get_component<Label>()->text;
    }

    std::unique_ptr<TestStore> store;
};

TEST_F(CoinPurchases, ACompletionAddsItsAmountAndSaysSo) {
    open_shop();
    struct Case {
        std::optional<std::int32_t> before;
        std::vector<int> credits;
        std::int32_t after;
    };
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const std::vector<Case> cases = {
        {{}, {250}, 250},        // no wallet yet: it becomes the pack
        {40, {250, 250}, 540},   // two completions add 2N
        {40, {0}, 40},           // nothing added, still said
        {most - 5, {250}, most}, // past the 32-bit limit it stops there
    };
    // The handler is called directly and checked without a frame between. The row that starts at
    // 40 adds 250 twice and must end at 540, with one message per call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        prefs.clear();
        lines.clear();
        if (c.before) prefs.set_int("currency", *c.before);
        std::vector<std::string> said;
        for (int n : c.credits) {
            shop().OnPurchasecomplete(n);
            // The message names the amount of the pack, even where the balance stopped at the
            // limit and rose by only 5.
            said.push_back("You received " + std::to_string(n) + " Credits!");
        }
        EXPECT_EQ(prefs.get_int("currency"), c.after);
        EXPECT_EQ(lines, said);
    }
}

TEST_F(CoinPurchases, AFailureIsLoggedWithTheReasonByNameAndChangesNothing) {
    open_shop();
    prefs.set_int("currency", 70);
    const int writes = prefs.writes();
    const std::vector<std::string> names = {"PurchasingUnavailable",
                                            "ExistingPurchasePending",
                                            "ProductUnavailable",
                                            "SignatureInvalid",
                                            "UserCancelled",
                                            "PaymentDeclined",
                                            "DuplicateTransaction",
                                            "Unknown",
                                            "8"};
    // The position in `names` is the reason's number, so the order of the list is part of the
    // check. The last, 8, has no name and must be logged as its number.
    for (int reason = 0; reason < static_cast<int>(names.size()); ++reason)
        shop().Onpurchasefailure(ServiceEvent{"coins_250", reason});
    std::vector<std::string> want;
    for (const std::string& n : names)
        want.push_back("Purchase of product coins_250 failed due to " + n);
    EXPECT_EQ(lines, want);
    EXPECT_EQ(prefs.writes(), writes);
    EXPECT_EQ(prefs.get_int("currency"), 70);
}

TEST_F(CoinPurchases, BuyingInTheDialogCreditsThePackOnceAndItCanBeBoughtAgain) {
    open_shop();
    EXPECT_EQ(text("Title"), "250 Coins");
    EXPECT_EQ(text("Price"), "$0.99");
    // The second round shows that the first purchase was consumed: were it still pending, the
    // click would be refused and no dialog would open. The balance goes from 250 to 500.
    for (int round = 1; round <= 2; ++round) {
        click("Pack");
        ASSERT_NE(store->dialog_product(), nullptr);
        EXPECT_EQ(store->dialog_product()->id, "coins_250");
        EXPECT_TRUE(store->modal());
        frames(30);
        EXPECT_THAT(lines, IsEmpty()); // nothing happens while the player looks
        store->press(PurchaseServiceControls::Button::buy);
        // The dialog closes as soon as Buy is pressed, but the credit only arrives with the next
        // frame.
        EXPECT_FALSE(store->modal());
        frames(1);
        EXPECT_THAT(lines, ElementsAre("You received 250 Credits!"));
        EXPECT_EQ(prefs.get_int("currency"), 250 * round);
        EXPECT_EQ(store->pending("coins_250"), 0);
        lines.clear();
    }
}

TEST_F(CoinPurchases, CancelAndRefusalsReachTheFailureBindingWithTheirReason) {
    open_shop({{"Pack", "coins_250", 250}, {"Big", "coins_1000", 1000}, {"Gone", "coins_9", 9}});
    click("Pack");
    click("Big"); // a dialog is up already
    click("Gone");
    // Delivers the two refusals while the first dialog is still up, so the cancel's line comes
    // last. "Gone" is refused as an unknown product even though a dialog is open, so that reason
    // wins over the pending one.
    frames(1);
    store->press(PurchaseServiceControls::Button::cancel);
    frames(1);
    EXPECT_THAT(lines,
                ElementsAre("Purchase of product coins_1000 failed due to ExistingPurchasePending",
                            "Purchase of product coins_9 failed due to ProductUnavailable",
                            "Purchase of product coins_250 failed due to UserCancelled"));
    EXPECT_EQ(prefs.get_int("currency"), 0);
}

TEST_F(CoinPurchases, APackWhoseCreditCannotBeWrittenStaysPendingAndIsCreditedOnceWritingWorks) {
    open_shop();
    // The credit throws when it can't save, and a completion that threw must not be consumed. The
    // player has paid, so the store keeps the purchase for a later start.
    prefs.set_fail_writes(true);
    click("Pack");
    store->press(PurchaseServiceControls::Button::buy);
    frames(1);
    EXPECT_THAT(lines, ElementsAre(::testing::StartsWith(
                           "error: Littlecoinper.OnPurchasecomplete on \"Shop\": cannot save")));
    EXPECT_EQ(store->pending("coins_250"), 1);
    lines.clear();
    click("Pack"); // not sold again while one waits
    frames(1);
    EXPECT_THAT(lines,
                ElementsAre("Purchase of product coins_250 failed due to ExistingPurchasePending"));
    lines.clear();
    prefs.set_fail_writes(false);
    // The next visit's buttons of the product start; the first takes the pack.
    open_shop(
        {{"Pack", "coins_250", 250}, {"PackToo", "coins_250", 250}, {"Big", "coins_1000", 1000}});
    frames(1);
    // Two buttons sell this product, yet there is one line: the first consumes the purchase and
    // leaves nothing for PackToo. "Big" sells another product and gets nothing.
    EXPECT_THAT(lines, ElementsAre("You received 250 Credits!"));
    EXPECT_EQ(prefs.get_int("currency"), 250);
    EXPECT_EQ(store->pending("coins_250"), 0);
    // A third visit finds nothing pending, so the balance must stay at 250.
    open_shop();
    frames(1);
    EXPECT_EQ(prefs.get_int("currency"), 250); // credited once
}

TEST_F(CoinPurchases, APurchaseWhoseButtonWentWithItsSceneIsKeptForTheNextButton) {
    open_shop();
    click("Pack");
    store->press(PurchaseServiceControls::Button::buy);
    // Opening another scene removes the button between the purchase and the frame that would have
    // delivered it. With nobody to take it, the purchase stays pending instead of being lost.
    open(1, R"({"objects": []})"); // before the completion is delivered
    frames(1);
    EXPECT_THAT(lines, IsEmpty());
    EXPECT_EQ(store->pending("coins_250"), 1);
    open_shop();
    // The new button collects the waiting purchase when it starts, with no click and no dialog.
    frames(1);
    EXPECT_THAT(lines, ElementsAre("You received 250 Credits!"));
}

TEST_F(CoinPurchases, AButtonThatKeepsItsPurchasesGetsThemAgainAtEveryStart) {
    // This scene is written out by hand because open_shop has no way to turn consumePurchase off.
    open(0, R"({"objects": [{"id": 1, "name": "Shop", "components": [{"type": "Littlecoinper"}]},
        {"name": "Pack", "components": [{"type": "Button"}, {"type": "PurchaseButton",
         "productId": "coins_250", "consumePurchase": false, "onPurchaseComplete": [
         {"target": 1, "operation": "Littlecoinper.OnPurchasecomplete", "args": [250]}]}]}]})");
    frames(1);
    click("Pack");
    store->press(PurchaseServiceControls::Button::buy);
    frames(1);
    // The button has had a frame to deliver the purchase, but with consumePurchase off it doesn't
    // consume it, so the count stays at 1.
    EXPECT_EQ(store->pending("coins_250"), 1);
    click("Pack");
    frames(1);
    EXPECT_EQ(store->dialog_product(), nullptr); // refused: one is still pending
}

TEST_F(CoinPurchases, APurchaseButtonNeedsAButtonOnItsObject) {
    open(0, R"({"objects": [{"name": "Pack", "components": [{"type": "PurchaseButton",
                                                              "productId": "coins_250"}]}]})");
    frames(1);
    EXPECT_THAT(errors(), ElementsAre("error: PurchaseButton.start on \"Pack\": a purchase button "
                                      "needs a Button on its object"));
}

// A store made with no product list at all, which is different from a list that lacks one product:
// there the reason is ProductUnavailable.
class ClosedStore : public CoinPurchases {
  protected:
    ClosedStore() : CoinPurchases(std::nullopt) {}
};

TEST_F(ClosedStore, EveryPurchaseFailsPurchasingUnavailable) {
    open_shop();
    click("Pack");
    frames(1);
    // The refusal comes without a dialog, so the store must not be holding the screen.
    EXPECT_FALSE(store->modal());
    EXPECT_THAT(lines,
                ElementsAre("Purchase of product coins_250 failed due to PurchasingUnavailable"));
}

} // namespace
