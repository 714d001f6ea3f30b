#include "flow/register_components.hpp"

#include "flow/navigation.hpp"

namespace tarmac {

void register_flow_components(ComponentRegistry& registry) {
    registry.add<firstmenuscreen>("firstmenuscreen");
    registry.add<backscript>("backscript");
    registry.add<gameovermenu>("gameovermenu");
}

} // namespace tarmac
