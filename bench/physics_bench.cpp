// One physics tick of a race: five cars driving round a 2 km closed road of triangles.

#include "bench_support.hpp"
#include "platform/physics/body_world.hpp"

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace tarmac;

constexpr float loop_length = 2000.0f;
// Solved from the circumference: 2000 / 2π puts the centre line about 318 m from the origin, which
// is the middle of the loop.
constexpr float radius = loop_length / (2.0f * std::numbers::pi_v<float>);
constexpr float road_width = 12.0f;
constexpr int segments = 400; // 5 m each
constexpr int lanes = 4;      // strips across the road
constexpr float wall_height = 1.2f;

// The road as one mesh: a ring of quads, with a barrier on each side.
std::shared_ptr<CollisionMesh> ring_road() {
    auto m = std::make_shared<CollisionMesh>();
    // A point at step i of the ring. Step 400 comes back to the angle of step 0, so the last quads
    // close the loop without wrapping the index.
    auto at = [](int i, float r, float y) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / segments;
        return glm::vec3(r * std::cos(a), y, r * std::sin(a));
    };
    // Corners go in as two opposite edges, a-b then c-d, not round the outline. The triangles a b
    // c and c b d then share a diagonal and wind the same way.
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        const auto base = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {a, b, c, d});
        m->indices.insert(m->indices.end(),
                          {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    };
    const float inner = radius - 0.5f * road_width;
    const float outer = radius + 0.5f * road_width;
    for (int i = 0; i < segments; ++i) {
        // Four strips, each 3 m wide. With the two barriers a step adds 6 quads, so the mesh has
        // 400 x 6 x 2 = 4800 triangles.
        for (int j = 0; j < lanes; ++j) {
            const float r0 = inner + road_width * static_cast<float>(j) / lanes;
            const float r1 = inner + road_width * static_cast<float>(j + 1) / lanes;
            quad(at(i, r0, 0), at(i + 1, r0, 0), at(i, r1, 0), at(i + 1, r1, 0));
        }
        quad(at(i, inner, 0), at(i + 1, inner, 0), at(i, inner, wall_height),
             at(i + 1, inner, wall_height));
        quad(at(i, outer, 0), at(i + 1, outer, 0), at(i, outer, wall_height),
             at(i + 1, outer, wall_height));
    }
    return m;
}

struct Race {
    struct Car {
        BodyId body;
        VehicleId vehicle;
        float lane; // distance from the centre of the loop
    };

    BodyWorld world;
    std::vector<Car> cars;
    std::vector<PhysicsEvent> events;

    explicit Race(bool checkpoints) {
        events.reserve(64); // as the engine's own list: a step's events fit from the start
        ColliderDesc road;
        road.shape = Shape::triangles(ring_road());
        world.add_collider(road);
        if (checkpoints) {
            // A lap counter's gates: 20 zones across the road.
            for (int i = 0; i < 20; ++i) {
                const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 20.0f;
                ColliderDesc gate;
                gate.shape = Shape::box({0.5f * road_width, 2.0f, 0.5f});
                gate.pose = {{radius * std::cos(a), 2.0f, radius * std::sin(a)},
                             glm::angleAxis(-a, glm::vec3(0, 1, 0))};
                gate.trigger = true;
                gate.key = 1000 + static_cast<std::uint64_t>(i);
                world.add_collider(gate);
            }
        }
        for (int i = 0; i < 5; ++i) {
            const float a = 0.04f * static_cast<float>(i);
            const float lane = radius + (i % 2 == 0 ? -2.5f : 2.5f);
            const Pose pose{{lane * std::cos(a), 0.8f, lane * std::sin(a)},
                            glm::angleAxis(-a, glm::vec3(0, 1, 0))};
            Car car{world.add_body({}, pose), {}, lane};
            ColliderDesc chassis;
            chassis.shape = Shape::box({0.9f, 0.3f, 2.1f});
            chassis.pose.position = {0, 0.1f, 0};
            chassis.key = static_cast<std::uint64_t>(i + 1);
            world.add_collider(chassis, car.body);
            if (checkpoints) {
                // The nose collider a finish line looks for.
                ColliderDesc nose;
                nose.shape = Shape::box({0.8f, 0.2f, 0.3f});
                nose.pose.position = {0, 0.1f, 2.6f};
                nose.trigger = false;
                nose.key = static_cast<std::uint64_t>(100 + i);
                world.add_collider(nose, car.body);
            }
            VehicleTuning tuning;
            tuning.top_speed_mph = 90.0f + 5.0f * static_cast<float>(i);
            car.vehicle = world.add_vehicle(car.body, tuning);
            cars.push_back(car);
        }
        for (int i = 0; i < 250; ++i)
            tick(); // settle and get up to racing speed
    }

    // Each car steers at a point 15 m ahead on its lane, as the opponents' drivers will.
    void tick() {
        for (const Car& car : cars) {
            const Pose p = world.body_pose(car.body);
            // Arc length over radius turns 15 m into an angle. The jump of atan2 at half a turn
            // does no harm, since the angle only goes into sin and cos.
            const float a = std::atan2(p.position.z, p.position.x) + 15.0f / car.lane;
            const glm::vec3 target(car.lane * std::cos(a), 0, car.lane * std::sin(a));
            glm::vec3 heading = p.rotation * glm::vec3(0, 0, 1);
            heading.y = 0;
            const glm::vec3 want =
                glm::normalize(target - glm::vec3(p.position.x, 0, p.position.z));
            // For two level unit vectors the y of the cross product is the sine of the angle
            // between them, signed by side. With a gain of 3 the steering reaches its limit at a
            // sine of 1/3, about 19 degrees.
            const float turn = glm::cross(glm::normalize(heading), want).y;
            world.drive(car.vehicle, {glm::clamp(3.0f * turn, -1.0f, 1.0f), 1.0f, 0.0f, 0.0f});
        }
        events.clear();
        world.step(events);
    }
};

void run(benchmark::State& state, bool checkpoints) {
    Race race(checkpoints);
    // A lap first (2 km at about 100 mph): past every gate once, so that every list Bullet and
    // the contact tracker keep has grown to its size and every pooled block exists.
    for (int i = 0; i < 2500; ++i)
        race.tick();
    const bench::FrameAllocations allocations;
    for (auto _ : state) {
        race.tick();
        benchmark::DoNotOptimize(race.events.data());
    }
    allocations.report(state);
    // Still racing at the end: on their lanes, upright, at speed.
    float mph = 0.0f, off_lane = 0.0f;
    for (const Race::Car& car : race.cars) {
        mph += race.world.vehicle_status(car.vehicle).speed_mph;
        const glm::vec3 p = race.world.body_pose(car.body).position;
        off_lane = std::max(off_lane, std::abs(std::hypot(p.x, p.z) - car.lane));
    }
    state.counters["mean_mph"] = mph / static_cast<float>(race.cars.size());
    state.counters["off_lane_m"] = off_lane;
}

void BM_TickFiveCarsOnA2kmLoop(benchmark::State& state) {
    run(state, false);
}
void BM_TickFiveCarsWithGatesAndNoses(benchmark::State& state) {
    run(state, true);
}

BENCHMARK(BM_TickFiveCarsOnA2kmLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickFiveCarsWithGatesAndNoses)->Unit(benchmark::kMicrosecond);

} // namespace
