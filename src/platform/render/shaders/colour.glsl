// sRGB and linear light: colours are picked in sRGB, light adds up in linear.
vec3 to_linear(vec3 c) {
    return pow(max(c, vec3(0.0)), vec3(2.2));
}
vec3 to_srgb(vec3 c) {
    return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
}
