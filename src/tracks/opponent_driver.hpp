#pragma once

#include "platform/core/schema.hpp"
#include "platform/physics/car_controller.hpp"
#include "tracks/pilot.hpp"

namespace tarmac {

class Track;

// Drives an opponent's car round the level's track: a Pilot at the opponent's pace and lane,
// analogue pedals, and the car's drive operation each physics tick. Stuck, it reverses out with
// the opposite lock. Upside down, off the road or getting nowhere for 3 s, it is put back
// upright and at rest on the centre line at its last waypoint, clear of every other car.
class OpponentDriver : public Component {
  public:
    static constexpr float upside_down_time = 1.0f; // s on its side or roof before it is put back
    static constexpr float no_progress_time = 3.0f; // s without getting 3 m further
    static constexpr float reset_clearance = 12.0f; // m from every other car where it is put back

    static void describe(Schema<OpponentDriver>& s);

    float pace = 0.85f; // share of the speed plan it drives at, 0.1..1
    float lane = 0.0f;  // m right of the centre line that it keeps to

    void awake() override;
    void start() override;
    void physics_tick() override;

    // Times it has been put back on the track (for the tests that watch the races).
    int resets() const { return m_resets; }

  private:
    bool needs_reset(const RacingCar& me, float dt);
    void put_back(const RacingCar& me);

    Track* m_track = nullptr;
    CarController* m_car = nullptr;
    PilotCar m_pilot_car;
    Pilot m_pilot;
    StuckWatch m_stuck;
    float m_upside_down = 0.0f;
    float m_mark = 0.0f; // where along the lap it last counted as getting somewhere
    float m_since_mark = 0.0f;
    bool m_marked = false;
    int m_resets = 0;
};

} // namespace tarmac
