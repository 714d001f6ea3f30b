#version 300 es
// One sun (Lambert) plus ambient, tinted per instance, fogged by the distance to the eye.
precision highp float;
in vec3 v_normal;
in vec3 v_colour;
in vec3 v_eye;
uniform vec3 u_to_light;
uniform vec3 u_light_colour;
uniform vec3 u_ambient;
uniform vec3 u_fog_colour;
out vec4 o_colour;
#include "fog.glsl"
void main() {
    float diffuse = max(dot(normalize(v_normal), u_to_light), 0.0);
    vec3 lit = v_colour * (u_ambient + u_light_colour * diffuse);
    o_colour = vec4(mix(lit, u_fog_colour, fog_amount(length(v_eye))), 1.0);
}
