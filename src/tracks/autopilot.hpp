#pragma once

#include "platform/core/schema.hpp"
#include "tracks/pilot.hpp"

namespace tarmac {

class Track;
class UiSystem;

// Drives the player's car as a person would, for scripts and benchmarks: it presses and
// releases the level's "Forward" and "BackWard" buttons through the UI with fingers of its
// own and feeds the "Horizontal" axis as a source of its own, with the opponents' waypoints and
// speed plan. The pedals are all or nothing: Forward below the target speed, nothing to coast,
// BackWard to brake (let go before the car stops, or it would reverse). Stuck, it reverses
// out. It never moves the car itself.
class Autopilot : public Component {
  public:
    static constexpr int forward_finger = 2000;
    static constexpr int back_finger = 2001;
    static constexpr const char* axis_source = "autopilot";
    static constexpr float brake_release_speed = 2.5f; // m/s: the brake comes off below this

    static void describe(Schema<Autopilot>& s);

    // Takes over at `pace` (0.1..1, a share of the plan's speeds), pressing through `ui`; a
    // configuration error when the scene has no pedal buttons.
    void engage(UiSystem& ui, float pace);
    // Lets go of both pedals and stops steering.
    void disengage();
    bool engaged() const { return m_ui != nullptr; }

    void start() override;
    void physics_tick() override;
    void on_disable() override;

  private:
    enum class Held { none, forward, back };
    void hold(Held pedal);

    UiSystem* m_ui = nullptr; // while engaged; the game's, which outlives every scene
    Track* m_track = nullptr;
    PilotCar m_car;
    bool m_car_known = false;
    Pilot m_pilot;
    bool m_lane_chosen = false;
    StuckWatch m_stuck;
    Held m_held = Held::none;
    Ref<GameObject> m_forward, m_back; // the level's pedal buttons
    float m_pace = 1.0f;
};

} // namespace tarmac
