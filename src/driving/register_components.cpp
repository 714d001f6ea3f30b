#include "flow/register_components.hpp"

#include "driving/playoptionscr.hpp"

namespace tarmac {

void register_driving_components(ComponentRegistry& registry) {
    registry.add<playoptionscr>("playoptionscr");
}

} // namespace tarmac
