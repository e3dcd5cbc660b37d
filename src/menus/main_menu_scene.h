// The main menu: the logo and the buttons that pop in one after another each time the
// menu is entered, the random-mode button once arcade level 31 is reached, and the hidden
// text behind 23 presses on the logo.
#pragma once

#include <string>

#include <cstdint>

#include "core/widgets.h"
#include "host/templates.h"
#include "host/ui.h"

namespace mirabu {

class MainMenuScene : public BasicUI {
public:
    static constexpr const char* kTweenName = "main-menu-tween";
    static constexpr std::int32_t kEasterEggPresses = 23;
    static constexpr std::int32_t kRandomModeFromLevel = 31;

    // Elements of the screen's template, borrowed: they live as long as the screen.
    host::Node* background = nullptr;
    host::Node* gameLogo = nullptr;
    host::Node* playButton = nullptr;
    host::Node* rankingButton = nullptr;  // labelled "Rate"
    host::Node* inviteButton = nullptr;   // labelled "Page"
    host::Node* ourGamesButton = nullptr;
    host::Node* playLevelLine = nullptr;  // under Play: the level the player is on
    host::Vec3 ourGamesHome;  // its template place, where a wide window leaves it
    bool laidOutTall = false;
    // "Level N" for the arcade level the player is on, or that every level is done.
    static std::string PlayLevelLine(int arcadeLevel, int availableLevels);  // the last layout pass was a tall one
    host::Node* randomButton = nullptr;
    host::Node* dailyButton = nullptr;  // today's daily puzzle; hidden without a daily pool
    host::Node* easterEggText = nullptr;
    bool needRanking = true;  // a template field
    std::int32_t easterEggCounter = 0;

    // Resets the hidden text and pops the buttons in; the logo too when fromBeginning.
    void PlayEnterAnimation(bool fromBeginning);
    void UpdateSize() override;

    void OnPlayButtonPressed();
    void OnRandomButtonPressed();
    void OnDailyButtonPressed();
    // The daily button's label for now: done or not, and the streak.
    void UpdateDailyButton();
    void OnInviteButtonPressed();
    void OnRankingButtonPressed();
    void OnOurGamesButtonPressed();
    void OnGameLogoPressed();

protected:
    void onCreate() override;
    void onStart() override;

private:
    void ResetEasterEgg();
};

// Registers MainMenuScene and TopBar.
void RegisterMenuBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
