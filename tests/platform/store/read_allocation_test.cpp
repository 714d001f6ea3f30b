// Reads run every frame: they must not allocate.
#include "store_fixture.hpp"
#include "support/allocation_counter.hpp"

namespace tarmac::testing {
namespace {

TEST_F(StoreTest, ReadsDoNotAllocate) {
    auto prefs = open();
    const std::string long_key = "a car name well past the small-string buffer";
    prefs->set_int("currency", 150);
    prefs->set_string(long_key, long_key);

    EXPECT_EQ(prefs->get_int(long_key), 0); // text read as an integer: its one report allocates

    const long before = allocations();
    long sum = 0;
    for (int i = 0; i < 1000; ++i) {
        sum += prefs->get_int("currency");
        sum += prefs->get_int(long_key);
        sum += prefs->get_int("never written, and long enough to leave the buffer");
        sum += static_cast<long>(prefs->get_string(long_key).size());
        sum += static_cast<long>(prefs->get_string("absent").size());
    }
    EXPECT_EQ(allocations() - before, 0);
    EXPECT_GT(sum, 0);
}

} // namespace
} // namespace tarmac::testing
