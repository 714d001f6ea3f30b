#include "tracks/autopilot.hpp"

#include "driving/pedal_buttons.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/car_controller.hpp"
#include "platform/ui/ui_system.hpp"
#include "tracks/track.hpp"

#include <algorithm>

namespace tarmac {

void Autopilot::describe(Schema<Autopilot>& s) {
    s.state("pace", &Autopilot::m_pace); // as last taken over, 0.1..1
}

void Autopilot::start() {
    m_track = Track::of(engine());
    if (!m_track) throw ConfigError("no Track in the scene");
}

namespace {

GameObject& button_named(Scene& scene, const char* name) {
    GameObject* button = scene.find(name);
    if (!button) throw ConfigError(std::string("no object named \"") + name + "\"");
    return *button;
}

} // namespace

void Autopilot::engage(UiSystem& ui, float pace) {
    m_forward = &button_named(engine().scene(), ForwardButton::object_name);
    m_back = &button_named(engine().scene(), BackButton::object_name);
    m_pace = std::clamp(pace, 0.1f, 1.0f);
    m_pilot.set_pace(m_pace);
    m_lane_chosen = m_lane_chosen && m_ui != nullptr; // taken over afresh: the lane it is in
    m_ui = &ui;
}

void Autopilot::disengage() {
    if (!m_ui) return;
    hold(Held::none);
    engine().input().set_axis("Horizontal", axis_source, 0.0f);
    m_ui = nullptr;
}

void Autopilot::on_disable() {
    disengage();
}

void Autopilot::hold(Held pedal) {
    if (pedal == m_held) return;
    // Any release sets the car's pedal to 0, so the old pedal comes up before the new goes down.
    if (m_held == Held::forward) m_ui->pointer_up(forward_finger, nullptr);
    if (m_held == Held::back) m_ui->pointer_up(back_finger, nullptr);
    m_held = Held::none;
    if (pedal == Held::none) return;
    GameObject& button = pedal == Held::forward ? m_forward.get() : m_back.get();
    m_ui->pointer_down(pedal == Held::forward ? forward_finger : back_finger, button);
    m_held = pedal;
}

void Autopilot::physics_tick() {
    if (!m_ui || !m_track || !m_track->built()) return;
    const RacingCar* me = m_track->player();
    if (!me) return;
    if (!m_car_known) {
        if (const auto* controller = dynamic_cast<const CarController*>(me->physics))
            m_car = PilotCar::of(controller->tuning);
        m_car_known = true;
    }
    if (!m_lane_chosen) {
        // It keeps to the lane the car is in when it takes over (at the start, the player's
        // side of the grid, clear of the opponents' lanes).
        const float room = 0.5f * m_track->waypoints()[me->place.index].width - 1.4f;
        m_pilot = Pilot(m_pace, std::clamp(me->place.offset, -room, room));
        m_lane_chosen = true;
    }
    const float dt = engine().delta_time();
    const std::span<const RacingCar> field(m_track->cars(), m_track->car_count());
    const PilotOrder order = m_pilot.update(m_track->waypoints(), *me, field, m_car, dt);
    float steer = order.steer;
    Held pedal = Held::none;
    if (m_stuck.update(me->speed, order.target_speed, steer, dt)) {
        pedal = Held::back;
    } else if (me->speed < order.target_speed) {
        pedal = Held::forward;
    } else if (me->speed > order.target_speed + 1.0f && me->speed > brake_release_speed) {
        pedal = Held::back;
    }
    engine().input().set_axis("Horizontal", axis_source, steer);
    hold(pedal);
}

} // namespace tarmac
