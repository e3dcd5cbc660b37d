#include "gameplay/board_links.h"

#include "core/game_run.h"

namespace mirabu {

namespace {

// What the screen gets while nothing is installed (the director already gone at the end
// of a run): nothing happens, nothing is open, no ad is there.
class InertBoardLinks final : public BoardLinks {
public:
    bool ReachLastArcadeLevel() override { return false; }
    void PlaySfx(const std::string&, float) override {}
    void ShareLevel(int) override {}
    void ClaimFreeCoins() override {}
    void ShowToast(const std::string&) override {}
    void GoToMainMenuScene(bool) override {}
    bool HasStarDialog() override { return false; }
    void OpenRateDialog() override {}
    bool OpenSkipWatchAdsDialog() override { return true; }  // nothing to retry later
    void OpenHintsDialog(int, bool, bool) override {}
    void CloseDialog() override {}
    void SetDisplayingLevel(int) override {}
    void SetGameMode(GameMode) override {}
    void GoToGamePlayState() override {}
    void GoToWonState() override {}
    void PlayEarnedCoinAnimation() override {}
    bool IsThereAnyAdsSupport() override { return false; }
    bool IsThereAnyAdsReady() override { return false; }
    bool IsThereAnyRewardedAdsReady() override { return false; }
    AdStart ShowAds() override { return AdStart::kNotStarted; }
    AdStart ShowRewardedAds(std::function<void()>) override { return AdStart::kNotStarted; }
    void LoadRewardedIfNeeded() override {}
    void LoadInterstitialIfNeeded() override {}
    bool TakeCompletedAdmobRewarded() override { return false; }
};

// Where the run keeps the installed links.
struct BoardLinksSlot {
    BoardLinks* links = nullptr;  // borrowed; uninstalled by its owner before it goes
    InertBoardLinks inert;
};

}  // namespace

BoardLinks* BoardLinks::Current() {
    if (!GameRun::Exists()) return nullptr;
    BoardLinksSlot& slot = GameRun::Current().Single<BoardLinksSlot>();
    return slot.links ? slot.links : &slot.inert;
}

void BoardLinks::Install(BoardLinks& links) {
    if (GameRun::Exists()) GameRun::Current().Single<BoardLinksSlot>().links = &links;
}

void BoardLinks::Uninstall(const BoardLinks& links) {
    if (!GameRun::Exists()) return;
    auto* slot = GameRun::Current().FindSingle<BoardLinksSlot>();
    if (slot && slot->links == &links) slot->links = nullptr;
}

}  // namespace mirabu
