/*
 * Steps a stored graphics setting through three choices and shows the current one. Toggle writes
 * only to the store and frame_tick reads it back, so the label follows the store whoever changed
 * it.
 */
#include "flow/graphics_toggle.hpp"

#include "platform/core/engine.hpp"
#include "platform/render/graphics_quality.hpp"
#include "platform/store/prefs.hpp"

namespace tarmac {

void GraphicsToggle::describe(Schema<GraphicsToggle>& s) {
    s.field("label", &GraphicsToggle::label).op("Toggle", &GraphicsToggle::Toggle);
}

void GraphicsToggle::Toggle() {
    Prefs& prefs = engine().prefs();
    // The setting is stored as a name, so whatever graphics_choice_name writes must be readable by
    // graphics_choice_named.
    const GraphicsChoice now = graphics_choice_named(prefs.get_string(graphics_quality_key));
    // The last branch takes whatever is neither automatic nor high, so low closes the cycle by
    // going back to automatic.
    const GraphicsChoice next = now == GraphicsChoice::automatic ? GraphicsChoice::high
                                : now == GraphicsChoice::high    ? GraphicsChoice::low
                                                                 : GraphicsChoice::automatic;
    prefs.set_string(graphics_quality_key, graphics_choice_name(next));
}

void GraphicsToggle::frame_tick() {
    const GraphicsChoice now =
        graphics_choice_named(engine().prefs().get_string(graphics_quality_key));
    // Written into the label's own text, which keeps its room from frame to frame.
    if (Label* l = label.try_get()) l->text.assign("Graphics: ").append(graphics_choice_name(now));
}

} // namespace tarmac
