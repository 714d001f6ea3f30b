#pragma once

#include "platform/core/engine.hpp"
#include "platform/core/schema.hpp"
#include "platform/input/input.hpp"
#include "platform/store/memory_prefs.hpp"

#include "support/file_bytes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tarmac::testing {

// A data folder of its own (scenes/ and templates/) and an engine over it, with the log
// captured line by line ("warning: " and "error: " prefixed as on the console).
class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture() {
        // Shared by all fixtures and seeded once, so each test draws a new folder name.
        static std::mt19937_64 rng{std::random_device{}()};
        m_dir = std::filesystem::temp_directory_path() / ("tarmac-test-" + std::to_string(rng()));
        std::filesystem::create_directories(m_dir / "scenes");
        std::filesystem::create_directories(m_dir / "templates");
        log.set_sink([this](Log::Level level, std::string_view text) {
            const char* prefix = level == Log::Level::warning ? "warning: "
                                 : level == Log::Level::error ? "error: "
                                                              : "";
            lines.push_back(prefix + std::string(text));
        });
    }
    ~EngineFixture() override {
        // The engine goes first, while its folder still exists.
        engine_.reset();
        std::error_code ec;
        // The error_code overload reports failure without throwing, as an exception must not leave
        // a destructor.
        std::filesystem::remove_all(m_dir, ec);
    }

    void write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((m_dir / relative).parent_path());
        std::ofstream(m_dir / relative, std::ios::binary) << text;
    }
    // Copies the shipped data/<folder> (the templates, the models they draw) into this one.
    void copy_shipped(const std::string& folder) {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(TARMAC_SOURCE_DIR) / "data" / folder))
            write(folder + "/" + entry.path().filename().string(), read_file(entry.path()));
    }
    const std::filesystem::path& dir() const { return m_dir; }
    // Scene files named 0.json ... (count-1).json.
    Engine& make_engine(int scene_count = 3) {
        EngineConfig config;
        config.data_dir = m_dir;
        for (int i = 0; i < scene_count; ++i)
            config.scene_files.push_back(std::to_string(i) + ".json");
        config.prefs = &prefs;
        config.input = &input;
        config.seed = 7;
        config.parse_in_steps = parse_in_steps;
        engine_ = std::make_unique<Engine>(registry, log, config);
        return *engine_;
    }
    // Writes scene `index` and opens it at once.
    Scene& open(int index, const std::string& json) {
        write("scenes/" + std::to_string(index) + ".json", json);
        EXPECT_TRUE(engine_->open_scene(index)) << (lines.empty() ? "" : lines.back());
        return engine_->scene();
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            engine_->run_frame(dt);
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("error: ", 0) == 0) out.push_back(l);
        return out;
    }

    ComponentRegistry registry;
    Log log;
    MemoryPrefs prefs;
    Input input;
    bool parse_in_steps = false; // background loads as the browser build runs them
    std::vector<std::string> lines;
    std::unique_ptr<Engine> engine_;

  private:
    std::filesystem::path m_dir;
};

} // namespace tarmac::testing
