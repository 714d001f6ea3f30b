/*
 * Drives the rotatecar showroom through its browse and buy operations and checks what the player
 * sees against what the store holds. The fixture writes car templates, open_showroom lists them in
 * a catalogue scene, and call runs an operation plus one frame. Most checks compare the single
 * line built by screen(), which joins labels, buttons, the car on the turntable, the stored
 * "pointer" and the showroom's own vehiclePointer field. The remaining tests cover refused writes,
 * bad stored indexes, an empty catalogue and the turning itself.
 */
#include "driving/car_user_control.hpp"
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "progression/rotatecar.hpp"

#include "support/engine_fixture.hpp"
#include "support/recording_car.hpp"

#include <optional>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// A showroom over a catalogue of car templates named after their car entries.
class Showroom : public EngineFixture {
  protected:
    Showroom() {
        register_ui_components(registry);
        register_game_components(registry);
        registry.add<RecordingCar>("RecordingCar");
        make_engine(4);
        car("hatch", "Hatch", 0);
        car("coupe", "Coupe", 250);
        car("racer", "Racer", 300);
    }

    // The file name is what a catalogue entry refers to, while carName is what the showroom
    // displays and records as owned. Two files may therefore carry the same car name, as
    // OwnershipGoesByName needs.
    void car(const std::string& file, const std::string& name, int price) {
        write("templates/" + file + ".json",
              R"({"name": "Car", "tag": "Player", "components": [{"type": "RecordingCar"},
                {"type": "CarUserControl", "carName": ")" +
                  name + R"(", "carPrice": )" + std::to_string(price) + "}]}");
    }

    // Opens the showroom and runs its first frame.
    void open_showroom(const std::string& cars = R"("hatch", "coupe", "racer")") {
        std::string list;
        std::string rest = cars;
        // Each pass cuts one quoted name off the front, quotes included, so it can be pasted in as
        // a JSON string: "hatch" becomes {"template": "hatch"}. The quotes must come in pairs. An
        // empty argument skips the loop and gives an empty catalogue.
        for (std::size_t at = 0; (at = rest.find('"')) != std::string::npos;) {
            const std::size_t end = rest.find('"', at + 1);
            list += (list.empty() ? "" : ", ") + std::string(R"({"template": )") +
                    rest.substr(at, end - at + 1) + "}";
            rest = rest.substr(end + 1);
        }
        open(3, R"({"objects": [
          {"id": 1, "name": "Catalogue", "components": [{"type": "Vechicallist", "vechial": [)" +
                    list + R"(]}]},
          {"id": 2, "name": "Turntable"},
          {"id": 3, "name": "Buy"},
          {"id": 4, "name": "Select"},
          {"id": 5, "name": "Wallet", "components": [{"type": "Label", "text": "scene"}]},
          {"id": 6, "name": "Info", "components": [{"type": "Label", "text": "scene"}]},
          {"name": "Showroom", "components": [{"type": "rotatecar", "toRotate": {"ref": 2},
            "buyButton": {"ref": 3}, "startButton": {"ref": 4}, "listofvechile": {"ref": 1},
            "currency": {"ref": 5}, "carInfo": {"ref": 6}}]}]})");
        // The showroom fills its labels and turntable by the end of this frame; before it the
        // labels still read "scene".
        frames(1);
    }

    rotatecar& room() { return *engine_->scene().find("Showroom")->get_component<rotatecar>(); }
    // The extra frame lets a car swap settle before the screen is read.
    void call(const char* op) {
        engine_->call(room(), *room().class_info().op(op), 0);
        frames(1);
    }
    std::string text(const char* name) {
        return engine_->scene().find_any(name)->get_component<Label>()->text;
    }
    bool active(const char* name) { return engine_->scene().find_any(name)->active_self(); }

    // The car on the turntable: its name, and that it is the only one.
    std::string shown() {
        const GameObject* table = engine_->scene().find("Turntable");
        int cars = 0;
        std::string name;
        for (const GameObject* child : table->transform().children()) {
            // A replaced car can still be listed as a child after it was marked destroyed, and
            // counting it would report two cars.
            if (child->destroyed()) continue;
            ++cars;
            name = child->get_component<CarUserControl>()->carName;
        }
        // Anything but one car yields a text such as "0 cars", which matches no expected name and
        // makes the failure readable.
        return cars == 1 ? name : std::to_string(cars) + " cars";
    }

    // What the screen and the store say, in one line, for tables of cases.
    std::string screen() {
        return text("Info") + " | " + text("Wallet") + " | buy " + (active("Buy") ? "on" : "off") +
               ", start " + (active("Select") ? "on" : "off") + " | shown " + shown() +
               " | pointer " + std::to_string(prefs.get_int("pointer")) + ", field " +
               std::to_string(room().vehiclePointer);
    }

    // The error lines but the one each car copy reports: the showroom has no pedal buttons.
    std::vector<std::string> showroom_errors() {
        std::vector<std::string> out;
        for (const std::string& line : errors())
            if (line.find("CarUserControl.start") == std::string::npos) out.push_back(line);
        return out;
    }
};

