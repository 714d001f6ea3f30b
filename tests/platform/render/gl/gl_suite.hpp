#pragma once

// What the GL suites of this folder share: one window and one renderer for a whole suite (a
// context is slow to make), frames drawn and read back, and pixels as colours.

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "platform/render/gl_window.hpp"
#include "platform/render/renderer.hpp"

namespace tarmac::testing {

// A pixel of a read-back, 0..1 a channel.
inline glm::vec3 rgb(const Picture& p, glm::ivec2 at) {
    const glm::u8vec4 c = p.pixel(at.x, at.y);
    return glm::vec3(c.r, c.g, c.b) / 255.0f;
}

// A suite's window and renderer over the suite's own fixture `Base`: its SetUpTestSuite calls
// open_window, and they go when the suite ends.
template <class Base> class GlSuite : public Base {
  protected:
    static void open_window(const char* title) {
        WindowOptions o;
        o.title = title;
        o.vsync = false;
        window = std::make_unique<GlWindow>(o);
        renderer = std::make_unique<Renderer>(TARMAC_BINARY_DIR "/fonts/DejaVuSans.ttf");
    }
    static void TearDownTestSuite() {
        renderer.reset(); // its GL objects go while the context still exists
        window.reset();
    }

    // Draws a frame at `at` pixels with no GL error, reads it back and shows it.
    static Picture render_and_read(const Frame& frame, glm::ivec2 at) {
        renderer->render(frame, at);
        EXPECT_EQ(renderer->stats().gl_error, 0u);
        Picture p;
        renderer->read_pixels(p, at);
        window->swap();
        return p;
    }

    static inline std::unique_ptr<GlWindow> window;
    static inline std::unique_ptr<Renderer> renderer;
};

} // namespace tarmac::testing
