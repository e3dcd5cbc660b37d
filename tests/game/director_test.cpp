// The director over the whole game scene: start-up, drawing order, screen switches, the
// per-frame key table and back key, size changes, sounds and links.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/director_fixture.h"
#include "levels/web_level.h"

namespace mirabu::director_test {
namespace {

using host::Key;

// Walks the director's children in their own order and keeps the six names it knows, so the result
// is the drawing order of those layers. Other children are skipped, a missing layer makes the list
// shorter and a doubled one appears twice, and either fails the comparison.
std::vector<std::string> LayerOrder(host::Node& director) {
    const std::vector<std::string> layers = {"MainMenuScene", "GamePlayScene", "TopBar",
                                             "LoadingScene",  "DialogCover",   "RankingScene"};
    std::vector<std::string> order;
    for (auto& c : director.children())
        if (std::find(layers.begin(), layers.end(), c->name()) != layers.end()) order.push_back(c->name());
    return order;
}

// Counts over the whole recording, which these tests don't clear, so each result is a total since
// the host was built.
int CountEvents(const fakes::RecordingAnalytics& a, const std::string& name) {
    return int(std::count_if(a.events.begin(), a.events.end(), [&](auto& e) { return e.name == name; }));
}

TEST(DirectorStartUp, FirstFrameOpensTheMainMenuWithTheBalanceAndOneEnterGame) {
    DirectorHost h;
    h.Frames(1);
    AppDirector& d = h.director();
    ASSERT_NE(d.CurrentSceneNode(), nullptr);
    EXPECT_EQ(d.CurrentSceneNode()->name(), "MainMenuScene");
    EXPECT_TRUE(d.finishedMobileLoading);
    EXPECT_FALSE(d.IsLoadingSceneShown());
    EXPECT_FALSE(h.Find("GamePlayScene").activeSelf());
    EXPECT_FALSE(h.Find("DialogCover").activeSelf());
    EXPECT_FALSE(h.Find("RankingScene").activeSelf());
    EXPECT_EQ(h.Find("TopBar/coinText").text()->text(), "800");
    EXPECT_EQ(LayerOrder(d.node()), (std::vector<std::string>{"MainMenuScene", "GamePlayScene", "TopBar",
                                                              "LoadingScene", "DialogCover", "RankingScene"}));
    EXPECT_TRUE(h.fake.log.contains("Have fun"));
    EXPECT_FALSE(h.fake.input.multi);
    // The sibling-game list is asked for once; nothing else holds the start-up.
    ASSERT_EQ(h.fake.http.requests.size(), 1u);
    EXPECT_EQ(h.fake.http.requests[0].url, GameConfig::OurGamesInfoUrl);

    // One more second gives a repeated event time to appear: the count must be exactly one, not at
    // least one.
    h.Seconds(1.0f);
    EXPECT_EQ(CountEvents(h.fake.analytics, "enterGame"), 1);
}

TEST(DirectorStartUp, StoredMuteSilencesTheGameAndAnalyticsOffSendsNothing) {
    // The callback puts the stored mute and the analytics switch in place before the first frame
    // runs, so start-up itself has to honour them.
    DirectorHost h(1080, 1920, [](fakes::FakeHost& f) {
        f.prefs.setInt("mute", 1);
        f.analytics.isEnabled = false;
    });
    h.Frames(1);
    EXPECT_EQ(h.fake.audio.master, 0.0f);
    EXPECT_TRUE(h.fake.analytics.events.empty());
    // The first-frame test finds this line in the log under the default settings, so its absence
    // here comes from the settings made above.
    EXPECT_FALSE(h.fake.log.contains("Have fun"));
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "MainMenuScene");
}

TEST(DirectorStartUp, AnOnlineLevelFileCheckHoldsTheOverlayUntilItEnds) {
    DirectorHost h(1080, 1920, [](fakes::FakeHost&) { GameConfig::NeedOnlineLevelFile = true; });
    h.Frames(1);
    EXPECT_EQ(h.director().isMobileLoading, 1);
    EXPECT_FALSE(h.director().finishedMobileLoading);
    EXPECT_TRUE(h.director().IsLoadingSceneShown());
    EXPECT_EQ(h.Find("LoadingScene/loadingText").text()->text(), "Loading...");
    // Three seconds without an answer change nothing: the overlay waits for the request to end,
    // and enterGame is not sent before start-up has finished.
    h.Seconds(3.0f);
    EXPECT_EQ(CountEvents(h.fake.analytics, "enterGame"), 0);

    const auto& requests = h.fake.http.requests;
    auto it = std::find_if(requests.begin(), requests.end(),
                           [](auto& r) { return r.url == GameConfig::LevelFileInfoUrl; });
    ASSERT_NE(it, requests.end());
    // The fake's request ids start at 1 in the order of sending, while the list starts at 0. A
    // check found at index 1 is therefore failed as id 2.
    h.fake.http.fail(host::HttpRequestId(it - requests.begin() + 1), "unreachable");
    // A failed check ends the wait just as an answer would. The pending count drops to 0, the menu
    // opens, and enterGame goes out once, late but not lost.
    h.Seconds(1.5f);
    EXPECT_EQ(h.director().isMobileLoading, 0);
    EXPECT_TRUE(h.director().finishedMobileLoading);
    EXPECT_FALSE(h.director().IsLoadingSceneShown());
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "MainMenuScene");
    EXPECT_EQ(CountEvents(h.fake.analytics, "enterGame"), 1);
    EXPECT_EQ(h.director().levelFileVersion, "");
}

