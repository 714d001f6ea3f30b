// sRGB and linear light: colours are picked in sRGB, light adds up in linear. A gamma of 2
// (a square and a square root) stands for sRGB's curve: within a few levels of it, and far
// cheaper per pixel on the GPUs of cheap phones (and on a software one) than pow().
vec3 to_linear(vec3 c) {
    return c * c;
}
vec3 to_srgb(vec3 c) {
    return sqrt(max(c, vec3(0.0)));
}
