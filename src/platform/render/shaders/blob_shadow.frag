#version 300 es
// A soft ellipse, as dark as the quad's opacity at its centre, fading into the fog.
precision highp float;
in vec3 v_shape;
in vec3 v_eye;
out vec4 o_colour;
#include "fog.glsl"
void main() {
    float r = length(v_shape.xy);
    float a = v_shape.z * (1.0 - smoothstep(0.45, 1.0, r)) * (1.0 - fog_amount(length(v_eye)));
    o_colour = vec4(0.0, 0.0, 0.0, a);
}