// ---------------------------------------------------------------------------------------
// Keys: only the first matching line applies in a frame, even when its condition fails.

struct KeyCase {
    // Also becomes the name of the generated test, so each row needs its own text.
    const char* what;
    bool onGame;               // on the gameplay screen, else the main menu
    bool oneLetterFirst;       // a letter is in the answer row before the frame
    std::vector<Key> pressed;
    std::vector<Key> released;
    std::string typed;         // "<c>" / "<C>" stand for a letter of the level
    host::Platform platform;
    // Counts the whole answer row after the frame, including the letter put there by
    // oneLetterFirst.
    std::size_t lettersAfter;
    const char* screenAfter;
    int movesToBack;
};

class DirectorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DirectorKeys, FirstMatchingLineOnly) {
    const KeyCase& c = GetParam();
    DirectorHost h(1080, 1920, [&](fakes::FakeHost& f) { f.device.platformKind = c.platform; });
    h.Frames(2);
    if (c.onGame) {
        h.director().GoToGamePlayScene(kArcadeMode);
        h.Frames(2);
    }
    // The letter is looked up at run time because the table can't know the level's letters. If
    // they start with A, "<c>" becomes "a" and "<C>" becomes "A"; both must find the same button.
    const std::string letters = WebLevel::GetSingleton().getAvailableCharactersOfLevel(1);
    ASSERT_FALSE(letters.empty());
    const char lower = char(std::tolower(static_cast<unsigned char>(letters[0])));
    // This needs onGame in the same row: a letter typed on the menu goes nowhere, and the check
    // below would stop the case.
    if (c.oneLetterFirst) {
        h.Type(std::string(1, lower));
        ASSERT_EQ(h.game().TypedText().size(), 1u);
    }
    std::string typed = c.typed;
    if (typed == "<c>") typed = std::string(1, lower);
    if (typed == "<C>") typed = std::string(1, char(std::toupper(static_cast<unsigned char>(lower))));
    // Pressed keys, released keys and typed text are all queued before a single frame runs, so
    // they compete within that frame. Spreading them over several frames would let each one act
    // and prove nothing about the order.
    for (Key k : c.pressed) h.fake.input.pressed.insert(int(k));
    for (Key k : c.released) h.fake.input.released.insert(int(k));
    h.Type(typed);
    h.Frames(1);

    EXPECT_EQ(h.game().TypedText().size(), c.lettersAfter);
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), c.screenAfter);
    EXPECT_EQ(int(h.fake.activity.moves.size()), c.movesToBack);
    if (c.movesToBack) {
        EXPECT_TRUE(h.fake.activity.moves[0]);
    }
}

