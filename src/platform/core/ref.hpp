#pragma once

#include "platform/core/errors.hpp"
#include "platform/core/handle.hpp"

namespace tarmac {

// A weak reference to a scene object or a component, as scenes set them. It never owns what it
// points at; using it when it was never set or when its target has been destroyed throws a
// configuration error, which the dispatcher reports.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(T* target) : m_target(target) { // NOLINT: a plain pointer converts, as in scene code
        if (target) m_id = target->handle_id();
    }

    // The target, or a configuration error.
    T& get() const {
        if (m_id.index == HandleId::none) throw ConfigError("reference is not set");
        if (!Handled::alive(m_id)) throw ConfigError("referenced object was destroyed");
        return *m_target;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

    // The target, or nullptr when unset or destroyed.
    T* try_get() const { return alive() ? m_target : nullptr; }
    bool alive() const { return Handled::alive(m_id); }
    bool is_set() const { return m_id.index != HandleId::none; }
    explicit operator bool() const { return alive(); }

    void reset() { *this = Ref(); }

    bool operator==(const Ref& other) const { return m_id == other.m_id; }

  private:
    T* m_target = nullptr;
    HandleId m_id;
};

} // namespace tarmac
