#pragma once

namespace tarmac::testing {

// Heap allocations made so far by every thread of the process: each call of malloc, calloc,
// realloc (but a realloc to zero bytes, which frees), memalign, aligned_alloc,
// posix_memalign, valloc and pvalloc, and each operator new, which reaches one of those.
// SQLite, Bullet and Mesa allocate through malloc, so counting only operator new would miss
// most of what a frame could cost.
long allocations();

// The operator new calls among them: what C++ code (ours and the standard library's) asks
// for. The GL checks use this one, since Mesa's software driver mallocs on every frame,
// on the calling thread too, which no code of ours can avoid.
long new_allocations();

// Linking this counter into a binary makes it count: it replaces operator new, and counts
// the C entry points through the sanitizer's allocation hooks in a sanitizer build or by
// replacing them with forwarders to glibc's allocator otherwise. Binaries that link it lose
// AddressSanitizer's check that new pairs with delete and malloc with free.

} // namespace tarmac::testing
