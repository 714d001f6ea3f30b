/*
 * Opens an SDL window with an OpenGL ES 3.0 context and answers questions about it, besides
 * parsing window sizes and finding the bundled font. The constructor starts SDL's video, creates
 * window and context, makes the context current and only then queries GL and sets the swap
 * interval, as both need a current context. What it has acquired is held by Impl, whose destructor
 * copes with a half-finished start, so a throw at any step releases just what exists.
 */
#include "platform/render/gl_window.hpp"

#include <charconv>
#include <stdexcept>

#include <GLES3/gl3.h>
#include <SDL.h>

namespace tarmac {

// Accepts exactly two whole numbers around the first 'x', each from 1 to 16384: "1280x720" gives
// (1280, 720), while "1280x", "1280x720x2" and "1280 x 720" give nothing.
std::optional<glm::ivec2> parse_window_size(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto number = [](std::string_view s) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
        // The number must use up its whole part, so "720x2" fails at the second 'x'; a value too
        // large for int arrives as an error.
        if (s.empty() || error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
        if (value < 1 || value > 16384) return std::nullopt;
        return value;
    };
    const auto w = number(text.substr(0, x)), h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return glm::ivec2{*w, *h};
}

struct GlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int samples = 0;
    bool video = false; // SDL counts subsystem starts; we quit only the one we made

    // Goes in reverse order of creation. It also runs when the constructor of GlWindow throws, as
    // the member is complete by then, hence the test on each handle.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Tries once with the given sample count. On failure it leaves no window or context behind, so
    // it can be called again with another count.
    bool create(const WindowOptions& o, int msaa) {
        // Attributes are global to SDL and outlast a failed try, so each try starts from the
        // defaults.
        SDL_GL_ResetAttributes();
        // GLES 3.0 must be asked for before the window exists: the window's pixel format
        // comes from these attributes.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa > 0 ? msaa : 0);
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (o.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  o.size.x, o.size.y, flags);
        if (!window) return false;
        context = SDL_GL_CreateContext(window);
        if (!context) {
            // Without this a second try would overwrite the pointer and leak the window.
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        // The count asked for in the try that worked, so 0 after falling back; it is not read back
        // from GL.
        samples = msaa;
        return true;
    }
};

GlWindow::GlWindow(const WindowOptions& options) : m_impl(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("window: no video: ") + SDL_GetError());
    // Set only once the start has succeeded, so that a failed one is not paired with a quit.
    m_impl->video = true;
    if (options.size.x < 1 || options.size.y < 1)
        throw std::runtime_error("window: size must be positive");
    // With 4 samples asked for, a failure leads to one more try with 0; when 0 was asked for there
    // is no second try. The error reported is the last try's.
    if (!m_impl->create(options, options.msaa_samples) &&
        (options.msaa_samples == 0 || !m_impl->create(options, 0)))
        throw std::runtime_error(std::string("window: no OpenGL ES 3.0 context: ") +
                                 SDL_GetError());
    if (SDL_GL_MakeCurrent(m_impl->window, m_impl->context) != 0)
        throw std::runtime_error(std::string("window: cannot use the GL context: ") +
                                 SDL_GetError());
    int major = 0;
    // The query itself arrived with ES 3.0; an older context leaves the 0 in place and is refused
    // below.
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) throw std::runtime_error("window: the GL context is older than ES 3.0");
    set_vsync(options.vsync);
}

// Defaulted here, where Impl is complete, because the unique_ptr needs its destructor.
GlWindow::~GlWindow() = default;

// In pixels, the units the UI is laid out in; on a high-DPI display this can be larger than
// window_size().
glm::ivec2 GlWindow::drawable_size() const {
    glm::ivec2 s{0};
    SDL_GL_GetDrawableSize(m_impl->window, &s.x, &s.y);
    return s;
}

glm::ivec2 GlWindow::window_size() const {
    glm::ivec2 s{0};
    SDL_GetWindowSize(m_impl->window, &s.x, &s.y);
    return s;
}

std::uint32_t GlWindow::id() const {
    return SDL_GetWindowID(m_impl->window);
}

bool GlWindow::fullscreen() const {
    // The desktop fullscreen flag contains this bit too, so both kinds of fullscreen count.
    return (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void GlWindow::set_fullscreen(bool on) {
    SDL_SetWindowFullscreen(m_impl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlWindow::set_vsync(bool on) {
    // Adaptive sync where the driver has it: a late frame tears instead of waiting a whole
    // refresh, which reads better in a racing game than a stutter.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    // Reached when sync is to be off or adaptive sync was refused. The result is ignored, so a
    // driver that allows neither keeps its own setting.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

int GlWindow::msaa_samples() const {
    return m_impl->samples;
}

std::string GlWindow::gl_description() const {
    const auto text = [](GLenum name) {
        const auto* s = glGetString(name);
        // GL returns null on an error, and a std::string must not be built from that.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + ", " + text(GL_RENDERER);
}

void GlWindow::swap() {
    SDL_GL_SwapWindow(m_impl->window);
}

std::filesystem::path bundled_font_path() {
    std::filesystem::path base;
    // SDL hands over an allocated string that is copied and then freed. If it gives null, the base
    // stays empty and the font path is relative to the working directory.
    if (char* p = SDL_GetBasePath()) {
        base = p;
        SDL_free(p);
    }
    return base / "fonts" / "DejaVuSans.ttf";
}

} // namespace tarmac
