/*
 * Pins the order in which the engine runs a scene: waking, starting, ticking, loading, destroying
 * and reporting errors. Probe components write their calls to a shared journal, and the tests
 * clear it, cause one event and compare the entries. Some effects come at once, such as waking on
 * activation, while others wait for a frame or its end, such as starts, destruction and scene
 * loads. Clearing the journal at the right moment is therefore part of each such check.
 */
#include "probe.hpp"
#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using namespace tarmac::testing;
using ::testing::ElementsAre;

namespace {

class Lifecycle : public EngineFixture {
  protected:
    Lifecycle() {
        registry.add<Probe>("Probe");
        make_engine();
        // The journal is reached through a free function and not owned by the fixture, so entries
        // from an earlier test have to go.
        journal().clear();
    }
};

// Hidden is inactive from the start and so stays out of the journal until a test activates it.
const char* two_objects = R"({"objects": [
    {"id": 1, "name": "A", "components": [{"type": "Probe"}]},
    {"id": 2, "name": "B", "components": [{"type": "Probe"}],
     "children": [{"name": "Hidden", "active": false, "components": [{"type": "Probe"}]}]}
]})";

TEST_F(Lifecycle, AllAwakesOfANewSceneRunBeforeAnyStartAndStartsBeforeTicks) {
    open(0, two_objects);
    EXPECT_THAT(journal(), ElementsAre("A awake", "A enable", "B awake", "B enable"));
    journal().clear();
    // A frame of 0.02 s holds one physics tick here, so one physics entry is expected from each
    // active probe.
    frames(1, 0.02);
    EXPECT_THAT(journal(), ElementsAre("A start", "B start", "A physics", "B physics", "A frame",
                                       "B frame", "A late", "B late"));
}

TEST_F(Lifecycle, AnObjectActivatedLaterWakesThenStartsBeforeItsFirstTick) {
    Scene& scene = open(0, two_objects);
    frames(1);
    journal().clear();
    // Waking happens inside this call, without waiting for a frame; the start waits for the next
    // one.
    scene.find_any("Hidden")->set_active(true);
    EXPECT_THAT(journal(), ElementsAre("Hidden awake", "Hidden enable"));
    journal().clear();
    frames(1, 0.02);
    EXPECT_THAT(entries_with("Hidden start").size(), 1u);
    EXPECT_EQ(journal().front(), "Hidden start"); // before any physics or frame tick of the frame
    journal().clear();
    scene.find_any("Hidden")->set_active(false);
    scene.find_any("Hidden")->set_active(true);
    EXPECT_THAT(journal(), ElementsAre("Hidden disable", "Hidden enable")); // awake runs once
}

TEST_F(Lifecycle, AComponentAddedWhileRunningStartsBeforeItsFirstTick) {
    Scene& scene = open(0, two_objects);
    frames(3); // nothing new to start: the frames look for nothing
    journal().clear();
    // The new probe wakes and is enabled at once, then starts before the physics tick. A then
    // carries two probes, which is why its ticks appear twice below.
    scene.find_any("A")->add_component<Probe>();
    frames(1, 0.02);
    EXPECT_THAT(journal(), ElementsAre("A awake", "A enable", "A start", "A physics", "A physics",
                                       "B physics", "A frame", "A frame", "B frame", "A late",
                                       "A late", "B late"));
}

TEST_F(Lifecycle, ClosingTheSceneDisablesItsComponentsAndLeavesAnEmptyOne) {
    open(0, two_objects);
    frames(1);
    journal().clear();
    engine_->close_scene();
    // Hidden is missing here because it was never enabled.
    EXPECT_THAT(journal(), ElementsAre("A disable", "B disable"));
    EXPECT_EQ(engine_->scene().size(), 0u);
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("A disable", "B disable"));
}

