// The fourteen position gates and the place they move.
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "race/position_gates.hpp"

#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// One up gate and one down gate, given as the component type strings that go into the scene JSON,
// so the spelling has to match the registered types letter for letter.
struct Pair {
    std::string up, down;
    // True when the pair's gates write the place into a Label. For the others the tests expect the
    // label to keep its starting text.
    bool labelled;
};

// Order matters: tests use pairs[0] as their labelled example, and ThePlaceHasNoBounds names its
// gates by position in this list, so "Down3" belongs to the third entry.
const std::vector<Pair> pairs = {
    {"CarPositionUp", "CarPositionDown", true},   {"Incpossec", "decrisepossec", true},
    {"incriseposthi", "dicposthi", false},        {"incposfor", "dicposfor", false},
    {"Incriseposfive", "decriseposfive", false},  {"incrisepossix", "decrisepossix", false},
    {"incriseposeight", "decriseposeight", false}};

// A test opens a scene with level(), fires gates with leave(), then reads the place from the car's
// KartLap, the text from the "Position" label and the log from `lines`. A gate counts as armed
// while its object is active.
class Gates : public EngineFixture {
  protected:
    Gates() {
        register_ui_components(registry);
        register_game_components(registry);
        make_engine();
    }

    // Pair n's gates are objects "Up<n>" (id 10n) and "Down<n>" (id 10n+1), both holding the
    // pair's own two objects and, when labelled, the read-out (id 2) and the `extra` fields.
    static std::string pair_objects(int n, const Pair& p, bool up_armed,
                                    const std::string& extra = "") {
        // For n = 1 the up gate has id 10 and the down gate id 11. Both gates get the same
        // references, Incri to 10 and decri to 11, because whichever fires has to switch both
        // objects.
        const std::string up = std::to_string(10 * n), down = std::to_string(10 * n + 1);
        std::string fields = R"("Incri": {"ref": )" + up + R"(}, "decri": {"ref": )" + down + "}";
        // `extra` is added inside the labelled branch, so passing it for an unlabelled pair
        // changes nothing.
        if (p.labelled) fields += R"(, "Text": {"ref": 2})" + extra;
        const auto gate = [&](const std::string& id, const std::string& name,
                              const std::string& type, bool active) {
            return R"({"id": )" + id + R"(, "name": ")" + name + R"(", "active": )" +
                   (active ? "true" : "false") + R"(, "components": [{"type": ")" + type +
                   R"(", )" + fields + "}]}";
        };
        // The down gate gets the opposite of up_armed, so a pair starts with exactly one gate
        // armed.
        return gate(up, "Up" + std::to_string(n), p.up, up_armed) + ",\n" +
               gate(down, "Down" + std::to_string(n), p.down, !up_armed);
    }
    // `gates` is pasted into the objects array as it stands, so it must be comma-separated JSON
    // objects with no trailing comma. The label starts as "untouched" to tell a gate that never
    // wrote from one that wrote the same text twice.
    void level(const std::string& gates,
               const std::string& car =
                   R"j({"name": "Car(Clone)", "components": [{"type": "KartLap"}]})j") {
        open(0, R"({"objects": [)" + car + R"(,
          {"id": 2, "name": "Position", "components": [{"type": "Label", "text": "untouched"}]},
          )" + gates +
                    "]}");
        // The first frame runs the start steps, which bring the place to 1, and the first
        // frame_tick of the armed gates.
        frames(1);
    }

    // find_any also returns inactive objects, which is needed because a disarmed gate is one. The
    // result is dereferenced unchecked, so the name must exist in the scene.
    GameObject& object(const std::string& name) { return *engine_->scene().find_any(name); }
    Component& gate(const std::string& name) {
        GameObject& o = object(name);
        // Takes the first component, so an object passed here must carry its gate first and must
        // not have an empty component list.
        return *o.components().front();
    }
    PositionGate& gate_of(const std::string& name) {
        // A cast to a reference throws std::bad_cast on a component that is no PositionGate, so a
        // wrong name fails the test instead of yielding null.
        return dynamic_cast<PositionGate&>(gate(name));
    }
    void leave(const std::string& name, const std::string& tag = "CarPos") {
        // Injecting merely queues the contact; the frame that follows delivers it and lets the
        // newly armed gate tick.
        engine_->inject_contact(gate(name), ContactEvent::Kind::leave, tag);
        frames(1);
    }
    int place() {
        return engine_->scene().find_any("Car(Clone)")->get_component<KartLap>()->posIndex;
    }
    std::string readout() { return object("Position").get_component<Label>()->text; }
    bool armed(const std::string& name) { return object(name).active_self(); }
    std::vector<std::string> plain_lines() const {
        std::vector<std::string> out;
        // `lines` holds errors and ordinary log output together. rfind with position 0 looks at
        // the start of the string alone, which makes it a prefix test.
        for (const auto& l : lines)
            if (l.rfind("error: ", 0) != 0) out.push_back(l);
        return out;
    }
};

