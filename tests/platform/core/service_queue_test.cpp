/*
 * Drives the engine's service queue frame by frame and reads the journal and the error lines to
 * see which callbacks ran, in which order and when. Callbacks are posted for a component and wait
 * until a frame runs; clocks are added to the same queue and are advanced by the time of each
 * frame.
 */
#include "probe.hpp"
#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

#include <thread>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

class Services : public EngineFixture {
  protected:
    Services() {
        registry.add<Probe>("Probe");
        make_engine();
        open(0, R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                                {"name": "B", "components": [{"type": "Probe"}]}]})");
        frames(1);
        // The lifecycle notes of the first frame are dropped, so the tests start from an empty
        // journal.
        journal().clear();
    }
    Probe& probe(const char* name) { return *engine_->scene().find(name)->get_component<Probe>(); }
    ServiceQueue& queue() { return engine_->services(); }
    // A callback that notes "<object> <what>" when it runs.
    void post_note(Probe& to, std::string what) {
        // The text is captured by value because the callback runs after this call has returned.
        queue().post(Ref<Component>(&to), "service", [what](Component& c) {
            journal().push_back(c.game_object().name() + " " + what);
        });
    }
};

struct CountingClock : ServiceClock {
    void advance(double seconds) override { total += seconds; }
    double total = 0.0;
};

TEST_F(Services, CallbacksFromOtherThreadsRunInOrderAtTheStartOfTheNextFrame) {
    Probe& a = probe("A");
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            post_note(a, "report " + std::to_string(i));
    });
    // Joining first means that the posts are complete before the frame, so the result does not
    // depend on timing.
    worker.join();
    EXPECT_TRUE(journal().empty()); // nothing runs outside the frame
    frames(1);
    // Before anything else of the frame: its physics and frame ticks come after them.
    ASSERT_GE(journal().size(), 5u);
    EXPECT_THAT(std::vector<std::string>(journal().begin(), journal().begin() + 3),
                ::testing::ElementsAre("A report 0", "A report 1", "A report 2"));
}

TEST_F(Services, ACallbackForAComponentOfAnUnloadedSceneIsDroppedAndTheRestRun) {
    post_note(probe("A"), "report");
    open(1, R"({"objects": [{"name": "C", "components": [{"type": "Probe"}]}]})");
    post_note(probe("C"), "report");
    journal().clear();
    frames(1);
    EXPECT_THAT(journal(), ::testing::Not(::testing::Contains("A report")));
    EXPECT_THAT(journal(), ::testing::Contains("C report"));
    EXPECT_EQ(queue().waiting(), 0u);
}

TEST_F(Services, AFailingCallbackIsReportedAsItsStepAndTheOthersStillRun) {
    // The expected error line is made of the class, the step name given here, the object and the
    // exception's text.
    queue().post(Ref<Component>(&probe("A")), "on_ad_finished",
                 [](Component&) { throw StoreError("disk full"); });
    post_note(probe("B"), "report");
    frames(1);
    EXPECT_THAT(errors(),
                ::testing::ElementsAre("error: Probe.on_ad_finished on \"A\": disk full"));
    EXPECT_THAT(journal(), ::testing::Contains("B report"));
}

TEST_F(Services, WhatACallbackPostsWaitsForTheNextFrame) {
    Probe& a = probe("A");
    queue().post(Ref<Component>(&a), "service", [this, &a](Component&) { post_note(a, "second"); });
    frames(1);
    EXPECT_THAT(journal(), ::testing::Not(::testing::Contains("A second")));
    // Running it in the same frame would let a callback that keeps posting hold up that frame for
    // ever.
    EXPECT_EQ(queue().waiting(), 1u);
    frames(1);
    EXPECT_THAT(journal(), ::testing::Contains("A second"));
}

TEST_F(Services, ClocksRunOnUnscaledTimeAndGoOnAtScaleZero) {
    CountingClock clock;
    queue().add_clock(clock);
    engine_->set_time_scale(0.0f);
    frames(60);
    // 60 frames add up to 1 second, so a default frame is 1/60 second; the time scale of 0 does
    // not reach the clock.
    EXPECT_NEAR(clock.total, 1.0, 1e-9);
    frames(1, 5.0); // a long frame is cut for the services too
    EXPECT_NEAR(clock.total, 1.0 + Engine::max_frame_time, 1e-9);
    // The clock is a local of this test while the engine belongs to the fixture, so it has to
    // leave the queue before the test ends.
    queue().remove_clock(clock);
    frames(1);
    EXPECT_NEAR(clock.total, 1.0 + Engine::max_frame_time, 1e-9);
}

} // namespace
