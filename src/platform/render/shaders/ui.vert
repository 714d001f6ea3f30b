#version 300 es
// The UI: solid or rounded quads and glyphs in one program, so a panel between two labels
// does not cost a draw call.
layout(location = 0) in vec2 a_position;  // pixels, y down
layout(location = 1) in vec2 a_uv;        // glyphs: atlas; quads: pixels from the centre
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_shape;     // half width, half height, corner radius, and
                                          // 1 glyph, 0 quad, -w a ring w pixels wide
uniform vec2 u_pixel_to_clip;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_shape;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    v_shape = a_shape;
    gl_Position = vec4(a_position.x * u_pixel_to_clip.x - 1.0, 1.0 - a_position.y * u_pixel_to_clip.y, 0.0, 1.0);
}
