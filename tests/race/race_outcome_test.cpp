// The finish trigger, the finish-line reveal, obstacle contacts and the sensor that rides with
// the placed car.
#include "game/register_components.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/register_components.hpp"
#include "race/race_outcome.hpp"

#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// Writes down the tag of everything that bumps into its object.
class BumpProbe : public Component {
  public:
    // Empty because the probe takes no fields from the scene JSON.
    static void describe(Schema<BumpProbe>&) {}
    // The tag is copied into a string of its own, so the record stays valid after the contact is
    // gone.
    void on_collision_begin(const Contact& c) override { bumped.emplace_back(c.tag); }
    std::vector<std::string> bumped;
};

// Scenes built by level() put the component under test on "Under". contact() queues events for it
// and frames() delivers them, after which tests look at the panels, the log and the engine's time
// scale.
class Outcome : public EngineFixture {
  protected:
    Outcome() {
        register_ui_components(registry);
        register_game_components(registry);
        // The physics types and the probe are needed by the sensor test; the other tests inject
        // their contacts and set no physics world.
        register_physics_components(registry);
        registry.add<BumpProbe>("BumpProbe");
        make_engine();
    }

    // Panels 1 (win, hidden), 2 (lose, shown: so hiding it shows), 3 (start banner), 4 and 5
    // (the two menus, hidden), and one object "Under" carrying `component`.
    void level(const std::string& component) {
        open(0, R"({"objects": [
          {"id": 1, "name": "WinPanel", "active": false},
          {"id": 2, "name": "LosePanel"},
          {"id": 3, "name": "StartBanner"},
          {"id": 4, "name": "GameOverPanel", "active": false},
          {"id": 5, "name": "GameWinMenu", "active": false},
          {"name": "Under", "components": [)" +
                    component + "]}]}");
        frames(1);
    }
    // The default wires both panels. Tests pass a shorter list to leave a reference unset.
    void finish(const std::string& fields = R"("WinUI": {"ref": 1}, "loseui": {"ref": 2})") {
        level(R"({"type": "Winmanu", )" + fields + "}");
    }
    // Relies on the tested component being the first one on "Under".
    Component& under() { return *engine_->scene().find("Under")->components().front(); }
    void contact(ContactEvent::Kind kind, const std::string& tag) {
        // Runs no frame itself, so a test can queue several contacts and have them handled in one
        // tick.
        engine_->inject_contact(under(), kind, tag);
    }
    bool shown(const std::string& name) { return engine_->scene().find_any(name)->active_self(); }
    std::vector<std::string> plain_lines() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("error: ", 0) != 0) out.push_back(l);
        return out;
    }
};

// "CarPos" wins and each other tag tried loses. A win shows WinPanel and hides LosePanel; after a
// loss WinPanel is hidden simply because it started that way.
TEST_F(Outcome, TheFirstToEnterTheFinishDecidesAndTheWorldFreezes) {
    struct Case {
        std::string tag, line;
        bool win_shown, lose_shown;
    };
    for (const Case& c : std::vector<Case>{{"CarPos", "win", true, false},
                                           {"Opponent", "loss", false, true},
                                           {"Untagged", "loss", false, true}, // no tag set
                                           {"Player", "loss", false, true}}) {
        SCOPED_TRACE(c.tag);
        lines.clear();
        // The previous case left the scale at 0, so it is put back before the next level runs its
        // first frame.
        engine_->set_time_scale(1.0f);
        finish();
        contact(ContactEvent::Kind::enter, c.tag);
        frames(1);
        EXPECT_THAT(plain_lines(), ::testing::ElementsAre(c.line));
        EXPECT_EQ(shown("WinPanel"), c.win_shown);
        EXPECT_EQ(shown("LosePanel"), c.lose_shown);
        EXPECT_EQ(engine_->time_scale(), 0.0f);
        // Frozen: whoever arrives next is never heard.
        contact(ContactEvent::Kind::enter, c.tag == "CarPos" ? "Opponent" : "CarPos");
        // With the scale at 0 even thirty frames deliver nothing, so the log keeps its one line.
        frames(30);
        EXPECT_EQ(plain_lines().size(), 1u);
    }
}

