// The top bar: its modes, the balance's font size, the congratulation pop, the title
// toggle and the coin fly-in with no more than four coin images alive.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>

#include "game/menus_fixture.h"

namespace mirabu::menus_test {
namespace {

// Drives the top bar alone on a MenuHost and checks its text, mode changes, layout, animations and
// taps. The bar starts in mode 0 with everything at scale 0; the GoTo methods switch the visible
// elements, and UpdateSize gives the positions and the full scale. Tests therefore enter a mode
// before they tap or measure. Time moves only through the host's Frames and Seconds, so a pop or a
// coin flight can be stopped halfway, and sounds and requests are read from the host's call list.
struct TopBarTest : ::testing::Test {
    std::optional<MenuHost> host;
    TopBar* bar = nullptr;

    void SetUp() override { Open(1080, 2340); }
    void Open(int width, int height) {
        host.emplace(width, height);
        bar = &host->Create<TopBar>("TopBar");
    }
    static host::Vec3 Full() { return {GlobalState::MinRatio, GlobalState::MinRatio, 1}; }
    std::string Title() const { return bar->gameNameText->find("label")->text()->text(); }
    const host::Text& Balance() const { return *bar->coinText->text(); }
};

TEST(TopBarGold, FontSizeShrinksPastFourCharacters) {
    struct Case { std::size_t characters; float size; };
    // Each character past the fourth takes 3 off 40, down to a floor of 6: 7 characters give 40 -
    // 9 = 31, 15 give 7, and 16 would give 4 but are held at 6.
    for (const Case& c : {Case{1, 40}, Case{4, 40}, Case{5, 37}, Case{6, 34}, Case{7, 31}, Case{15, 7}, Case{16, 6},
                          Case{40, 6}}) {
        EXPECT_EQ(TopBar::GoldFontSize(c.characters), c.size) << c.characters;
    }
}

TEST_F(TopBarTest, BalanceTextAndSizeFollowEveryUpdate) {
    struct Case { std::int32_t gold; const char* text; float size; };
    // The size depends on the length of the text, not on the value: INT_MIN has 11 characters, so
    // 40 - 21 = 19. The 0 after it shows that the size grows back once the text is short again.
    for (const Case& c : {Case{800, "800", 40}, Case{1234, "1234", 40}, Case{12345, "12345", 37},
                          Case{-1234, "-1234", 37},  // the minus sign counts
                          Case{INT_MIN, "-2147483648", 19}, Case{0, "0", 40}}) {
        bar->UpdateGold(c.gold);
        EXPECT_EQ(Balance().text(), c.text);
        EXPECT_EQ(Balance().fontSize(), c.size) << c.text;
    }
}

TEST_F(TopBarTest, ListensToThePlayersBalance) {
    // The test registers no listener itself, so the bar must already have done so for the text to
    // change.
    host->player.UpdateGoldToListeners();
    EXPECT_EQ(Balance().text(), std::to_string(host->player.gold()));
}

TEST_F(TopBarTest, NothingShowsBeforeTheFirstModeChange) {
    // A layout pass alone must not reveal anything in mode 0, so the scales stay at 0.
    bar->UpdateSize();
    for (host::Node* n : {bar->menuButton, bar->backButton, bar->gameNameText, bar->coinButton, bar->congratulationsText})
        EXPECT_EQ(n->localScale().x, 0.0f) << n->name();
    EXPECT_FALSE(bar->backButton->activeSelf());
    EXPECT_FALSE(bar->congratulationsText->activeSelf());

    bar->GoToMainMenuState();  // its own layout pass still ran in mode 0
    EXPECT_EQ(bar->menuButton->localScale(), Full());
    EXPECT_EQ(bar->coinButton->localScale(), Full());
}

TEST_F(TopBarTest, ModesSetTheVisibleElements) {
    struct Case {
        void (*enter)(TopBar&);
        std::int32_t uistate;
        bool menu, back, title, coin, congratulations;
    };
    // The rows run in order on one bar, each starting from the state the last one left. Game play
    // is entered both from the menu and from the won mode, so the back button and the balance must
    // return after the won mode hid them.
    for (const Case& c : {Case{[](TopBar& b) { b.GoToMainMenuState(); }, 1, true, false, false, true, false},
                          Case{[](TopBar& b) { b.GoToGamePlayState(); }, 2, false, true, true, true, false},
                          Case{[](TopBar& b) { b.GoToWonState(); }, 3, false, false, true, false, true},
                          Case{[](TopBar& b) { b.GoToGamePlayState(); }, 2, false, true, true, true, false},
                          Case{[](TopBar& b) { b.GoToMainMenuState(); }, 1, true, false, false, true, false}}) {
        SCOPED_TRACE(c.uistate);
        c.enter(*bar);
        EXPECT_EQ(bar->uistate, c.uistate);
        EXPECT_EQ(bar->menuButton->activeSelf(), c.menu);
        EXPECT_EQ(bar->backButton->activeSelf(), c.back);
        EXPECT_EQ(bar->gameNameText->activeSelf(), c.title);
        EXPECT_EQ(bar->coinButton->activeSelf(), c.coin);
        EXPECT_EQ(bar->congratulationsText->activeSelf(), c.congratulations);
    }
}

TEST_F(TopBarTest, LayoutPlacesTheElementsFromTheTopLeftCorner) {
    bar->GoToGamePlayState();
    bar->UpdateSize();
    // Children are measured from the top left corner with y pointing down as negative, so -67 is
    // half of the bar's height of 134.
    const float W = 1080, wr = GlobalState::WidthRatio, hr = GlobalState::HeightRatio;
    EXPECT_EQ(bar->node().size().x, W);
    EXPECT_FLOAT_EQ(bar->node().size().y, 134 * hr);
    struct Case { host::Node* n; float x; };
    // All five are placed, including the menu button and the congratulation, which are hidden in
    // this mode. The last two are measured back from the right edge.
    for (const Case& c : {Case{bar->menuButton, 76 * wr}, Case{bar->backButton, 76 * wr},
                          Case{bar->gameNameText, 190 * wr}, Case{bar->coinButton, W - 174 * wr},
                          Case{bar->congratulationsText, W - 28 * wr}}) {
        EXPECT_EQ(c.n->localPosition(), (host::Vec3{c.x, -67 * hr, 1})) << c.n->name();
        EXPECT_EQ(c.n->localScale(), Full()) << c.n->name();
    }
}

TEST_F(TopBarTest, WonModePopsOneOfFiveCongratulations) {
    struct Case { float random; const char* text; };
    // The rows fit an index of the random value times five, rounded down: 0.2 gives 1, 0.5 gives 2
    // and 0.9999 gives 4, so a value just under 1 still picks the last text.
    for (const Case& c : {Case{0.0f, "Congratulations!"}, Case{0.2f, "Well Done!"}, Case{0.5f, "Good Job!"},
                          Case{0.7f, "Amazing!"}, Case{0.9999f, "Awesome!"}}) {
        // Has to be set before the won mode is entered, which is when the text is picked.
        host->fake.device.randoms = {c.random};
        bar->GoToWonState();
        EXPECT_EQ(bar->congratulationsText->find("label")->text()->text(), c.text);
        EXPECT_EQ(bar->congratulationsText->localScale().x, 0.0f);  // the pop starts from nothing
        host->Seconds(0.5f);
        EXPECT_EQ(bar->congratulationsText->localScale(), Full());
    }
}

TEST_F(TopBarTest, LayoutPassCutsTheCongratulationPopShort) {
    bar->GoToWonState();
    // Stops partway through the pop, so the layout pass has a running tween to end.
    host->Seconds(0.1f);
    bar->UpdateSize();
    EXPECT_EQ(bar->congratulationsText->localScale(), Full());
    // Waits past the pop's normal end: a tween still alive would write its own scale over the full
    // one.
    host->Seconds(0.5f);
    EXPECT_EQ(bar->congratulationsText->localScale(), Full());
}

TEST_F(TopBarTest, TitleTogglesBetweenLevelAndGameNameForTheRun) {
    bar->SetDisplayingLevel(37);
    EXPECT_EQ(Title(), "Level 37");
    bar->GoToMainMenuState();
    bar->GoToGamePlayState();
    host->Tap(*bar->gameNameText->find("label"));
    EXPECT_EQ(Title(), GameConfig::GameName);
    // The level changes while the game's name is shown and has to be remembered, so the next
    // toggle gives 38 and not 37.
    bar->SetDisplayingLevel(38);  // the choice holds across levels
    EXPECT_EQ(Title(), GameConfig::GameName);
    // Calls the handler directly, while the first toggle went through a tap; both must play the
    // sound.
    bar->OnTitlePressed();
    EXPECT_EQ(Title(), "Level 38");
    EXPECT_EQ(host->calls, (std::vector<std::string>{"sfx place", "sfx place"}));
}

TEST_F(TopBarTest, ButtonsGoToSettingsAndBack) {
    bar->GoToGamePlayState();
    bar->UpdateSize();  // the director's layout pass after a switch: the button shows
    host->Tap(*bar->backButton);
    bar->GoToMainMenuState();
    host->Tap(*bar->menuButton);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"sfx pull-back", "menu animated", "sfx place", "settings"}));
}