TEST_F(Lifecycle, OneFrameRunsInTheDocumentedOrder) {
    Scene& scene = open(0, R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Probe& probe = *scene.find("A")->get_component<Probe>();
    // Gets the probe's start out of the way before the order is recorded.
    frames(1);
    // A delay of zero does not run the op here: it comes in the next frame, after the frame ticks.
    engine_->invoke(probe, "tick", 0.0f);
    // The probe is passed as a parameter and not captured. The coroutine keeps its parameters,
    // while the lambda object is gone after this statement, before the routine resumes.
    engine_->start_routine(probe, [](Probe& p) -> Routine {
        co_await next_frame();
        p.note("routine");
    }(probe));
    engine_->set_input_hook([] { journal().push_back("input"); });
    engine_->set_render_hook([] { journal().push_back("render"); });
    journal().clear();
    frames(1, 0.02);
    EXPECT_THAT(journal(), ElementsAre("input", "A physics", "A frame", "A tick", "A routine",
                                       "A late", "render"));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndEmptiesRefs) {
    Scene& scene = open(0, two_objects);
    frames(1);
    Ref<GameObject> b(scene.find("B"));
    Ref<Probe> probe(scene.find("B")->get_component<Probe>());
    // Only marks B for destruction: the reference stays alive until the coming frame is over, so
    // code later in the same frame can still use the object.
    engine_->destroy(*scene.find("B"));
    EXPECT_TRUE(b.alive());
    journal().clear();
    frames(1);
    EXPECT_FALSE(b.alive());
    EXPECT_FALSE(probe.alive());
    EXPECT_THROW(probe.get(), ConfigError);
    EXPECT_EQ(scene.find_any("Hidden"), nullptr); // the subtree goes with it
    EXPECT_THAT(entries_with("disable"), ElementsAre("B disable"));
}

TEST_F(Lifecycle, RefsReportUnsetAndDestroyedTargets) {
    Ref<GameObject> unset;
    EXPECT_FALSE(unset.is_set());
    try {
        // An unset reference and one whose target was destroyed throw the same type, and the
        // message tells them apart.
        unset.get();
        FAIL() << "an unset reference must throw";
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "reference is not set");
    }
    Scene& scene = open(0, two_objects);
    Ref<GameObject> a(scene.find("A"));
    engine_->destroy(*scene.find("A"));
    frames(1);
    try {
        a.get();
        FAIL() << "a destroyed reference must throw";
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "referenced object was destroyed");
    }
    // A new object in the freed slot is not the old one.
    scene.create_object("Newcomer");
    EXPECT_FALSE(a.alive());
}

TEST_F(Lifecycle, AConfigurationErrorStopsTheStepKeepsEarlierStepsAndIsReportedOnce) {
    Scene& scene = open(0, R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Probe& probe = *scene.find("A")->get_component<Probe>();
    frames(1);
    // The op raises the count and then uses a reference the scene left unset. The engine catches
    // the error, logs it with component, op and object name, and does not pass it on to the
    // caller.
    engine_->call(probe, *probe.class_info().op("touch_target"), 0);
    EXPECT_EQ(probe.count, 1); // the step before the missing reference stays done
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "error: Probe.touch_target on \"A\": reference is not set");
    frames(2);
    EXPECT_EQ(errors().size(), 1u);
    // One frame before the failed op and two after it make three, as the journal is not cleared in
    // between.
    EXPECT_EQ(entries_with("A frame").size(), 3u); // the game goes on
}

