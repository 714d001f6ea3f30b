#pragma once

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

#include "platform/core/schema.hpp"
#include "platform/render/frame.hpp"

namespace tarmac {

// Skid marks on the road: dark strips laid where a sliding tyre passes, kept in a ring of a
// fixed number of quads, so that the oldest mark gives way to the newest and nothing is
// allocated while racing. Marks lie in the world, wherever their object goes.
class SkidMarks : public Component {
  public:
    static void describe(Schema<SkidMarks>& s);
    static constexpr std::size_t capacity = 256;

    float width = 0.22f;     // metres across a mark
    float opacity = 0.55f;   // darkness of a full slide
    float minLength = 0.25f; // metres a tyre slides before a new quad starts

    // A tyre touching the ground at `at` (its contact point) and sliding by `slip` (0..1);
    // `wheel` tells the four tyres' strips apart. A tyre that stops sliding ends its strip.
    void track(std::size_t wheel, glm::vec3 at, glm::vec3 ground_normal, float slip);
    // The marks as effect quads, oldest first.
    void emit(Frame& frame) const;
    std::size_t count() const { return m_count; }
    void clear();

  private:
    struct Mark {
        glm::vec3 from{0.0f}, to{0.0f}, normal{0.0f, 1.0f, 0.0f};
        float opacity = 0.0f;
    };
    struct Strip {
        bool on = false;
        glm::vec3 last{0.0f};
    };
    std::array<Mark, capacity> m_marks{};
    std::size_t m_next = 0, m_count = 0;
    std::array<Strip, 4> m_strips{};
};

// Puffs of tyre smoke: each rises, grows and fades over its life. A fixed pool; a new puff
// takes the place of the oldest when all are in the air.
class TyreSmoke : public Component {
  public:
    static void describe(Schema<TyreSmoke>& s);
    static constexpr std::size_t capacity = 96;

    float life = 1.6f;       // seconds a puff lasts
    float size = 0.45f;      // metres from centre to edge when it leaves the tyre
    float growth = 1.6f;     // metres it grows by over its life
    float rise = 0.6f;       // metres a second upward
    glm::vec4 color{0.86f, 0.86f, 0.86f, 0.55f}; // RGB and opacity at the start

    void emit_puff(glm::vec3 at, glm::vec3 velocity);
    // Ages the puffs by the world's time: they stop while the game is paused.
    void frame_tick() override;
    void emit(Frame& frame) const;
    std::size_t alive() const;

  private:
    struct Puff {
        glm::vec3 at{0.0f}, velocity{0.0f};
        float age = -1.0f; // below zero: not in the air
    };
    std::array<Puff, capacity> m_puffs{};
    std::size_t m_next = 0;
};

} // namespace tarmac
