#pragma once

// A small circuit in a scene of its own: a stadium (straights along z joined by half circles)
// as a Track, a race setup that places a plain car with a "CarPos" nose at the start, and
// whatever a test adds. Physics and the game's components are registered.

#include "game/register_components.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/render/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "support/engine_fixture.hpp"
#include "tracks/track.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace tarmac::testing {

class TrackFixture : public EngineFixture {
  protected:
    static constexpr float straight = 300.0f;
    static constexpr float radius = 45.0f;
    static constexpr float width = 14.0f;

    TrackFixture() {
        register_ui_components(registry);
        register_render_components(registry);
        register_physics_components(registry);
        register_game_components(registry);
        make_engine();
        engine_->set_physics(std::make_unique<PhysicsWorld>());
        // The player's car: a hatchback-sized body on raycast wheels, its nose tagged CarPos on
        // the nose layer, the race's place counter.
        write("templates/test_car.json", R"({"name": "Car", "tag": "Player", "components": [
            {"type": "CarController"},
            {"type": "BoxCollider", "size": [1.7, 0.6, 3.8], "center": [0, 0.2, 0]},
            {"type": "KartLap"}],
          "children": [
            {"name": "CarPos", "tag": "CarPos", "position": [0, 0.2, 0], "components": [
                {"type": "BoxCollider", "size": [0.6, 0.4, 2.4], "center": [0, 0, 2.1],
                 "onlyTriggers": true, "layer": 3}]}]})");
    }

    // The stadium's centre line, a point every 3 m or so, starting at the origin heading +z and
    // turning right.
    static std::string points() {
        constexpr float pi = std::numbers::pi_v<float>;
        std::ostringstream out;
        bool first = true;
        auto put = [&](float x, float z) {
            out << (first ? "" : ", ") << "[" << x << ", 0, " << z << "]";
            first = false;
        };
        const int along = static_cast<int>(straight / 3.0f);
        const int round = static_cast<int>(pi * radius / 3.0f);
        for (int i = 0; i < along; ++i)
            put(0.0f, straight * static_cast<float>(i) / static_cast<float>(along));
        for (int i = 0; i < round; ++i) {
            const float a = pi - pi * static_cast<float>(i) / static_cast<float>(round);
            put(radius + radius * std::cos(a), straight + radius * std::sin(a));
        }
        for (int i = 0; i < along; ++i)
            put(2 * radius, straight - straight * static_cast<float>(i) / static_cast<float>(along));
        for (int i = 0; i < round; ++i) {
            const float a = -pi * static_cast<float>(i) / static_cast<float>(round);
            put(radius + radius * std::cos(a), radius * std::sin(a));
        }
        return out.str();
    }

    // The level: the track (id 10, pieces 11..15), the race setup (id 20) placing the car at
    // `start`, and `more` objects (JSON, comma first).
    Scene& open_level(const std::string& more = "", const std::string& start = "[-3, 1, 0]") {
        const std::string line = points();
        const auto count = static_cast<std::size_t>(std::count(line.begin(), line.end(), '['));
        std::string widths;
        for (std::size_t i = 0; i < count; ++i)
            widths += (i ? ", " : "") + std::to_string(static_cast<int>(width));
        const auto piece = [](int id, const char* name, bool solid) {
            return std::string(R"({"id": )") + std::to_string(id) + R"(, "name": ")" + name +
                   R"(", "active": false, "components": [{"type": "MeshRenderer", "mesh": "generated"})" +
                   (solid ? R"(, {"type": "MeshCollider"})" : "") + "]}";
        };
        Scene& scene = open(0, R"({"objects": [
            {"id": 10, "name": "Track", "components": [{"type": "Track",
                "points": [)" + line + R"(], "widths": [)" + widths + R"(],
                "road": {"ref": 11}, "markings": {"ref": 12}, "verges": {"ref": 13},
                "barriers": {"ref": 14}, "ground": {"ref": 15}, "race": {"ref": 20}}],
             "children": [)" + piece(11, "Road", true) + ", " + piece(12, "Markings", false) +
                                        ", " + piece(13, "Verges", false) + ", " +
                                        piece(14, "Barriers", true) + ", " +
                                        piece(15, "Ground", true) + R"(]},
            {"id": 21, "name": "Catalogue", "components": [{"type": "Vechicallist", "vechial": [{"template": "test_car"}]}]},
            {"id": 22, "name": "StartPoint", "position": )" + start + R"(},
            {"id": 20, "name": "RaceSetup", "components": [{"type": "Gamemanegar",
                "list": {"ref": 21}, "StartPoinnt": {"ref": 22}}]})" + more + "]}");
        return scene;
    }

    Track& track() { return *Track::of(*engine_); }
    GameObject& object(const std::string& name) { return *engine_->scene().find_any(name); }
    // Frames of one physics tick each.
    void ticks(int n) { frames(n, 0.02); }
};

} // namespace tarmac::testing
