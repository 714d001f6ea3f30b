// The game itself killed at random moments while it saves coins through its real paths: the
// automation script's `pref set-int currency N`, each followed by `pref get-int currency`,
// whose reply is the acknowledgement, and coin packs of one coin bought in the main menu's
// shop (`call Littlecoinper.OnPurchasecomplete 1`, which logs "You received 1 Credits!" once
// the coin is saved). After every kill the next start must read the last acknowledged balance
// or the one after it, from a sound file.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

// One headless game on pipes.
class RunningGame {
  public:
    explicit RunningGame(const fs::path& prefs) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid < 0) throw std::runtime_error("fork");
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]})
                close(fd);
            const std::string game = std::string(TARMAC_BINARY_DIR) + "/tarmac";
            execl(game.c_str(), game.c_str(), "--headless", "--seed", "1", "--prefs", prefs.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_to = in[1];
        m_from = out[0];
    }
    ~RunningGame() {
        kill_now();
        close(m_to);
        close(m_from);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    void send(const std::string& text) {
        if (write(m_to, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("the game stopped reading");
    }
    // The next line of output; nullopt at the end or after timeout_ms without one.
    std::optional<std::string> line(int timeout_ms) {
        for (;;) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                std::string text = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                if (text.starts_with("error: ")) errors.push_back(text);
                return text;
            }
            pollfd p{m_from, POLLIN, 0};
            if (poll(&p, 1, timeout_ms) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(m_from, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // The next reply ("= ..." without its prefix), skipping log lines.
    std::optional<std::string> reply(int timeout_ms) {
        while (auto text = line(timeout_ms))
            if (text->starts_with("= ")) return text->substr(2);
        return std::nullopt;
    }
    void kill_now() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    std::vector<std::string> errors;

  private:
    pid_t m_pid = -1;
    int m_to = -1;
    int m_from = -1;
    std::string m_buffer;
};

class GameKillTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN); // a killed game's pipe must not end the test
        std::string pattern = (fs::temp_directory_path() / "tarmac-game-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path prefs() const { return m_dir / "progress.db"; }

  private:
    fs::path m_dir;
};

// Four shards of 50 kills, run side by side by ctest. One kill in eight lands while the game
// starts; the others while it writes, some with a write sent and not yet acknowledged.
TEST_P(GameKillTest, TheWalletIsTheLastAcknowledgedBalanceOrOneMore) {
    constexpr int kills = 50;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> writing_ms(1, 40);
    std::uniform_int_distribution<int> in_flight_us(0, 400);
    std::uniform_int_distribution<int> starting_us(0, 60000);

    long acknowledged = 0;
    int writes = 0;
    int purchases = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RunningGame game(prefs());
        if (random() % 8 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(starting_us(random)));
            game.kill_now();
            continue;
        }
        game.send("pref get-int currency\n");
        const auto first = game.reply(10000);
        ASSERT_TRUE(first) << "the game did not start";
        const long stored = std::stol(*first);
        ASSERT_TRUE(stored == acknowledged || stored == acknowledged + 1)
            << "stored " << stored << ", acknowledged " << acknowledged;
        acknowledged = stored;

        const auto until = Clock::now() + std::chrono::milliseconds(writing_ms(random));
        long next = acknowledged + 1;
        bool purchase = false;
        auto send_next = [&] {
            purchase = random() % 2 == 0;
            game.send(purchase ? std::string("call Littlecoinper.OnPurchasecomplete 1\n")
                               : "pref set-int currency " + std::to_string(next) +
                                     "\npref get-int currency\n");
        };
        // The acknowledgement of what was sent last, within timeout_ms.
        auto acknowledged_in = [&](int timeout_ms) {
            if (!purchase) {
                const auto got = game.reply(timeout_ms);
                return got && std::stol(*got) == next;
            }
            while (const auto text = game.line(timeout_ms))
                if (*text == "You received 1 Credits!") return true;
            return false;
        };
        while (Clock::now() < until) {
            send_next();
            ASSERT_TRUE(acknowledged_in(10000)) << "no acknowledgement of a write";
            acknowledged = next++;
            ++writes;
            purchases += purchase;
        }
        send_next(); // sent, and killed before or after its acknowledgement
        std::this_thread::sleep_for(std::chrono::microseconds(in_flight_us(random)));
        game.kill_now();
        if (acknowledged_in(0)) acknowledged = next;
        EXPECT_TRUE(game.errors.empty()) << game.errors.front();
        ASSERT_EQ(integrity(prefs()), "ok");
    }

    RunningGame last(prefs());
    last.send("pref get-int currency\nquit\n");
    const auto stored = last.reply(10000);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(std::stol(*stored) == acknowledged || std::stol(*stored) == acknowledged + 1)
        << "stored " << *stored << ", acknowledged " << acknowledged;
    EXPECT_GT(purchases, 0);
    EXPECT_GT(writes - purchases, 0);
    RecordProperty("acknowledged_writes", writes);
    RecordProperty("of_them_purchases", purchases);
}

INSTANTIATE_TEST_SUITE_P(Shards, GameKillTest, ::testing::Range(0, 4));

} // namespace
