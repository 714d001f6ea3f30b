/*
 * Turns the car's physics status into visual effects. On physics ticks each wheel's slip is
 * compared with thresholds and passed on as skid marks and smoke, while the brake glow is eased
 * once per frame and copied to the models gathered at the start. The camera part turns speed into
 * a wider lens and sudden suspension movement into a decaying shake, and hands both to the camera
 * together.
 */
#include "driving/car_look.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/render/camera.hpp"

namespace tarmac {

namespace {

// Walks the object and its children depth first. It runs only from start, so a renderer added
// later gets no brake glow.
void collect_models(GameObject& o, std::vector<Ref<ModelRenderer>>& out) {
    for (const auto& c : o.components())
        if (auto* m = dynamic_cast<ModelRenderer*>(c.get())) out.emplace_back(m);
    for (GameObject* child : o.transform().children())
        collect_models(*child, out);
}

} // namespace

void CarLook::describe(Schema<CarLook>& s) {
    s.field("markSlip", &CarLook::markSlip)           // 0..1; default 0.25
        .field("smokeSlip", &CarLook::smokeSlip)       // 0..1; default 0.45
        .field("minSmokeSpeed", &CarLook::minSmokeSpeed); // m/s; default 2.5
}

void CarLook::start() {
    m_car = Ref<CarController>(game_object().get_component<CarController>());
    m_marks = Ref<SkidMarks>(game_object().get_component<SkidMarks>());
    m_smoke = Ref<TyreSmoke>(game_object().get_component<TyreSmoke>());
    m_models.clear();
    collect_models(game_object(), m_models);
}

void CarLook::physics_tick() {
    const CarController* car = m_car.try_get();
    if (!car) return;
    const VehicleStatus& s = car->status();
    const glm::vec3 up = transform().rotation() * glm::vec3(0, 1, 0);
    const float radius = car->tuning.wheel_radius;
    const float speed = s.speed_mph / mph_per_mps;
    // The tick is added to the wheel index below, so even wheels puff on even ticks and odd wheels
    // on odd ones.
    ++m_tick;
    for (std::size_t i = 0; i < s.wheels.size(); ++i) {
        const WheelStatus& w = s.wheels[i];
        // A wheel in the air or a car at 0.5 m/s or less counts as not sliding, whatever slip it
        // reports.
        const float slip = w.in_contact && speed > 0.5f ? w.slip : 0.0f;
        const glm::vec3 contact = w.position - up * radius;
        // Called for each wheel on every tick, with 0 when there is no mark to leave, so the marks
        // also learn when a slide ends.
        if (SkidMarks* marks = m_marks.try_get()) marks->track(i, contact, up, slip >= markSlip ? slip : 0.0f);
        TyreSmoke* smoke = m_smoke.try_get();
        // A puff every other tick a tyre: thick enough to read, within the pool's size.
        if (smoke && slip >= smokeSlip && speed >= minSmokeSpeed && (m_tick + int(i)) % 2 == 0) {
            // Unsigned arithmetic wraps by definition. The top 24 bits fit a float exactly and
            // give a fraction below 1, which becomes an angle around the full circle.
            m_noise = m_noise * 1664525u + 1013904223u;
            const float a = float(m_noise >> 8) / float(1u << 24) * 6.2831853f;
            smoke->emit_puff(contact + up * 0.25f, glm::vec3(std::cos(a), 0.3f, std::sin(a)) * 0.8f);
        }
    }
}

void CarLook::frame_tick() {
    const CarController* car = m_car.try_get();
    if (!car) return;
    // Lamps light in an instant and fade a little slower.
    const float target = car->status().braking ? 1.0f : 0.0f;
    // Fading takes 6 per second off, so full glow is gone in about 0.17 s, on the unscaled clock.
    m_brake = target > m_brake ? target : std::max(target, m_brake - 6.0f * engine().unscaled_delta_time());
    for (const Ref<ModelRenderer>& m : m_models)
        if (ModelRenderer* r = m.try_get()) r->brake = m_brake;
}

void ChaseCameraFeel::describe(Schema<ChaseCameraFeel>& s) {
    s.field("extraFieldOfView", &ChaseCameraFeel::extraFieldOfView) // degrees; default 10
        .field("fullSpeed", &ChaseCameraFeel::fullSpeed)             // mph; default 120
        .field("shake", &ChaseCameraFeel::shake)                     // metres; default 0.06
        .field("lensDamping", &ChaseCameraFeel::lensDamping);        // per second; default 3
}

void ChaseCameraFeel::start() {
    m_camera = Ref<Camera>(game_object().get_component<Camera>());
    GameObject* player = game_object().scene().find_with_tag("Player");
    m_car = Ref<CarController>(player ? player->get_component<CarController>() : nullptr);
}

void ChaseCameraFeel::late_frame_tick() {
    Camera* camera = m_camera.try_get();
    const CarController* car = m_car.try_get();
    if (!camera || !car) return;
    const float dt = engine().delta_time();
    // This also keeps dt from being zero in the division for the spring rate.
    if (dt <= 0.0f) return; // paused: the picture holds still
    const VehicleStatus& s = car->status();
    const float share = std::clamp(s.speed_mph / std::max(fullSpeed, 1.0f), 0.0f, 1.0f);
    // Squaring holds the effect back at low speed: by default 60 of 120 mph gives 10 * 0.25 = 2.5
    // degrees.
    const float want = extraFieldOfView * share * share;
    m_lens += (want - m_lens) * std::min(lensDamping * dt, 1.0f);

    // A jolt is the springs moving faster than a car on a smooth road ever makes them.
    float suspension = 0.0f;
    for (const WheelStatus& w : s.wheels)
        suspension += w.suspension;
    suspension /= float(s.wheels.size());
    // The negative start value means no earlier reading, so the first frame can't count as a jolt.
    if (m_last_suspension >= 0.0f) {
        const float rate = std::abs(suspension - m_last_suspension) / dt; // m/s
        // Only the excess over 0.35 m/s counts: a rate of 1.35 adds 0.02 m, up to the shake limit.
        if (rate > 0.35f) m_amplitude = std::min(shake, m_amplitude + (rate - 0.35f) * 0.02f);
    }
    m_last_suspension = suspension;
    m_amplitude *= std::exp(-4.0f * dt);
    m_phase += dt * 31.0f;
    // The two sines run at different rates, so the eye wanders instead of swinging along one line.
    const glm::vec3 offset(std::sin(m_phase) * 0.6f, std::sin(m_phase * 1.37f + 1.0f), 0.0f);
    camera->set_feel(m_lens, offset * m_amplitude);
}

} // namespace tarmac
