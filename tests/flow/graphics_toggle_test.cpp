/*
 * Checks that one button steps the graphics setting from auto to high, low and back to auto, that
 * every step is stored under the quality key, and that the label shows it after a frame.
 */
#include "flow/graphics_toggle.hpp"

#include <gtest/gtest.h>

#include "flow/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/render/graphics_quality.hpp"
#include "support/engine_fixture.hpp"

namespace tarmac {
namespace {

class GraphicsToggleTest : public testing::EngineFixture {};

TEST_F(GraphicsToggleTest, StepsThroughAutoHighAndLowAndRemembersIt) {
    register_ui_components(registry);
    register_flow_components(registry);
    make_engine();
    open(0, R"({"objects": [
      {"id": 1, "name": "Label", "components": [{"type": "UiRect"}, {"type": "Label"}]},
      {"id": 2, "name": "Graphics", "components": [{"type": "GraphicsToggle", "label": {"ref": 1}}]}]})");
    GraphicsToggle& toggle = *engine_->scene().find("Graphics")->get_component<GraphicsToggle>();
    const Label& label = *engine_->scene().find("Label")->get_component<Label>();
    frames(1);
    EXPECT_EQ(label.text, "Graphics: auto");
    // Starts after "auto", which an unset preference gives. The fourth step proves that the cycle
    // begins again instead of stopping at its end.
    for (const char* next : {"high", "low", "auto", "high"}) {
        toggle.Toggle();
        frames(1);
        EXPECT_EQ(prefs.get_string(graphics_quality_key), next);
        EXPECT_EQ(label.text, std::string("Graphics: ") + next);
    }
}

} // namespace
} // namespace tarmac
