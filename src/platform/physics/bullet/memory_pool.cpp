#include "platform/physics/bullet/memory_pool.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TARMAC_POOL_REUSE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARMAC_POOL_REUSE 0
#endif
#endif
#ifndef TARMAC_POOL_REUSE
#define TARMAC_POOL_REUSE 1
#endif

namespace tarmac::bullet {
namespace {

// Each block starts with a header that names its class, so that a free knows its list; 16
// bytes keep the block as aligned as malloc's.
constexpr std::size_t header_size = 16;
constexpr int smallest_shift = 5; // 32 bytes
constexpr int class_count = 13;   // up to 128 KiB; larger blocks go to malloc and back
constexpr int unpooled = class_count;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex; // Bullet runs on the main thread, but tests may run worlds elsewhere
    FreeBlock* free[class_count] = {};
};

Pool& pool() {
    static Pool* p = new Pool; // never destroyed: blocks may be freed during static teardown
    return *p;
}

// A class of small blocks grows by a slab of this many bytes at a time, so that the first time
// the race needs more of them at once (five cars meeting in a bend, each pair of their compound
// shapes a handful of arrays) the next few are already there.
constexpr std::size_t slab_size = 16 * 1024;

int class_of(std::size_t total) {
    int c = 0;
    while (c < class_count && (std::size_t{1} << (c + smallest_shift)) < total)
        ++c;
    return c;
}

// One malloc for a slab of the class's blocks: the first is returned, the rest join its free
// list. Slabs are never freed, like every pooled block.
void* grow(int c) {
    const std::size_t block = std::size_t{1} << (c + smallest_shift);
    const std::size_t count = block < slab_size ? slab_size / block : 1;
    auto* slab = static_cast<char*>(std::malloc(block * count));
    if (slab == nullptr) return nullptr;
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    for (std::size_t i = count - 1; i > 0; --i) {
        auto* entry = reinterpret_cast<FreeBlock*>(slab + i * block);
        entry->next = p.free[c];
        p.free[c] = entry;
    }
    return slab;
}

void* allocate(std::size_t size) {
    const std::size_t total = size + header_size;
    const int c = TARMAC_POOL_REUSE ? class_of(total) : unpooled;
    void* block = nullptr;
    if (c != unpooled) {
        Pool& p = pool();
        const std::lock_guard lock(p.mutex);
        if (FreeBlock* reused = p.free[c]) {
            p.free[c] = reused->next;
            block = reused;
        }
    }
    if (block == nullptr && c != unpooled) block = grow(c);
    if (block == nullptr && c == unpooled) block = std::malloc(total);
    if (block == nullptr) return nullptr; // Bullet reports it
    *static_cast<int*>(block) = c;
    return static_cast<char*>(block) + header_size;
}

void release(void* memory) {
    if (memory == nullptr) return;
    void* block = static_cast<char*>(memory) - header_size;
    const int c = *static_cast<int*>(block);
    if (c == unpooled) {
        std::free(block);
        return;
    }
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    auto* entry = static_cast<FreeBlock*>(block);
    entry->next = p.free[c];
    p.free[c] = entry;
}

} // namespace

void use_pooled_allocations() {
    static std::once_flag once;
    std::call_once(once, [] {
        pool();
        btAlignedAllocSetCustom(allocate, release);
    });
}

} // namespace tarmac::bullet
