#version 300 es
// Linear-light shading: the sun's diffuse light (Lambert) and a normalised Blinn-Phong
// highlight for glossy surfaces, ambient light, a sheen of the sky on glossy surfaces seen at
// a grazing angle, emission, the shadow map on the high setting, and fog by the distance to
// the eye. Textures are sampled as sRGB, so they come in linear.
precision highp float;
precision highp sampler2DShadow;
in vec3 v_normal;
in vec3 v_colour;
in vec3 v_eye;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_material;
in vec3 v_emissive;
uniform vec3 u_camera;       // the eye in the world
uniform vec3 u_to_light;
uniform vec3 u_light_colour; // linear, intensity included
uniform vec3 u_ambient;      // linear
uniform vec3 u_fog_colour;   // linear
uniform vec3 u_sky;          // linear: what a polished surface reflects
uniform sampler2D u_base;
uniform sampler2DShadow u_shadow_map;
uniform mat4 u_light_matrix; // world to the shadow map's 0..1 cube
uniform vec2 u_shadow;       // strength (0: no shadow map), one texel in the map's uv
out vec4 o_colour;
#include "fog.glsl"
#include "colour.glsl"

float sun_visible(vec3 n) {
    if (u_shadow.x <= 0.0) return 1.0;
    // Pushed out along the normal by a texel and a half, so a surface does not shadow itself.
    vec4 p = u_light_matrix * vec4(v_world + n * 0.09, 1.0);
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * u_shadow.y, p.z - 0.0015));
    return mix(1.0, lit / 9.0, u_shadow.x);
}

void main() {
    vec3 n = normalize(v_normal);
    float scale = v_material.y;
    vec2 uv = v_uv;
    if (scale > 0.0) {
        // Laid along the world's axes: the plane the surface faces most, so a box of any
        // size wears the texture at its true scale.
        vec3 a = abs(n);
        uv = (a.y >= a.x && a.y >= a.z ? v_world.xz : a.x >= a.z ? v_world.zy : v_world.xy) / scale;
    }
    vec3 base = to_linear(v_colour) * texture(u_base, uv).rgb;
    float gloss = v_material.x;
    vec3 to_eye = normalize(u_camera - v_world);
    float diffuse = max(dot(n, u_to_light), 0.0);
    float shadow = diffuse > 0.0 ? sun_visible(n) : 1.0;
    vec3 lit = base * (u_ambient + u_light_colour * diffuse * shadow);
    if (gloss > 0.0) {
        float power = mix(8.0, 256.0, gloss * gloss);
        vec3 h = normalize(u_to_light + to_eye);
        // Normalised so sharper highlights are brighter, but held to a few times the light:
        // our sun is a point, and an unbounded peak turns a whole flat window white.
        float highlight = min(pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.0, 3.0);
        lit += u_light_colour * highlight * gloss * 0.25 * diffuse * shadow;
        float grazing = pow(1.0 - max(dot(n, to_eye), 0.0), 5.0);
        lit = mix(lit, u_sky, (0.04 + 0.5 * grazing) * gloss);
    }
    lit += to_linear(v_emissive);
    lit = mix(lit, u_fog_colour, fog_amount(length(v_eye)));
    o_colour = vec4(to_srgb(lit), 1.0);
}
