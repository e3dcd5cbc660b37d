// The main menu and the top bar on the real engine over the fake host, with a player
// record, and the director's side recorded instead of acted on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"
#include "daily/daily_pool.h"
#include "doubles/fakes.h"
#include "doubles/links.h"
#include "engine/engine.h"
#include "game/scene_driver.h"
#include "menus/main_menu_scene.h"
#include "menus/top_bar.h"
#include "player/player.h"

namespace mirabu::menus_test {

class MenuHost {
public:
    // `dailyPool`: the edition's daily pool stays; without it the menu is the one of an
    // edition that has none.
    explicit MenuHost(int width = 1242, int height = 2208, bool dailyPool = false)
        : engine_(scene_driver::BackendsOf(fake), MIRABU_CONTENT_DIR, GameRun::Behaviours()), run_(engine_.scene()) {
        if (!dailyPool) run_.Single<DailyPool>().Clear();
        GameConfig::ResetToDefaults();
        fake.device.width = width;
        fake.device.height = height;
        GlobalState::ResetForNewRun();
        GlobalState::FixReferenceSize(width, height);
        GlobalState::UpdateRatios(width, height);
        SetArcadeLevel(1);
        test_links::MenuCalls& links = links_.calls;
        links.PlaySfx = [this](const std::string& name, float) { calls.push_back("sfx " + name); };
        links.GoToGamePlayScene = [this](int mode) { calls.push_back("game " + std::to_string(mode)); };
        links.GoToMainMenuScene = [this](bool b) { calls.push_back(b ? "menu animated" : "menu"); };
        links.InviteFacebookFriends = [this] { calls.push_back("page"); };
        links.GoToOurGameRandomly = [this] { calls.push_back("our game"); };
        links.OpenSettingsDialog = [this] { calls.push_back("settings"); };
    }
    ~MenuHost() { GlobalState::ResetForNewRun(); }

    // Reloads the player record with this arcade level.
    void SetArcadeLevel(int level) {
        fake.prefs.setInt("currentArcadeLevel", level);
        player.Setup(engine_.services(), [this](host::Task t) {
            engine_.scene().adoptRoutine(engine_.scene().root().id(), std::move(t));
        });
    }
    // Creates a screen from its template under the root; `beforeStart` runs before the
    // first frame, where a template field would have been applied.
    template <class T>
    T& Create(const char* templateName, const std::function<void(T&)>& beforeStart = {}) {
        host::Node& n = engine_.scene().instantiate(templateName, engine_.scene().root());
        T* b = n.behaviour<T>();
        EXPECT_NE(b, nullptr);
        if (beforeStart) beforeStart(*b);
        Frames(1);
        return *b;
    }
    void Frames(int n) { scene_driver::Frames(engine_, n); }
    void Seconds(float s) { scene_driver::Seconds(engine_, s); }
    // A finger down and up on the centre of the node's rectangle, one frame each.
    void Tap(const host::Node& n) { scene_driver::Tap(engine_, fake, n); }
    // Changes the window; the ratios follow as the director's layout pass would set them.
    void Resize(int width, int height) {
        fake.device.width = width;
        fake.device.height = height;
        GlobalState::UpdateRatios(width, height);
    }

    engine::Engine& engine() { return engine_; }

    fakes::FakeHost fake;
    std::vector<std::string> calls;  // the director's side, in order

private:
    engine::Engine engine_;
    GameRun run_;
    test_links::TestMenuLinks links_;

public:
    Player player;
};

}  // namespace mirabu::menus_test
