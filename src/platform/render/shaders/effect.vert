#version 300 es
// Effect quads: skid marks already laid out on the road, puffs of smoke turned to face the
// camera around their centre.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;  // -1..1
layout(location = 2) in vec4 a_colour;  // sRGB, opacity
layout(location = 3) in vec2 a_shape;   // billboard half size (0: laid out), softness
uniform mat4 u_view_projection;
uniform mat4 u_view;
uniform vec3 u_right; // the camera's axes in the world
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_colour;
out float v_softness;
out vec3 v_eye;
void main() {
    vec3 p = a_position + (u_right * a_corner.x + u_up * a_corner.y) * a_shape.x;
    v_corner = a_corner;
    v_colour = a_colour;
    v_softness = a_shape.y;
    v_eye = (u_view * vec4(p, 1.0)).xyz;
    gl_Position = u_view_projection * vec4(p, 1.0);
}
