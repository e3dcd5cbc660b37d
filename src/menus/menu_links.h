// What the main menu, the top bar and the ranking screen ask of the director and its
// dialog host. The director answers it; a test puts its own answer in place. The screens
// reach the one the run has installed through Current().
#pragma once

#include <string>

#include "player/game_mode.h"

namespace mirabu {

class MenuLinks {
public:
    virtual ~MenuLinks() = default;

    virtual void PlaySfx(const std::string& sfxName, float soundWeight) = 0;
    virtual void GoToGamePlayScene(GameMode gameMode) = 0;
    virtual void GoToMainMenuScene(bool animateFromBeginning) = 0;
    virtual void InviteFacebookFriends() = 0;
    virtual void GoToOurGameRandomly() = 0;
    virtual void OpenSettingsDialog() = 0;

    // The links installed in the run in progress, or nullptr (no run, or none installed:
    // the screens then do nothing).
    static MenuLinks* Current();
    // Makes `links` the run's links (borrowed: the caller uninstalls them before they go).
    static void Install(MenuLinks& links);
    // Removes `links` if they are the installed ones.
    static void Uninstall(const MenuLinks& links);
};

}  // namespace mirabu
