// Test answers for what the gameplay screen and the menus ask of the director. Each call
// is a replaceable function; installed in the run for the double's lifetime.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "ads/ads_helper.h"
#include "core/game_run.h"
#include "gameplay/board_links.h"
#include "host/audio.h"
#include "menus/menu_links.h"
#include "menus/top_bar.h"

namespace mirabu::test_links {

// The gameplay screen's calls. By default sounds go straight to the host's player, the
// top bar is the one found in the scene (if any), the ad broker is the run's, and the
// director's own calls do nothing and answer "no".
struct BoardCalls {
    std::function<bool()> ReachLastArcadeLevel = [] { return false; };
    // Left empty because the default needs a run: the constructor of TestBoardLinks fills it in. A
    // BoardCalls used without that step throws std::bad_function_call when this is called.
    std::function<void(const std::string& sfxName, float soundWeight)> PlaySfx;
    std::function<void(int level)> ShareLevel = [](int) {};
    std::function<void()> ClaimFreeCoins = [] {};
    std::function<void(const std::string& text)> ShowToast = [](const std::string&) {};
    std::function<void(bool animateFromBeginning)> GoToMainMenuScene = [](bool) {};
    std::function<bool()> HasStarDialog = [] { return false; };
    std::function<void()> OpenRateDialog = [] {};
    std::function<bool()> OpenSkipWatchAdsDialog = [] { return false; };
    std::function<void(int availableBombs, bool picture1CanBeShown, bool picture2CanBeShown)> OpenHintsDialog =
        [](int, bool, bool) {};
    std::function<void()> CloseDialog = [] {};
    // The broker is looked up inside the lambda, when the call is made, so building a BoardCalls
    // touches no broker. The ad defaults below do the same.
    std::function<bool()> IsThereAnyAdsSupport = [] { return AdsHelper::GetSingleton().IsThereAnyAdsSupport(); };
    std::function<bool()> IsThereAnyAdsReady = [] { return AdsHelper::GetSingleton().IsThereAnyAdsReady(); };
    std::function<bool()> IsThereAnyRewardedAdsReady = [] {
        return AdsHelper::GetSingleton().IsThereAnyRewardedAdsReady();
    };
    std::function<bool()> ShowAds = [] { return AdsHelper::GetSingleton().ShowAds(); };  // true: started
    // The reward callback is handed over by value. A replacement can drop it, run it at once or
    // keep it and run it later, which lets a test choose when the reward arrives.
    std::function<bool(std::function<void()> rewardedAdsCallback)> ShowRewardedAds =
        [](std::function<void()> callback) { return AdsHelper::GetSingleton().ShowRewardedAds(std::move(callback)); };
};

// Passes the screen's calls to the functions in `calls`, with two groups going around them. The
// top bar calls act on the TopBar of the scene, and the two Load calls and
// TakeCompletedAdmobRewarded go directly to AdsHelper, so a test can't replace those through
// `calls`.
class TestBoardLinks final : public BoardLinks {
public:
    // The run is kept by reference, here and in the PlaySfx default, so it must outlive the
    // double.
    explicit TestBoardLinks(GameRun& run) : run_(run) {
        calls.PlaySfx = [&run](const std::string& sfxName, float soundWeight) {
            // Callers pass the bare name: "victory" is played as the clip "sounds/victory".
            run.services().audio.playOneShot("sounds/" + sfxName, soundWeight);
        };
        // Installed last, once PlaySfx has its default, so that a call arriving through the
        // installed links finds `calls` complete.
        BoardLinks::Install(*this);
    }
    // Unlike TestMenuLinks, this class keeps no record of links that were installed before it.
    ~TestBoardLinks() override { BoardLinks::Uninstall(*this); }
    // The address of this object is what was installed. A copy would uninstall itself without
    // having been installed, so copying is ruled out.
    TestBoardLinks(const TestBoardLinks&) = delete;
    TestBoardLinks& operator=(const TestBoardLinks&) = delete;

    // Public so that a test can swap a function at any time, since the overrides read it when
    // called. An entry set to nullptr makes its call throw; to silence a call, assign a function
    // that does nothing.
    BoardCalls calls;

