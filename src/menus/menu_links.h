// What the main menu and the top bar ask of the director and the dialog host, as one
// replaceable set of calls held by the run. Each call has a working default that goes
// straight to the host where it can (sounds, the fan page) and writes a log line where
// only the director can act; the director, or a test, replaces the calls it answers.
#pragma once

#include <functional>
#include <string>

#include "player/game_mode.h"

namespace mirabu {

class GameRun;

struct MenuLinks {
    explicit MenuLinks(GameRun& run);

    std::function<void(const std::string& sfxName, float soundWeight)> PlaySfx;
    std::function<void(GameMode gameMode)> GoToGamePlayScene;
    std::function<void(bool animateFromBeginning)> GoToMainMenuScene;
    std::function<void()> InviteFacebookFriends;
    std::function<void()> GoToOurGameRandomly;
    std::function<void()> OpenSettingsDialog;

    // The run's set (GameRun::Single), or nullptr when no run exists.
    static MenuLinks* Current();
};

}  // namespace mirabu