TEST_F(Lifecycle, InstantiatedTemplateIsNamedCloneAndWakesAtOnce) {
    // The rotation of 45 degrees and the count of 3 are there to show which values survive: the
    // pose given to instantiate() replaces the first, and the copy keeps the second.
    write("templates/car.json", R"({"name": "Car", "tag": "Player", "rotation": [0, 45, 0],
        "components": [{"type": "Probe", "count": 3}],
        "children": [{"name": "Nose", "position": [0, 0, 2], "tag": "CarPos"}]})");
    Scene& scene = open(
        0,
        R"({"objects": [{"name": "Setup", "components": [{"type": "Probe", "prefab": {"template": "car"}}]}]})");
    Probe& setup = *scene.find("Setup")->get_component<Probe>();
    journal().clear();
    GameObject& car = engine_->instantiate(setup.prefab, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(car.name(), "Car(Clone)");
    EXPECT_EQ(car.tag(), "Player");
    EXPECT_EQ(car.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(car.transform().euler_angles(), glm::vec3(0, 0, 0));
    EXPECT_EQ(car.get_component<Probe>()->count, 3);
    EXPECT_THAT(journal(), ElementsAre("Car(Clone) awake", "Car(Clone) enable"));
    // The child keeps its offset from the car: (1, 2, 3) + (0, 0, 2) = (1, 2, 5). This holds
    // because the car is not rotated.
    EXPECT_EQ(scene.find_with_tag("CarPos")->transform().position(), glm::vec3(1, 2, 5));
    // Copies share the template but not their state.
    GameObject& second = engine_->instantiate(setup.prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    second.get_component<Probe>()->count = 9;
    EXPECT_EQ(car.get_component<Probe>()->count, 3);
}

TEST_F(Lifecycle, SceneLoadTakesEffectAfterTheFrameAndKeepsTheClockScale) {
    write("scenes/1.json", R"({"objects": [{"name": "Next", "components": [{"type": "Probe"}]}]})");
    Scene& first = open(0, two_objects);
    frames(1);
    engine_->load_scene(1);
    // Set after the load was requested but before it happens, to show that the new scene does not
    // reset the scale. It also keeps physics entries out of the journal below.
    engine_->set_time_scale(0.0f);
    EXPECT_EQ(&engine_->scene(), &first); // the rest of a handler still sees the old scene
    EXPECT_NE(first.find("A"), nullptr);
    journal().clear();
    frames(1);
    EXPECT_EQ(engine_->scene().build_index(), 1);
    EXPECT_EQ(engine_->time_scale(), 0.0f);
    // The old scene finishes its whole frame and is disabled before the new one wakes. The start
    // of Next is absent, as it waits for a frame of its own.
    EXPECT_THAT(journal(), ElementsAre("A frame", "B frame", "A late", "B late", "A disable",
                                       "B disable", "Next awake", "Next enable"));
    // This index is refused in the call itself, whereas a scene file with an unknown component is
    // accepted there and reported later in the log.
    EXPECT_THROW(engine_->load_scene(3), ConfigError);
}

TEST_F(Lifecycle, ABrokenSceneFileKeepsTheCurrentScene) {
    write("scenes/1.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    open(0, two_objects);
    engine_->load_scene(1);
    // The load fails after the first frame; the second shows that the old scene still ticks and
    // that the load is not tried again.
    frames(2);
    EXPECT_EQ(engine_->scene().build_index(), 0);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], ::testing::HasSubstr("unknown component \"Nope\""));
    EXPECT_EQ(entries_with("A frame").size(), 2u);
}

TEST_F(Lifecycle, ContactsWaitForAPhysicsTickAndOnlyReachActiveObjects) {
    Scene& scene = open(0, two_objects);
    frames(1);
    Probe& a = *scene.find("A")->get_component<Probe>();
    Probe& hidden = *scene.find_any("Hidden")->get_component<Probe>();
    engine_->set_time_scale(0.0f);
    // Contacts are queued and not delivered by this call. The one for the inactive object is
    // accepted too, but it is dropped and does not reach its probe.
    engine_->inject_contact(a, ContactEvent::Kind::enter, "CarPos");
    engine_->inject_contact(hidden, ContactEvent::Kind::collide, "col");
    journal().clear();
    frames(3);
    EXPECT_TRUE(entries_with("CarPos").empty()); // no physics tick while frozen
    engine_->set_time_scale(1.0f);
    // The contact kept from the frozen frames arrives now, once, although two frames run.
    frames(2);
    EXPECT_THAT(entries_with("CarPos"), ElementsAre("A enter CarPos"));
    EXPECT_TRUE(entries_with("col").empty());
}

} // namespace
