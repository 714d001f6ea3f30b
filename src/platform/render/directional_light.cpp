/*
 * Converts a light component's editable fields and its object's heading into the LightSettings
 * value. Fog is stored as text: awake rejects names that fog_mode_named does not know, and
 * settings translates the name again on each call, so later edits to the fields show up in the
 * next result.
 */
#include "platform/render/directional_light.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/game_object.hpp"

namespace tarmac {

void DirectionalLight::describe(Schema<DirectionalLight>& s) {
    s.field("color", &DirectionalLight::color)               // RGBA 0..1; default warm white
        .field("intensity", &DirectionalLight::intensity)    // default 1
        .field("ambient", &DirectionalLight::ambient)        // RGBA 0..1; default cool grey
        .field("fog", &DirectionalLight::fog)                // default "none"
        .field("fogColor", &DirectionalLight::fogColor)      // RGBA 0..1
        .field("fogStart", &DirectionalLight::fogStart)      // metres; default 50
        .field("fogEnd", &DirectionalLight::fogEnd)          // metres; default 300
        .field("fogDensity", &DirectionalLight::fogDensity); // per metre; default 0.01
}

std::optional<FogMode> fog_mode_named(std::string_view name) {
    if (name == "none") return FogMode::none;
    if (name == "linear") return FogMode::linear;
    if (name == "exponential") return FogMode::exponential;
    return std::nullopt;
}

void DirectionalLight::awake() {
    // Matching is exact and case-sensitive, so "Linear" throws here too.
    if (!fog_mode_named(fog))
        throw ConfigError("unknown fog \"" + fog + "\" (none, linear or exponential)");
}

LightSettings DirectionalLight::settings() const {
    LightSettings l;
    // Only the object's turn matters to the light; its position is not read.
    l.direction = game_object().transform().forward();
    l.colour = glm::vec3(color);
    l.intensity = intensity;
    l.ambient = glm::vec3(ambient);
    // If the text was changed to an unknown name after awake, fog is switched off instead of
    // failing in the middle of a frame.
    l.fog = fog_mode_named(fog).value_or(FogMode::none);
    l.fog_colour = glm::vec3(fogColor);
    l.fog_start = fogStart;
    l.fog_end = fogEnd;
    l.fog_density = fogDensity;
    return l;
}

} // namespace tarmac