TEST_F(Gates, EachPairCountsAFallBackAndARegainedPlaceInTurn) {
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.up);
        // The log outlives a scene, so without this the second pair would also see the first
        // pair's "In" and "De".
        lines.clear();
        level(pair_objects(1, p, true));
        EXPECT_EQ(place(), 1);
        EXPECT_EQ(readout(), p.labelled ? "1 / 5" : "untouched");
        EXPECT_EQ(gate_of("Up1").kind(), PositionGate::Kind::up);
        EXPECT_EQ(gate_of("Down1").kind(), PositionGate::Kind::down);

        leave("Up1");
        EXPECT_EQ(place(), 2);
        EXPECT_FALSE(armed("Up1"));
        EXPECT_TRUE(armed("Down1"));
        EXPECT_EQ(readout(), p.labelled ? "2 / 5" : "untouched"); // the down gate writes it now

        leave("Down1");
        EXPECT_EQ(place(), 1);
        EXPECT_TRUE(armed("Up1"));
        EXPECT_FALSE(armed("Down1"));
        EXPECT_EQ(readout(), p.labelled ? "1 / 5" : "untouched");
        EXPECT_THAT(plain_lines(), ::testing::ElementsAre("In", "De"));
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

TEST_F(Gates, OnlyTheCarsPositionColliderLeavingAnArmedGateCounts) {
    level(pair_objects(1, pairs[0], true));
    leave("Up1", "Untagged"); // the engine's default tag, as on the car's body
    leave("Up1", "Opponent");
    engine_->inject_contact(gate("Up1"), ContactEvent::Kind::enter, "CarPos");
    frames(1);
    EXPECT_EQ(place(), 1);
    EXPECT_TRUE(armed("Up1"));

    leave("Up1");
    leave("Up1"); // disarmed now: nothing reaches it
    // Down1 is armed by now, so it is the tag that stops this one and the place stays at 2.
    leave("Down1", "Opponent");
    EXPECT_EQ(place(), 2);
    EXPECT_THAT(plain_lines(), ::testing::ElementsAre("In"));
}

TEST_F(Gates, ThePlaceHasNoBounds) {
    std::string all;
    for (std::size_t n = 0; n < pairs.size(); ++n)
        all += (n ? ",\n" : "") + pair_objects(static_cast<int>(n + 1), pairs[n], false);
    level(all);
    // Two falls from 1 give 0, then -1. Pairs 3 and 5 have no label, so the text checked below
    // comes from the labelled down gates of pairs 1 and 2, which are still armed.
    leave("Down3");
    leave("Down5");
    EXPECT_EQ(place(), -1);
    EXPECT_EQ(readout(), "-1 / 5");

    all.clear();
    for (std::size_t n = 0; n < pairs.size(); ++n)
        all += (n ? ",\n" : "") +
               pair_objects(static_cast<int>(n + 1), pairs[n], true, R"(, "str": " of 9")");
    level(all);
    // Opening the level again starts the place at 1, and six up gates bring it to 7. Up1 and Up2
    // hand over to their down gates, which carry the same `str` and so write "7 of 9".
    for (const char* up : {"Up1", "Up2", "Up3", "Up4", "Up5", "Up6"})
        leave(up);
    EXPECT_EQ(place(), 7);
    EXPECT_EQ(readout(), "7 of 9");
}

