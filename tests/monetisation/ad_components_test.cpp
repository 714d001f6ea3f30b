/*
 * Runs the ad components in small scenes against a scripted ad service that records each call it
 * gets as a line of text. A test opens a scene, steps frames, feeds readiness or outcomes in
 * through the service, then checks the order of the recorded calls, the balance under "currency"
 * and the logged lines. The order matters: the rewarded button asks for readiness before it
 * initialises the service, while the banner and the interstitial initialise first. Polling is
 * measured in frames, where six frames make a tenth of a second.
 */
#include "game/register_components.hpp"
#include "monetisation/interstitial_ads_script.hpp"
#include "monetisation/rewarded_ads_script.hpp"
#include "platform/purchasing/purchase_button.hpp"
#include "platform/ui/register_components.hpp"
#include "support/engine_fixture.hpp"
#include "support/scripted_ad_service.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using namespace tarmac::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class AdComponents : public EngineFixture {
  protected:
    // The engine must exist before the ad service, which is built from the engine's services and
    // then handed back to it.
    AdComponents() {
        register_ui_components(registry);
        register_purchasing_components(registry);
        register_game_components(registry);
        make_engine();
        ads = std::make_unique<ScriptedAdService>(engine_->services());
        engine_->set_ad_service(ads.get());
    }
    // The engine belongs to the base fixture and outlives `ads`, so its pointer is cleared before
    // the service is destroyed.
    ~AdComponents() override { engine_->set_ad_service(nullptr); }

    // Rewarded buttons, named by `names`, each a Button with a RewardedAdsScript.
    static std::string rewarded_scene(std::vector<std::string> names = {"Watch"},
                                      const std::string& extra = "") {
        // A comma goes in front of each object but the first. `extra` is appended as it is, so it
        // has to bring its own leading comma.
        std::string objects;
        for (const std::string& n : names)
            objects += (objects.empty() ? "" : ",") + std::string(R"({"name": ")") + n +
                       R"(", "components": [{"type": "UiRect"}, {"type": "Button"},
                                           {"type": "RewardedAdsScript"}]})";
        return R"({"objects": [)" + objects + extra + "]}";
    }
    // One object carrying one component of `type`, with these fields.
    static std::string scene_of(const std::string& type, const std::string& fields = "") {
        // `fields` is pasted in as ready-made JSON pairs without a leading comma; empty fields add
        // no comma, which would break the JSON.
        return R"({"objects": [{"name": "Ads", "components": [{"type": ")" + type + "\"" +
               (fields.empty() ? "" : ", " + fields) + "}]}]}";
    }
    Button& button(const char* name) {
        return *engine_->scene().find(name)->get_component<Button>();
    }
    std::vector<std::string> plain_lines() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("error: ", 0) != 0) out.push_back(l);
        return out;
    }

    std::unique_ptr<ScriptedAdService> ads;
};

TEST_F(AdComponents, TheRewardedButtonAsksReadinessBeforeItInitialisesTheService) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        // Both passes share one engine and one service, so calls and readiness left by the first
        // would spoil the second.
        ads->calls.clear();
        ads->ready.clear();
        if (ready) ads->ready.insert("rewardedVideo");
        open(0, rewarded_scene());
        frames(1);
        // ElementsAre fixes the order as well as the set. Readiness is read before the listener is
        // added, so the button's first state comes from that one question and not from a report.
        EXPECT_THAT(ads->calls,
                    ElementsAre("is_ready rewardedVideo", "add_listener",
                                "initialize " + std::string(configured_game_id()) + " true"));
        EXPECT_EQ(button("Watch").interactable, ready);
    }
}

TEST_F(AdComponents, AFinishedVideoOfAnyPlacementPaysTenAFailedOneWarnsASkippedOneIsSilent) {
    struct Case {
        const char* placement;
        ShowResult result;
        std::int32_t paid;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"rewardedVideo", ShowResult::finished, 10, {"get 10 coin"}},
        {"fullpic", ShowResult::finished, 10, {"get 10 coin"}},
        {"video", ShowResult::finished, 10, {"get 10 coin"}},
        {"rewardedVideo", ShowResult::skipped, 0, {}},
        {"rewardedVideo",
         ShowResult::failed,
         0,
         {"warning: The ad did not finish due to an error."}},
        {"fullpic", ShowResult::failed, 0, {"warning: The ad did not finish due to an error."}},
    };
    open(0, rewarded_scene());
    frames(1);
    // Each case runs with no balance and with 5, so a finished video must leave 10 and then 15.
    for (std::optional<std::int32_t> before : {std::optional<std::int32_t>{}, std::optional{5}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.placement) + " " + std::string(show_result_name(c.result)));
            prefs.clear();
            if (before) prefs.set_int("currency", *before);
            const int writes = prefs.writes();
            lines.clear();
            ads->report_finished(c.placement, c.result);
            frames(1);
            EXPECT_EQ(prefs.get_int("currency"), before.value_or(0) + c.paid);
            // A payout is exactly one write. A skipped or failed video must not even write the old
            // balance back.
            EXPECT_EQ(prefs.writes() - writes, c.paid > 0 ? 1 : 0);
            EXPECT_EQ(lines, c.lines);
        }
    }
}

