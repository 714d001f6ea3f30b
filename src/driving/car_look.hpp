#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/schema.hpp"
#include "platform/physics/car_controller.hpp"
#include "platform/render/effects.hpp"
#include "platform/render/model_renderer.hpp"

namespace tarmac {

class Camera;

// How a car looks as it drives, on the car's root beside its CarController: brake lights that
// glow while it brakes, and skid marks and smoke from tyres sliding past their grip (a
// handbrake turn, a hard launch). The marks and smoke go to the SkidMarks and TyreSmoke beside
// it, when there are any.
class CarLook : public Component {
  public:
    static void describe(Schema<CarLook>& s);

    float markSlip = 0.25f;  // slip (0..1) from which a tyre leaves a mark
    float smokeSlip = 0.45f; // and from which it smokes
    float minSmokeSpeed = 2.5f; // m/s of the car below which sliding makes no smoke

    void start() override;
    void physics_tick() override;
    void frame_tick() override;

  private:
    Ref<CarController> m_car;
    Ref<SkidMarks> m_marks;
    Ref<TyreSmoke> m_smoke;
    std::vector<Ref<ModelRenderer>> m_models;
    float m_brake = 0.0f;
    std::uint32_t m_noise = 12345u;
    int m_tick = 0;
};

// The chase camera's sense of speed, beside its Camera: the lens widens a little as the car
// goes faster, and the eye shakes gently when the car's springs take a jolt. Neither moves the
// camera's object; the car is the one tagged "Player", as the chase camera finds it.
class ChaseCameraFeel : public Component {
  public:
    static void describe(Schema<ChaseCameraFeel>& s);

    float extraFieldOfView = 10.0f; // degrees more at fullSpeed
    float fullSpeed = 120.0f;       // mph
    float shake = 0.06f;            // metres of shake at most
    float lensDamping = 3.0f;       // per second

    void start() override;
    void late_frame_tick() override;

    float lens() const { return m_lens; }
    float shake_now() const { return m_amplitude; }

  private:
    Ref<Camera> m_camera;
    Ref<CarController> m_car; // the player's, found before the first frame
    float m_lens = 0.0f;
    float m_amplitude = 0.0f;
    float m_phase = 0.0f;
    float m_last_suspension = -1.0f;
};

} // namespace tarmac
