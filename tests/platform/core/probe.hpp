#pragma once

#include "platform/core/engine.hpp"
#include "platform/core/schema.hpp"

#include <string>
#include <vector>

namespace tarmac::testing {

// What the probes saw, in order: "<object> <hook>".
inline std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

// A component that writes every lifecycle moment to the journal and has one field of each kind.
class Probe : public Component {
  public:
    static void describe(Schema<Probe>& s) {
        s.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("target", &Probe::target)
            .field("peer", &Probe::peer)
            .field("targets", &Probe::targets)
            .field("prefab", &Probe::prefab)
            .field("binding", &Probe::binding)
            .op("poke", &Probe::poke)
            .op("add", &Probe::add)
            .op("touch_target", &Probe::touch_target)
            .op("failed", &Probe::failed)
            .private_op("tick", &Probe::tick);
    }

    std::int32_t count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0.0f};
    Ref<GameObject> target;
    Ref<Probe> peer;
    std::vector<Ref<GameObject>> targets;
    TemplateRef prefab;
    Binding binding;

    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void frame_tick() override { note("frame"); }
    void late_frame_tick() override { note("late"); }
    void physics_tick() override { note("physics"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void on_trigger_enter(const Contact& c) override { note("enter " + std::string(c.tag)); }
    void on_trigger_leave(const Contact& c) override { note("leave " + std::string(c.tag)); }
    void on_collision_begin(const Contact& c) override { note("collide " + std::string(c.tag)); }

    void poke() { note("poke"); }
    void add(int n) { count += n; }
    void tick() { note("tick"); }
    void failed(const ServiceEvent& e) { note("failed " + e.product + " " + std::to_string(e.reason)); }
    // Two steps with a reference in between: the first stays done when the second fails.
    void touch_target() {
        ++count;
        target->set_active(false);
        ++count;
    }

    void note(const std::string& what) { journal().push_back(game_object().name() + " " + what); }
};

// A probe that keeps only the hooks a test asks about.
inline std::vector<std::string> entries_with(const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& e : journal())
        if (e.size() >= hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0)
            out.push_back(e);
    return out;
}

} // namespace tarmac::testing
