#pragma once

#include "platform/physics/body_world.hpp"

#include <cstdint>
#include <vector>

namespace tarmac {

// One collider of a touching pair, as the events name it.
struct ContactSide {
    ColliderId id;
    bool trigger = false;
    std::uint64_t key = 0;
};

// Turns the contact points of each step into enter, leave and collision events by diffing the
// touching pairs with those of the step before; it knows nothing of Bullet. A pair starts
// touching at a point of zero distance or less and keeps touching while any point is reported
// for it. A solid pair must be apart for `solid_grace` steps before it can begin again, as
// Bullet loses a sliding contact for a step now and then; a trigger pair leaves at once.
// Events come leaves first, then enters, then collisions, each sorted by the colliders'
// handles; for enter and leave `a` is the trigger, for a collision the older collider.
class ContactTracker {
  public:
    static constexpr int solid_grace = 3; // steps

    // Room for a race's contacts from the start (five cars on their road and walls, the
    // triggers they cross, a few bumps), so that a step seldom grows a list.
    ContactTracker();

    // One contact point of this step between two different colliders, in either order.
    void touch(const ContactSide& a, const ContactSide& b, float distance);
    // Ends the step: appends its events to `events` and starts the next step's touches.
    void finish_step(std::vector<PhysicsEvent>& events);
    // Forgets a removed collider's pairs without a leave event.
    void forget(ColliderId id);
    void clear();

    std::size_t pair_count() const { return m_pairs.size(); }

  private:
    struct PairKey {
        ContactSide lo, hi; // by handle
        bool trigger = false;
        int apart = 0; // steps a solid pair has been apart while still counted as touching
        auto operator<=>(const PairKey& o) const {
            if (const auto first = lo.id <=> o.lo.id; first != 0) return first;
            return hi.id <=> o.hi.id;
        }
        bool operator==(const PairKey& o) const { return lo.id == o.lo.id && hi.id == o.hi.id; }
    };
    struct Touch {
        PairKey key;
        float distance;
    };

    static PhysicsEvent event(PhysicsEvent::Kind kind, const PairKey& k);

    // The touching pairs after the last step, sorted.
    std::vector<PairKey> m_pairs;
    // Scratch for one step, reused.
    std::vector<Touch> m_touches;
    std::vector<PairKey> m_current, m_next;
    std::vector<PhysicsEvent> m_leaves, m_enters, m_collides;
};

} // namespace tarmac
