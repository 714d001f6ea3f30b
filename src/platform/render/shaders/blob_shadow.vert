#version 300 es
// Blob shadows: one quad each, lying on the ground under its caster.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_shape;  // corner (-1..1, -1..1), opacity
uniform mat4 u_view_projection;
uniform mat4 u_view;
out vec3 v_shape;
out vec3 v_eye;
void main() {
    v_shape = a_shape;
    v_eye = (u_view * vec4(a_position, 1.0)).xyz;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
