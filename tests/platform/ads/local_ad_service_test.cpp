/*
 * Drives the local ad service through adverts, banners and scripted results, and reads its
 * settings file, checking what listeners hear, what is drawn and which buttons count. The service
 * tests call the service, step frames and compare the shared report list: reports are queued and
 * go out with a frame, while state such as modal() changes at once. The fixture's times become
 * frame counts at 1/60 s, so stopping one frame short and then stepping once more pins the exact
 * frame of a change. make_all_ready() has to come before a show that is meant to run, unless its
 * result is scripted.
 */
#include "ad_fixture.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/ui/ui_system.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using namespace tarmac::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using LocalAds = LocalAdsFixture;

// The two waits run one after the other: 0.5 s of initialising is 30 frames, and 1 s of loading is
// 60 more. Loading starts when initialising ends, so nothing is ready at frame 30 and the four
// placements are ready at frame 90.
TEST_F(LocalAds, InitialisingAndLoadingRunOnUnscaledTimeAndReportEachPlacementOnce) {
    engine_->set_time_scale(0.0f); // adverts work while the world is frozen
    ads->initialize(game_id, true);
    frames(10);
    // Sent at frame 10 and with the other flag: if it restarted the wait, initialising would end
    // at frame 40 instead of 30.
    ads->initialize(game_id, false); // later calls change nothing
    frames(19);
    EXPECT_FALSE(ads->is_initialized());
    frames(1); // half a second of 1/60 s frames
    EXPECT_TRUE(ads->is_initialized());
    EXPECT_FALSE(ads->is_ready());
    frames(59);
    EXPECT_THAT(reports(), IsEmpty());
    frames(1); // a second of loading
    EXPECT_TRUE(ads->is_ready());
    // Placements report in the order of the config, and for each one A hears before B, the order
    // in which the fixture added them.
    EXPECT_THAT(reports(), ElementsAre("A ready video", "B ready video", "A ready rewardedVideo",
                                       "B ready rewardedVideo", "A ready fullpic",
                                       "B ready fullpic", "A ready Banner", "B ready Banner"));
    // Ten more seconds add nothing: four placements times two listeners stay at eight reports.
    frames(600);
    EXPECT_EQ(reports().size(), 8u);
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(LocalAds, AnotherGameIdIsRefusedWithOneErrorLineAndNeverInitialises) {
    ads->initialize("7654321", true);
    // Five seconds is ten times the configured wait, so a timer started by the refused call would
    // have run out by now. The refusal goes to the error log and not to the listeners.
    frames(300);
    EXPECT_FALSE(ads->is_initialized());
    EXPECT_THAT(errors(), ElementsAre("error: ads: initialise with \"7654321\" refused: it is not "
                                      "this game's identifier"));
    EXPECT_THAT(reports(), IsEmpty());
}

TEST_F(LocalAds, AnAdvertCountsDownOffersCloseAndEndsOnlyWhenClosed) {
    make_all_ready();
    // The scale stays at zero to the end of the test, so the countdown and the reloading after the
    // close both have to run on unscaled time.
    engine_->set_time_scale(0.0f);
    ads->show("rewardedVideo");
    EXPECT_THAT(reports(), IsEmpty()); // reports wait for the frame
    // Showing uses up the loaded advert at once, before the frame that reports the start.
    EXPECT_FALSE(ads->is_ready("rewardedVideo"));
    frames(1);
    EXPECT_THAT(reports(), ElementsAre("A started rewardedVideo", "B started rewardedVideo"));
    EXPECT_TRUE(ads->modal());
    // The countdown rounds up: one frame in, 8 - 1/60 s is left and the text still says 8.
    EXPECT_THAT(drawn_texts(), ElementsAre("Test advert", "rewardedVideo", "Ends in 8 s"));
    reports().clear();
    // With the frame above this makes 479 of the 480 frames of an 8 s advert. What is left, 1/60
    // s, is shown as 1 s, and Close is not offered yet.
    frames(8 * 60 - 2);
    EXPECT_FALSE(ads->offers_close());
    EXPECT_FALSE(ads->offers_skip()); // it has no Skip at all
    EXPECT_THAT(drawn_texts(), ::testing::Contains("Ends in 1 s"));
    frames(1);
    EXPECT_TRUE(ads->offers_close());
    EXPECT_THAT(drawn_texts(), ElementsAre("Test advert", "rewardedVideo", "Advert over", "Close"));
    frames(3600); // it never ends by itself
    EXPECT_TRUE(ads->modal());
    EXPECT_THAT(reports(), IsEmpty());
    // The press takes the advert down on the spot, while its finished report waits for the next
    // frame like the others.
    ads->press(AdServiceControls::Button::close);
    EXPECT_FALSE(ads->modal());
    frames(1);
    EXPECT_THAT(reports(), ElementsAre("A finished rewardedVideo finished",
                                       "B finished rewardedVideo finished"));
    reports().clear();
    // The placement loads its next advert for a second from the close, then reports ready.
    frames(58);
    // One frame delivered the finished report and 58 followed, which is 59 of the 60 that loading
    // takes. The frame with the report counts as well.
    EXPECT_FALSE(ads->is_ready("rewardedVideo"));
    frames(1);
    EXPECT_TRUE(ads->is_ready("rewardedVideo"));
    EXPECT_THAT(reports(), ElementsAre("A ready rewardedVideo", "B ready rewardedVideo"));
}

// The advert passes through three stages: no button before 2 s, Skip from frame 120, and Close in
// its place from frame 300. A press on a button that is not on offer is ignored.
TEST_F(LocalAds, SkipComesAfterItsDelayAndGivesWayToCloseAtTheEnd) {
    make_all_ready();
    ads->show("fullpic"); // Skip after 2 s of 5
    frames(2 * 60 - 1);
    ads->press(AdServiceControls::Button::skip); // not offered yet: nothing
    ads->press(AdServiceControls::Button::close);
    EXPECT_TRUE(ads->modal());
    frames(1);
    EXPECT_TRUE(ads->offers_skip());
    // The ready list leaves out fullpic, because its advert is the one on screen.
    EXPECT_EQ(ads->state(), "initialised=yes ready=video,rewardedVideo,Banner showing=fullpic "
                            "buttons=skip banner=- position=-");
    frames(3 * 60);
    EXPECT_FALSE(ads->offers_skip());
    EXPECT_TRUE(ads->offers_close());
    ads->press(AdServiceControls::Button::skip);
    EXPECT_TRUE(ads->modal()); // once watched, only Close ends it
    reports().clear();
    // Refused because fullpic is still up, although it has run out. A refused show does not use up
    // the loaded advert: the same placement starts below as soon as Close is pressed.
    ads->show("video");
    frames(1);
    EXPECT_THAT(reports(), ElementsAre("A error video: another advert is showing",
                                       "B error video: another advert is showing",
                                       "A finished video failed", "B finished video failed"));
    reports().clear();
    ads->press(AdServiceControls::Button::close);
    ads->show("video");
    // These 180 frames bring video to its Skip at 3 s. They also cover the 60 that fullpic needs
    // to load again, which puts its ready report between the start and the end of video.
    frames(3 * 60);
    ads->press(AdServiceControls::Button::skip);
    frames(1);
    EXPECT_THAT(reports(), ElementsAre("A finished fullpic finished", "B finished fullpic finished",
                                       "A started video", "B started video", "A ready fullpic",
                                       "B ready fullpic", "A finished video skipped",
                                       "B finished video skipped"));
}

TEST_F(LocalAds, AShowThatCannotRunReportsAnErrorAndFailsAtTheNextFrame) {
    struct Case {
        const char* placement;
        bool initialised;
        const char* why;
    };
    // The order matters, as one service runs all the cases and stays initialised once it is. Three
    // cases of one frame each lie between initialising and the fullpic show, far fewer than the 60
    // frames it needs to load, so the answer is still "not ready".
    const std::vector<Case> cases = {
        {"rewardedVideo", false, "not initialised"},
        {"nothing", true, "no such placement"},
        {"rewardedvideo", true, "no such placement"}, // names are case-sensitive
        {"Banner", true, "a banner placement, not an advert"},
        {"fullpic", true, "not ready"}, // initialised a moment ago: still loading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        if (c.initialised) ads->finish_initialising();
        reports().clear();
        ads->show(c.placement);
        EXPECT_THAT(reports(), IsEmpty());
        frames(1);
        // A refused show sends two reports to each listener, first the reason and then a finish
        // with the result failed. Code that waits for the end of an advert therefore hears one
        // even when nothing was shown.
        const std::string error = std::string(c.placement) + ": " + c.why;
        const std::string failed = std::string("finished ") + c.placement + " failed";
        EXPECT_THAT(reports(), ElementsAre("A error " + error, "B error " + error, "A " + failed,
                                           "B " + failed));
        EXPECT_FALSE(ads->modal());
    }
}

TEST_F(LocalAds, TheBannerStandsWhereItWasLastPutAndStays) {
    // The refused call is not kept for later: no banner appears once the placement has loaded. Its
    // report is not checked here, since make_all_ready() clears the list.
    ads->show_banner("Banner"); // before initialisation: refused
    make_all_ready();
    EXPECT_THAT(drawn_texts(), IsEmpty());
    // A refused banner gives an error alone, without the finished report that follows a refused
    // advert.
    ads->show_banner("video");
    frames(1);
    EXPECT_THAT(reports(), ElementsAre("A error video: no such banner placement",
                                       "B error video: no such banner placement"));
    ads->show_banner("Banner");
    EXPECT_FALSE(ads->modal()); // the scene goes on under it
    EXPECT_THAT(drawn_texts(), ElementsAre("Test banner"));
    // Expected top left corners of a 320 by 50 banner on a 1280 by 720 canvas with y growing
    // downwards. Right is 1280 - 320 = 960, bottom is 720 - 50 = 670, and the centred values are
    // half of those, 480 and 335.
    const std::vector<std::pair<BannerPosition, glm::vec2>> cases = {
        {BannerPosition::top_left, {0, 0}},          {BannerPosition::top_center, {480, 0}},
        {BannerPosition::top_right, {960, 0}},       {BannerPosition::bottom_left, {0, 670}},
        {BannerPosition::bottom_center, {480, 670}}, {BannerPosition::bottom_right, {960, 670}},
        {BannerPosition::center, {480, 335}}};
    for (const auto& [position, at] : cases) {
        SCOPED_TRACE(static_cast<int>(position));
        // Moves the banner that is already up, with no new show_banner() call.
        ads->set_banner_position(position);
        const Rect r = ads->banner_rect(reference_canvas);
        EXPECT_EQ(r.min, at);
        EXPECT_EQ(r.size, glm::vec2(320, 50));
    }
    // The recorders go with the old scene, but the banner belongs to the service and stays.
    open(1, R"({"objects": []})");
    frames(600);
    EXPECT_THAT(drawn_texts(), ElementsAre("Test banner")); // across loads, for good
    // Position 6 is center, the last one the loop set.
    EXPECT_EQ(ads->state(), "initialised=yes ready=video,rewardedVideo,fullpic,Banner showing=- "
                            "buttons=- banner=Banner position=6");
}

TEST_F(LocalAds, TheScriptCanFinishInitialisingMakeReadyAndPickTheNextResult) {
    EXPECT_EQ(ads->state(), "initialised=no ready=- showing=- buttons=- banner=- position=-");
    // The early call is accepted and remembered, but is_ready() stays false until initialising is
    // done. From then on fullpic is ready without its second of loading.
    EXPECT_TRUE(ads->make_ready("fullpic")); // before initialisation: ready at it
    // False means that no placement has this name, since the case of the letters counts.
    EXPECT_FALSE(ads->make_ready("Fullpic"));
    EXPECT_FALSE(ads->is_ready("fullpic"));
    ads->finish_initialising();
    EXPECT_TRUE(ads->is_initialized());
    EXPECT_TRUE(ads->is_ready("fullpic"));
    EXPECT_THAT(reports(), IsEmpty()); // the ready report goes out at the next frame
    frames(1);
    EXPECT_THAT(reports(), ElementsAre("A ready fullpic", "B ready fullpic"));
    reports().clear();
    // A scripted result ends the next show whatever its readiness or the screen; a later one
    // replaces it.
    EXPECT_TRUE(ads->set_next_result("rewardedVideo", ShowResult::failed));
    EXPECT_TRUE(ads->set_next_result("rewardedVideo", ShowResult::finished));
    ads->show("fullpic");
    // Without the script this show would be refused, as fullpic is up and rewardedVideo is still
    // loading. With it, start and end go out in the same frame and fullpic stays on screen.
    ads->show("rewardedVideo");
    frames(1);
    EXPECT_THAT(reports(),
                ElementsAre("A started fullpic", "B started fullpic", "A started rewardedVideo",
                            "B started rewardedVideo", "A finished rewardedVideo finished",
                            "B finished rewardedVideo finished"));
    EXPECT_EQ(ads->state(), "initialised=yes ready=- showing=fullpic buttons=- banner=- "
                            "position=-");
    reports().clear();
    // The ordinary rules apply again, so this show is refused and ends as failed.
    ads->show("rewardedVideo"); // the scripted result was used up
    frames(1);
    EXPECT_THAT(reports(), ::testing::Contains("A finished rewardedVideo failed"));
}

TEST_F(LocalAds, AListenerOfAnUnloadedSceneIsDroppedNeverCalled) {
    // Opening scene 1 takes A and B away while they are still registered with the service. The
    // report at the end comes from C alone, and just once in spite of the second add_listener().
    open(1, R"({"objects": [{"name": "C", "components": [{"type": "AdRecorder"}]}]})");
    auto* c = engine_->scene().find("C")->get_component<AdRecorder>();
    ads->add_listener(*c, *c);
    ads->add_listener(*c, *c); // once is enough
    make_all_ready();
    ads->show("video");
    frames(1);
    EXPECT_THAT(reports(), ElementsAre("C started video"));
}

TEST_F(LocalAds, TheAdvertTakesEveryPressAndItsButtonsClickThroughTheUi) {
    // The fixture registered only its recorder, so UiRect and Button have to be made known before
    // the scene below is opened.
    register_ui_components(registry);
    UiSystem ui(*engine_);
    ui.add_overlay(*ads);
    // One button as large as the screen, so that a press let through by the overlay would land on
    // it.
    open(1, R"({"objects": [{"name": "Under", "components": [
        {"type": "UiRect", "size": [1280, 720]}, {"type": "Button"}]}]})");
    const glm::vec2 screen{1280, 720};
    // Checked first, because the null result under the advert proves something only if the button
    // can be hit without it.
    ASSERT_NE(ui.hit_test({640, 360}, screen), nullptr) << "nothing covers the scene yet";
    make_all_ready();
    ads->show("fullpic");
    frames(5 * 60);
    ASSERT_TRUE(ads->offers_close());
    EXPECT_TRUE(ui.covered());
    EXPECT_EQ(ui.hit_test({640, 360}, screen), nullptr);
    // The height works out as 720 * 0.74 = 532.8.
    const glm::vec2 close{640, 720 * 0.74f}; // where Close stands when it is alone
    // Down on Close, up elsewhere: no click. Down and up on it: closed.
    EXPECT_TRUE(ui.overlay_pointer_down(0, close, screen));
    // True means that the overlay took the release, not that a button was clicked: the advert is
    // still up afterwards.
    EXPECT_TRUE(ui.overlay_pointer_up(0, {10, 10}, screen));
    EXPECT_TRUE(ads->modal());
    EXPECT_TRUE(ui.overlay_pointer_down(0, {10, 10}, screen)); // swallowed, clicks nothing
    EXPECT_TRUE(ui.overlay_pointer_up(0, {10, 10}, screen));
    // Twice the point on twice the screen, (1280, 1065.6) on 2560 by 1440, is the same spot in
    // proportion, so it hits Close again.
    EXPECT_TRUE(ui.overlay_pointer_down(1, close * 2.0f, screen * 2.0f)); // any screen size
    EXPECT_TRUE(ui.overlay_pointer_up(1, close * 2.0f, screen * 2.0f));
    EXPECT_FALSE(ads->modal());
    // False leaves the press to the scene, now that no advert is up.
    EXPECT_FALSE(ui.overlay_pointer_down(0, {640, 360}, screen)); // the scene's again
    ui.remove_overlay(*ads);
}