const auto kAndroid = host::Platform::Android;
const auto kDesktop = host::Platform::Desktop;

// Rows with two inputs show the precedence. Delete with a letter starts from one letter and ends
// with none: Delete takes it out and the typed one is dropped, where applying both would leave
// one. Space with a released Escape on the menu gives no move to the back, though Escape alone
// gives one.
INSTANTIATE_TEST_SUITE_P(
    Table, DirectorKeys,
    ::testing::Values(
        KeyCase{"lower letter", true, false, {}, {}, "<c>", kAndroid, 1, "GamePlayScene", 0},
        KeyCase{"upper letter", true, false, {}, {}, "<C>", kAndroid, 1, "GamePlayScene", 0},
        KeyCase{"digit", true, false, {}, {}, "1", kAndroid, 0, "GamePlayScene", 0},
        KeyCase{"letter on the menu", false, false, {}, {}, "<c>", kAndroid, 0, "MainMenuScene", 0},
        KeyCase{"backspace", true, true, {Key::Backspace}, {}, "", kAndroid, 0, "GamePlayScene", 0},
        KeyCase{"delete", true, true, {Key::Delete}, {}, "", kAndroid, 0, "GamePlayScene", 0},
        KeyCase{"space eats the letters", true, false, {Key::Space}, {}, "<c>", kAndroid, 0, "GamePlayScene", 0},
        KeyCase{"delete eats the letters", true, true, {Key::Delete}, {}, "<c>", kAndroid, 0, "GamePlayScene", 0},
        KeyCase{"space on the menu still ends the keys", false, false, {Key::Space}, {Key::Escape}, "", kAndroid, 0,
                "MainMenuScene", 0},
        KeyCase{"back on the board", true, false, {}, {Key::Escape}, "", kAndroid, 0, "MainMenuScene", 0},
        KeyCase{"back on the menu", false, false, {}, {Key::Escape}, "", kAndroid, 0, "MainMenuScene", 1},
        KeyCase{"escape off Android", false, false, {}, {Key::Escape}, "", kDesktop, 0, "MainMenuScene", 0},
        KeyCase{"failed escape eats the letters", true, false, {}, {Key::Escape}, "<c>", kDesktop, 0, "GamePlayScene",
                0},
        KeyCase{"escape pressed is not the back key", false, false, {Key::Escape}, {}, "", kAndroid, 0,
                "MainMenuScene", 0}),
    [](const auto& test) {
        // Test names may hold only letters, digits and underscores, so every other character is
        // replaced: "escape off Android" becomes "escape_off_Android". Two texts that differ only
        // in punctuation would collide.
        std::string n = test.param.what;
        std::replace_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return n;
    });

TEST(DirectorBackKey, IgnoredUnderTheOverlayAndClosesOnlyTheDialog) {
    DirectorHost h;
    h.Frames(2);
    // With the overlay up, the back key must neither leave the app nor change the screen. The
    // overlay is taken down again before the dialog half, or the key would be swallowed there too.
    h.director().ShowLoadingScene("Syncing...");
    h.KeyFrame({}, {Key::Escape});
    EXPECT_TRUE(h.fake.activity.moves.empty());
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "MainMenuScene");
    h.director().HideLoadingScene();

    h.director().GoToGamePlayScene(kArcadeMode);
    h.Frames(2);
    h.director().OpenSettingsDialog();
    h.Seconds(0.5f);
    h.KeyFrame({}, {Key::Escape});
    // One press closes one thing. Without a dialog the same key on the board leads to the main
    // menu, so the gameplay screen must still be current.
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
    EXPECT_FALSE(h.Find("DialogCover").activeSelf());
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "GamePlayScene");
    // The list of sounds is not cleared in this test, so this also covers opening the dialog and
    // the steps before it.
    EXPECT_TRUE(h.fake.audio.played.empty()) << "the back key closes without a sound";
}

