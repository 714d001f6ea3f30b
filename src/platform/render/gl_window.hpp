#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace tarmac {

struct WindowOptions {
    std::string title = "Tarmac Sprint";
    glm::ivec2 size{1280, 720}; // window size in screen units (pixels unless high-DPI)
    bool fullscreen = false;    // borderless at the desktop's resolution
    bool resizable = true;
    bool vsync = true;
    int msaa_samples = 4; // 0 for none; dropped quietly when the GPU has none
    // Drawable at the screen's own pixels on high-DPI screens. The browser's page sizes its
    // canvas itself, so there the window is the canvas, pixel for pixel.
    bool high_dpi = true;
};

// "1280x720" -> {1280, 720}; nothing for anything else, zero or absurd sizes included.
std::optional<glm::ivec2> parse_window_size(std::string_view text);

// An SDL window with a current OpenGL ES 3.0 context. Creating one initialises SDL's video
// subsystem; the app loop owns the events.
class GlWindow {
  public:
    // Throws std::runtime_error (with SDL's reason) when there is no display or no GLES 3.
    explicit GlWindow(const WindowOptions& options = {});
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // What the renderer draws into: pixels, which on high-DPI screens exceed window_size().
    glm::ivec2 drawable_size() const;
    glm::ivec2 window_size() const;
    // SDL's id of the window, to match the window events the app loop reads.
    std::uint32_t id() const;
    bool fullscreen() const;
    void set_fullscreen(bool on);
    void set_vsync(bool on);
    int msaa_samples() const;
    // The context's GL_VERSION and GL_RENDERER strings, for the log.
    std::string gl_description() const;

    void swap();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// fonts/DejaVuSans.ttf beside the running executable, where the build puts it.
std::filesystem::path bundled_font_path();

} // namespace tarmac