// The freeze stops later ticks but not the rest of the current one, so a second contact queued for
// the same tick still runs its handler.
TEST_F(Outcome, EveryContactOfOneTickIsHandledTheLastDeciding) {
    finish();
    contact(ContactEvent::Kind::enter, "CarPos");
    contact(ContactEvent::Kind::enter, "Opponent");
    frames(1);
    EXPECT_THAT(plain_lines(), ::testing::ElementsAre("win", "loss"));
    EXPECT_TRUE(shown("WinPanel")); // a loss after a win leaves both shown
    EXPECT_TRUE(shown("LosePanel"));

    lines.clear();
    engine_->set_time_scale(1.0f);
    finish();
    // In this order the loss shows LosePanel and the win then hides it, so one panel remains. The
    // reverse order above ends with two because a loss does not hide WinPanel.
    contact(ContactEvent::Kind::enter, "Opponent");
    contact(ContactEvent::Kind::enter, "CarPos");
    frames(1);
    EXPECT_THAT(plain_lines(), ::testing::ElementsAre("loss", "win"));
    EXPECT_TRUE(shown("WinPanel"));
    EXPECT_FALSE(shown("LosePanel"));
}

TEST_F(Outcome, AMissingPanelStopsTheFinishBeforeTheFreeze) {
    // WinUI is left unset. "win" is logged before the panel is touched, and the failure there
    // skips both hiding LosePanel and the freeze.
    finish(R"("loseui": {"ref": 2})");
    contact(ContactEvent::Kind::enter, "CarPos");
    frames(1);
    EXPECT_THAT(plain_lines(), ::testing::ElementsAre("win"));
    EXPECT_THAT(errors(),
                ::testing::ElementsAre(
                    "error: Winmanu.on_trigger_enter on \"Under\": reference is not set"));
    EXPECT_TRUE(shown("LosePanel"));
    EXPECT_EQ(engine_->time_scale(), 1.0f);

    finish(R"("WinUI": {"ref": 1})");
    contact(ContactEvent::Kind::enter, "Opponent");
    frames(1);
    // Two, because the log was not cleared: one error from the unset WinUI above and one from the
    // unset loseui here.
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(engine_->time_scale(), 1.0f);
}

TEST_F(Outcome, TheFinishLineShowsEachTimeTheCarLeavesTheReveal) {
    level(R"({"type": "Showfinishpoint", "WinUI": {"ref": 1}, "StartUI": {"ref": 3}})");
    engine_->set_time_scale(0.5f); // slowed, so that setting 1 shows
    // Right event with the wrong tag, then right tag with the wrong event: both have to match
    // before anything happens.
    contact(ContactEvent::Kind::leave, "Opponent");
    contact(ContactEvent::Kind::enter, "CarPos");
    frames(4);
    EXPECT_TRUE(plain_lines().empty());
    EXPECT_FALSE(shown("WinPanel"));

    contact(ContactEvent::Kind::leave, "CarPos");
    frames(4);
    EXPECT_THAT(plain_lines(), ::testing::ElementsAre("Apair finish line"));
    EXPECT_TRUE(shown("WinPanel"));
    EXPECT_FALSE(shown("StartBanner"));
    EXPECT_EQ(engine_->time_scale(), 1.0f);

    // Hidden by hand so that a second reveal can be seen. The component keeps no once-only state,
    // and a second exit logs and shows the panel again.
    engine_->scene().find_any("WinPanel")->set_active(false);
    contact(ContactEvent::Kind::leave, "CarPos");
    frames(4);
    EXPECT_EQ(plain_lines().size(), 2u);
    EXPECT_TRUE(shown("WinPanel"));
}

TEST_F(Outcome, BumpsShowTheirMenuAndLetTheWorldRun) {
    level(R"({"type": "collision", "GameoverMenuUI": {"ref": 4}, "GameWinMenuUI": {"ref": 5}})");
    engine_->set_time_scale(0.5f);
    // Each bump is handled afresh, even with the menu already shown, so three bumps log three
    // lines. The first also sets the scale from 0.5 to 1.
    for (int i = 0; i < 3; ++i) {
        contact(ContactEvent::Kind::collide, "col");
        frames(4);
    }
    contact(ContactEvent::Kind::collide, "Untagged");
    contact(ContactEvent::Kind::enter, "col"); // only collisions count
    frames(4);
    EXPECT_THAT(plain_lines(),
                ::testing::ElementsAre("we hit obstacle", "we hit obstacle", "we hit obstacle"));
    EXPECT_TRUE(shown("GameOverPanel"));
    EXPECT_FALSE(shown("GameWinMenu"));
    EXPECT_EQ(engine_->time_scale(), 1.0f);

    lines.clear();
    engine_->set_time_scale(0.5f);
    // The tag "win" picks the other menu. Its log text is "Game over", which does not tell the two
    // outcomes apart by name, so the panel is checked as well.
    contact(ContactEvent::Kind::collide, "win");
    frames(4);
    EXPECT_THAT(plain_lines(), ::testing::ElementsAre("Game over"));
    EXPECT_TRUE(shown("GameWinMenu"));
    EXPECT_EQ(engine_->time_scale(), 1.0f);

    // GameoverMenuUI is left unset, the reference a "col" bump needs. The handler fails there and
    // never reaches the step that sets the scale to 1.
    level(R"({"type": "collision", "GameWinMenuUI": {"ref": 5}})");
    engine_->set_time_scale(0.5f);
    contact(ContactEvent::Kind::collide, "col");
    frames(4);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(engine_->time_scale(), 0.5f); // stopped at the menu
}