TEST_F(Showroom, AFreshInstallShowsTheFirstCarForSale) {
    open_showroom();
    // A price of 0 does not make the car owned: it is still for sale and has to be bought.
    EXPECT_EQ(screen(), "Hatch $ 0 | $0 | buy on, start off | shown Hatch | pointer 0, field 0");
    EXPECT_EQ(prefs.writes(), 0); // showing is not choosing
    const GameObject* car = engine_->scene().find_with_tag("Player");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->transform().position(), glm::vec3(0.0f));
    EXPECT_TRUE(showroom_errors().empty());
    // A single line also shows that only one car copy was started.
    EXPECT_EQ(errors().size(), 1u); // the car copy's missing pedal buttons
}

TEST_F(Showroom, BrowsingStoresEveryStepAndStopsAtTheEnds) {
    open_showroom();
    call("Leftbutton"); // at the first car
    EXPECT_EQ(prefs.writes(), 0);
    call("rightbutton");
    EXPECT_EQ(screen(), "Coupe $ 250 | $0 | buy on, start off | shown Coupe | pointer 1, field 1");
    call("rightbutton");
    call("rightbutton"); // at the last car
    EXPECT_EQ(screen(), "Racer $ 300 | $0 | buy on, start off | shown Racer | pointer 2, field 2");
    // Four presses so far, but only the two that moved to another car wrote the pointer; those at
    // either end wrote nothing.
    EXPECT_EQ(prefs.writes(), 2);
    call("Leftbutton");
    EXPECT_EQ(screen(), "Coupe $ 250 | $0 | buy on, start off | shown Coupe | pointer 1, field 1");
    EXPECT_TRUE(showroom_errors().empty());
}

TEST_F(Showroom, ACatalogueOfOneCarCannotBeBrowsed) {
    open_showroom(R"("coupe")");
    call("rightbutton");
    call("Leftbutton");
    EXPECT_EQ(prefs.writes(), 0);
    EXPECT_EQ(shown(), "Coupe");
}

