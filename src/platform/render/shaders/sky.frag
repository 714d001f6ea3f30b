#version 300 es
// The sky: zenith to horizon and horizon to ground gradients, the sun's disc and glow where
// the light comes from, and a layer of soft clouds of value noise.
precision highp float;
in vec3 v_direction;
uniform vec3 u_zenith;  // linear, as the other colours
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun;
uniform vec3 u_to_sun;
uniform vec3 u_cloud_colour;
uniform vec2 u_sun_clouds; // cos of the disc's radius, cloud cover 0..1
out vec4 o_colour;
#include "colour.glsl"

float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + 1.0), u.x),
               u.y);
}

void main() {
    vec3 d = normalize(v_direction);
    vec3 c;
    if (d.y >= 0.0)
        c = mix(u_horizon, u_zenith, pow(d.y, 0.6));
    else
        c = mix(u_horizon, u_ground, min(-d.y * 6.0, 1.0));
    float towards_sun = dot(d, u_to_sun);
    if (d.y > -0.02) {
        float cover = u_sun_clouds.y;
        if (cover > 0.0 && d.y > 0.0) {
            // Clouds on a plane above: their noise stretched towards the horizon.
            vec2 p = d.xz / (d.y + 0.08) * 1.6;
            float n = noise(p) * 0.55 + noise(p * 2.3 + 7.0) * 0.3 + noise(p * 5.1 + 3.0) * 0.15;
            float amount = smoothstep(1.0 - cover, 1.15 - cover * 0.5, n) * smoothstep(0.0, 0.15, d.y);
            c = mix(c, u_cloud_colour, amount * 0.7);
        }
        float glow = pow(max(towards_sun, 0.0), 24.0) * 0.35;
        float disc = smoothstep(u_sun_clouds.x - 0.00015, u_sun_clouds.x + 0.00015, towards_sun);
        c += u_sun * (glow + disc * 4.0);
    }
    o_colour = vec4(to_srgb(c), 1.0);
}
