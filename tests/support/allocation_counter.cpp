/*
 * Keeps two running totals of heap allocations, one for the C entry points and one for operator
 * new. Every operator new form goes through allocate() or allocate_aligned(), which bump the
 * second total and then call malloc or posix_memalign, where the first total is bumped. A plain
 * new therefore moves both totals by one, and a direct malloc moves only the first. Nothing resets
 * the totals, so a caller takes a reading before and after the work and subtracts.
 */
#include "support/allocation_counter.hpp"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with the macro, Clang through __has_feature; either one selects
// the hook version over the glibc forwarders.
#define TARMAC_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARMAC_ASAN 1
#endif
#endif

namespace {

// Constant initialisation matters here: malloc can run before this file's dynamic initialisers,
// and a later constructor would wipe what had been counted by then.
constinit std::atomic<long> g_allocations{0};
constinit std::atomic<long> g_new_allocations{0};

// Runs inside malloc itself, so it must not allocate, or it would call itself without end. Relaxed
// order is enough because no other data is published through the total.
void count() noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

long tarmac::testing::allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

long tarmac::testing::new_allocations() {
    return g_new_allocations.load(std::memory_order_relaxed);
}

#if defined(TARMAC_ASAN)

// From the sanitizer runtime (sanitizer/allocator_interface.h, which GCC does not install).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

// AddressSanitizer owns malloc and its relatives; it calls these hooks on every block it
// hands out, whichever entry point asked.
namespace {

void on_allocate(const volatile void*, std::size_t) {
    count();
}
// The install call takes a pair of hooks; frees are not counted, so this one has nothing to do.
void on_free(const volatile void*) {}

// The hooks go in during dynamic initialisation, so blocks handed out earlier are not counted in a
// sanitizer build. The variable exists only to make the call happen at startup.
[[maybe_unused]] const int g_hooks_installed =
    __sanitizer_install_malloc_and_free_hooks(on_allocate, on_free);

} // namespace

#else

// glibc's own allocator under its internal names: the replacements below count and forward
// to it, so memory from either side may be freed by the other.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept {
    count();
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) noexcept {
    count();
    return __libc_calloc(n, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    // A null block makes this a malloc, counted even for size 0. Growing or shrinking a block
    // counts as one whether or not it moves; realloc(p, 0) counts nothing.
    if (block == nullptr || size != 0) count();
    return __libc_realloc(block, size);
}

void free(void* block) noexcept {
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    count();
    // Goes straight to glibc's function, since calling the memalign above would count the request
    // twice.
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // The alignment must be a power of two and a multiple of the pointer size. With 8-byte
    // pointers, 24 passes the multiple test but 24 & 23 is 16, so it is refused, while 64 & 63 is
    // 0 and passes. Refused requests are not counted.
    if (alignment == 0 || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    count();
    void* block = __libc_memalign(alignment, size);
    // The request has been counted by now even though it failed, and *out keeps its old value.
    if (block == nullptr) return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    count();
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept {
    count();
    return __libc_pvalloc(size);
}
}

#endif

// operator new, in every form, on top of malloc (counted there as well). Every delete is
// replaced too, so blocks from either side meet the free they expect.
namespace {

void* allocate(std::size_t size) noexcept {
    g_new_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the callers would take for running out of memory, so an
    // empty request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) noexcept {
    g_new_allocations.fetch_add(1, std::memory_order_relaxed);
    auto align = static_cast<std::size_t>(alignment);
    // posix_memalign refuses alignments below the pointer size, so with 8-byte pointers an
    // alignment of 4 is raised to 8, which still satisfies it.
    if (align < sizeof(void*)) align = sizeof(void*);
    void* block = nullptr;
    return posix_memalign(&block, align, size == 0 ? 1 : size) == 0 ? block : nullptr;
}

} // namespace

// The throwing forms turn a null from the helpers into bad_alloc; the nothrow forms hand the null
// on to the caller.
void* operator new(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* block = allocate_aligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* block = allocate_aligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
// Blocks from posix_memalign are released by plain free, so the aligned forms need neither the
// alignment nor the size.
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