TEST_F(Showroom, BuyingTakesThePriceWhenTheWalletCoversIt) {
    struct Case {
        const char* name;
        int pointer;
        std::optional<int> coins;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"no coins: nothing happens", 1, std::nullopt,
         "Coupe $ 250 | $0 | buy on, start off | shown Coupe | pointer 1, field 1"},
        {"one coin short", 1, 249,
         "Coupe $ 250 | $249 | buy on, start off | shown Coupe | pointer 1, field 1"},
        {"the exact price", 1, 250,
         "Owned | $0 | buy off, start on | shown Coupe | pointer 1, field 1"},
        {"a free car from an empty wallet", 0, std::nullopt,
         "Owned | $0 | buy off, start on | shown Hatch | pointer 0, field 0"},
        {"change is kept", 2, 1000,
         "Owned | $700 | buy off, start on | shown Racer | pointer 2, field 2"},
    };
    // The wallet must be at least the price: 249 against 250 is refused, 250 leaves 0, and 1000
    // less 300 leaves 700. An unset wallet counts as 0, which still covers the free Hatch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.clear();
        prefs.set_int("pointer", c.pointer);
        if (c.coins) prefs.set_int("currency", *c.coins);
        open_showroom();
        call("BuyButton");
        EXPECT_EQ(screen(), c.after);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the text begins with "Owned".
        const bool bought = c.after.rfind("Owned", 0) == 0;
        const std::string name = shown();
        // Ownership is stored as an entry whose key and value are both the car's name; without a
        // purchase it reads as empty text.
        EXPECT_EQ(prefs.get_string(name), bought ? name : "");
    }
    EXPECT_TRUE(showroom_errors().empty());
}

TEST_F(Showroom, AnOwnedCarShowsOwnedAgainAfterBrowsingAway) {
    prefs.set_int("currency", 250);
    open_showroom();
    call("rightbutton");
    call("BuyButton");
    call("rightbutton");
    EXPECT_EQ(screen(), "Racer $ 300 | $0 | buy on, start off | shown Racer | pointer 2, field 2");
    call("Leftbutton");
    // The wallet is empty by now, so "Owned" can only come from the stored entry and not from the
    // price being covered.
    EXPECT_EQ(screen(), "Owned | $0 | buy off, start on | shown Coupe | pointer 1, field 1");
}

TEST_F(Showroom, OwnershipGoesByName) {
    car("blank", "", 900);
    car("coupe2", "Coupe", 100);
    prefs.set_int("currency", 100);
    open_showroom(R"("blank", "coupe", "coupe2")");
    // An empty name reads as owned: the absent entry reads as the empty text.
    EXPECT_EQ(screen(), "Owned | $100 | buy off, start on | shown  | pointer 0, field 0");
    call("rightbutton");
    call("rightbutton");
    call("BuyButton"); // the second "Coupe", at 100
    call("Leftbutton");
    // The Coupe listed at 250 was never paid for, yet it shows as owned, because the purchase at
    // 100 stored the name both cars share.
    EXPECT_EQ(screen(), "Owned | $0 | buy off, start on | shown Coupe | pointer 1, field 1");
}

TEST_F(Showroom, BrowsingGoesByTheFieldWhileTheLabelsAndPurchasesGoByTheStore) {
    prefs.set_int("currency", 1000);
    open_showroom();
    prefs.set_int("pointer", 2); // changed behind the showroom's back
    // The turntable still holds Hatch, but the purchase follows the stored index 2, so Racer is
    // bought and 1000 less 300 leaves 700.
    call("BuyButton");
    EXPECT_EQ(prefs.get_string("Racer"), "Racer");
    EXPECT_EQ(prefs.get_int("currency"), 700);
    EXPECT_EQ(text("Info"), "Owned");
    // Moving right gives 0 + 1 = 1 and writes it to the store, which brings the field and the
    // stored pointer together again. Counting from the stored 2 would have stopped at the last
    // car.
    call("rightbutton"); // from the field's 0
    EXPECT_EQ(screen(),
              "Coupe $ 250 | $700 | buy on, start off | shown Coupe | pointer 1, field 1");
}

