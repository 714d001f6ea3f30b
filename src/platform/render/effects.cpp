/*
 * Keeps skid marks and tyre smoke in fixed arrays and turns them into effect quads for a frame.
 * Both write at a moving index that wraps round, so new entries overwrite old ones instead of
 * growing the storage. Marks stay until overwritten or cleared, while puffs age in frame_tick and
 * drop out by themselves. Emitting only reads this state.
 */
#include "platform/render/effects.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

namespace tarmac {

void SkidMarks::describe(Schema<SkidMarks>& s) {
    s.field("width", &SkidMarks::width)           // metres; default 0.22
        .field("opacity", &SkidMarks::opacity)     // 0..1; default 0.55
        .field("minLength", &SkidMarks::minLength); // metres; default 0.25
}

void SkidMarks::track(std::size_t wheel, glm::vec3 at, glm::vec3 normal, float slip) {
    if (wheel >= m_strips.size()) return;
    Strip& strip = m_strips[wheel];
    // Below this slip the strip ends, and a last stretch shorter than minLength is not drawn.
    if (slip < 0.15f) {
        strip.on = false;
        return;
    }
    // The first sliding contact only records where the strip starts; a quad needs a second point.
    if (!strip.on) {
        strip = {true, at};
        return;
    }
    // The last point stays put until a quad is laid, so short steps add up: at 0.1 m a call and a
    // minLength of 0.25, the third step lays a quad 0.3 m long.
    if (glm::length(at - strip.last) < minLength) return;
    // Lifted off the road by a hair, so the road never hides it.
    const float len = glm::length(normal);
    const glm::vec3 n = len > 1e-4f ? normal / len : glm::vec3(0, 1, 0);
    m_marks[m_next] = {strip.last + n * 0.015f, at + n * 0.015f, n,
                       opacity * std::clamp(slip, 0.0f, 1.0f)};
    m_next = (m_next + 1) % capacity;
    m_count = std::min(m_count + 1, capacity);
    strip.last = at;
}

void SkidMarks::emit(Frame& frame) const {
    // The oldest mark. With 3 marks and m_next at 3 this is slot 0; with a full ring and m_next at
    // 5 it is slot 5, the next to be overwritten. Adding capacity keeps the unsigned subtraction
    // from wrapping.
    const std::size_t first = (m_next + capacity - m_count) % capacity;
    for (std::size_t k = 0; k < m_count; ++k) {
        const Mark& m = m_marks[(first + k) % capacity];
        const glm::vec3 along = (m.to - m.from) * 0.5f;
        const float len = glm::length(along);
        // A mark without length has no direction to build its width from.
        if (len < 1e-4f) continue;
        const glm::vec3 across = glm::normalize(glm::cross(m.normal, along)) * (width * 0.5f);
        frame.effects.push_back(
            {(m.from + m.to) * 0.5f, across, along, 0.0f, {0.05f, 0.05f, 0.05f, m.opacity}, 0.35f});
    }
}

void SkidMarks::clear() {
    m_next = m_count = 0;
    m_strips = {};
}

void TyreSmoke::describe(Schema<TyreSmoke>& s) {
    s.field("life", &TyreSmoke::life)       // seconds; default 1.6
        .field("size", &TyreSmoke::size)     // metres; default 0.45
        .field("growth", &TyreSmoke::growth) // metres; default 1.6
        .field("rise", &TyreSmoke::rise)     // metres a second; default 0.6
        .field("color", &TyreSmoke::color);  // RGBA 0..1
}

void TyreSmoke::emit_puff(glm::vec3 at, glm::vec3 velocity) {
    // Age zero puts the puff in the air; a negative age marks a free slot.
    m_puffs[m_next] = {at, velocity, 0.0f};
    m_next = (m_next + 1) % capacity;
}

void TyreSmoke::frame_tick() {
    const float dt = engine().delta_time();
    if (dt <= 0.0f) return;
    for (Puff& p : m_puffs) {
        if (p.age < 0.0f) continue;
        p.age += dt;
        if (p.age >= life) {
            p.age = -1.0f;
            continue;
        }
        p.at += (p.velocity + glm::vec3(0, rise, 0)) * dt;
        // At dt = 0.02 the speed falls to 95 %. The lower bound stops a frame longer than 0.4 s
        // from reversing the puff.
        p.velocity *= std::max(0.0f, 1.0f - 2.5f * dt); // the air soon stops it
    }
}

void TyreSmoke::emit(Frame& frame) const {
    for (const Puff& p : m_puffs) {
        if (p.age < 0.0f) continue;
        const float t = std::clamp(p.age / std::max(life, 1e-3f), 0.0f, 1.0f);
        EffectQuad q;
        q.centre = p.at;
        q.billboard = size + growth * t;
        q.colour = color;
        // Squared, so the smoke thins quickly at first: halfway through its life a quarter of the
        // opacity is left.
        q.colour.a *= (1.0f - t) * (1.0f - t);
        q.softness = 1.0f;
        frame.effects.push_back(q);
    }
}

std::size_t TyreSmoke::alive() const {
    return static_cast<std::size_t>(
        std::count_if(m_puffs.begin(), m_puffs.end(), [](const Puff& p) { return p.age >= 0.0f; }));
}

} // namespace tarmac
