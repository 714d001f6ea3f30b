#pragma once

#include "platform/core/schema.hpp"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace tarmac {

// Props beside a circuit drawn as one mesh in one material (the trees' trunks, their crowns,
// the stands, the boards), built into the MeshRenderer on its object when it wakes: a level
// holds a handful of these instead of hundreds of objects. Each prop is a shape scaled to its
// size and turned about the vertical, standing on its position. No collider: props stand
// behind the barriers.
class Scenery : public Component {
  public:
    static constexpr float max_coordinate = 20000.0f; // m
    static constexpr float max_size = 1000.0f;        // m

    static void describe(Schema<Scenery>& s);

    std::string shape = "box";        // "box", "cylinder", "cone" or "sphere"
    std::vector<glm::vec3> positions; // m, the middle of each prop's base, in the object's frame
    std::vector<glm::vec3> sizes;     // m across, high and along, before the turn
    std::vector<float> turns;         // degrees about the vertical, one a prop; none: unturned
    std::vector<glm::vec4> colors;    // one a prop, times the renderer's colour; none: white

    void awake() override;
};

} // namespace tarmac
