#include "platform/core/log.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "scratch_dir.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {


// A progress file in a fresh folder, shaped like a player's: a wallet, flags and a few cars.
class StoreBench : public benchmark::Fixture {
  public:
    void SetUp(benchmark::State&) override {
        m_dir.emplace("tarmac-bench");
        m_log.set_sink([](tarmac::Log::Level, std::string_view) {});
        prefs = tarmac::SqlitePrefs::open(m_dir->path() / tarmac::progress_file_name, m_log);
        prefs->set_int("currency", 1500);
        prefs->set_int("pointer", 2);
        for (const char* flag : {"Level", "Level2", "Level3"})
            prefs->set_int(flag, 1);
        for (const char* car : {"Roadster", "Pickup", "Rally Coupe"})
            prefs->set_string(car, car);
    }
    void TearDown(benchmark::State&) override {
        prefs.reset();
        m_dir.reset();
    }

  protected:
    std::unique_ptr<tarmac::SqlitePrefs> prefs;

  private:
    std::optional<tarmac::bench::ScratchDir> m_dir;
    tarmac::Log m_log;
};

// What every balance read-out does on each frame.
BENCHMARK_F(StoreBench, get_int)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs->get_int("currency"));
}

BENCHMARK_F(StoreBench, get_string)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs->get_string("Rally Coupe").size());
}

// One button press that pays: a committed, synced transaction.
BENCHMARK_F(StoreBench, set_int_synced)(benchmark::State& state) {
    std::int32_t coins = 0;
    for (auto _ : state)
        prefs->set_int("currency", ++coins);
}

// A purchase: the coins and the ownership entry, committed and synced together.
BENCHMARK_F(StoreBench, payment_transaction)(benchmark::State& state) {
    std::int32_t coins = 0;
    for (auto _ : state) {
        tarmac::PrefsTransaction payment(*prefs);
        prefs->set_int("currency", ++coins);
        prefs->set_string("Pickup", coins % 2 ? "Pickup" : "");
        payment.commit();
    }
}

} // namespace
