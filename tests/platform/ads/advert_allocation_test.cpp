// The advert and the banner are drawn every frame: they must not allocate.
#include "ad_fixture.hpp"
#include "support/allocation_counter.hpp"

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
    const long before = allocations();
    for (int i = 0; i < 120; ++i) { // two seconds: the countdown text changes twice
        frames(1);
        shapes.clear();
        ads->draw(shapes, reference_canvas);
    }
    EXPECT_EQ(allocations() - before, 0);
    EXPECT_TRUE(ads->modal());
}

} // namespace
} // namespace tarmac::testing