// Both buttons hear the same report and each pays for itself: 10 + 10 = 20, with two coin lines.
TEST_F(AdComponents, EveryLiveRewardedButtonPaysItsOwnTen) {
    open(0, rewarded_scene({"Watch", "WatchToo"}));
    frames(1);
    ads->report_finished("rewardedVideo", ShowResult::finished);
    frames(1);
    EXPECT_EQ(prefs.get_int("currency"), 20);
    EXPECT_THAT(lines, ElementsAre("get 10 coin", "get 10 coin"));
}

TEST_F(AdComponents, OnlyAReadyReportForItsOwnPlacementMakesTheButtonPressableForGood) {
    open(0, rewarded_scene());
    frames(1);
    // The last two differ from the real placement only in letter case and in a trailing space, so
    // the match has to be exact.
    for (const char* other : {"fullpic", "video", "Banner", "rewardedvideo", "rewardedVideo "}) {
        ads->report_ready(other);
        frames(1);
        EXPECT_FALSE(button("Watch").interactable) << other;
    }
    ads->report_ready("rewardedVideo");
    frames(1);
    EXPECT_TRUE(button("Watch").interactable);
    // Nothing makes it unpressable again: not a show, an outcome or an error.
    button("Watch").click();
    ads->report_started("rewardedVideo");
    ads->report_error("the network is down");
    ads->report_finished("rewardedVideo", ShowResult::failed);
    ads->report_ready("fullpic");
    frames(2);
    EXPECT_TRUE(button("Watch").interactable);
}

TEST_F(AdComponents, EveryPressShowsTheVideoWithoutAskingWhetherItIsReady) {
    // Readiness at the start makes the button pressable, so the clicks below get through.
    ads->ready.insert("rewardedVideo");
    open(0, rewarded_scene());
    frames(1);
    // Drops the calls made at start, leaving only what the presses cause. No frame runs before the
    // check, so each show has to happen inside the click itself.
    ads->calls.clear();
    for (int i = 0; i < 3; ++i)
        button("Watch").click();
    EXPECT_THAT(ads->calls,
                ElementsAre("show rewardedVideo", "show rewardedVideo", "show rewardedVideo"));
}

TEST_F(AdComponents, WithoutAButtonOnItsObjectTheRewardedScriptStopsAfterOneErrorLine) {
    open(0, scene_of("RewardedAdsScript"));
    frames(1);
    EXPECT_THAT(errors(), ElementsAre("error: RewardedAdsScript.start on \"Ads\": no Button on its "
                                      "object"));
    // The script asks for readiness first and only then misses its Button, so the error ends start
    // before the later calls.
    EXPECT_THAT(ads->calls, ElementsAre("is_ready rewardedVideo")); // no listener, no initialise
}

TEST_F(AdComponents, AWalletThatCannotBeWrittenGivesOneErrorLineAndNoCoinLine) {
    open(0, rewarded_scene());
    frames(1);
    prefs.set_fail_writes(true);
    ads->report_finished("rewardedVideo", ShowResult::finished);
    frames(1);
    // The whole log must be this one line, so the coin line may only be printed once the write has
    // succeeded.
    EXPECT_THAT(lines, ElementsAre(::testing::StartsWith(
                           "error: RewardedAdsScript.on_ad_finished on \"Watch\": cannot save")));
}

TEST_F(AdComponents, TheButtonsOfUnloadedScenesAreNeverCalled) {
    // Three visits leave two unloaded buttons and one live one. If the old listeners were still
    // called, the report would pay 30 instead of 10.
    for (int visit = 0; visit < 3; ++visit) {
        open(0, rewarded_scene());
        frames(1);
    }
    ads->report_finished("rewardedVideo", ShowResult::finished);
    frames(1);
    EXPECT_EQ(prefs.get_int("currency"), 10);
    EXPECT_THAT(lines, ElementsAre("get 10 coin"));
}

