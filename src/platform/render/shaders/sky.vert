#version 300 es
// One triangle over the whole viewport at the far plane; each pixel's direction into the
// world comes from the inverse of the camera's rotation and projection.
uniform mat4 u_inverse_view_projection; // rotation only: the sky is infinitely far
out vec3 v_direction;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = u_inverse_view_projection * vec4(corner, 1.0, 1.0);
    v_direction = far.xyz / far.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