TEST(LocalAdFile, BrokenFilesAreRefusedNamingThePlace) {
    // Each text is paired with a part of the message it must give. Several texts have more than
    // one fault and so also pin which is found first: the misspelt "placement" key is reported
    // before the missing "placements", and a bad time before a default that names no placement.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"{", "ads.json: /: not valid JSON"},
        {"[]", "ads.json: expected an object"},
        {R"({"initialise_seconds": 0.5, "default_placement": "video", "placement": []})",
         "ads.json: /placement: unknown key"},
        {R"({"default_placement": "video", "placements": []})", "/initialise_seconds: missing"},
        {R"({"initialise_seconds": -1, "default_placement": "video", "placements": []})",
         "/initialise_seconds: seconds must be from 0 to 3600"},
        {R"({"initialise_seconds": 1e300, "default_placement": "video", "placements": []})",
         "/initialise_seconds: seconds must be from 0 to 3600"},
        {R"({"initialise_seconds": "1", "default_placement": "video", "placements": []})",
         "/initialise_seconds: expected seconds"},
        {R"({"initialise_seconds": 1, "default_placement": "other", "placements": []})",
         "/default_placement: \"other\" is not a placement"},
        {R"({"initialise_seconds": 1, "default_placement": "video", "placements": [
                     {"id": "video", "load_seconds": 1, "length_seconds": 6, "colour": 1}]})",
         "/placements/0/colour: unknown key"},
        {R"({"initialise_seconds": 1, "default_placement": "video", "placements": [
                     {"id": "two words", "load_seconds": 1, "length_seconds": 6}]})",
         "/placements/0/id: \"two words\" is not one word"},
        {R"({"initialise_seconds": 1, "default_placement": "video", "placements": [
                     {"id": "video", "load_seconds": 1, "length_seconds": 6},
                     {"id": "video", "load_seconds": 1, "length_seconds": 6}]})",
         "/placements/1/id: \"video\" twice"},
        {R"({"initialise_seconds": 1, "default_placement": "video", "placements": [
                     {"id": "video", "load_seconds": 1, "length_seconds": 6, "skip_after_seconds": 7}]})",
         "/placements/0/skip_after_seconds: Skip would come after the end"},
        {R"({"initialise_seconds": 1, "default_placement": "video", "placements": [
                     {"id": "video", "load_seconds": 1, "length_seconds": 4000}]})",
         "/placements/0/length_seconds: seconds must be from 0 to 3600"},
        {R"({"initialise_seconds": 1, "default_placement": "video", "placements": [
                     {"id": "video", "load_seconds": 1, "banner": true}]})",
         "/default_placement: the default placement cannot be a banner"},
        {R"({"initialise_seconds": 1, "default_placement": "video", "placements": [
                     {"id": "video", "load_seconds": 1, "banner": true, "length_seconds": 3}]})",
         "/placements/0: a banner has no length and no Skip"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        try {
            read_test_ad_config(DataReader(std::string(text), "ads.json"));
            // Reached only if the read did not throw. ADD_FAILURE records that without leaving the
            // test, so the remaining texts are still tried.
            ADD_FAILURE() << "read";
        } catch (const DataFileError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(error));
        }
    }
}

