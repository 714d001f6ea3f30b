/*
 * Runs the engine frame by frame and checks that physics ticks, delayed calls and routine waits
 * follow scaled world time, while frame ticks, next-frame waits and background loads go on in a
 * frozen world. Each test starts with one object carrying a probe, whose hooks write to a shared
 * journal that the tests count. Counts add up over a test until it clears the journal, so a later
 * expectation includes earlier entries.
 */
#include "probe.hpp"
#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

class Clock : public EngineFixture {
  protected:
    // The probe type is registered before the scene that names it is opened. The first frame and
    // the clear after it keep start-up entries out of the counts.
    Clock() {
        registry.add<Probe>("Probe");
        make_engine();
        Scene& scene =
            open(0, R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
        probe = scene.find("A")->get_component<Probe>();
        frames(1);
        journal().clear();
    }
    std::size_t count(const std::string& hook) const { return entries_with(hook).size(); }

    // Points at the component on object A. Tests that destroy the object must not use it
    // afterwards.
    Probe* probe = nullptr;
};

TEST_F(Clock, PhysicsTicksFollowScaledTimeAndStopAtScaleZero) {
    frames(60); // one second of 1/60 s frames: fifty 0.02 s steps
    EXPECT_EQ(count("physics"), 50u);
    // Sixty frames now make half a second of world time: 0.5 / 0.02 = 25 steps.
    engine_->set_time_scale(0.5f);
    journal().clear();
    frames(60);
    EXPECT_EQ(count("physics"), 25u);
    engine_->set_time_scale(0.0f);
    journal().clear();
    frames(60);
    EXPECT_EQ(count("physics"), 0u);
    EXPECT_EQ(count("frame"), 60u); // frame ticks and late ticks go on
    EXPECT_EQ(count("late"), 60u);
    EXPECT_EQ(engine_->delta_time(), 0.0f);
}

TEST_F(Clock, ALongFrameIsCutAndItsExtraStepsDropped) {
    // Uncut, three seconds would make 150 steps of 0.02 s.
    frames(1, 3.0);
    EXPECT_EQ(count("physics"), static_cast<std::size_t>(Engine::max_steps_per_frame));
    journal().clear();
    frames(1, 1.0 / 60.0);
    EXPECT_LE(count("physics"), 2u); // no backlog from the long frame
}

TEST_F(Clock, DelayedCallsWaitForWorldTime) {
    engine_->invoke(*probe, "tick", 1.0f);
    // 59 frames reach 59/60 s, just short of the call's second; the next frame completes it.
    frames(59);
    EXPECT_EQ(count("tick"), 0u);
    frames(1);
    EXPECT_EQ(count("tick"), 1u);
    // A pause in between pushes the call back by the paused time.
    engine_->invoke(*probe, "tick", 1.0f);
    // 30 frames before the pause and 30 after it make up the second; the 600 frozen ones add
    // nothing.
    frames(30);
    engine_->set_time_scale(0.0f);
    frames(600);
    EXPECT_EQ(count("tick"), 1u);
    engine_->set_time_scale(1.0f);
    frames(29);
    EXPECT_EQ(count("tick"), 1u);
    frames(1);
    EXPECT_EQ(count("tick"), 2u);
    // The name is checked when the call is booked, so the error comes at once and not a second
    // later.
    EXPECT_THROW(engine_->invoke(*probe, "nothing", 1.0f), ConfigError);
    EXPECT_THROW(engine_->invoke(*probe, "add", 1.0f), ConfigError); // takes an argument
}

TEST_F(Clock, DelayedCallsOfADestroyedComponentAreDropped) {
    engine_->invoke(*probe, "tick", 0.5f);
    engine_->destroy(probe->game_object());
    // Runs well past the due time of 0.5 s, so a count of zero means dropped, not late.
    frames(60);
    EXPECT_EQ(count("tick"), 0u);
}

// The coroutine keeps only a reference to the probe, so the probe has to outlive every resumption.
Routine ticker(Probe& p, float wait) {
    p.note("step 1");
    co_await wait_world_seconds(wait);
    p.note("step 2");
    co_await next_frame();
    p.note("step 3");
}

TEST_F(Clock, ACallDueInTheFrameThatFreezesTheWorldWaitsUntilItRunsAgain) {
    // A finish or a pause in the very frame a clock tick comes due: the tick must not run
    // behind the freeze (it would let the world run again).
    engine_->invoke(*probe, "tick", 1.0f);
    engine_->start_routine(*probe, ticker(*probe, 1.0f));
    frames(59);
    // The freeze has to happen inside the 60th frame, where both waits come due; setting the scale
    // from here would stop the world before that frame began.
    engine_->set_input_hook([this] { engine_->set_time_scale(0.0f); });
    frames(3);
    EXPECT_EQ(count("tick"), 0u);
    EXPECT_EQ(count("step 2"), 0u);
    // Left in place, the hook would freeze the world again in the next frame.
    engine_->set_input_hook({});
    engine_->set_time_scale(1.0f);
    frames(1);
    EXPECT_EQ(count("tick"), 1u);
    EXPECT_EQ(count("step 2"), 1u);
}

TEST_F(Clock, RoutinesRunTheirFirstStepAtOnceAndWaitForWorldTime) {
    engine_->start_routine(*probe, ticker(*probe, 0.5f));
    // No frame has run yet, so the first step ran inside the start call.
    EXPECT_THAT(journal(), ::testing::ElementsAre("A step 1"));
    engine_->set_time_scale(0.0f);
    frames(120);
    EXPECT_EQ(count("step 2"), 0u); // world waits stand still at scale 0
    engine_->set_time_scale(1.0f);
    frames(30);
    EXPECT_EQ(count("step 2"), 1u);
    EXPECT_EQ(count("step 3"), 0u);
    frames(1);
    EXPECT_EQ(count("step 3"), 1u);
}

TEST_F(Clock, NextFrameResumesWhileTheWorldIsFrozen) {
    engine_->set_time_scale(0.0f);
    // The lambda captures nothing and takes the probe as an argument: the closure dies with this
    // statement, while parameters live on in the coroutine's own frame.
    engine_->start_routine(*probe, [](Probe& p) -> Routine {
        for (int i = 0; i < 3; ++i) {
            p.note("bar");
            co_await next_frame();
        }
    }(*probe));
    frames(5);
    EXPECT_EQ(count("bar"), 3u);
}

TEST_F(Clock, ARoutineEndsWithItsOwnerAndReportsWhatItThrows) {
    engine_->start_routine(*probe, [](Probe& p) -> Routine {
        co_await next_frame();
        p.note("before");
        // Using the unset reference throws, which ends the routine before its next note and leaves
        // one error.
        p.target->set_active(false); // never set
        p.note("after");
    }(*probe));
    frames(3);
    EXPECT_EQ(count("before"), 1u);
    EXPECT_EQ(count("after"), 0u);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "error: Probe.routine on \"A\": reference is not set");