TEST_F(Outcome, TheSensorRidesWithThePlayerAndMeetsOnlyObstacles) {
    engine_->set_physics(std::make_unique<PhysicsWorld>());
    // The sensor's mask is 256, which is 1 << 8, so it admits layer 8, where the cone sits. The
    // ground and the car name no layer and are not expected to reach it. The sensor starts far off
    // at (30, 5, 30) so that its move to the car is visible.
    open(0, R"j({"objects": [
      {"id": 4, "name": "GameOverPanel", "active": false},
      {"id": 5, "name": "GameWinMenu", "active": false},
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 80], "components": [{"type": "BoxCollider"}]},
      {"name": "Car(Clone)", "tag": "Player", "position": [0, 0.5, 0],
       "components": [{"type": "RigidBody", "mass": 1000, "freezeRotation": true}, {"type": "BoxCollider", "size": [1.8, 1, 4]}]},
      {"name": "Cone", "tag": "col", "position": [0, 0.5, 8],
       "components": [{"type": "RigidBody", "mass": 4}, {"type": "BoxCollider", "size": [0.4, 1, 0.4], "layer": 8}]},
      {"name": "Sensor", "position": [30, 5, 30],
       "components": [{"type": "BoxCollider", "size": [1.7, 0.45, 4.3], "layer": 9, "mask": 256},
                      {"type": "collision", "GameoverMenuUI": {"ref": 4}, "GameWinMenuUI": {"ref": 5}},
                      {"type": "RideWithPlayer"}, {"type": "BumpProbe"}]}]})j");
    frames(1);
    GameObject& car = *engine_->scene().find("Car(Clone)");
    GameObject& sensor = *engine_->scene().find("Sensor");
    // One frame is enough for the start step to make the car the parent and zero the local offset,
    // which puts the sensor at the car's own origin.
    EXPECT_EQ(sensor.transform().parent(), &car);
    EXPECT_EQ(sensor.transform().local_position(), glm::vec3(0.0f));

    frames(5); // the physics world builds the bodies at its first step
    // The sensor's front is 2.15 ahead of the car's centre and the cone's near face is at 7.8, a
    // gap of 5.65. At 12 units a second that takes about half a second, well inside the 90 frames.
    // The sensor reaches 0.15 past the car's own front at 2.0.
    car.get_component<RigidBody>()->set_velocity({0, 0, 12});
    frames(90);
    // Never the ground it overlaps, nor the car it is part of.
    EXPECT_THAT(sensor.get_component<BumpProbe>()->bumped,
                ::testing::AllOf(::testing::Not(::testing::IsEmpty()), ::testing::Each("col")));
    EXPECT_THAT(plain_lines(), ::testing::AllOf(::testing::Not(::testing::IsEmpty()),
                                                ::testing::Each("we hit obstacle")));
    EXPECT_TRUE(engine_->scene().find_any("GameOverPanel")->active_self());
    // Compared after the drive, to show that the sensor kept up with the moving body and was not
    // just placed once.
    EXPECT_NEAR(sensor.transform().position().z, car.transform().position().z, 1e-4);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Outcome, WithoutAPlayerTheSensorStaysAndSaysSo) {
    open(0, R"({"objects": [{"name": "Sensor", "components": [{"type": "RideWithPlayer"}]}]})");
    frames(2);
    // Two frames but one error: the search for the player belongs to the start step and is not
    // repeated on later frames.
    EXPECT_THAT(errors(), ::testing::ElementsAre("error: RideWithPlayer.start on \"Sensor\": no "
                                                 "object tagged \"Player\""));
    EXPECT_EQ(engine_->scene().find("Sensor")->transform().parent(), nullptr);
}

} // namespace
