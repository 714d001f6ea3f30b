#version 300 es
// Glyphs read their coverage from the atlas; quads (and rings) from their distance to the
// rounded edge.
precision highp float;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_shape;
uniform sampler2D u_atlas;
out vec4 o_colour;
void main() {
    float coverage;
    if (v_shape.w > 0.5) {
        coverage = texture(u_atlas, v_uv).r;
    } else {
        // Distance to the rounded rect's edge, one pixel of smoothing.
        vec2 q = abs(v_uv) - v_shape.xy + v_shape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape.z;
        coverage = clamp(0.5 - d, 0.0, 1.0);
        // A ring keeps only the band -w <= d <= 0 (w = -v_shape.w).
        if (v_shape.w < 0.0) coverage *= clamp(0.5 + d - v_shape.w, 0.0, 1.0);
    }
    o_colour = vec4(v_colour.rgb, v_colour.a * coverage);
}