TEST(DirectorBackKey, WonLevelStaysAndSpaceContinues) {
    DirectorHost h;
    h.Frames(2);
    h.director().GoToGamePlayScene(kArcadeMode);
    h.Frames(2);
    // The whole answer arrives as one typed text, so the level is solved through the same key path
    // a player uses.
    h.Type(WebLevel::GetSingleton().getAnswerOfLevel(1));
    h.Seconds(6.0f);  // the win sequence runs to its won panel
    ASSERT_TRUE(h.game().won);
    h.KeyFrame({}, {Key::Escape});
    // On an unsolved board this key goes back to the menu; once the level is won it does nothing,
    // and Space is what moves on to level 2.
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "GamePlayScene");
    h.KeyFrame({Key::Space}, {});
    h.Frames(2);
    EXPECT_EQ(h.game().currentLevel, 2);
}

// ---------------------------------------------------------------------------------------

TEST(DirectorLayout, RunsOneFrameAfterASizeChangeAndAgainForASecondOne) {
    // A size change is noticed in one frame and laid out in the next. Changing the size twice, one
    // frame apart, shows which size the layout uses and that the second change isn't lost.
    DirectorHost h;
    h.Frames(3);
    // Both 1080/1242 and 1920/2208 come to 0.8696, so the starting window gives the same ratio
    // either way.
    EXPECT_NEAR(GlobalState::MinRatio, 0.8696f, 1e-4f);
    h.fake.device.width = 1920;
    h.fake.device.height = 1080;
    h.Frames(1);  // seen
    // A layout for 1920 by 1080 would give 1920/1242 = 1.546 and 1080/2208 = 0.489. The old value
    // shows that this frame has only noted the change.
    EXPECT_NEAR(GlobalState::MinRatio, 0.8696f, 1e-4f);
    EXPECT_TRUE(h.director().needUpdateSize);
    h.fake.device.width = 1080;
    h.fake.device.height = 1080;
    h.Frames(1);  // laid out for the window of this frame, and the second change seen
    // The width used is 1080, not the 1920 that set the flag: the layout reads the window when it
    // runs. The flag is up again afterwards because the same frame saw the second change.
    EXPECT_NEAR(GlobalState::WidthRatio, 1080.0f / 1242.0f, 1e-4f);
    EXPECT_NEAR(GlobalState::HeightRatio, 1080.0f / 2208.0f, 1e-4f);
    EXPECT_TRUE(h.director().needUpdateSize);
    h.Frames(1);
    EXPECT_FALSE(h.director().needUpdateSize);
    // The top bar follows the window's top-left corner.
    const host::Vec3 bar = h.Find("TopBar").localPosition();
    // The origin is the middle of the window, so the top-left corner of 1080 by 1080 lies at
    // -1080/2 and 1080/2.
    EXPECT_FLOAT_EQ(bar.x, -540.0f);
    EXPECT_FLOAT_EQ(bar.y, 540.0f);
}

TEST(DirectorScreens, RandomModeWaitsForTheSyncBehindTheOverlay) {
    DirectorHost h;
    h.Frames(2);
    // Precondition: no random level is prepared yet. With one prepared the screen would open at
    // once and there would be no wait to test.
    ASSERT_LT(h.player().currentRandomLevel(), 1);
    h.player().SyncPlayerInfos();
    ASSERT_TRUE(h.player().IsSyncing());
    // Taken right after the sync starts, while it is still the latest request; the id is needed
    // later to end exactly this one.
    const auto syncRequest = h.fake.http.lastId();
    h.director().GoToGamePlayScene(kRandomMode);
    EXPECT_TRUE(h.director().IsLoadingSceneShown());
    EXPECT_EQ(h.Find("LoadingScene/loadingText").text()->text(), "Syncing...");
    h.Seconds(3.0f);
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "MainMenuScene");
    // Even a failed sync lets the waiting switch go ahead, so being offline can't keep the player
    // behind the overlay.
    h.fake.http.fail(syncRequest);
    h.Seconds(2.5f);
    EXPECT_FALSE(h.player().IsSyncing());
    EXPECT_FALSE(h.director().IsLoadingSceneShown());
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "GamePlayScene");
    EXPECT_EQ(h.game().currentGameMode, 2);

    // With a prepared random level the screen is entered at once.
    h.director().GoToMainMenuScene(true);
    h.director().GoToGamePlayScene(kRandomMode);
    // No frame runs between the call and this check, so the switch has to happen inside the call.
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "GamePlayScene");
    EXPECT_FALSE(h.director().IsLoadingSceneShown());
}

