/*
 * Maps a mood's name to a fixed set of sky colours, light and fog, and copies that set into the
 * settings it is given. awake() rejects a name the table does not hold, while apply() looks the
 * name up again on each call, so a mood changed later shows at the next apply() without passing
 * through awake().
 */
#include "platform/render/sky.hpp"

#include "platform/core/errors.hpp"

namespace tarmac {

// The match is exact, case included. Each branch fills the same twelve values, so a new mood
// should set them all, and be added to the message in awake().
std::optional<SkyMood> sky_mood(std::string_view name) {
    SkyMood m;
    SkySettings& s = m.sky;
    s.enabled = true;
    if (name == "day") {
        s.zenith = {0.22f, 0.45f, 0.82f};
        s.horizon = {0.74f, 0.83f, 0.93f};
        s.ground = {0.45f, 0.47f, 0.42f};
        s.sun = {1.0f, 0.95f, 0.85f};
        // An angle in degrees; SkyPass::draw() limits it to 0.05..20 and passes on its cosine.
        s.sun_size = 1.4f;
        s.clouds = 0.35f;
        s.cloud_colour = {0.95f, 0.96f, 0.98f};
        m.light_colour = {1.0f, 0.96f, 0.88f};
        m.light_intensity = 1.1f;
        m.ambient = {0.44f, 0.48f, 0.55f};
        m.fog_start = 120.0f;
        m.fog_end = 650.0f;
    } else if (name == "dusk") {
        s.zenith = {0.18f, 0.2f, 0.42f};
        s.horizon = {0.97f, 0.62f, 0.38f};
        s.ground = {0.32f, 0.26f, 0.25f};
        s.sun = {1.0f, 0.62f, 0.32f};
        s.sun_size = 2.4f;
        s.clouds = 0.4f;
        s.cloud_colour = {0.95f, 0.58f, 0.5f};
        m.light_colour = {1.0f, 0.66f, 0.42f};
        m.light_intensity = 0.95f;
        m.ambient = {0.4f, 0.33f, 0.4f};
        m.fog_start = 90.0f;
        m.fog_end = 480.0f;
    } else if (name == "overcast") {
        s.zenith = {0.55f, 0.58f, 0.63f};
        s.horizon = {0.74f, 0.76f, 0.78f};
        s.ground = {0.4f, 0.41f, 0.4f};
        s.sun = {0.5f, 0.5f, 0.5f};
        s.sun_size = 3.0f;
        s.clouds = 0.92f;
        s.cloud_colour = {0.68f, 0.7f, 0.73f};
        m.light_colour = {0.88f, 0.9f, 0.93f};
        // Direct light weaker than by day or dusk, with the highest ambient of the four moods, so
        // lit and unlit sides differ little.
        m.light_intensity = 0.6f;
        m.ambient = {0.6f, 0.62f, 0.65f};
        m.fog_start = 60.0f;
        m.fog_end = 380.0f;
    } else if (name == "night") {
        s.zenith = {0.02f, 0.03f, 0.09f};
        s.horizon = {0.12f, 0.14f, 0.24f};
        s.ground = {0.05f, 0.05f, 0.07f};
        s.sun = {0.85f, 0.88f, 1.0f}; // the moon
        s.sun_size = 1.1f;
        s.clouds = 0.2f;
        s.cloud_colour = {0.16f, 0.17f, 0.24f};
        m.light_colour = {0.6f, 0.68f, 0.9f};
        m.light_intensity = 0.55f;
        m.ambient = {0.2f, 0.22f, 0.32f};
        m.fog_start = 60.0f;
        m.fog_end = 340.0f;
    } else {
        return std::nullopt;
    }
    return m;
}

void Sky::describe(Schema<Sky>& s) {
    s.field("mood", &Sky::mood); // "day", "dusk", "overcast" or "night"; default "day"
}

// Only throws; `mood` keeps the unknown name, and the fallback to day happens in apply().
void Sky::awake() {
    if (!sky_mood(mood))
        throw ConfigError("unknown sky mood \"" + mood + "\" (day, dusk, overcast or night)");
}

void Sky::apply(LightSettings& light, SkySettings& sky) const {
    // The argument of value_or is evaluated even when the name is known, so "day" must stay in the
    // table or this dereferences an empty optional.
    const SkyMood m = sky_mood(mood).value_or(*sky_mood("day"));
    // Replaces the whole sky, which also enables it; of the light, the direction is left as the
    // scene set it.
    sky = m.sky;
    light.colour = m.light_colour;
    light.intensity = m.light_intensity;
    light.ambient = m.ambient;
    light.fog = FogMode::linear;
    light.fog_colour = m.sky.horizon;
    light.fog_start = m.fog_start;
    light.fog_end = m.fog_end;
}

} // namespace tarmac
