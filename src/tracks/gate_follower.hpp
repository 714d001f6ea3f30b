#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

class Track;

// Keeps a pair of position gates with their opponent: every physics tick both slabs stand
// across the road at the opponent's distance along the centre line, the up gate `behind`
// metres back and the down gate `ahead` metres on, turned with the road. Riding on the body
// they would skew in bends and reach other parts of the circuit; standing at the opponent,
// a car drawing level and dropping back would count a pass. Spaced so, a count needs a lead
// of about a car length either way. While the opponent is more than `reach` ahead of the
// player or behind (or half a lap or more, so that lapping or being lapped counts nothing),
// both wait below the ground, where nothing meets them and they cost the physics nothing.
class GateFollower : public Component {
  public:
    static void describe(Schema<GateFollower>& s);

    Ref<GameObject> opponent; // the car the pair follows
    Ref<GameObject> up;       // the pair's up gate (the player falls back when it passes over)
    Ref<GameObject> down;     // the pair's down gate (the player regains the place)
    float behind = 1.5f;      // m behind the opponent's centre, the up gate
    float ahead = 5.5f;       // m ahead of it, the down gate
    float height = 2.0f;      // m above the centre line, the slabs' middle
    float reach = 60.0f;      // m along the lap from the player within which they follow
    static constexpr float parked_depth = 100.0f; // m below the centre line, out of reach

    void start() override;
    void physics_tick() override;

  private:
    void place(GameObject& gate, float distance, float lift) const;

    Track* m_track = nullptr;
    bool m_parked = false;
};

} // namespace tarmac
