// The whole game scene (director, player record, gameplay screen and every layer) on the
// real engine over the fake host, driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"
#include "doubles/fakes.h"
#include "engine/engine.h"
#include "game/scene_driver.h"
#include "gameplay/game_play_scene.h"
#include "player/player.h"
#include "shell/app_director.h"

namespace mirabu::director_test {

class DirectorHost {
public:
    // `beforeStart` may change the fakes (window, platform, store) before the scene exists.
    explicit DirectorHost(int width = 1080, int height = 1920,
                          const std::function<void(fakes::FakeHost&)>& beforeStart = {})
        : engine_(scene_driver::BackendsOf(fake), MIRABU_CONTENT_DIR, GameRun::Behaviours()), run_(engine_.scene()) {
        GameConfig::ResetToDefaults();
        GlobalState::ResetForNewRun();
        fake.device.width = width;
        fake.device.height = height;
        fake.device.platformKind = host::Platform::Android;
        if (beforeStart) beforeStart(fake);
        run_.Start();
    }
    ~DirectorHost() {
        GlobalState::ResetForNewRun();
        GameConfig::ResetToDefaults();
    }

    AppDirector& director() { return *AppDirector::Instance(); }
    GamePlayScene& game() { return *GamePlayScene::Instance(); }
    Player& player() { return *Player::Instance(); }
    host::Node& root() { return engine_.scene().root(); }
    host::Node& Find(const char* path) {
        host::Node* n = root().findPath(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }

    void Frames(int n) { scene_driver::Frames(engine_, n); }
    void Seconds(float s) { scene_driver::Seconds(engine_, s); }

    // One frame with these key edges and typed characters, then a quiet frame's input.
    void KeyFrame(std::initializer_list<host::Key> pressed, std::initializer_list<host::Key> released,
                  std::u32string typed = {}) {
        for (host::Key k : pressed) fake.input.pressed.insert(int(k));
        for (host::Key k : released) fake.input.released.insert(int(k));
        fake.input.typed = std::move(typed);
        Frames(1);
        fake.input.pressed.clear();
        fake.input.released.clear();
        fake.input.typed.clear();
    }
    void Type(const std::string& text) { KeyFrame({}, {}, std::u32string(text.begin(), text.end())); }

    // A finger down and up on the centre of the node's rectangle, one frame each.
    void Tap(const host::Node& n) { scene_driver::Tap(engine_, fake, n); }

    engine::Engine& engine() { return engine_; }

    fakes::FakeHost fake;

private:
    engine::Engine engine_;
    GameRun run_;
};

}  // namespace mirabu::director_test
