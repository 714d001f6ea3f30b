#include "store_fixture.hpp"

#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

namespace tarmac::testing {
namespace {

// A child writes increasing coin balances and reports each one once set_int returned; we kill
// it at random moments. Whatever was acknowledged must be on disk after the kill: the store
// may hold at most the one write that was committed but not yet reported.
TEST_F(StoreTest, AcknowledgedWritesSurviveKill) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifetime_ms(5, 120);

    std::int32_t acknowledged = 0;
    int writes = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(report[0]);
            try {
                Log quiet;
                quiet.set_sink([](Log::Level, std::string_view) {});
                auto prefs = SqlitePrefs::open(file(), quiet);
                for (std::int32_t value = prefs->get_int("currency") + 1;; ++value) {
                    prefs->set_int("currency", value);
                    if (write(report[1], &value, sizeof value) != sizeof value) _exit(2);
                }
            } catch (...) {
                _exit(1);
            }
        }
        close(report[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifetime_ms(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        std::int32_t value = 0;
        while (read(report[0], &value, sizeof value) == sizeof value) {
            EXPECT_EQ(value, acknowledged + 1);
            acknowledged = value;
            ++writes;
        }
        close(report[0]);

        EXPECT_EQ(RawDb(file()).column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        const std::int32_t stored = open()->get_int("currency");
        EXPECT_TRUE(stored == acknowledged || stored == acknowledged + 1)
            << "stored " << stored << ", acknowledged " << acknowledged;
        acknowledged = stored;
        EXPECT_TRUE(errors().empty());
    }
    EXPECT_GT(writes, 0);
}

} // namespace
} // namespace tarmac::testing
