/*
 * Switches two referenced objects active or inactive together, through operations that the schema
 * publishes by name, and exposes another component's flag as a field.
 */
#include "driving/lights.hpp"

namespace tarmac {

void Lighton::describe(Schema<Lighton>& s) {
    s.field("lightleft", &Lighton::lightleft)
        .field("lightright", &Lighton::lightright)
        .op("Onlight", &Lighton::Onlight)
        .op("Offlight", &Lighton::Offlight);
}

void Lighton::Onlight() {
    lightleft->set_active(true);
    lightright->set_active(true);
}

void Lighton::Offlight() {
    lightleft->set_active(false);
    lightright->set_active(false);
}

void FixedButton::describe(Schema<FixedButton>& s) {
    s.field("Pressed", &FixedButton::Pressed);
}

} // namespace tarmac
