// The strip across the top of the screen: settings or back button and the title on the
// left, the coin balance on the right, and in won mode a short congratulation in place
// of the coin badge. Lives for the whole run; the director places and lays it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/widgets.h"
#include "host/templates.h"
#include "host/ui.h"
#include "player/game_mode.h"
#include "player/player.h"

namespace mirabu {

class TopBar : public BasicUI, public GoldListener {
public:
    static constexpr const char* kTweenName = "top-bar-tween";
    static constexpr const char* kCoinTemplate = "CoinSymbol";
    static constexpr int kCoinCount = 4;
    static constexpr const char* kCongratulations[] = {"Congratulations!", "Well Done!", "Good Job!", "Amazing!",
                                                       "Awesome!"};

    // Elements of the bar's template, borrowed: they live as long as the bar.
    host::Node* coinButton = nullptr;
    host::Node* menuButton = nullptr;
    host::Node* backButton = nullptr;
    host::Node* gameNameText = nullptr;         // the title; its text is on it or on a label under it
    host::Node* coinText = nullptr;             // the balance, inside coinButton
    host::Node* congratulationsText = nullptr;  // the won-mode text
    host::Node* randomBadge = nullptr;          // by the title while a random level is played
    std::int32_t uistate = 0;  // 0 not yet set, 1 main menu, 2 gameplay, 3 won
    // The coin images of the last coin animation. They hang under the bar's node (the
    // tree owns them); the bar decides when they go, so it keeps handles.
    std::vector<host::NodeHandle> coinSymbols;
    std::int32_t displayingLevel = 1;
    std::int32_t ingameTitleMode = 0;  // 0 the level number, 1 the game's name
    GameMode gameMode = kArcadeMode;  // of the level on the board

    void GoToMainMenuState();
    void GoToGamePlayState();
    void GoToWonState();
    void SetDisplayingLevel(std::int32_t indisplayingLevel);
    // Random levels get a badge by the title and a warmer strip; the title stays.
    void SetGameMode(GameMode mode);
    void PlayEarnedCoinAnimation();
    void UpdateGold(std::int32_t newGold) override;
    void UpdateSize() override;
    void OnMenuButtonPressed();
    void OnBackButtonPressed();
    void OnTitlePressed();

    // The balance's font size for a text of `characters` characters.
    static float GoldFontSize(std::size_t characters);
    // The title for the current mode and level.
    std::string TitleText() const;
    // Coin images of the bar that are not destroyed.
    int LiveCoinSymbols() const;

protected:
    void onCreate() override;
    void onStart() override;

private:
    void RefreshTitle();

    host::Text* titleLabel_ = nullptr;            // borrowed: the texts of the three text elements
    host::Text* coinLabel_ = nullptr;
    host::Text* congratulationsLabel_ = nullptr;
    host::Node* strip_ = nullptr;                 // borrowed: the optional backdrop strip
    host::Color arcadeStripColor_{};
    static constexpr host::Color kRandomStripColor = host::Color::Rgb(0xc0407a, 0.55f);
    void SetModeVisibility(bool menu, bool back, bool title, bool coin, bool congratulations);
    void ShowModeLook();
};

void RegisterTopBarBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
