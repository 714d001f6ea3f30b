#pragma once

#include "platform/physics/body_world.hpp"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarmac::testing {

inline constexpr std::uint64_t ground_key = 100;
inline constexpr std::uint64_t chassis_key = 200;

inline glm::quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
inline glm::quat pitch(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

// A flat box ground, its top at y = 0 (or tilted about x by `slope` degrees, up towards +z).
inline ColliderId add_ground(BodyWorld& w, float slope = 0.0f, float half = 4000.0f) {
    ColliderDesc g;
    g.shape = Shape::box({half, 0.5f, half});
    g.pose.rotation = pitch(-slope);
    g.pose.position = g.pose.rotation * glm::vec3(0, -0.5f, 0);
    g.key = ground_key;
    return w.add_collider(g);
}

// A flat triangle mesh of `cells` x `cells` squares of `size` metres, its top at y = 0.
inline std::shared_ptr<CollisionMesh> grid_mesh(int cells, float size) {
    auto m = std::make_shared<CollisionMesh>();
    const float origin = -0.5f * static_cast<float>(cells) * size;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            m->vertices.push_back({origin + static_cast<float>(x) * size, 0.0f,
                                   origin + static_cast<float>(z) * size});
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            const std::uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

struct Car {
    BodyId body;
    VehicleId vehicle;
    ColliderId chassis;
};

// A hatchback-sized car: a chassis box over the wheels, its frame's origin at the wheel mounts.
inline Car add_car(BodyWorld& w, const Pose& pose, const VehicleTuning& tuning = {}) {
    Car c;
    c.body = w.add_body({}, pose);
    ColliderDesc d;
    d.shape = Shape::box({0.9f, 0.3f, 2.1f});
    d.pose.position = {0.0f, 0.1f, 0.0f};
    d.key = chassis_key;
    c.chassis = w.add_collider(d, c.body);
    c.vehicle = w.add_vehicle(c.body, tuning);
    return c;
}

inline int steps(float seconds) {
    return static_cast<int>(std::lround(seconds / BodyWorld::step_length));
}

// How far the car's up axis leans from the world's, in degrees.
inline float lean(const Pose& p) {
    const glm::vec3 up = p.rotation * glm::vec3(0, 1, 0);
    return glm::degrees(std::acos(glm::clamp(up.y, -1.0f, 1.0f)));
}

} // namespace tarmac::testing
