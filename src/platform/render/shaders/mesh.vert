#version 300 es
// Meshes, drawn instanced: the model and normal matrices, the tint and the material's numbers
// come per instance.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec3 a_normal0;
layout(location = 9) in vec3 a_normal1;
layout(location = 10) in vec3 a_normal2;
layout(location = 11) in vec4 a_tint;     // sRGB tint, gloss
layout(location = 12) in vec4 a_emissive; // sRGB emission, metres a texture repeat (0: uvs)
uniform mat4 u_view_projection;
uniform mat4 u_view;
out vec3 v_normal;
out vec3 v_colour;   // sRGB: interpolated as the vertex colours were painted, decoded per pixel
out vec3 v_eye;      // the eye-space position: the distance to it is taken per pixel, because
                     // distances interpolated across a big ground triangle come out too far
out vec3 v_world;
out vec2 v_uv;
out vec4 v_material; // gloss, texture scale, and the emission's first two channels below
out vec3 v_emissive;
void main() {
    vec4 world = mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0);
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
    v_colour = a_colour.rgb * a_tint.rgb;
    v_eye = (u_view * world).xyz;
    v_world = world.xyz;
    v_uv = a_uv;
    v_material = vec4(a_tint.a, a_emissive.a, 0.0, 0.0);
    v_emissive = a_emissive.rgb;
    gl_Position = u_view_projection * world;
}