TEST_F(Showroom, ARefusedWriteDuringAPurchaseKeepsTheCoinsAndTheScreen) {
    struct Case {
        const char* name;
        int fail_write; // which write of the purchase fails (0: the commit)
    };
    const std::vector<Case> cases = {
        {"the coins", 1}, {"the ownership entry", 2}, {"the commit", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.clear();
        prefs.set_int("currency", 400);
        prefs.set_int("pointer", 1);
        open_showroom();
        // Drops the pedal error of the car copy made on opening, so the single error expected
        // below must come from the purchase.
        lines.clear();
        prefs.fail_write(c.fail_write);
        prefs.set_fail_commits(c.fail_write == 0);
        call("BuyButton");
        prefs.set_fail_commits(false);
        // A completed purchase would leave 400 less 250, or 150 coins. When the ownership entry
        // fails the coins have already been written, so 400 shows that this write was taken back.
        EXPECT_EQ(screen(),
                  "Coupe $ 250 | $400 | buy on, start off | shown Coupe | pointer 1, field 1");
        EXPECT_EQ(prefs.get_string("Coupe"), "");
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find("rotatecar.BuyButton"), std::string::npos) << errors()[0];
    }
}

TEST_F(Showroom, ARefusedSelectionLeavesTheShownCar) {
    open_showroom();
    lines.clear();
    // The first write of a browse step is the pointer. When it is refused, the field and the car
    // on the turntable have to stay at Hatch too.
    prefs.fail_write(1);
    call("rightbutton");
    EXPECT_EQ(screen(), "Hatch $ 0 | $0 | buy on, start off | shown Hatch | pointer 0, field 0");
    // One line for the refusal and no more: a newly made car copy would have added its own pedal
    // error.
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(Showroom, AStoredCarOutsideTheCatalogueIsReportedAndTheFirstCarChosen) {
    // The values are one past the last index, far past it, and below zero.
    for (const int pointer : {3, 70, -1}) {
        SCOPED_TRACE(pointer);
        prefs.clear();
        prefs.set_int("pointer", pointer);
        lines.clear();
        open_showroom();
        // The pointer in this line is read from the store, so the bad index has been replaced
        // there and not only in the field.
        EXPECT_EQ(screen(),
                  "Hatch $ 0 | $0 | buy on, start off | shown Hatch | pointer 0, field 0");
        ASSERT_EQ(showroom_errors().size(), 1u);
        EXPECT_EQ(showroom_errors()[0],
                  "error: rotatecar.awake on \"Showroom\": car index " + std::to_string(pointer) +
                      " is outside the catalogue of 3 cars; the first car is chosen");
    }
}

TEST_F(Showroom, AnEmptyCatalogueIsAConfigurationError) {
    open_showroom("");
    // Both labels keep the text written in the scene, because setup stops before filling them.
    EXPECT_EQ(text("Info"), "scene");
    EXPECT_EQ(text("Wallet"), "scene");
    // The unfiltered list is used here: with no car on the turntable there is no pedal error to
    // leave out.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("outside the catalogue of 0 cars"), std::string::npos);
    call("rightbutton"); // nothing to browse, and nothing reported
    call("Leftbutton");
    EXPECT_EQ(errors().size(), 1u);
    // Unlike browsing, buying needs a current car, so it reports an error of its own and still
    // writes nothing.
    call("BuyButton");
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(prefs.writes(), 0);
}

TEST_F(Showroom, TheTurntableTurnsTheCarByGameTime) {
    open_showroom();
    // The reference stays valid because this test never browses, so the car is not replaced.
    const Transform& car = engine_->scene().find_with_tag("Player")->transform();
    frames(60); // one second: 50 physics ticks
    // 15 degrees over 50 ticks is 0.3 degrees a tick, so the tolerance of 0.05 would catch even
    // one tick too many or too few.
    EXPECT_NEAR(car.euler_angles().y, 15.0f, 0.05f);
    EXPECT_NEAR(glm::length(car.position()), 0.0f, 1e-4f); // on the axis
    engine_->set_time_scale(0.0f);
    frames(60);
    // With the time scale at 0 another 60 frames add no rotation, so the angle follows game time
    // and not the number of frames.
    EXPECT_NEAR(car.euler_angles().y, 15.0f, 0.05f);
}

} // namespace
