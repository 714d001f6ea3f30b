/*
 * Checks that parsing a scene file in small steps gives the same result as parsing it whole, for
 * valid and broken files alike. Two helpers turn either way of parsing into a string, the document
 * or its error text, so that the two can be compared. The last tests run the stepped parse inside
 * an engine and watch the progress of a background load and what happens to the current scene.
 */
#include "platform/core/stepped_scene_parse.hpp"

#include "support/engine_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tarmac;
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::microseconds one_piece{0}; // each step parses one piece

class SteppedSceneParseTest : public ::testing::Test {
  protected:
    fs::path write(const std::string& text) {
        const fs::path file = m_dir / ("scene" + std::to_string(m_count++) + ".json");
        // Binary mode writes the text byte for byte; text mode may change the line ends that some
        // cases contain.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The folder's name holds the test's name, so that tests with different names do not delete
    // each other's files in TearDown.
    fs::path m_dir = [] {
        fs::path d = fs::temp_directory_path() /
                     ("stepped_parse_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(d);
        return d;
    }();
    int m_count = 0;
};

// What a whole parse gives: the document, or the error text.
std::string whole(const fs::path& file) {
    try {
        return parse_scene_file(file).json.dump();
    } catch (const SceneLoadError& e) {
        // The prefix keeps an error apart from a document, as no JSON text starts with it.
        return std::string("error: ") + e.what();
    }
}

std::string stepped(const fs::path& file, int* steps = nullptr) {
    SteppedSceneParse parse(file);
    // Starts at 1 because the step that returns true ends the loop without being counted: two
    // unfinished steps and a last one make 3.
    int count = 1;
    float before = parse.fraction();
    while (!parse.step(one_piece)) {
        ++count;
        EXPECT_GE(parse.fraction(), before);
        EXPECT_LT(parse.fraction(), 1.0f);
        before = parse.fraction();
    }
    EXPECT_TRUE(parse.done());
    EXPECT_EQ(parse.fraction(), 1.0f);
    if (steps) *steps = count;
    // A fault in the file has to wait for take(): an exception from the constructor or from step
    // would not be caught here and would fail the test.
    try {
        return parse.take().json.dump();
    } catch (const SceneLoadError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST_F(SteppedSceneParseTest, EveryShippedSceneParsesToTheSameDocumentOverManySteps) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TARMAC_SOURCE_DIR) / "data" / "scenes")) {
        SCOPED_TRACE(entry.path().string());
        int steps = 0;
        EXPECT_EQ(stepped(entry.path(), &steps), whole(entry.path()));
        const auto objects = parse_scene_file(entry.path()).json["objects"].size();
        EXPECT_GE(steps, static_cast<int>(objects)) << "one object a step at the least";
        ++files;
    }
    // Without this, an empty folder would pass with nothing compared.
    EXPECT_GE(files, 9);
}

TEST_F(SteppedSceneParseTest, OddButValidAndBrokenFilesGiveWhatAWholeParseGives) {
    // The cases aim at places where cutting the list into pieces could go wrong: brackets and an
    // escaped quote inside a string, a second objects list, the key objects spelled with an
    // escape, entries that are not objects, and text missing or left over at the end. A broken
    // file has to give the same error text both ways.
    const std::vector<std::string> cases = {
        // valid
        R"({"objects": []})",
        R"({ "name" : "n" , "objects" : [ ] , "x" : 1 })",
        R"({"name": "a", "objects": [{"name": "]}\"[{"}, [1, [2]], "s", 5, null], "tail": {"o": [1]}})",
        R"({"objects": [{"a": 1}], "objects": [{"b": 2}]})",
        "{\"\\u006fbjects\": [{\"a\": 1}]}",
        R"({"name": "no list"})",
        R"({})",
        "\n\t {\"objects\":[{}\n,\n{}]}\r\n",
        R"([1, 2])",
        R"(5)",
        // broken
        R"({"objects": [{"a": 1}, {"b": }]})",
        R"({"objects": [{"a": 1},]})",
        R"({"objects": [{"a": 1}] "name": 1})",
        R"({"objects": [{"a": 1}]} trailing)",
        R"({"objects": [{"a": "never closed}]})",
        R"({"objects": [{"a": 1e999}]})",
        R"({"objects": [{"a": 1})",
        R"({"objects": {"a": 1}})",
        R"({"objects": [1] , })",
        "",
        "{",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const fs::path file = write(text);
        EXPECT_EQ(stepped(file), whole(file));
    }
}

TEST_F(SteppedSceneParseTest, AMissingFileIsTheErrorOfAWholeParse) {
    const fs::path file = m_dir / "missing.json";
    EXPECT_EQ(stepped(file), whole(file));
    EXPECT_NE(whole(file).find("cannot open the file"), std::string::npos);
}

TEST_F(SteppedSceneParseTest, AGenerousBudgetParsesInOneStep) {
    const fs::path file = fs::path(TARMAC_SOURCE_DIR) / "data" / "scenes" / "2_level_1.json";
    SteppedSceneParse parse(file);
    EXPECT_TRUE(parse.step(std::chrono::seconds(10)));
    EXPECT_EQ(parse.take().json, parse_scene_file(file).json);
}

// Without threads the loading screen still sees the parse move, frame by frame.
class SteppedLoad : public tarmac::testing::EngineFixture {
  protected:
    SteppedLoad() {
        parse_in_steps = true;
        make_engine();
        open(0, R"({"objects": [{"name": "Menu"}]})");
    }
};

TEST_F(SteppedLoad, ABackgroundLoadMovesItsProgressFrameByFrameAndThenReplacesTheScene) {
    std::string big = R"({"name": "big", "objects": [)";
    // 8000 objects of about 75 characters make some 600 KB, enough for the parse to spread over
    // the 3 or more unfinished frames asked for below.
    for (int i = 0; i < 8000; ++i)
        big += (i ? "," : "") + std::string(R"({"name": "O)") + std::to_string(i) +
               R"(", "position": [1.5, 2.5, 3.5], "children": [{"name": "c"}]})";
    big += "]}";
    write("scenes/1.json", big);
    auto load = engine_->load_scene_async(1);
    std::vector<float> seen;
    for (int i = 0; i < 100000 && !load->done(); ++i) {
        frames(1);
        // Progress is noted only while the load is unfinished, because it is 1.0 once done and
        // would break the 0.9 limit below.
        if (!load->done()) {
            EXPECT_EQ(engine_->scene().build_index(), 0);
            seen.push_back(load->progress());
        }
    }
    ASSERT_TRUE(load->done());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(engine_->scene().build_index(), 1);
    EXPECT_NE(engine_->scene().find("O7999"), nullptr);
    ASSERT_GE(seen.size(), 3u) << "parsed in one frame: nothing for a loading screen to show";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.back(), seen.front());
    EXPECT_LE(seen.back(), 0.9f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SteppedLoad, ABrokenFileIsReportedAndTheSceneStays) {
    write("scenes/1.json", R"({"objects": [{"name": "A"}, {"name": }]})");
    auto load = engine_->load_scene_async(1);
    // A failed load does not become done, so the loop waits for the request to be gone instead.
    for (int i = 0; i < 100 && engine_->load_requested(); ++i)
        frames(1);
    EXPECT_FALSE(load->done());
    EXPECT_EQ(engine_->scene().build_index(), 0);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("cannot load scene 1"), std::string::npos);
    EXPECT_NE(errors()[0].find("not valid JSON"), std::string::npos);
}

} // namespace
