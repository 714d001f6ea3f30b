#version 300 es
// Soft edges: opaque in the middle, fading out over the outer `softness` of the quad, and
// thinned by the fog like everything far away.
precision highp float;
in vec2 v_corner;
in vec4 v_colour;
in float v_softness;
in vec3 v_eye;
out vec4 o_colour;
#include "fog.glsl"
void main() {
    float r = v_softness >= 0.99 ? length(v_corner) : max(abs(v_corner.x), abs(v_corner.y));
    float edge = 1.0 - smoothstep(1.0 - max(v_softness, 0.02), 1.0, r);
    o_colour = vec4(v_colour.rgb, v_colour.a * edge * (1.0 - fog_amount(length(v_eye))));
}
