#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tarmac {

// An uploaded mesh. A default handle, or one whose mesh was released, draws nothing.
struct MeshHandle {
    std::uint32_t slot = 0;       // 1-based; 0 is "no mesh"
    std::uint32_t generation = 0; // guards against a slot reused by a later mesh

    bool empty() const { return slot == 0; }
    friend bool operator==(MeshHandle, MeshHandle) = default;
};

// An uploaded texture, as handles of meshes are: a default or released one samples white.
struct TextureHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    bool empty() const { return slot == 0; }
    friend bool operator==(TextureHandle, TextureHandle) = default;
};

// A camera's share of the screen, as fractions of the drawable: origin bottom left.
struct ViewportRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

enum class ClearMode : std::uint8_t {
    colour,     // colour and depth: the camera paints its whole viewport
    depth_only, // draws over what earlier cameras left, in front of it
    nothing,    // draws into the earlier cameras' depth as well
};

struct CameraView {
    glm::mat4 view{1.0f}; // world to camera; the camera looks along its +z
    bool orthographic = false;
    float field_of_view = 60.0f;    // degrees, vertical
    float orthographic_size = 5.0f; // half the viewport height in world units
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    ViewportRect viewport;
    float depth = 0.0f; // lower depths draw first; equal ones in list order
    ClearMode clear = ClearMode::colour;
    glm::vec4 clear_colour{0.19f, 0.3f, 0.47f, 1.0f};
    bool fog = true;                  // whether the light's fog applies to this camera's view
    std::uint32_t culling_mask = ~0u; // draws whose layers share a bit with this are drawn
};

// One mesh to draw, with its material: colours are sRGB, as a designer picks them; the
// renderer lights in linear light. Draws sharing a mesh and a texture are one draw call.
struct MeshDraw {
    MeshHandle mesh;
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f}; // multiplies the vertex colours and the texture; alpha is ignored
    std::uint32_t layers = 1;
    TextureHandle texture{};      // the base colour's texture; none: plain colour
    float texture_scale = 0.0f;   // metres a repeat, laid along the world's axes; 0: mesh uvs
    float gloss = 0.0f;           // 0 matte .. 1 polished: the sun's highlight and sky's sheen
    glm::vec3 emissive{0.0f};     // light of its own (lamps), sRGB, added after lighting
    bool casts_shadow = true;     // into the shadow map, on the high setting
};

enum class FogMode : std::uint8_t { none, linear, exponential };

// The one sun of a scene and the air around it.
struct LightSettings {
    glm::vec3 direction{0.3f, -1.0f, 0.5f}; // the way the light travels, world space
    glm::vec3 colour{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f, 0.38f, 0.45f};
    FogMode fog = FogMode::none;
    glm::vec3 fog_colour{0.62f, 0.7f, 0.8f};
    float fog_start = 50.0f;   // linear: no fog nearer than this
    float fog_end = 300.0f;    // linear: all fog from here on
    float fog_density = 0.01f; // exponential: fraction of the view lost per metre
};

// A soft dark ellipse lying on the ground under a car: the low graphics setting's shadow, far
// cheaper than the shadow map. The axes span it from the centre to its edges, so it can lie on
// a slope as well as on the flat.
struct BlobShadow {
    glm::vec3 centre{0.0f};
    glm::vec3 half_across{1.0f, 0.0f, 0.0f}; // centre to the side edge, metres
    glm::vec3 half_along{0.0f, 0.0f, 2.0f};  // centre to the front edge, metres
    float opacity = 0.55f;                   // darkness at the centre, 0..1
};

// A shadow flat on the ground, turned by `yaw` radians about +y (0: long side along +z).
BlobShadow flat_blob_shadow(glm::vec3 centre, glm::vec2 half_extents, float yaw,
                            float opacity = 0.55f);

// The sky behind every perspective camera that clears to colour: a vertical gradient, the sun
// disc where the light comes from, and clouds. Colours sRGB.
struct SkySettings {
    bool enabled = false;
    glm::vec3 zenith{0.23f, 0.45f, 0.8f};
    glm::vec3 horizon{0.7f, 0.8f, 0.9f};
    glm::vec3 ground{0.35f, 0.37f, 0.35f}; // below the horizon
    glm::vec3 sun{1.0f, 0.95f, 0.8f};
    float sun_size = 1.2f; // degrees, the disc's radius
    float clouds = 0.3f;   // 0 clear .. 1 covered
    glm::vec3 cloud_colour{1.0f, 1.0f, 1.0f};
};

