#include "menus/menu_links.h"

#include "host/audio.h"
#include "host/device.h"
#include "host/log.h"
#include "shell/game_config.h"
#include "shell/game_run.h"
#include "shell/widgets.h"

namespace mirabu {

MenuLinks::MenuLinks(GameRun& run) {
    host::Services& s = run.services();
    PlaySfx = [&s](const std::string& sfxName, float soundWeight) {
        s.audio.playOneShot("sounds/" + sfxName, soundWeight);
    };
    InviteFacebookFriends = [&s] { OpenLink(s, GameConfig::FanPageLink()); };
    // These need the director; until one takes them over, each call leaves a log line.
    GoToGamePlayScene = [&s](GameMode gameMode) {
        s.log.line("menus: no director to start game mode " + std::to_string(gameMode));
    };
    GoToMainMenuScene = [&s](bool) { s.log.line("menus: no director to enter the main menu"); };
    GoToOurGameRandomly = [&s] { s.log.line("menus: no director to open a sibling game"); };
    OpenSettingsDialog = [&s] { s.log.line("menus: no dialog host to open the settings"); };
}

MenuLinks* MenuLinks::Current() {
    return GameRun::Exists() ? &GameRun::Current().Single<MenuLinks>() : nullptr;
}

}  // namespace mirabu
