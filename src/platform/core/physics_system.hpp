#pragma once

#include "platform/core/ref.hpp"

#include <vector>

namespace tarmac {

class GameObject;

// Seconds of world time in one physics tick: the engine steps the world this long at a time,
// and the physics takes every step to be this long.
inline constexpr float physics_step = 0.02f;

// A contact that one physics step produced, for the components of `receiver`.
struct ContactEvent {
    enum class Kind { enter, leave, collide };
    Kind kind = Kind::enter;
    Ref<GameObject> receiver;
    Ref<GameObject> other;
};

// The physics world as the engine drives it; the physics module implements it.
class PhysicsSystem {
  public:
    virtual ~PhysicsSystem() = default;
    // One fixed step of `dt` seconds; appends the contacts it produced, in a stable order.
    virtual void step(float dt, std::vector<ContactEvent>& events) = 0;
    // The scene is being replaced: drop every body.
    virtual void clear() = 0;
};

} // namespace tarmac
