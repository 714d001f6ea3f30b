#include "platform/physics/contact_tracker.hpp"

#include <algorithm>
#include <tuple>

namespace tarmac {

ContactTracker::ContactTracker() {
    constexpr std::size_t pairs = 64, touches = 256;
    m_pairs.reserve(pairs);
    m_touches.reserve(touches);
    m_current.reserve(pairs);
    m_next.reserve(pairs);
    for (auto* list : {&m_leaves, &m_enters, &m_collides})
        list->reserve(pairs);
}

void ContactTracker::touch(const ContactSide& a, const ContactSide& b, float distance) {
    const bool a_first = a.id < b.id;
    PairKey key{a_first ? a : b, a_first ? b : a, a.trigger || b.trigger};
    m_touches.push_back({key, distance});
}

PhysicsEvent ContactTracker::event(PhysicsEvent::Kind kind, const PairKey& k) {
    const bool swap = kind != PhysicsEvent::Kind::collide && !k.lo.trigger;
    const ContactSide& a = swap ? k.hi : k.lo;
    const ContactSide& b = swap ? k.lo : k.hi;
    return PhysicsEvent{kind, a.id, b.id, a.key, b.key};
}

void ContactTracker::finish_step(std::vector<PhysicsEvent>& events) {
    std::sort(m_touches.begin(), m_touches.end(), [](const Touch& a, const Touch& b) {
        return a.key < b.key || (a.key == b.key && a.distance < b.distance);
    });

    // A pair starts touching when a point reaches zero distance and keeps touching while
    // Bullet keeps any point for it: a box resting on the ground jitters around zero and
    // must not begin a new collision every other step.
    m_current.clear();
    for (std::size_t i = 0; i < m_touches.size(); ++i) {
        if (i > 0 && m_touches[i].key == m_touches[i - 1].key) continue; // closest point first
        const Touch& t = m_touches[i];
        const bool was = std::binary_search(m_pairs.begin(), m_pairs.end(), t.key);
        if (t.distance <= 0.0f || was) m_current.push_back(t.key);
    }
    m_touches.clear();

    m_leaves.clear();
    m_enters.clear();
    m_collides.clear();
    m_next.clear();
    std::size_t i = 0, j = 0;
    while (i < m_pairs.size() || j < m_current.size()) {
        if (j == m_current.size() || (i < m_pairs.size() && m_pairs[i] < m_current[j])) {
            PairKey k = m_pairs[i++];
            if (k.trigger) {
                m_leaves.push_back(event(PhysicsEvent::Kind::leave, k));
            } else if (++k.apart < solid_grace) {
                // Bullet drops the contact of a sliding body for a single step now and
                // then (a sphere sliding on a box: once every 35 steps, measured). Solid
                // pairs must stay apart a moment before a touch counts as a new collision.
                m_next.push_back(k);
            }
        } else if (i == m_pairs.size() || m_current[j] < m_pairs[i]) {
            const PairKey& k = m_current[j++];
            if (k.trigger)
                m_enters.push_back(event(PhysicsEvent::Kind::enter, k));
            else
                m_collides.push_back(event(PhysicsEvent::Kind::collide, k));
            m_next.push_back(k);
        } else {
            m_next.push_back(m_current[j++]);
            ++i;
        }
    }
    m_pairs.swap(m_next);
    auto by_ids = [](const PhysicsEvent& x, const PhysicsEvent& y) {
        return std::tie(x.a, x.b) < std::tie(y.a, y.b);
    };
    for (auto* list : {&m_leaves, &m_enters, &m_collides}) {
        std::sort(list->begin(), list->end(), by_ids);
        events.insert(events.end(), list->begin(), list->end());
    }
}

void ContactTracker::forget(ColliderId id) {
    std::erase_if(m_pairs, [id](const PairKey& k) { return k.lo.id == id || k.hi.id == id; });
}

void ContactTracker::clear() {
    m_pairs.clear();
    m_touches.clear();
}

} // namespace tarmac