// A soft-edged quad in the world for effects that blend over the scene: a skid mark lying on
// the road (its axes given), or a puff of smoke turned to face each camera (`billboard`).
struct EffectQuad {
    glm::vec3 centre{0.0f};
    glm::vec3 half_x{0.5f, 0.0f, 0.0f}, half_y{0.0f, 0.0f, 0.5f}; // flat quads: centre to edges
    float billboard = 0.0f; // > 0: faces the camera, this many metres from centre to edge
    glm::vec4 colour{0.0f, 0.0f, 0.0f, 0.5f}; // sRGB and opacity
    float softness = 0.5f; // how far in from the edge it fades, 0..1 (1: a round puff)
};

enum class TextAlign : std::uint8_t { left, center, right };
enum class TextVAlign : std::uint8_t { top, middle, bottom };

// A rigid turn of UI elements on the drawable: a point p is drawn at
// x_axis * p.x + y_axis * p.y + offset (pixels, origin top left, y down).
struct UiTurn {
    glm::vec2 x_axis{1.0f, 0.0f}, y_axis{0.0f, 1.0f}, offset{0.0f};

    // Anticlockwise as seen on the screen, by `degrees` about `pivot`.
    static UiTurn about(glm::vec2 pivot, float degrees);
    glm::vec2 apply(glm::vec2 p) const { return x_axis * p.x + y_axis * p.y + offset; }
    // This turn after `first`.
    UiTurn after(const UiTurn& first) const;
    bool identity() const {
        return x_axis == glm::vec2(1.0f, 0.0f) && y_axis == glm::vec2(0.0f, 1.0f) &&
               offset == glm::vec2(0.0f);
    }
};

// One element of the UI layer, drawn in list order over every camera. Pixel coordinates of
// the drawable, origin top left, y down.
struct UiElement {
    enum class Kind : std::uint8_t { quad, text };
    Kind kind = Kind::quad;
    glm::vec2 min{0.0f}, max{0.0f}; // the rect; text is aligned inside it
    glm::vec4 colour{1.0f};         // straight (not premultiplied) alpha
    float corner_radius = 0.0f;     // quads: pixels
    float outline = 0.0f;           // quads: > 0 draws only a ring this many pixels wide
    UiTurn turn;                    // how the rect (and its glyphs) are turned when drawn
    float text_size = 0.0f;         // text: pixel height of a line, rounded to whole pixels
    TextAlign align = TextAlign::left;
    TextVAlign valign = TextVAlign::top;
    bool wrap = false;             // text: break lines at spaces to fit the rect's width
    std::uint32_t text_offset = 0; // text: the characters, UTF-8, in Frame::text
    std::uint32_t text_length = 0;
};

// Everything one frame shows, as plain data. The scene layer refills the same Frame every
// frame: clear() keeps the capacity, so a steady scene allocates nothing.
struct Frame {
    std::vector<CameraView> cameras; // any order; the renderer draws them by depth
    std::vector<MeshDraw> draws;
    std::vector<BlobShadow> shadows; // drawn on the low setting; high draws the shadow map
    std::vector<EffectQuad> effects;
    LightSettings light;
    SkySettings sky;
    std::vector<UiElement> ui;
    std::string text; // the characters of every text element, back to back

    void clear();

    void add_quad(glm::vec2 min, glm::vec2 max, glm::vec4 colour, float corner_radius = 0.0f,
                  float outline = 0.0f);
    void add_text(glm::vec2 min, glm::vec2 max, std::string_view utf8, float size, glm::vec4 colour,
                  TextAlign align = TextAlign::left, TextVAlign valign = TextVAlign::top,
                  bool wrap = false);

    std::string_view text_of(const UiElement& e) const {
        return std::string_view(text).substr(e.text_offset, e.text_length);
    }
};

} // namespace tarmac
