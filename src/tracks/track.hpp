#pragma once

#include "platform/core/schema.hpp"
#include "platform/physics/car_physics.hpp"
#include "race/gamemanegar.hpp"
#include "tracks/track_mesh.hpp"
#include "tracks/waypoints.hpp"

#include <array>
#include <memory>
#include <vector>

namespace tarmac {

// A car of the race as the track sees it this physics tick.
struct RacingCar {
    GameObject* object = nullptr;
    CarPhysics* physics = nullptr;
    Waypoints::Place place;     // where it is along the lap
    float travelled = 0.0f;     // m along the lap from the start line, laps counted
    glm::vec3 position{0.0f};   // its object's, in the world
    glm::vec3 forward{0, 0, 1}; // its nose
    glm::vec3 up{0, 1, 0};
    float speed = 0.0f;         // m/s along its nose, negative when reversing
    bool player = false;
};

// A circuit, from its centre line (a closed polyline with a width at each point): at load it
// builds the road, the painted kerbs and lines, the verges, the barriers and the ground into
// the level's track objects, and the waypoints with their speed plan. Every physics tick it
// notes where each car of the race is along the lap, for the drivers and the position gates
// (so it comes before them in the scene).
class Track : public Component {
  public:
    static constexpr float max_coordinate = 20000.0f; // m from the origin
    static constexpr float max_width = 200.0f;        // m
    static constexpr std::size_t max_cars = 8;

    static void describe(Schema<Track>& s);

    std::vector<glm::vec3> points; // the centre line, m, a point every few metres
    std::vector<float> widths;     // m of road at each point
    float verge = 3.0f;            // m of flat verge between road and barrier
    float barrierHeight = 1.2f;    // m
    float barrierThickness = 0.8f; // m
    float cornerGrip = 7.0f;       // m/s² the speed plan allows in bends
    float topSpeed = 40.0f;        // m/s the speed plan allows at most
    float braking = 6.0f;          // m/s² the speed plan brakes with
    // The level's objects the pieces go into, each inactive until built: a MeshRenderer on
    // each, and a MeshCollider on the road (which takes the barriers' walls too) and the ground.
    Ref<GameObject> road;
    Ref<GameObject> markings;
    Ref<GameObject> verges;
    Ref<GameObject> barriers;
    Ref<GameObject> ground;
    Ref<Gamemanegar> race; // the race whose cars it follows

    void awake() override;
    void start() override;
    void physics_tick() override;

    // The waypoints; a configuration error when the centre line could not be built.
    const Waypoints& waypoints() const;
    bool built() const { return m_waypoints != nullptr; }
    // The cars as of this physics tick, the player's first.
    const RacingCar* cars() const { return m_cars.data(); }
    std::size_t car_count() const { return m_count; }
    const RacingCar* car(const GameObject& object) const;
    // The player's car, or nullptr while the race has none.
    const RacingCar* player() const {
        return m_count > 0 && m_cars[0].player ? &m_cars[0] : nullptr;
    }
    // The half width from the centre line to a barrier's face at a waypoint.
    float barrier_offset(std::size_t index) const;

    // The track of the current scene: the first one, or nullptr.
    static Track* of(Engine& engine);

  private:
    void gather_cars();

    std::unique_ptr<const Waypoints> m_waypoints;
    std::array<RacingCar, max_cars> m_cars{};
    std::array<Ref<GameObject>, max_cars> m_refs{}; // to tell a car that has gone
    std::size_t m_count = 0;
    std::size_t m_opponents_seen = 0;
};

} // namespace tarmac