TEST_F(Gates, WithoutThePlacedCarEveryFrameReportsAndTheLastCarIsKept) {
    level(pair_objects(1, pairs[0], true));
    GameObject& car = *engine_->scene().find("Car(Clone)");
    KartLap* lap = car.get_component<KartLap>();
    car.set_active(false);
    // The label still reads 1, so a gate that went on using the kept car would show itself by
    // writing 4.
    lap->posIndex = 4;
    lines.clear();
    frames(3);
    // Three frames give three errors, all from Up1, since the disarmed Down1 does not tick. The
    // tick stops at the failed lookup, before the label and before the reference is replaced.
    EXPECT_THAT(errors(), ::testing::ElementsAre(
                              "error: CarPositionUp.frame_tick on \"Up1\": no object named "
                              "\"Car(Clone)\"",
                              ::testing::_, ::testing::_));
    EXPECT_EQ(readout(), "1 / 5");
    EXPECT_EQ(gate_of("Up1").carPosition.try_get(), lap);
}

TEST_F(Gates, ACarWithoutKartLapEmptiesTheReferenceAndFiringFailsMidway) {
    const std::string bare = R"j({"name": "Car(Clone)"})j";
    level(pair_objects(1, pairs[0], true), bare);
    EXPECT_FALSE(gate_of("Up1").carPosition.is_set());
    EXPECT_THAT(errors(), ::testing::ElementsAre("error: CarPositionUp.frame_tick on \"Up1\": "
                                                 "reference is not set"));
    EXPECT_EQ(readout(), "untouched");

    lines.clear();
    leave("Up1"); // fails at the count, before switching
    EXPECT_TRUE(armed("Up1"));
    EXPECT_FALSE(armed("Down1"));
    // Contains rather than ElementsAre, because Up1 stays armed and its frame_tick can report in
    // the same frame.
    EXPECT_THAT(errors(), ::testing::Contains("error: CarPositionUp.on_trigger_leave on \"Up1\": "
                                              "reference is not set"));

    level(pair_objects(1, pairs[0], false), bare);
    leave("Down1"); // switches first, then fails at the count
    EXPECT_TRUE(armed("Up1"));
    EXPECT_FALSE(armed("Down1"));
}

TEST_F(Gates, AMissingPartnerStopsTheGateAtThatStep) {
    struct Case {
        bool up;            // which gate fires (the other object carries no gate)
        std::string fields; // the one partner it has
        int place;
        bool up_armed, down_armed; // afterwards
    };
    // An up gate counts first; a down gate switches first and counts last.
    const std::vector<Case> cases = {
        {true, R"("decri": {"ref": 11})", 2, true, false},
        {true, R"("Incri": {"ref": 10})", 2, false, false},
        {false, R"("decri": {"ref": 11})", 1, false, true},
        {false, R"("Incri": {"ref": 10})", 1, true, true},
    };
    // Up, with Incri missing: the place reaches 2, then switching itself off fails and both gates
    // stay as they were. With decri missing, it is already off when arming the partner fails, so
    // neither is armed. Down, with Incri missing: nothing changes. With decri missing, the up gate
    // is armed but the down gate never goes off, and the count is not reached, leaving 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.up ? "up " : "down ") + c.fields);
        const std::string gate = R"({"type": ")" +
                                 std::string(c.up ? "incriseposthi" : "dicposthi") + R"(", )" +
                                 c.fields + "}";
        // Ids 10 and 11 match the references in the cases. The gate that does not fire is a bare
        // object, so gate() and leave() must not be called on it.
        level(R"({"id": 10, "name": "UpGate", "active": )" + std::string(c.up ? "true" : "false") +
              R"(, "components": [)" + (c.up ? gate : "") + R"(]},
              {"id": 11, "name": "DownGate", "active": )" +
              (c.up ? "false" : "true") + R"(, "components": [)" + (c.up ? "" : gate) + "]}");
        lines.clear();
        leave(c.up ? "UpGate" : "DownGate");
        EXPECT_EQ(place(), c.place);
        EXPECT_EQ(armed("UpGate"), c.up_armed);
        EXPECT_EQ(armed("DownGate"), c.down_armed);
        // A single error shows that the first missing reference ends the handler, with no later
        // step attempted.
        EXPECT_EQ(errors().size(), 1u);
    }
}

} // namespace
