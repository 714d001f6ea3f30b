// Fog by the distance to the eye, shared by the programs that draw in the world.
uniform vec4 u_fog;  // mode (0 none, 1 linear, 2 exponential), start, end, density
float fog_amount(float d) {
    if (u_fog.x < 0.5) return 0.0;
    if (u_fog.x < 1.5) return clamp((d - u_fog.y) / max(u_fog.z - u_fog.y, 0.001), 0.0, 1.0);
    return 1.0 - exp(-u_fog.w * d);
}