TEST(LocalAdFile, TheShippedFileHoldsTheGamesPlacements) {
    // Reads the real data file from the source tree, so changing an id, the order or the kind of a
    // placement there needs a change here. The times are not compared.
    const TestAdConfig c = read_test_ad_config(
        DataReader(std::filesystem::path(TARMAC_SOURCE_DIR) / "data/ads_test_mode.json"));
    std::vector<std::string> ids;
    for (const TestPlacement& p : c.placements)
        ids.push_back(p.id + (p.banner ? " banner" : p.skip_after_seconds ? " skippable" : ""));
    EXPECT_THAT(
        ids, ElementsAre("video skippable", "rewardedVideo", "fullpic skippable", "Banner banner"));
    EXPECT_EQ(c.default_placement, "video");
}

class OffAds : public LocalAdsFixture {
  protected:
    // Without a config the service is built switched off.
    OffAds() : LocalAdsFixture(std::nullopt) {}
};

TEST_F(OffAds, AServiceWithoutItsFileNeverInitialisesAndEveryShowFails) {
    ads->initialize(game_id, true);
    // Even the scripted shortcut does not initialise a service that is off.
    ads->finish_initialising();
    frames(120);
    EXPECT_FALSE(ads->is_initialized());
    // Called without a name and with no config to supply a default, so the place of the name is
    // blank in the reports below.
    ads->show();
    frames(1);
    EXPECT_THAT(reports(),
                ElementsAre("A error : the ad service is off", "B error : the ad service is off",
                            "A finished  failed", "B finished  failed"));
    EXPECT_THAT(errors(), IsEmpty()); // the start-up said so once already
}

} // namespace