TEST_F(AdComponents, AdcallPollsEveryTenthOfAWorldSecondAndShowsTheDefaultOnce) {
    open(0, scene_of("adcall"));
    frames(1); // the first step runs at once, in the start step
    EXPECT_THAT(ads->calls, ElementsAre("is_initialized"));
    // Five more frames fall just short of the tenth of a second; the sixth brings the second
    // question.
    frames(5);
    EXPECT_EQ(ads->calls.size(), 1u);
    frames(1);
    EXPECT_THAT(ads->calls, ElementsAre("is_initialized", "is_initialized"));
    engine_->set_time_scale(0.0f); // the wait is world time: frozen, it stops asking
    frames(120);
    EXPECT_EQ(ads->calls.size(), 2u);
    engine_->set_time_scale(1.0f);
    // Sixty frames are one second, so ten polls join the two already counted, which gives 12.
    frames(60);
    EXPECT_EQ(ads->count("is_initialized"), 12); // ten more in a second
    EXPECT_EQ(ads->count("is_ready"), 0);        // readiness only of an initialised service
    // With the service initialised, the next poll goes on to ask for readiness. "video" isn't
    // ready yet, so that poll shows nothing and the routine keeps waiting.
    ads->initialised = true;
    frames(6);
    EXPECT_EQ(ads->count("is_ready"), 1);
    EXPECT_EQ(ads->count("show"), 0);
    ads->ready.insert("video");
    frames(6);
    EXPECT_EQ(ads->count("show"), 1);
    const std::size_t calls = ads->calls.size();
    frames(120);
    EXPECT_EQ(ads->calls.size(), calls); // the routine has ended
    // The prefix matches only calls that initialise the service. The polls are recorded as
    // "is_initialized" and don't begin with it, so zero means that adcall leaves initialising to
    // others.
    EXPECT_EQ(std::count_if(ads->calls.begin(), ads->calls.end(),
                            [](const std::string& c) { return c.rfind("initialize", 0) == 0; }),
              0);
}

TEST_F(AdComponents, TheBannerIsPlacedAfterItIsShownWhenReadyAtStartAndBeforeOtherwise) {
    // A banner that is ready at once is shown first and placed afterwards.
    ads->ready.insert("Banner");
    open(0, scene_of("BannerAdScript"));
    frames(1);
    const std::string init = "initialize " + std::string(configured_game_id()) + " true";
    EXPECT_THAT(ads->calls, ElementsAre(init, "is_ready Banner", "show_banner Banner",
                                        "set_banner_position 4"));
    ads->calls.clear();
    // The second scene finds its banner not ready, so the position is set while it waits and the
    // show comes later. The fields in the scene also replace the default placement and test mode.
    ads->ready.clear();
    open(0, scene_of("BannerAdScript", R"("placementId": "Top", "testMode": false)"));
    frames(1);
    EXPECT_THAT(ads->calls,
                ElementsAre("initialize " + std::string(configured_game_id()) + " false",
                            "is_ready Top", "set_banner_position 4"));
    // The banner's wait is world time too: 120 frozen frames must not add a question to the one
    // asked at start.
    engine_->set_time_scale(0.0f);
    frames(120);
    EXPECT_EQ(ads->count("is_ready Top"), 1);
    engine_->set_time_scale(1.0f);
    ads->ready.insert("Top");
    // The wait between questions is half a second, so 30 frames bring exactly one more, and this
    // time the banner is shown.
    frames(30); // half a second of world time
    EXPECT_EQ(ads->count("is_ready Top"), 2);
    EXPECT_EQ(ads->count("show_banner Top"), 1);
    EXPECT_EQ(ads->count("is_initialized"), 0); // it never asks
}

TEST_F(AdComponents, TheInterstitialInitialisesAtStartAndShowsWithoutLookingWhenCalled) {
    open(0, scene_of("InterstitialAdsScript"));
    frames(1);
    auto* interstitial = engine_->scene().find("Ads")->get_component<InterstitialAdsScript>();
    // Two calls in a row give two shows with no readiness question between them.
    interstitial->Showfullscreenadd();
    interstitial->Showfullscreenadd();
    EXPECT_THAT(ads->calls, ElementsAre("initialize " + std::string(configured_game_id()) + " true",
                                        "show fullpic", "show fullpic"));
    ads->calls.clear();
    open(0, scene_of("InterstitialAdsScript",
                     R"("gameId": "7654321", "testMode": false, "placementId": "video")"));
    frames(1);
    // Opening the scene again replaced the component, so it is looked up anew; the earlier pointer
    // belongs to the unloaded scene.
    engine_->scene().find("Ads")->get_component<InterstitialAdsScript>()->Showfullscreenadd();
    EXPECT_THAT(ads->calls, ElementsAre("initialize 7654321 false", "show video"));
}

} // namespace
