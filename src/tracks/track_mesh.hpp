#pragma once

#include "platform/physics/body_world.hpp"
#include "platform/render/mesh_data.hpp"
#include "tracks/waypoints.hpp"

namespace tarmac {

// What is built on both sides of the centre line, in metres.
struct TrackLayout {
    float kerb_width = 1.2f;        // painted on the road's edges in bends (inside its width)
    float line_width = 0.2f;        // the white edge lines on the straights
    float verge = 3.0f;             // flat verge between the road's edge and the barrier
    float barrier_height = 1.2f;    // the chassis is swept against walls, the wheel rays are not:
    float barrier_thickness = 0.8f; // walls stay thick and closed so that no car slips through
    float ground_cell = 50.0f;      // the ground's squares: round bodies sink into huge boxes
    float ground_margin = 300.0f;   // ground beyond the circuit's outermost point
    float ground_drop = 0.3f;       // below the road, out of reach of the wheel rays on it
    float kerb_bend = 1.0f / 150.0f; // 1/m: bends at least this tight get kerbs
};

// The meshes of one circuit: what is drawn, each piece in one material, and the three
// collision meshes the cars drive on and against. All in the track object's frame.
struct TrackMeshes {
    MeshData road;     // asphalt, edge to edge
    MeshData markings; // kerbs and lines a hair above the road, in their own colours
    MeshData verge;    // between the road's edges and the barriers
    MeshData barriers; // both sides
    MeshData ground;   // under and around everything
    CollisionMesh surface;       // road and verges, flat from barrier to barrier
    CollisionMesh barrier_walls; // the barriers: inner face, top, outer face on the verge
    CollisionMesh ground_floor;  // the ground
};

// Extrudes the centre line. Where a bend is tighter than the distance out to the far side of
// a barrier the inner side folds over: the circuit generator keeps bends wider than that.
TrackMeshes build_track_meshes(const Waypoints& waypoints, const TrackLayout& layout = {});

} // namespace tarmac
