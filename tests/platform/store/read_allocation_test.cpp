// Reads run every frame: they must not allocate. This file counts every operator new of the
// test binary.
#include "store_fixture.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tarmac::testing {
namespace {

TEST_F(StoreTest, ReadsDoNotAllocate) {
    auto prefs = open();
    const std::string long_key = "a car name well past the small-string buffer";
    prefs->set_int("currency", 150);
    prefs->set_string(long_key, long_key);

    EXPECT_EQ(prefs->get_int(long_key), 0); // text read as an integer: its one report allocates

    const long before = g_allocations.load();
    long sum = 0;
    for (int i = 0; i < 1000; ++i) {
        sum += prefs->get_int("currency");
        sum += prefs->get_int(long_key);
        sum += prefs->get_int("never written, and long enough to leave the buffer");
        sum += static_cast<long>(prefs->get_string(long_key).size());
        sum += static_cast<long>(prefs->get_string("absent").size());
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(sum, 0);
}

} // namespace
} // namespace tarmac::testing
