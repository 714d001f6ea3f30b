// The advert and the banner are drawn every frame: they must not allocate. This file counts
// every operator new of the test binary.
#include "ad_fixture.hpp"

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

using AdvertFrames = LocalAdsFixture;

TEST_F(AdvertFrames, FramesWithTheAdvertAndTheBannerUpAllocateNothing) {
    make_all_ready();
    ads->show_banner("Banner");
    ads->show("video");
    std::vector<OverlayShape> shapes;
    for (int i = 0; i < 10; ++i) { // the first frames deliver the started reports and grow
        frames(1);
        shapes.clear();
        ads->draw(shapes, reference_canvas);
    }
    const long before = g_allocations.load();
    for (int i = 0; i < 120; ++i) { // two seconds: the countdown text changes twice
        frames(1);
        shapes.clear();
        ads->draw(shapes, reference_canvas);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_TRUE(ads->modal());
}

} // namespace
} // namespace tarmac::testing