TEST_F(TopBarTest, CoinsFlyIntoTheBadgeAndFadeOut) {
    bar->GoToMainMenuState();  // as after loading: the badge has its scale from here on
    bar->GoToGamePlayState();
    // Taken before the animation, which moves the badge for a while to find out where the coins
    // should land.
    const host::Vec3 badge = bar->coinButton->worldPosition();
    bar->PlayEarnedCoinAnimation();
    EXPECT_EQ(bar->coinButton->worldPosition(), badge);  // put back after each target read

    ASSERT_EQ(bar->coinSymbols.size(), 4u);
    // The coins land to the right of the badge's own position, by 0.39 of its width at the current
    // scale.
    const float shift = bar->coinButton->size().x * 0.39f * GlobalState::MinRatio;
    host::Node* coins[4];
    // Plain pointers are enough here, because no second animation runs in this test to replace the
    // coins.
    for (int i = 0; i < 4; ++i) coins[i] = bar->coinSymbols[std::size_t(i)].get();
    for (host::Node* c : coins) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->parent(), &bar->node());
        // The coins start at half the screen's width and 65% of the way down: x 540 and y -1521 on
        // this window.
        EXPECT_FLOAT_EQ(c->localPosition().x, 1080 * 0.5f);
        EXPECT_FLOAT_EQ(c->localPosition().y, -2340 * 0.65f);
    }
    host->Seconds(0.2f);  // the first coin is on its way, the last (0.24 s) has not left yet
    EXPECT_LT(coins[0]->worldPosition().x, badge.x + shift);
    EXPECT_FLOAT_EQ(coins[3]->localPosition().y, -2340 * 0.65f);
    // Brings the total to 1.2 s, by which time even the coin that left at 0.24 s has landed and
    // faded.
    host->Seconds(1.0f);
    for (host::Node* c : coins) {
        EXPECT_NEAR(c->worldPosition().x, badge.x + shift, 0.5f);
        EXPECT_NEAR(c->worldPosition().y, badge.y, 0.5f);
        EXPECT_EQ(c->image()->fadeAlpha(), 0.0f);
        EXPECT_FALSE(c->destroyed());  // faded coins stay until the next animation
    }
}

