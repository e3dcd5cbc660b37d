// The main menu: its slot tables in both orientations, the random button from arcade
// level 31, the enter animation's delays, the hidden-text counter and the buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/menus_fixture.h"
#include "host/tweens.h"

namespace mirabu::menus_test {
namespace {

// Drives the main menu on a fresh MenuHost for each case and checks its layout, its enter
// animation, its press counter and what its buttons ask for. Open sets the arcade level and
// needRanking before the menu's first frame; layout then happens in UpdateSize, so tests call it
// before they look at positions or tap. Positions are written in reference pixels and multiplied
// by the ratios in GlobalState, which the host sets from the window size. Requests to the director
// arrive as strings in the host's call list, in order.
constexpr host::Vec3 kUntouched{7, 7, 7};  // where a button that must not move was left

struct MenuTest : ::testing::Test {
    std::optional<MenuHost> host;
    MainMenuScene* menu = nullptr;

    void Open(int width, int height, int arcadeLevel, bool needRanking = true) {
        // emplace destroys the previous host before it builds the new one. That order matters: the
        // old host's destructor resets GlobalState, which would wipe the new ratios if it ran
        // later.
        host.emplace(width, height);
        host->SetArcadeLevel(arcadeLevel);
        // needRanking is set in the callback because Create runs it before the first frame, in
        // time for the menu's own set-up.
        menu = &host->Create<MainMenuScene>("MainMenuScene", [&](MainMenuScene& m) { m.needRanking = needRanking; });
    }
    // Lays out with every button parked at kUntouched first, so "not moved" shows.
    void Layout() {
        for (host::Node* n : {menu->randomButton, menu->inviteButton, menu->rankingButton, menu->ourGamesButton})
            n->setLocalPosition(kUntouched);
        menu->UpdateSize();
    }
    // Gives no value for a button still parked at kUntouched. The whole position is compared, so a
    // button moved to y 7 at another x still counts as moved.
    static std::optional<float> Y(const host::Node* n) {
        if (n->localPosition() == kUntouched) return std::nullopt;
        return n->localPosition().y;
    }
};

// A tall phone, so that a height slot scaled by the width ratio would show.
constexpr int kPortraitW = 1080, kPortraitH = 2340;

TEST_F(MenuTest, PortraitColumnSkipsHiddenButtons) {
    struct Case {
        const char* name;
        int arcadeLevel;
        bool needRanking;
        std::optional<float> random, invite, ranking, ourGames;  // reference pixels; none = not moved
    };
    // The slots start at -360 and go down by 160. A hidden button takes no slot and those below it
    // move up: at level 30 the random button is gone, so invite gets -360, rate -520 and our games
    // -680.
    const Case cases[] = {
        {"random and rate", 31, true, -360, -520, -680, -840},
        {"random only", 31, false, -360, -520, std::nullopt, -680},
        {"rate only", 30, true, std::nullopt, -360, -520, -680},
        {"neither", 1, false, std::nullopt, -360, std::nullopt, -520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kPortraitW, kPortraitH, c.arcadeLevel, c.needRanking);
        Layout();
        // Read after Open, since each new host sets the ratios again.
        const float hr = GlobalState::HeightRatio;
        // Passes "not moved" through unscaled, so a hidden button is expected to be still parked
        // rather than at some scaled y.
        auto scaled = [hr](std::optional<float> v) { return v ? std::optional<float>(*v * hr) : std::nullopt; };
        EXPECT_EQ(Y(menu->randomButton), scaled(c.random));
        EXPECT_EQ(Y(menu->inviteButton), scaled(c.invite));
        EXPECT_EQ(Y(menu->rankingButton), scaled(c.ranking));
        EXPECT_EQ(Y(menu->ourGamesButton), scaled(c.ourGames));
        EXPECT_EQ(menu->gameLogo->localPosition(), (host::Vec3{0, 236 * hr, 1}));
        // The hidden text has the logo's exact place because the two are swapped for each other.
        EXPECT_EQ(menu->easterEggText->localPosition(), (host::Vec3{0, 236 * hr, 1}));
        EXPECT_EQ(menu->playButton->localPosition(), (host::Vec3{0, -130 * hr, 1}));
        for (host::Node* n : {menu->inviteButton, menu->ourGamesButton}) EXPECT_EQ(n->localPosition().x, 0.0f);
        EXPECT_EQ(menu->background->size().x, float(kPortraitW));
        EXPECT_EQ(menu->background->size().y, float(kPortraitH));
    }
}

TEST_F(MenuTest, LandscapeRowPlacesRateEvenHiddenAndLeavesOurGames) {
    struct Case {
        int arcadeLevel;
        bool needRanking;
        std::optional<float> randomX;
        float inviteX, rankingX;  // reference pixels
    };
    // With the random button the row has three places, -400, 0 and 400; without it two, -200 and
    // 200. The third case hides the rate button yet still expects it at 400, so here, unlike in
    // the column, hiding it closes no gap.
    for (const Case& c : {Case{31, true, -400.0f, 0.0f, 400.0f}, Case{30, true, std::nullopt, -200.0f, 200.0f},
                          Case{31, false, -400.0f, 0.0f, 400.0f}}) {
        SCOPED_TRACE(c.arcadeLevel);
        Open(2340, 1080, c.arcadeLevel, c.needRanking);
        // The row's numbers hold only in landscape, so the test stops here if the window was not
        // taken as such.
        ASSERT_FALSE(GlobalState::IsVertical);
        Layout();
        const float wr = GlobalState::WidthRatio, hr = GlobalState::HeightRatio;
        if (c.randomX) EXPECT_EQ(menu->randomButton->localPosition(), (host::Vec3{*c.randomX * wr, -440 * hr, 1}));
        else EXPECT_EQ(menu->randomButton->localPosition(), kUntouched);
        EXPECT_EQ(menu->inviteButton->localPosition(), (host::Vec3{c.inviteX * wr, -440 * hr, 1}));
        EXPECT_EQ(menu->rankingButton->localPosition(), (host::Vec3{c.rankingX * wr, -440 * hr, 1}));
        EXPECT_EQ(menu->rankingButton->activeSelf(), c.needRanking);
        EXPECT_EQ(menu->ourGamesButton->localPosition(), kUntouched);
        EXPECT_EQ(menu->gameLogo->localPosition(), (host::Vec3{0, 200 * hr, 1}));
        EXPECT_EQ(menu->playButton->localPosition(), (host::Vec3{0, -190 * hr, 1}));
    }
}

TEST_F(MenuTest, PlaySaysTheLevelThePlayerIsOnOrThatEveryLevelIsDone) {
    Open(1080, 1920, 1);
    const int available = WebLevel::GetSingleton().getNumberOfAvailableLevels();
    // Keeps the row for level 19 below the last available level, so that it expects a level number
    // and not the closing line.
    ASSERT_GT(available, 19);
    // The last two rows sit on either side of the limit: the last available level still shows its
    // number, and one past it shows that all are done.
    const std::pair<int, std::string> cases[] = {
        {1, "Level 1"}, {19, "Level 19"}, {available, "Level " + std::to_string(available)},
        {available + 1, "Every level done"}};
    for (const auto& [level, line] : cases) {
        Open(1080, 1920, level);
        Layout();
        EXPECT_EQ(menu->playButton->find("levelLine")->text()->text(), line) << level;
    }
}

TEST_F(MenuTest, RandomButtonAppearsFromLevel31OnTheNextLayoutPass) {
    Open(kPortraitW, kPortraitH, 30);
    menu->UpdateSize();
    EXPECT_FALSE(menu->randomButton->activeSelf());
    // Reloads the player record under a menu that is already open. The button's visibility is
    // decided in UpdateSize, so it stays hidden until the next pass.
    host->SetArcadeLevel(31);
    EXPECT_FALSE(menu->randomButton->activeSelf());  // not before the layout pass
    menu->UpdateSize();
    EXPECT_TRUE(menu->randomButton->activeSelf());
    EXPECT_FLOAT_EQ(menu->randomButton->localPosition().y, -360 * GlobalState::HeightRatio);
}

TEST_F(MenuTest, SetUpLabelsTheButtonsAndFollowsNeedRanking) {
    for (bool needRanking : {true, false}) {
        // No layout pass follows, so the checks below see what the menu's set-up and first frame
        // left.
        Open(1242, 2208, 1, needRanking);
        EXPECT_EQ(menu->rankingButton->activeSelf(), needRanking);
        for (host::Node* n : {menu->gameLogo, menu->playButton, menu->inviteButton, menu->ourGamesButton})
            EXPECT_TRUE(n->activeSelf()) << n->name();
        EXPECT_FALSE(menu->randomButton->activeSelf());  // until a layout pass sees level 31
        EXPECT_EQ(menu->rankingButton->find("label")->text()->text(), "Rate");
        EXPECT_EQ(menu->inviteButton->find("label")->text()->text(), "Page");
        EXPECT_FALSE(menu->easterEggText->activeSelf());
        EXPECT_EQ(menu->easterEggCounter, 0);
    }
}

// When each element's pop starts: the first frame at which its scale leaves 0.
TEST_F(MenuTest, EnterAnimationPopsTheButtonsInTurn) {
    struct Case {
        bool fromBeginning;
        float logo, play, random, invite, rate, ourGames;  // seconds; < 0: not animated
    };
    // Neighbours start 0.1 s apart. Without the logo the others move up one place, so play starts
    // at 0 instead of 0.1 and our games at 0.4 instead of 0.5.
    for (const Case& c : {Case{true, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, Case{false, -1, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f}}) {
        SCOPED_TRACE(c.fromBeginning);
        Open(1242, 2208, 31);
        // The random button becomes active only in a layout pass, so this has to come before the
        // animation that pops it.
        menu->UpdateSize();
        menu->PlayEnterAnimation(c.fromBeginning);
        host::Node* nodes[] = {menu->gameLogo, menu->playButton, menu->randomButton,
                               menu->inviteButton, menu->rankingButton, menu->ourGamesButton};
        const float expected[] = {c.logo, c.play, c.random, c.invite, c.rate, c.ourGames};
        float started[6] = {-1, -1, -1, -1, -1, -1};
        const float dt = 1.0f / 60.0f;
        // 60 frames make one second, enough for the last pop, which starts at 0.5 s, to settle.
        for (int frame = 1; frame <= 60; ++frame) {
            host->Frames(1);
            // Keeps only the first frame at which a scale is above 0; an element that never leaves
            // 0 stays at -1 and fails the check below.
            for (int i = 0; i < 6; ++i)
                if (started[i] < 0 && nodes[i]->localScale().x > 0) started[i] = float(frame) * dt;
        }
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(nodes[i]->name());
            if (expected[i] < 0) {
                EXPECT_EQ(nodes[i]->localScale().x, GlobalState::MinRatio);  // the logo keeps its scale
                continue;
            }
            // A pop shows one frame after its delay: 0.1 s is first seen at about 0.117 s. The
            // tolerance of 1.5 frames, 0.025 s, allows for rounding of the delay to frames but is
            // far smaller than the 0.1 s between neighbours, so a swapped order still fails.
            EXPECT_NEAR(started[i], expected[i] + dt, 1.5f * dt);
            EXPECT_FLOAT_EQ(nodes[i]->localScale().x, GlobalState::MinRatio);  // settled after 1 s
        }
    }
}

TEST_F(MenuTest, LayoutPassDuringTheEnterAnimationLeavesFullScale) {
    Open(kPortraitW, kPortraitH, 31);
    menu->UpdateSize();
    menu->PlayEnterAnimation(true);
    // At 0.15 s the logo and play have started while the other four still wait for their delays,
    // so the layout pass meets both running and pending tweens.
    host->Seconds(0.15f);
    menu->UpdateSize();
    host->Seconds(1.0f);  // the stopped tweens must not pull anything back
    for (host::Node* n : {menu->gameLogo, menu->playButton, menu->randomButton, menu->inviteButton,
                          menu->rankingButton, menu->ourGamesButton}) {
        SCOPED_TRACE(n->name());
        EXPECT_EQ(n->localScale(), (host::Vec3{GlobalState::MinRatio, GlobalState::MinRatio, 1}));
    }
}

TEST_F(MenuTest, LogoPressesRevealTheHiddenTextOnlyOnThe23rd) {
    struct Case { int presses; bool textShown; };
    // The text shows at exactly 23 presses and goes away at 24. The row for 47 is 24 + 23: if the
    // count began again after the swap back, the text would show there.
    for (const Case& c : {Case{1, false}, Case{22, false}, Case{23, true}, Case{24, false}, Case{47, false}}) {
        SCOPED_TRACE(c.presses);
        Open(1242, 2208, 1);
        for (int i = 0; i < c.presses; ++i) menu->OnGameLogoPressed();
        EXPECT_EQ(menu->easterEggText->activeSelf(), c.textShown);
        EXPECT_EQ(menu->gameLogo->activeSelf(), !c.textShown);
    }
}

TEST_F(MenuTest, HiddenTextPressesThroughTheTemplateAndEntryResetsTheCount) {
    Open(1242, 2208, 1);
    // Taps need the nodes laid out, because they are aimed at the centre of each rectangle.
    menu->UpdateSize();
    for (int i = 0; i < 23; ++i) host->Tap(*menu->gameLogo);
    ASSERT_TRUE(menu->easterEggText->activeSelf());
    // The hidden text lies where the logo was: a tap there counts the 24th and swaps back.
    host->Tap(*menu->easterEggText);
    EXPECT_TRUE(menu->gameLogo->activeSelf());
    EXPECT_FALSE(menu->easterEggText->activeSelf());

    // The count stood at 24, so these presses bring it to 46. The zero read after the enter
    // animation is what shows the reset; the single press that follows must then count as the
    // first.
    for (int i = 0; i < 22; ++i) menu->OnGameLogoPressed();
    menu->PlayEnterAnimation(true);  // leaving and re-entering
    EXPECT_EQ(menu->easterEggCounter, 0);
    menu->OnGameLogoPressed();
    EXPECT_FALSE(menu->easterEggText->activeSelf());
}

TEST_F(MenuTest, ButtonsAskTheDirectorAndReport) {
    struct Case {
        const char* button;
        std::vector<std::string> calls;
        const char* event;  // nullptr: none
    };
    // The sound comes before the request in each list, and the order is compared too. Play and
    // random report no analytics event, while the other two report one each.
    const Case cases[] = {
        {"playButton", {"sfx place", "game 1"}, nullptr},
        {"randomButton", {"sfx place", "game 2"}, nullptr},
        {"inviteButton", {"sfx place", "page"}, "inviteButtonPressed"},
        {"ourGamesButton", {"sfx place", "our game"}, "ourGamesButtonPressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open(1242, 2208, 31);
        // Level 31 and this pass together make the random button active, so that its case can be
        // tapped.
        menu->UpdateSize();
        // Drops whatever opening the menu reported, so the single event counted below comes from
        // the tap.
        host->fake.analytics.events.clear();
        host->Tap(*menu->node().find(c.button));  // as the template binds it
        EXPECT_EQ(host->calls, c.calls);
        if (!c.event) {
            EXPECT_TRUE(host->fake.analytics.events.empty());
            continue;
        }
        ASSERT_EQ(host->fake.analytics.events.size(), 1u);
        EXPECT_EQ(host->fake.analytics.events[0].name, c.event);
        // The scene is expected as the last payload entry; earlier entries are not checked.
        EXPECT_EQ(host->fake.analytics.events[0].payload.back(),
                  (std::pair<std::string, host::AnalyticsValue>{"scene", std::string("mainMenu")}));
    }
}

TEST_F(MenuTest, RateOpensTheStorePageEveryTimeAndStoresRated) {
    Open(kPortraitW, kPortraitH, 1);
    // Set before the first tap, since the store link is built from the app id.
    host->fake.device.appId = "com.mirabu.game";
    // The second press finds the player already rated, and it must still open the page and report
    // again.
    for (int press = 0; press < 2; ++press) {
        host->Tap(*menu->rankingButton);
        EXPECT_EQ(host->player.rateMode(), 2);
        // The default of -1 tells a value that was never stored from a stored 2.
        EXPECT_EQ(host->fake.prefs.getInt("rateMode", -1), 2);  // stored, not only set
    }
    EXPECT_EQ(host->fake.device.openedUrls,
              (std::vector<std::string>(2, GameConfig::StoreLinkFor("com.mirabu.game"))));
    EXPECT_EQ(host->calls, (std::vector<std::string>{"sfx place", "sfx place"}));
    ASSERT_EQ(host->fake.analytics.events.size(), 2u);
    EXPECT_EQ(host->fake.analytics.events[0].name, "rateButtonPressed");
    // The press lays the screen out again: the rate button keeps its slot.
    EXPECT_FLOAT_EQ(menu->rankingButton->localPosition().y, -520 * GlobalState::HeightRatio);
}

}  // namespace
}  // namespace mirabu::menus_test

namespace mirabu::menus_test {
namespace {

// With the edition's daily pool the daily button sits under Play standing (the column
// moves down to make room) and beside it lying; without a pool it is hidden and the menu
// is laid out as before.
TEST(MenuDaily, TheDailyButtonUnderOrBesidePlayAndHiddenWithoutAPool) {
    struct Case {
        int width, height;
        bool pool;
        bool shown;
        host::Vec3 play, daily;  // reference pixels, scaled below
        float invite;            // the first slot of the column standing, the row's y lying
    };
    // Standing, the pool puts daily at -300 and moves the column's start from -360 to -470. Lying,
    // play moves from the middle to -300 with daily opposite at 300, and the row stays at -440.
    // The zero daily positions in the rows without a pool are fillers that are never compared.
    const Case cases[] = {
        {1080, 2340, true, true, {0, -130, 1}, {0, -300, 1}, -470},
        {1080, 2340, false, false, {0, -130, 1}, {0, 0, 0}, -360},
        {1920, 1080, true, true, {-300, -190, 1}, {300, -190, 1}, -440},
        {1920, 1080, false, false, {0, -190, 1}, {0, 0, 0}, -440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.pool ? " pool" : " none"));
        // The pool is cleared in the host's constructor, before the menu exists, so the menu never
        // sees it in those cases. The host is local to the loop body and is gone before the next
        // one is built.
        MenuHost host(c.width, c.height, c.pool);
        MainMenuScene& menu = host.Create<MainMenuScene>("MainMenuScene");
        menu.UpdateSize();
        const float wr = GlobalState::WidthRatio, hr = GlobalState::HeightRatio;
        EXPECT_EQ(menu.dailyButton->activeSelf(), c.shown);
        EXPECT_EQ(menu.playButton->localPosition(), (host::Vec3{c.play.x * wr, c.play.y * hr, 1}));
        if (c.shown) {
            EXPECT_EQ(menu.dailyButton->localPosition(), (host::Vec3{c.daily.x * wr, c.daily.y * hr, 1}));
            EXPECT_EQ(menu.dailyButton->children().back()->text()->text(), "Daily puzzle");
        }
        // Only y is compared, because the column and the row give this button different x values.
        EXPECT_EQ(menu.inviteButton->localPosition().y, c.invite * hr);
        if (c.shown) {
            host.Tap(*menu.dailyButton);
            // Looks at the last call only, so what comes before the request, such as a sound, is
            // not checked here.
            EXPECT_EQ(host.calls.back(), "game 3");
        }
    }
}

}  // namespace
}  // namespace mirabu::menus_test
