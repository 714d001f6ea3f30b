#pragma once

#include <cstdint>
#include <limits>

namespace tarmac {

// Identity of a live object or component, reused slots told apart by generation.
struct HandleId {
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t index = none;
    std::uint32_t generation = 0;

    bool operator==(const HandleId&) const = default;
};

// Base of everything a Ref can point at: takes a slot of the process-wide handle table while it
// lives and frees it (bumping the generation) when destroyed, so stale Refs read as gone.
class Handled {
  public:
    Handled();
    ~Handled();
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;

    HandleId handle_id() const { return m_handle; }

    // Whether the slot of `id` still belongs to the thing it was taken for.
    static bool alive(HandleId id);

  private:
    HandleId m_handle;
};

} // namespace tarmac