TEST_F(TopBarTest, AtMostFourCoinImagesAlive) {
    bar->GoToGamePlayState();
    bar->PlayEarnedCoinAnimation();
    // A copy, since the bar fills its own list again for the next animation. These handles turn
    // false once their nodes are gone.
    std::vector<host::NodeHandle> first = bar->coinSymbols;
    bar->PlayEarnedCoinAnimation();  // in the same frame
    EXPECT_EQ(bar->LiveCoinSymbols(), 4);
    // The old coins are checked after one frame, while the bar's own count has to be right at
    // once.
    host->Frames(1);
    for (auto& h : first) EXPECT_FALSE(h) << "a coin of the first animation outlived it";
    // Counts the nodes in the tree rather than the bar's list, so a coin dropped from the list but
    // left under the bar would be found.
    int coinNodes = 0;
    for (auto& c : bar->node().children()) coinNodes += c->name() == "CoinSymbol";
    EXPECT_EQ(coinNodes, 4);
    host->Seconds(0.2f);
    bar->PlayEarnedCoinAnimation();  // while the second is still flying
    host->Frames(1);
    EXPECT_EQ(bar->LiveCoinSymbols(), 4);
    EXPECT_EQ(bar->coinSymbols.size(), 4u);
}

}  // namespace
}  // namespace mirabu::menus_test

namespace mirabu::menus_test {
namespace {

TEST_F(TopBarTest, RandomLevelsWearABadgeAndAWarmerStripAndKeepTheirTitle) {
    host::Node* strip = bar->node().find("strip");
    ASSERT_NE(strip, nullptr);
    // Read before any mode is set, so it can serve as the colour to compare with.
    const host::Color plain = strip->image()->color();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool badge, warm;
    };
    // Each step builds on the one before. The game mode outlasts the won state and the menu, so
    // "random again" brings the badge back without setting it anew, and "arcade again" must take
    // effect without a change of state. In the won state the badge goes but the strip stays warm.
    const Step steps[] = {
        {"arcade board", [&] { bar->SetGameMode(kArcadeMode); bar->GoToGamePlayState(); }, false, false},
        {"random board", [&] { bar->SetGameMode(kRandomMode); bar->GoToGamePlayState(); }, true, true},
        {"random won", [&] { bar->GoToWonState(); }, false, true},
        {"main menu", [&] { bar->GoToMainMenuState(); }, false, false},
        {"random again", [&] { bar->GoToGamePlayState(); }, true, true},
        {"arcade again", [&] { bar->SetGameMode(kArcadeMode); }, false, false},
    };
    // Set only once, so each step has to leave the title alone.
    bar->SetDisplayingLevel(12);
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(bar->randomBadge->activeSelf(), s.badge) << s.what;
        EXPECT_EQ(strip->image()->color() == plain, !s.warm) << s.what;
        EXPECT_EQ(Title(), "Level 12") << s.what;
    }
    // The badge sits clear of the title's words and of the balance.
    bar->SetGameMode(kRandomMode);
    bar->GoToGamePlayState();
    // cx is the middle of a rectangle, so half the width is added or taken off to compare the
    // badge's right edge with the balance's left edge.
    const host::Rect badge = bar->randomBadge->worldRect(), coins = bar->coinButton->worldRect();
    EXPECT_LT(badge.cx + badge.w / 2, coins.cx - coins.w / 2);
}

}  // namespace
}  // namespace mirabu::menus_test
