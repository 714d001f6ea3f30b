/*
 * Checks the allocation totals by reading them before and after a known piece of work and
 * comparing the difference. A table of small allocating calls covers the C functions and the forms
 * of new, each expected to add exactly one to the overall total. Two further tests cover resizing
 * and freeing a block, and allocations made on another thread.
 */
#include "support/allocation_counter.hpp"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace tarmac::testing {
namespace {

// Stores every block, so the compiler cannot drop an allocation it sees freed unused.
void* volatile g_sink = nullptr;

// Aligned beyond what plain operator new promises, so make_unique<Wide> has to pick the form
// taking std::align_val_t.
struct alignas(64) Wide {
    char bytes[64];
};

// The check is only worth something if every door into the heap is counted: a frame that
// allocates through calloc or an aligned new must not read as allocation-free.
TEST(AllocationCounter, CountsEveryWayIntoTheHeap) {
    struct Case {
        const char* name;
        // Whether the call should move the operator new total as well as the overall one.
        bool through_new;
        std::function<void()> allocate;
    };
    // The table and its std::function objects are built before any reading is taken, so their own
    // allocations stay out of the differences.
    const std::vector<Case> cases = {
        {"malloc", false,
         [] {
             g_sink = std::malloc(24);
             std::free(g_sink);
         }},
        {"calloc", false,
         [] {
             g_sink = std::calloc(3, 8);
             std::free(g_sink);
         }},
        {"realloc of null", false,
         [] {
             g_sink = std::realloc(nullptr, 24);
             std::free(g_sink);
         }},
        {"aligned_alloc", false,
         [] {
             g_sink = std::aligned_alloc(64, 128);
             std::free(g_sink);
         }},
        {"memalign", false,
         [] {
             g_sink = memalign(64, 100);
             std::free(g_sink);
         }},
        {"posix_memalign", false,
         [] {
             void* block = nullptr;
             // A failure here returns from the lambda only; the loop still goes on to compare the
             // totals.
             ASSERT_EQ(posix_memalign(&block, 64, 100), 0);
             g_sink = block;
             std::free(block);
         }},
        {"valloc", false,
         [] {
             g_sink = valloc(100);
             std::free(g_sink);
         }},
        {"operator new", true,
         [] {
             auto p = std::make_unique<int>(3);
             g_sink = p.get();
         }},
        {"operator new[]", true,
         [] {
             auto p = std::make_unique<int[]>(30);
             g_sink = p.get();
         }},
        {"nothrow new", true,
         [] {
             int* p = new (std::nothrow) int(4);
             g_sink = p;
             delete p;
         }},
        {"aligned new", true,
         [] {
             auto p = std::make_unique<Wide>();
             g_sink = p.get();
         }},
        {"a string past its small buffer", true,
         [] {
             // 100 characters do not fit inside the string object, so the text needs one heap
             // block.
             std::string text(100, 'x');
             g_sink = text.data();
         }},
    };
    for (const Case& c : cases) {
        // Set up before the first reading, because the trace may allocate for its message.
        SCOPED_TRACE(c.name);
        const long before = allocations();
        const long news_before = new_allocations();
        c.allocate();
        // Exactly one, so a missed call and one counted twice, say by one replacement calling
        // another, both fail.
        EXPECT_EQ(allocations() - before, 1);
        EXPECT_EQ(new_allocations() - news_before, c.through_new ? 1 : 0);
    }
}

TEST(AllocationCounter, ReallocCountsGrowingButNotFreeing) {
    void* block = std::malloc(16);
    // Read after the malloc, so only the realloc is measured.
    const long before = allocations();
    block = std::realloc(block, 4096);
    g_sink = block;
    EXPECT_EQ(allocations() - before, 1);
    std::free(block);
    EXPECT_EQ(allocations() - before, 1);
}

TEST(AllocationCounter, CountsOtherThreadsToo) {
    constexpr int blocks = 100;
    const long before = allocations();
    std::thread other([] {
        for (int i = 0; i < blocks; ++i) {
            g_sink = std::malloc(32);
            std::free(g_sink);
        }
    });
    // Joining first makes all the thread's relaxed increments visible to the reading below.
    other.join();
    // At least, not exactly, 100: starting the thread may allocate too.
    EXPECT_GE(allocations() - before, blocks);
}

} // namespace
} // namespace tarmac::testing
