/*
 * Hands out slots of one process-wide table, so a stored HandleId can still be checked after its
 * object is gone. Freed slots are reused, last freed first, and the generation tells the old owner
 * from the new.
 */
#include "platform/core/handle.hpp"

#include <vector>

namespace tarmac {
namespace {

struct Slot {
    std::uint32_t generation = 1;
    bool used = false;
};

// Objects and components are made and destroyed on the main thread only.
struct HandleTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
};

HandleTable& table() {
    static HandleTable instance;
    return instance;
}

} // namespace

Handled::Handled() {
    HandleTable& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].used = true;
    m_handle = {index, t.slots[index].generation};
}

Handled::~Handled() {
    HandleTable& t = table();
    Slot& slot = t.slots[m_handle.index];
    slot.used = false;
    // An id taken as {3, 1} stops matching once slot 3 moves to generation 2, even after a new
    // object takes the slot.
    ++slot.generation;
    t.free.push_back(m_handle.index);
}

bool Handled::alive(HandleId id) {
    if (id.index == HandleId::none) return false;
    const HandleTable& t = table();
    return id.index < t.slots.size() && t.slots[id.index].used &&
           t.slots[id.index].generation == id.generation;
}

} // namespace tarmac
