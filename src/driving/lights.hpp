#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// Two buttons switch a pair of lights on and off.
class Lighton : public Component {
  public:
    static void describe(Schema<Lighton>& s);

    Ref<GameObject> lightleft;
    Ref<GameObject> lightright;

    void Onlight();
    void Offlight();
};

// Scene markers without behaviour.
class Lightcontrol : public Component {
  public:
    static void describe(Schema<Lightcontrol>&) {}
};

class Disco : public Component {
  public:
    static void describe(Schema<Disco>&) {}
    void start() override {}
    void frame_tick() override {}
};

// Marks itself pressed on every frame; nothing reads it.
class FixedButton : public Component {
  public:
    static void describe(Schema<FixedButton>& s);
    bool Pressed = false;
    void frame_tick() override { Pressed = true; }
};

} // namespace tarmac
