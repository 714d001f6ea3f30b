#pragma once

namespace tarmac {

class Engine;
class GameModule;
class Input;
class UiSystem;

// The keyboard's and the gamepad's pedals. They press the scene's on-screen pedal buttons (the
// game module says which) with fingers of their own, so every way of driving takes the same
// path to the car.
class PedalKeys {
  public:
    static constexpr int forward_finger = 1000;
    static constexpr int back_finger = 1001;

    // Presses or releases the pedal buttons as the held state changes.
    void update(const GameModule& module, Engine& engine, UiSystem& ui, bool forward, bool back);
    // The scene changed or the game lost focus: the pedals are up.
    void reset() { m_forward = m_back = false; }

    // W or Up, S or Down.
    static bool forward_keys(const Input& input);
    static bool back_keys(const Input& input);

  private:
    bool m_forward = false;
    bool m_back = false;
};

} // namespace tarmac