    bool ReachLastArcadeLevel() override { return calls.ReachLastArcadeLevel(); }
    void PlaySfx(const std::string& sfxName, float soundWeight) override { calls.PlaySfx(sfxName, soundWeight); }
    void ShareLevel(int shareLevel) override { calls.ShareLevel(shareLevel); }
    void ClaimFreeCoins() override { calls.ClaimFreeCoins(); }
    void ShowToast(const std::string& text) override { calls.ShowToast(text); }
    void GoToMainMenuScene(bool animate) override { calls.GoToMainMenuScene(animate); }
    bool HasStarDialog() override { return calls.HasStarDialog(); }
    void OpenRateDialog() override { calls.OpenRateDialog(); }
    bool OpenSkipWatchAdsDialog() override { return calls.OpenSkipWatchAdsDialog(); }
    void OpenHintsDialog(int bombs, bool p1, bool p2) override { calls.OpenHintsDialog(bombs, p1, p2); }
    void CloseDialog() override { calls.CloseDialog(); }
    // With no TopBar in the scene the call is dropped quietly, so a board can be tested without
    // one. The other top bar calls follow the same rule.
    void SetDisplayingLevel(int level) override {
        if (TopBar* bar = Bar()) bar->SetDisplayingLevel(level);
    }
    void SetGameMode(GameMode gameMode) override {
        if (TopBar* bar = Bar()) bar->SetGameMode(gameMode);
    }
    void GoToGamePlayState() override {
        if (TopBar* bar = Bar()) bar->GoToGamePlayState();
    }
    void GoToWonState() override {
        if (TopBar* bar = Bar()) bar->GoToWonState();
    }
    void PlayEarnedCoinAnimation() override {
        if (TopBar* bar = Bar()) bar->PlayEarnedCoinAnimation();
    }
    bool IsThereAnyAdsSupport() override { return calls.IsThereAnyAdsSupport(); }
    bool IsThereAnyAdsReady() override { return calls.IsThereAnyAdsReady(); }
    bool IsThereAnyRewardedAdsReady() override { return calls.IsThereAnyRewardedAdsReady(); }
    // Replacements answer with a plain bool, so the screen sees just two answers through this
    // double: true gives kStarted, false gives kNotStarted.
    AdStart ShowAds() override { return calls.ShowAds() ? AdStart::kStarted : AdStart::kNotStarted; }
    AdStart ShowRewardedAds(std::function<void()> callback) override {
        return calls.ShowRewardedAds(std::move(callback)) ? AdStart::kStarted : AdStart::kNotStarted;
    }
    void LoadRewardedIfNeeded() override { AdsHelper::GetSingleton().LoadRewardedIfNeeded(); }
    void LoadInterstitialIfNeeded() override { AdsHelper::GetSingleton().LoadInterstitialIfNeeded(); }
    // Reads the flag and clears it in one go, so a completed ad is reported once: with the flag
    // set, the first call returns true and the next returns false until something sets it again.
    bool TakeCompletedAdmobRewarded() override {
        const bool completed = AdsHelper::completedAdmobRewarded;
        AdsHelper::completedAdmobRewarded = false;
        return completed;
    }

private:
    // Searched from the root on each call instead of being kept, so no pointer to a bar is held
    // after its node is gone, and a bar added later is found.
    TopBar* Bar() { return run_.scene().root().findBehaviour<TopBar>(); }
    GameRun& run_;
};

// The menus' calls; one left empty goes on to the links the double was installed over
// (the director's, say), or does nothing when there were none.
struct MenuCalls {
    // Empty means "pass it on" here, whereas in BoardCalls an empty function throws. To stop a
    // call from reaching the previous links, assign a function that does nothing.
    std::function<void(const std::string& sfxName, float soundWeight)> PlaySfx;
    std::function<void(GameMode gameMode)> GoToGamePlayScene;
    std::function<void(bool animateFromBeginning)> GoToMainMenuScene;
    std::function<void()> InviteFacebookFriends;
    std::function<void()> GoToOurGameRandomly;
    std::function<void()> OpenSettingsDialog;
};

// Installed over the run's links for its lifetime; those come back when it goes.
class TestMenuLinks final : public MenuLinks {
public:
    // previous_ is read in the initializer list, before Install runs in the body. Taken afterwards
    // it would be this object, and an unhandled call would then forward to itself without end.
    TestMenuLinks() : previous_(MenuLinks::Current()) { MenuLinks::Install(*this); }
    // Puts back what the constructor found. Doubles that are stacked must go in the reverse order
    // of their making, because the inner one holds a plain pointer to the outer one and reinstalls
    // it here.
    ~TestMenuLinks() override {
        MenuLinks::Uninstall(*this);
        if (previous_) MenuLinks::Install(*previous_);
    }
    TestMenuLinks(const TestMenuLinks&) = delete;
    TestMenuLinks& operator=(const TestMenuLinks&) = delete;

    // Checked anew at each call, so a test may fill in or clear an entry halfway through.
    MenuCalls calls;

    void PlaySfx(const std::string& sfxName, float soundWeight) override {
        // Exactly one route is taken: a filled entry replaces the previous links for this call and
        // doesn't add to them. The overrides below use the same pattern.
        if (calls.PlaySfx) calls.PlaySfx(sfxName, soundWeight);
        else if (previous_) previous_->PlaySfx(sfxName, soundWeight);
    }
    void GoToGamePlayScene(GameMode gameMode) override {
        if (calls.GoToGamePlayScene) calls.GoToGamePlayScene(gameMode);
        else if (previous_) previous_->GoToGamePlayScene(gameMode);
    }
    void GoToMainMenuScene(bool animate) override {
        if (calls.GoToMainMenuScene) calls.GoToMainMenuScene(animate);
        else if (previous_) previous_->GoToMainMenuScene(animate);
    }
    void InviteFacebookFriends() override {
        if (calls.InviteFacebookFriends) calls.InviteFacebookFriends();
        else if (previous_) previous_->InviteFacebookFriends();
    }
    void GoToOurGameRandomly() override {
        if (calls.GoToOurGameRandomly) calls.GoToOurGameRandomly();
        else if (previous_) previous_->GoToOurGameRandomly();
    }
    void OpenSettingsDialog() override {
        if (calls.OpenSettingsDialog) calls.OpenSettingsDialog();
        else if (previous_) previous_->OpenSettingsDialog();
    }

private:
    MenuLinks* previous_;  // borrowed; outlives the double
};

}  // namespace mirabu::test_links
