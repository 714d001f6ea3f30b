/*
 * Builds a circuit from its centre line when the level wakes, then follows the race's cars along
 * it. awake() checks the numbers, makes the waypoints and the meshes, and hands each mesh to a
 * scene object. Once start() has collected the cars, each physics tick refreshes their pose, speed
 * and lap distance, which the accessors let others read. m_cars and m_refs are parallel: slot i of
 * both means the same car, and slots from m_count on are stale.
 */
#include "tracks/track.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/car_controller.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh_renderer.hpp"

#include <cmath>
#include <string>

namespace tarmac {
namespace {

// Hands a built piece to its object and lets the object join the scene. The drawn mesh goes to
// the object's MeshRenderer or, when it has none, is shared out in order among the renderers of
// its children (sections of the lap a camera can leave out).
void fill(const Ref<GameObject>& piece, const char* field, MeshData drawn,
          CollisionMesh* solid) {
    if (!piece.is_set()) throw ConfigError(std::string("the track's ") + field + " is not set");
    GameObject& o = piece.get();
    if (auto* renderer = o.get_component<MeshRenderer>()) {
        renderer->set_mesh(std::move(drawn));
    } else {
        // Only direct children count, and their order decides which stretch of the mesh each one
        // gets.
        std::vector<MeshRenderer*> sections;
        for (GameObject* child : o.transform().children())
            if (auto* r = child->get_component<MeshRenderer>()) sections.push_back(r);
        if (sections.empty())
            throw ConfigError("the track's " + std::string(field) + " \"" + o.name() +
                              "\" has no MeshRenderer, on it or its children");
        // Sections are indexed by part below, so split_mesh() must not return more parts than it
        // was asked for.
        std::vector<MeshData> parts = split_mesh(drawn, sections.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
            sections[i]->set_mesh(std::move(parts[i]));
    }
    if (solid) {
        auto* collider = o.get_component<MeshCollider>();
        if (!collider)
            throw ConfigError("the track's " + std::string(field) + " \"" + o.name() +
                              "\" has no MeshCollider");
        // The move empties the caller's mesh, so a CollisionMesh can be handed to one piece only.
        collider->set_mesh(std::make_shared<const CollisionMesh>(std::move(*solid)));
    }
    // Comes last so that the object joins the scene with its meshes already in place.
    o.set_active(true);
}

// The limit holds for both signs, so a negative value within it passes; callers that need a
// positive one check that separately. NaN and infinity are refused.
void check_number(float v, float limit, const std::string& what) {
    if (!std::isfinite(v) || std::abs(v) > limit)
        throw ConfigError("the track's " + what + " is outside ±" +
                          std::to_string(static_cast<int>(limit)) + " m");
}

} // namespace

void Track::describe(Schema<Track>& s) {
    s.field("points", &Track::points)                     // m, the closed centre line
        .field("widths", &Track::widths)                  // m of road at each point
        .field("verge", &Track::verge)                    // m road edge to barrier, 3
        .field("barrierHeight", &Track::barrierHeight)    // m, 1.2
        .field("barrierThickness", &Track::barrierThickness) // m, 0.8
        .field("cornerGrip", &Track::cornerGrip)          // m/s² in bends, 7
        .field("topSpeed", &Track::topSpeed)              // m/s at most, 40
        .field("braking", &Track::braking)                // m/s² planned, 6
        .field("road", &Track::road)
        .field("markings", &Track::markings)
        .field("verges", &Track::verges)
        .field("barriers", &Track::barriers)
        .field("ground", &Track::ground)
        .field("race", &Track::race);
}

// The checks come first, so that a value that is not finite never reaches the geometry. Counts are
// not compared here: the Waypoints constructor refuses too few points, a number of widths other
// than the number of points, and widths that are not positive.
void Track::awake() {
    for (std::size_t i = 0; i < points.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            check_number(points[i][axis], max_coordinate, "point " + std::to_string(i));
    for (std::size_t i = 0; i < widths.size(); ++i)
        check_number(widths[i], max_width, "width " + std::to_string(i));
    check_number(verge, max_width, "verge");
    // Written as !(v > 0) so that NaN fails too; infinity passes that test and is caught by the
    // second.
    for (const float v : {verge, barrierHeight, barrierThickness, cornerGrip, topSpeed, braking})
        if (!(v > 0.0f) || !std::isfinite(v))
            throw ConfigError("the track's verge, barrier sizes and speed plan must be positive");
    auto built = std::make_unique<const Waypoints>(points, widths,
                                                   SpeedPlan{cornerGrip, topSpeed, braking});
    TrackLayout layout;
    layout.verge = verge;
    layout.barrier_height = barrierHeight;
    layout.barrier_thickness = barrierThickness;
    TrackMeshes meshes = build_track_meshes(*built, layout);
    // Kept only once the meshes are made: an error before this leaves built() false and
    // physics_tick() idle.
    m_waypoints = std::move(built);
    // The road and its barriers are one collision mesh: a wheel ray then walks one tree, in
    // which the barriers, far from the ray, are soon left out.
    CollisionMesh& solid = meshes.surface;
    // Barrier indices count from zero in their own mesh, so they move up by the number of surface
    // vertices, which must be taken before the insert. With 10 collision stations the surface has
    // 30 vertices, and barrier index 5 becomes 35.
    const auto base = static_cast<std::uint32_t>(solid.vertices.size());
    solid.vertices.insert(solid.vertices.end(), meshes.barrier_walls.vertices.begin(),
                          meshes.barrier_walls.vertices.end());
    for (const std::uint32_t i : meshes.barrier_walls.indices)
        solid.indices.push_back(base + i);
    fill(road, "road", std::move(meshes.road), &solid);
    fill(markings, "markings", std::move(meshes.markings), nullptr);
    fill(verges, "verges", std::move(meshes.verge), nullptr);
    fill(barriers, "barriers", std::move(meshes.barriers), nullptr);
    fill(ground, "ground", std::move(meshes.ground), &meshes.ground_floor);
}

const Waypoints& Track::waypoints() const {
    if (!m_waypoints) throw ConfigError("the track has no centre line");
    return *m_waypoints;
}

// Must stay the same sum as the inner face in section(), where the walls are built: a 10 m road
// with a 3 m verge gives 8 m. Throws, through waypoints(), while there is no centre line.
float Track::barrier_offset(std::size_t index) const {
    return 0.5f * waypoints()[index].width + verge;
}

void Track::start() {
    gather_cars();
}

// Rebuilds the list from nothing. Every car starts with no_hint, so the next tick searches the
// whole lap for it and sets its travelled distance anew.
void Track::gather_cars() {
    m_count = 0;
    m_opponents_seen = 0;
    Gamemanegar* setup = race.try_get();
    if (!setup) return;
    auto add = [&](GameObject* o, bool player) {
        // Missing or destroyed cars, and those beyond max_cars, are passed over silently.
        if (!o || o->destroyed() || m_count == max_cars) return;
        m_refs[m_count] = Ref<GameObject>(o);
        RacingCar& c = m_cars[m_count++];
        c = RacingCar{};
        c.object = o;
        c.physics = o->get_component<CarPhysics>();
        c.player = player;
        c.place.index = Waypoints::no_hint;
    };
    // The player goes in first: player() looks only at slot 0, and a long list of opponents cannot
    // crowd the player out.
    add(setup->player_car(), true);
    for (const Ref<GameObject>& o : setup->opponents())
        add(o.try_get(), false);
    // The size of the list, not the number of cars accepted: otherwise one skipped opponent would
    // make the list look changed on every tick.
    m_opponents_seen = setup->opponents().size();
}

const RacingCar* Track::car(const GameObject& object) const {
    for (std::size_t i = 0; i < m_count; ++i)
        if (m_cars[i].object == &object) return &m_cars[i];
    return nullptr;
}

void Track::physics_tick() {
    if (!m_waypoints) return;
    Gamemanegar* setup = race.try_get();
    bool stale = setup && setup->opponents().size() != m_opponents_seen;
    // The reference is asked first, because the raw pointer beside it may be followed only while
    // the object still exists.
    for (std::size_t i = 0; i < m_count && !stale; ++i)
        stale = !m_refs[i].try_get() || m_cars[i].object->destroyed();
    if (stale) gather_cars(); // a car joined or has gone
    for (std::size_t i = 0; i < m_count; ++i) {
        RacingCar& c = m_cars[i];
        const Transform& t = c.object->transform();
        c.position = t.position();
        const glm::quat rotation = t.rotation();
        c.forward = rotation * glm::vec3(0, 0, 1);
        c.up = rotation * glm::vec3(0, 1, 0);
        // A CarController gives its forward speed directly; other physics report mph, so about
        // 22.4 becomes 10 m/s. Without physics the speed stays at the 0 set by gather_cars().
        if (const auto* controller = dynamic_cast<const CarController*>(c.physics))
            c.speed = controller->status().forward_speed;
        else if (c.physics)
            c.speed = c.physics->current_speed_mph() / mph_per_mps;
        // Both values must be read before locate() overwrites the place. On a 1000 m lap, a car
        // first seen at 990 starts with -10 travelled; later, a step from 995 to 3 adds 8. This
        // holds as long as a car covers less than half a lap between ticks.
        const bool first = c.place.index == Waypoints::no_hint;
        const float before = c.place.distance;
        c.place = m_waypoints->locate(c.position, c.place.index);
        // Laps counted: a car on the grid behind the start line has a little way to go.
        c.travelled = first ? m_waypoints->ahead(0.0f, c.place.distance)
                            : c.travelled + m_waypoints->ahead(before, c.place.distance);
    }
}

Track* Track::of(Engine& engine) {
    return engine.first_in_scene<Track>();
}

} // namespace tarmac
