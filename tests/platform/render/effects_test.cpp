/*
 * Tests effects and the automatic shadow quality by looking at data, with no pixel drawn. Skid
 * marks and tyre smoke are emitted into a Frame whose quads are then measured, and the graphics
 * judge is fed made-up frame times until it reaches a verdict. Only the smoke needs the engine
 * fixture, because its puffs age as engine frames pass.
 */
#include "platform/render/effects.hpp"

#include <gtest/gtest.h>

#include "platform/render/graphics_quality.hpp"
#include "platform/render/register_components.hpp"
#include "support/engine_fixture.hpp"

namespace tarmac {
namespace {

TEST(SkidMarksTest, ASlidingTyreLaysStripsInARingThatDropsTheOldest) {
    SkidMarks marks;
    const glm::vec3 up{0, 1, 0};
    // 300 half-metre steps of a sliding tyre: more quads than the ring holds.
    for (int i = 0; i <= 300; ++i)
        marks.track(0, {0, 0, float(i) * 0.5f}, up, 0.8f);
    // The first of the 301 calls only sets a starting point, so 300 quads are laid and the 44
    // oldest are overwritten. The front quad then spans z 22 to 22.5, which puts its centre at
    // 22.25.
    EXPECT_EQ(marks.count(), SkidMarks::capacity);
    Frame f;
    marks.emit(f);
    // An assertion that stops the test, since front() and back() below need a list that is not
    // empty.
    ASSERT_EQ(f.effects.size(), SkidMarks::capacity);
    // Oldest first: the ring kept the last 256 steps.
    EXPECT_NEAR(f.effects.front().centre.z, (300 - 256 + 0.5f) * 0.5f, 1e-3f);
    EXPECT_NEAR(f.effects.back().centre.z, 299.5f * 0.5f, 1e-3f);
    EXPECT_GT(f.effects.back().centre.y, 0.0f); // lifted off the road
    // half_x reaches from the centre to one side, so twice its length is the full width of the
    // strip.
    EXPECT_NEAR(glm::length(f.effects.back().half_x) * 2, marks.width, 1e-4f);
    // The slide strength of 0.8 scales the opacity of the mark.
    EXPECT_NEAR(f.effects.back().colour.a, marks.opacity * 0.8f, 1e-4f);

    // A tyre that grips again ends its strip: no quad bridges the gap to where it slides next.
    marks.clear();
    // Steps 0 to 1 and 9 to 10 each lay a quad. The 0.05 at z 2 is too weak to mark, and z 9 only
    // starts a new strip.
    marks.track(1, {0, 0, 0}, up, 0.9f);
    marks.track(1, {0, 0, 1}, up, 0.9f);
    marks.track(1, {0, 0, 2}, up, 0.05f);
    marks.track(1, {0, 0, 9}, up, 0.9f);
    marks.track(1, {0, 0, 10}, up, 0.9f);
    // Steps shorter than minLength wait for the tyre to go further.
    marks.track(1, {0, 0, 10.1f}, up, 0.9f);
    EXPECT_EQ(marks.count(), 2u);
    f.clear();
    marks.emit(f);
    EXPECT_NEAR(f.effects[0].centre.z, 0.5f, 1e-4f);
    EXPECT_NEAR(f.effects[1].centre.z, 9.5f, 1e-4f);
}

class TyreSmokeTest : public testing::EngineFixture {};

TEST_F(TyreSmokeTest, PuffsRiseGrowAndFadeAndTheNewestTakeTheOldestsPlace) {
    register_render_components(registry);
    make_engine();
    open(0, R"({"objects": [{"name": "Car", "components": [{"type": "TyreSmoke", "life": 1}]}]})");
    TyreSmoke& smoke = *engine_->scene().find("Car")->get_component<TyreSmoke>();
    // No engine frame runs in this loop, so no puff dies of age and the count can stop at the
    // capacity only by replacing puffs.
    for (int i = 0; i < 100; ++i)
        smoke.emit_puff({0, 0.3f, float(i)}, {0, 0, 0});
    EXPECT_EQ(smoke.alive(), TyreSmoke::capacity);
    Frame f;
    smoke.emit(f);
    // A copy, because f is cleared and refilled before the values are compared.
    const EffectQuad first = f.effects.front();
    EXPECT_GT(first.billboard, 0.0f);
    frames(30); // half a second
    f.clear();
    smoke.emit(f);
    EXPECT_GT(f.effects.front().centre.y, first.centre.y + 0.2f);
    EXPECT_GT(f.effects.front().billboard, first.billboard);
    EXPECT_LT(f.effects.front().colour.a, first.colour.a);
    engine_->set_time_scale(0.0f); // paused: the smoke hangs still
    // Sixty frames would outlast the half second of life the puffs have left, so finding them all
    // alive shows that the pause stops their ageing.
    frames(60);
    EXPECT_EQ(smoke.alive(), TyreSmoke::capacity);
    engine_->set_time_scale(1.0f);
    // Forty more frames bring their age to about 1.17 seconds, past the life of 1 set in the
    // scene.
    frames(40);
    EXPECT_EQ(smoke.alive(), 0u);
}

TEST(GraphicsJudgeTest, KeepsHighOnlyWhenMeasuredFramesHold45PerSecond) {
    struct Case {
        const char* name;
        double seconds;
        bool world;
        std::optional<ShadowQuality> verdict;
    };
    // The 45 fps row pins the limit as inclusive. Rows with nullopt feed just as many frames, but
    // none that count, so no verdict may appear.
    const Case cases[] = {
        {"60 fps", 1.0 / 60.0, true, ShadowQuality::high},
        {"just 45 fps", 1.0 / 45.0, true, ShadowQuality::high},
        {"30 fps", 1.0 / 30.0, true, ShadowQuality::low},
        {"menus only: nothing measured", 1.0 / 10.0, false, std::nullopt},
        {"stalls only: nothing measured", 2.0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsJudge judge;
        // Until there is a verdict, automatic means high.
        EXPECT_EQ(judge.quality(GraphicsChoice::automatic), ShadowQuality::high);
        for (int i = 0; i < GraphicsJudge::warm_up + GraphicsJudge::measured; ++i)
            judge.frame(c.seconds, c.world, judge.quality(GraphicsChoice::automatic));
        EXPECT_EQ(judge.verdict(), c.verdict);
        if (c.verdict) {
            EXPECT_EQ(judge.quality(GraphicsChoice::automatic), *c.verdict);
        }
        // The player's own choice always wins.
        EXPECT_EQ(judge.quality(GraphicsChoice::high), ShadowQuality::high);
        EXPECT_EQ(judge.quality(GraphicsChoice::low), ShadowQuality::low);
    }
    // The warm-up's slow frames (shaders compiling) do not count.
    GraphicsJudge judge;
    for (int i = 0; i < GraphicsJudge::warm_up; ++i)
        judge.frame(0.5, true, ShadowQuality::high);
    for (int i = 0; i < GraphicsJudge::measured; ++i)
        judge.frame(1.0 / 60.0, true, ShadowQuality::high);
    EXPECT_EQ(judge.verdict(), ShadowQuality::high);
    // Names that are not known, the empty one included, fall back to automatic.
    EXPECT_EQ(graphics_choice_named("low"), GraphicsChoice::low);
    EXPECT_EQ(graphics_choice_named(""), GraphicsChoice::automatic);
    EXPECT_EQ(graphics_choice_named("ultra"), GraphicsChoice::automatic);
}

} // namespace
} // namespace tarmac
