// The root of the game's user interface and its one long-lived controller: builds the
// layers at start, switches screens, hosts the one open dialog, runs the per-frame loop
// (size changes, keys), lays the layers out, plays the sound effects and opens the links.
//
// The director is the behaviour of the root node of the "GameScene" template; that node
// sits at the window centre, one unit per pixel, and every layer and dialog is its child.
// Reach it with AppDirector::Instance() (nullptr while no director exists). It answers
// what the gameplay screen, the menus and the dialogs ask of it (BoardLinks, MenuLinks,
// DialogLinks) and installs itself as their links for the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialog_links.h"
#include "gameplay/board_links.h"
#include "host/http.h"
#include "host/routines.h"
#include "host/templates.h"
#include "host/ui.h"
#include "menus/menu_links.h"
#include "player/game_mode.h"
#include "server/our_games.h"

namespace mirabu {

class Player;

class AppDirector : public host::Behaviour, public BoardLinks, public MenuLinks, public DialogLinks {
public:
    static AppDirector* Instance();

    // --- Scene values ---
    host::NodeHandle gamePlayScene;  // the gameplay screen, a child from the scene template
    // Sound clips, as resource names.
    std::string pullBackSound = "sounds/pull-back";
    std::string placeSound = "sounds/place";
    std::string victorySound = "sounds/victory";
    std::string correctSound = "sounds/correct";
    std::string wrongSound = "sounds/wrong";
    std::string dialogInSound = "sounds/dialog-in";
    std::string dialogOutSound = "sounds/dialog-out";

    // --- Layers created from templates at set-up; owned by the director's node ---
    host::NodeHandle topBar;
    host::NodeHandle loadingScene;
    host::NodeHandle mainMenuScene;
    host::NodeHandle rankingScene;
    host::NodeHandle dialogCover;
    host::NodeHandle toast;  // above every screen and dialog

    // --- Run time ---
    host::NodeHandle currentScene;   // none until the first switch
    host::NodeHandle currentDialog;  // the open dialog; destroyed when closed or replaced
    std::string levelFileVersion;    // level file downloaded in this run; "" until named
    std::int32_t isMobileLoading = 0;  // start-up downloads still outstanding
    bool finishedMobileLoading = false;
    bool needUpdateSize = false;     // a size change was seen; layout runs next frame
    float currentWidth = -1.0f;      // window size seen last, pixels
    float currentHeight = -1.0f;
    OurGameList ourGameIds;  // sibling games with their weights

    // --- Screens ---
    void ShowLoadingScene(const std::string& textString);
    void HideLoadingScene();
    void GoToMainMenuScene(bool animateFromBeginning) override;
    void GoToGamePlayScene(GameMode gameMode) override;
    void GoToGamePlaySceneForReal(GameMode gameMode);
    host::Task WaitForStartRandomLevel(host::NodeHandle player);
    bool ReachLastArcadeLevel() override;
    void GoToRankingScene();
    void UpdateSizeIfMainMenuScene() override;
    void FinishMobileLoading();
    // The layout pass.
    void UpdateSize();

    // --- Sounds and links ---
    void PlaySfx(const std::string& sfxName, float soundWeight) override;
    void ShareLevel(int shareLevel) override;
    void InviteFacebookFriends() override;
    void LogInFacebook();

    // A short message that needs no answer (a link opened, a purchase failed): shown for
    // a moment under the top bar, above screens and dialogs, and never in the way of a
    // tap. A second message replaces the first.
    void ShowToast(const std::string& text) override;

    // What the player is told, once per run, when the store on disk lets them down: the
    // damage it found at start (told when the main menu first shows), and the first
    // failed save (told when no other message is up). Saves go on being tried.
    static constexpr const char* kProgressRestoredText = "Your progress was restored from a backup.";
    static constexpr const char* kProgressPartlyLostText = "Some of your progress could not be read.";
    static constexpr const char* kProgressLostText = "Your progress could not be read; starting fresh.";
    static constexpr const char* kCannotSaveText = "Progress can't be saved right now: check the disk.";
    void TellStoreProblems();
    bool toldStoreRecovery = false;
    bool toldSaveFailure = false;

    // --- Sibling games ---
    void GetOurGames();
    host::Task WaitForGetOurGames(host::HttpRequest request);
    void GoToOurGameRandomly() override;

    // --- Dialog host ---
    void OpenHintsDialog(int availableBombs, bool picture1CanBeShown, bool picture2CanBeShown) override;
    void OpenGiftFeedbackDialog(int earnedGold);
    void OpenSettingsDialog() override;
    void OpenMoveProgressDialog() override;
    void OpenConfirmResetDialog() override;
    void OpenLastLevelDialog();
    void OpenRateDialog() override;
    void OpenStarDialog();
    // True when the caller is done (opened, or nothing to open here); false while another
    // dialog is open, so the caller tries again later.
    bool OpenSkipWatchAdsDialog() override;
    void CloseDialog() override;
    bool hasStarDialog() const;
    bool HasStarDialog() override { return hasStarDialog(); }
    void MoveInCurrentDialog();
    void OnMoveInCurrentDialogComplete();
    void ShowDialogCover();

    // --- Progress operations behind the overlay ---
    void ResetArcadeProgress() override;
    host::Task WaitForResetArcadeProgress(host::NodeHandle player);
    void ClaimFreeCoins() override;
    // The player record took progress from another device (the settings dialog, and so
    // the move-progress dialog, opens only over the main menu): the menu is laid out
    // again for the new level (the random-mode button).
    void ProgressReplaced() override;

    // --- The top bar and the ad broker, as the gameplay screen reaches them ---
    void SetDisplayingLevel(int level) override;
    void SetGameMode(GameMode gameMode) override;
    void GoToGamePlayState() override;
    void GoToWonState() override;
    void PlayEarnedCoinAnimation() override;
    bool IsThereAnyAdsSupport() override;
    bool IsThereAnyAdsReady() override;
    bool IsThereAnyRewardedAdsReady() override;
    AdStart ShowAds() override;
    AdStart ShowRewardedAds(std::function<void()> rewardedAdsCallback) override;
    void LoadRewardedIfNeeded() override;
    void LoadInterstitialIfNeeded() override;
    bool TakeCompletedAdmobRewarded() override;

    // --- Queries for other screens and tests ---
    host::Node* CurrentSceneNode() const { return currentScene.get(); }
    host::Node* CurrentDialogNode() const { return currentDialog.get(); }
    bool IsGamePlaySceneCurrent() const;
    bool IsLoadingSceneShown() const;

    // The dialog's uniform scale when it slides in: MinRatio, unless that would make a
    // dialog of `dialogHeight` reference pixels taller than 95 % of the window.
    static float DialogMoveInScale(float dialogHeight, float minRatio, float screenHeight);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    // Creates a dialog from its template in place of the open one and makes it current.
    host::Node& CreateDialog(std::string_view templateName);
    void SwitchTo(host::Node* screen);
    void HandleKeys();
    void BackKeyAction();

    bool dialogSlidingIn_ = false;  // the open dialog has not finished its slide-in
};

// Registers AppDirector and LoadingScene.
void RegisterShellBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
