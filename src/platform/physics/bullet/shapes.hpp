#pragma once

#include "platform/physics/bullet/records.hpp"

namespace tarmac::bullet {

// Builds the collider's Bullet shape from its description (checked by check_shape first): a
// mesh also gets its triangle array and the edge information that smooths its inner edges.
// The shape points back to the collider.
void make_shape(ColliderRec& c);

} // namespace tarmac::bullet