TEST(DirectorScreens, ArcadeBeyondTheLastLevelOpensTheLastLevelDialogOverTheMenu) {
    DirectorHost h;
    h.Frames(2);
    const int n = WebLevel::GetSingleton().getNumberOfAvailableLevels();
    h.fake.prefs.setInt("currentArcadeLevel", n);
    // Setup runs again so that the player picks up the level just written to the store.
    h.player().Setup(h.engine().services());
    h.director().GoToGamePlayScene(kArcadeMode);
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "GamePlayScene") << "level N is still played";
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);

    // One past the end is the first value refused: with 20 levels, 20 is played and 21 opens the
    // dialog. The call starts from the gameplay screen, so it must also bring the menu back under
    // the dialog.
    h.fake.prefs.setInt("currentArcadeLevel", n + 1);
    h.player().Setup(h.engine().services());
    h.director().GoToGamePlayScene(kArcadeMode);
    EXPECT_EQ(h.director().CurrentSceneNode()->name(), "MainMenuScene");
    ASSERT_NE(h.director().CurrentDialogNode(), nullptr);
    EXPECT_EQ(h.director().CurrentDialogNode()->name(), "LastLevelDialog");
}

TEST(DirectorSounds, ExactNamesOnlyWithTheirWeights) {
    struct Case {
        const char* name;
        float weight;
        const char* clip;  // nullptr: nothing plays
    };
    // The last five rows differ from a real name by case or a trailing space, or are empty. They
    // must stay silent rather than fall back to some other clip.
    const Case cases[] = {
        {"pull-back", 1, "sounds/pull-back"}, {"place", 1, "sounds/place"},
        {"victory", 0.25f, "sounds/victory"}, {"correct", 1, "sounds/correct"},
        {"dialog-in", 1, "sounds/dialog-in"}, {"dialog-out", 1, "sounds/dialog-out"},
        {"wrong", 1, "sounds/wrong"},         {"Wrong", 1, nullptr},
        {"Place", 1, nullptr},                {"PULL-BACK", 1, nullptr},
        {"place ", 1, nullptr},               {"", 1, nullptr},
    };
    DirectorHost h;
    h.Frames(1);
    for (const Case& c : cases) {
        // Cleared for each case so that the size check below counts this call alone.
        h.fake.audio.played.clear();
        h.director().PlaySfx(c.name, c.weight);
        if (!c.clip) {
            EXPECT_TRUE(h.fake.audio.played.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(h.fake.audio.played.size(), 1u) << c.name;
        EXPECT_EQ(h.fake.audio.played[0].first, c.clip);
        // The weight reaches the audio unchanged, as with 0.25 for victory.
        EXPECT_FLOAT_EQ(h.fake.audio.played[0].second, c.weight);
    }
}

TEST(DirectorLinks, ShareFanPageAndLogin) {
    DirectorHost h;
    h.Frames(1);
    h.director().ShareLevel(12);
    h.director().InviteFacebookFriends();
    // Comparing the whole list checks the order of the two calls and that neither opened anything
    // more.
    EXPECT_EQ(h.fake.device.openedUrls,
              (std::vector<std::string>{GameConfig::ShareLevelUrl + "?lvl=12", GameConfig::FanPageLink()}));
    h.director().LogInFacebook();
    EXPECT_TRUE(h.director().IsLoadingSceneShown());
    EXPECT_EQ(h.Find("LoadingScene/loadingText").text()->text(), "Connecting...");
}

}  // namespace
}  // namespace mirabu::director_test
