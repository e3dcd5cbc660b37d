// The main menu and the top bar inside the whole game scene: the director enters the
// menu after loading, play leads to a level and the bar follows, back returns with the
// buttons popping in again.
#include <gtest/gtest.h>

#include <optional>

#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"
#include "doubles/fakes.h"
#include "engine/engine.h"
#include "game/scene_driver.h"
#include "menus/main_menu_scene.h"
#include "menus/top_bar.h"
#include "player/player.h"

namespace mirabu {
namespace {

struct MenuFlow : ::testing::Test {
    fakes::FakeHost fake;
    engine::Engine engine{scene_driver::BackendsOf(fake), MIRABU_CONTENT_DIR, GameRun::Behaviours()};
    std::optional<GameRun> run;
    MainMenuScene* menu = nullptr;
    TopBar* bar = nullptr;

    void SetUp() override {
        GameConfig::ResetToDefaults();
        GlobalState::ResetForNewRun();
        run.emplace(engine.scene());
        run->Start();
        Frames(2);
        menu = engine.scene().root().findBehaviour<MainMenuScene>();
        bar = engine.scene().root().findBehaviour<TopBar>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override { GlobalState::ResetForNewRun(); }
    void Frames(int n) { scene_driver::Frames(engine, n); }
    static host::Vec3 Full() { return {GlobalState::MinRatio, GlobalState::MinRatio, 1}; }
};

TEST_F(MenuFlow, LoadingEndsInTheMenuWithTheBalanceShown) {
    EXPECT_TRUE(menu->node().activeInHierarchy());
    EXPECT_EQ(bar->uistate, 1);
    EXPECT_EQ(bar->coinText->text()->text(), std::to_string(Player::kFirstRunGold));
    Frames(60);  // the enter animation has run its course
    for (host::Node* n : {menu->playButton, menu->inviteButton, menu->rankingButton, menu->ourGamesButton})
        EXPECT_EQ(n->localScale(), Full()) << n->name();
    EXPECT_EQ(bar->menuButton->localScale(), Full());
}

TEST_F(MenuFlow, PlayThenBackReturnsToAFreshMenu) {
    for (int i = 0; i < 5; ++i) menu->OnGameLogoPressed();
    scene_driver::Tap(engine, fake, *menu->playButton);
    Frames(2);
    EXPECT_FALSE(menu->node().activeInHierarchy());
    EXPECT_EQ(bar->uistate, 2);
    EXPECT_TRUE(bar->backButton->activeSelf());
    EXPECT_EQ(bar->gameNameText->find("label")->text()->text(), "Level 1");

    scene_driver::Tap(engine, fake, *bar->backButton);
    Frames(2);
    EXPECT_TRUE(menu->node().activeInHierarchy());
    EXPECT_EQ(bar->uistate, 1);
    EXPECT_EQ(menu->easterEggCounter, 0);
    EXPECT_LT(menu->ourGamesButton->localScale().x, GlobalState::MinRatio);  // popping in again
}

}  // namespace
}  // namespace mirabu
