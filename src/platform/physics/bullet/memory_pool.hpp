#pragma once

namespace tarmac::bullet {

// Routes Bullet's allocations through free lists of our own, by size class, so that a race in
// steady state allocates nothing: Bullet makes and frees small arrays whenever two objects
// start to overlap (a car's nose meeting a gate, for one), and each of those would be a malloc.
// Memory for a class of small blocks is taken a slab at a time and kept for reuse, never given
// back: what stays held is the peak
// Bullet ever needed at once. Under AddressSanitizer blocks are not reused, so that a use after
// free inside Bullet's memory is still caught.
//
// Installs itself once per process; must run before the first Bullet object is made.
void use_pooled_allocations();

} // namespace tarmac::bullet
