#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

class CarUserControl;

// The two on-screen pedals of a level, "Forward" and "BackWard". The first button of each kind
// to wake becomes the process-wide `instance` that a newly placed car hands itself to; the
// buttons of every new level take over, since a destroyed instance counts as absent.
template <class Self> class PedalButton : public Component {
  public:
    static inline Ref<Self> instance; // the current button of this kind

    Ref<CarUserControl> car; // the car bound to this button; none until it hands itself over

    // The car's object hands itself over (none if it carries no CarUserControl).
    void SetPlayer(GameObject& player);
    void awake() override;
};

class ForwardButton : public PedalButton<ForwardButton> {
  public:
    static constexpr const char* object_name = "Forward"; // the object a level puts it on
    static void describe(Schema<ForwardButton>& s);
    void on_pointer_down(int finger) override;
    void on_pointer_up(int finger) override;
};

class BackButton : public PedalButton<BackButton> {
  public:
    static constexpr const char* object_name = "BackWard";
    static void describe(Schema<BackButton>& s);
    void on_pointer_down(int finger) override;
    void on_pointer_up(int finger) override;
};

} // namespace tarmac