    // The wait would end after about 6 frames; the owner is gone before that, and 30 frames pass.
    engine_->start_routine(*probe, ticker(*probe, 0.1f));
    engine_->destroy(probe->game_object());
    frames(30);
    EXPECT_EQ(count("step 2"), 0u);
}

TEST_F(Clock, ARoutineMayStartRoutines) {
    // Enough of them that the list of routines has to grow while one of them runs.
    engine_->start_routine(*probe, [](Engine& e, Probe& p) -> Routine {
        // Puts the loop into a later resumption, so the new routines start while the engine is
        // running this one.
        co_await next_frame();
        for (int i = 0; i < 40; ++i)
            e.start_routine(p, ticker(p, 0.0f));
        co_await next_frame();
        p.note("parent done");
    }(*engine_, *probe));
    frames(4);
    EXPECT_EQ(count("step 1"), 40u);
    EXPECT_EQ(count("step 3"), 40u);
    EXPECT_EQ(count("parent done"), 1u);
}

TEST_F(Clock, ABackgroundLoadReportsProgressAndCompletesWhileFrozen) {
    write("scenes/1.json", R"({"objects": [{"name": "Next"}]})");
    engine_->set_time_scale(0.0f);
    auto load = engine_->load_scene_async(1);
    EXPECT_FALSE(load->done());
    // Real time for the worker: on a loaded machine thousands of frames can run before it
    // gets a turn.
    for (int i = 0; i < 2000 && !load->done(); ++i) {
        frames(1);
        if (!load->done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(load->done());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(engine_->scene().build_index(), 1);
    EXPECT_THROW(engine_->load_scene_async(-1), ConfigError);
}

TEST_F(Clock, RandomRangeStaysInsideItsBounds) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = engine_->random_range(100, 200);
        ASSERT_GE(v, 100);
        ASSERT_LT(v, 200);
        seen.insert(v);
    }
    // Each value is missed by 2000 fair draws with a chance of about 2 in a billion, so all 100
    // should turn up.
    EXPECT_EQ(seen.size(), 100u);
    // An empty range gives back its bound.
    EXPECT_EQ(engine_->random_range(5, 5), 5);
}

} // namespace
