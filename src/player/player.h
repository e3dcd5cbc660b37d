// The player record: coins, progress in both game modes, the help bought on the current
// level of each mode, rating state, free-coin clock and the server-side identity. One
// record exists per run, on a node of the game scene; everyone reaches it through
// Player::Instance(). Every local operation writes the whole record back at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "daily/daily_model.h"
#include "host/http.h"
#include "host/json.h"
#include "host/routines.h"
#include "host/services.h"
#include "host/templates.h"
#include "host/ui.h"
#include "player/booster_type.h"
#include "player/game_mode.h"
#include "player/progress_code.h"

namespace mirabu {

// Told the balance after every change of coins. Not owned by the record; a listener stays
// registered for the rest of the run, so it must outlive the record or be the record's
// neighbour in the scene (the top bar).
class GoldListener {
public:
    virtual ~GoldListener() = default;
    virtual void UpdateGold(std::int32_t newGold) = 0;
};

class Player : public host::Behaviour {
public:
    // Prices and rewards, in coins.
    static constexpr std::int32_t kRevealPrice = 60;
    static constexpr std::int32_t kRemoveLettersPrice = 80;
    static constexpr std::int32_t kSkipPrice = 200;
    static constexpr std::int32_t kPictureWordPrice = 120;
    static constexpr std::int32_t kArcadeWinReward = 4;
    static constexpr std::int32_t kFreeCoinsReward = 60;
    static constexpr std::int64_t kFreeCoinsWaitMs = 60'000;
    static constexpr std::int32_t kAdsCounterCap = 3;
    static constexpr std::int32_t kFirstRunGold = 800;
    static constexpr std::int32_t kGoldTopUp = 400;
    static constexpr std::int32_t kMaxGold = 2'147'483'647;  // what the 32-bit store can hold

    using RoutineStarter = std::function<void(host::Task)>;

    Player() = default;
    ~Player() override;

    // The run's record (the one set up last), or nullptr before it was created.
    static Player* Instance();

    // Brings the store up to date (first run, the three migrations), loads the record and
    // tells the listeners. Runs from onCreate with the node's services; `startRoutine`
    // runs the login sync's waiting routine (the node's routine runner by default).
    void Setup(host::Services& services, RoutineStarter startRoutine = {});

    // Read-only properties.
    std::int32_t gold() const { return _gold; }
    std::int32_t rateMode() const { return _rateMode; }
    std::int32_t score() const { return _score; }
    std::int64_t freeGoldRegenCounter() const { return _freeGoldRegenCounter; }
    std::int32_t currentArcadeLevel() const { return _currentArcadeLevel; }
    std::int32_t currentArcadeSubLevel() const { return _currentArcadeSubLevel; }
    std::int32_t currentArcadeBombCount() const { return _currentArcadeBombCount; }
    std::int32_t currentArcadeRevealCount() const { return _currentArcadeRevealCount; }
    std::int32_t currentRandomLevel() const { return _currentRandomLevel; }
    std::int32_t currentRandomSubLevel() const { return _currentRandomSubLevel; }
    std::int32_t currentRandomBombCount() const { return _currentRandomBombCount; }
    std::int32_t currentRandomRevealCount() const { return _currentRandomRevealCount; }
    std::int32_t playerId() const { return _playerId; }
    const std::string& facebookUid() const { return _facebookUid; }
    const std::string& dbMode() const { return _dbMode; }
    std::int32_t adsCounter() const { return _adsCounter; }
    const std::string& facebookName() const { return _facebookName; }
    bool hasFacebookFriends() const { return _facebookFriends.has_value(); }

    // The daily puzzle. Its keys are written from the first daily help bought or daily won
    // on; a record that never played one stores none of them.
    daily::Record dailyRecord() const;
    std::int32_t dailyRevealMask() const { return _dailyRevealMask; }
    std::int32_t dailyRemoveCount() const { return _dailyRemoveCount; }
    std::int32_t dailySubLevel() const { return _dailySubLevel; }
    std::int32_t dailyHelpDay() const { return _dailyHelpDay; }
    // Entering the daily of day `day`: help bought on another day is gone (in memory; the
    // store follows with the next save).
    void StartDailyHelp(int day);
    // A won daily: on a day that counts, the streak moves and the reward is paid, saved at
    // once; otherwise nothing changes. Arcade and random progress, the score and the ad
    // counter stay.
    daily::WinOutcome wonDaily(int day);

    // Writes the record to the store, in the fixed key order, and flushes.
    void saveStates();

    // Progress and currency (a mode other than arcade and random changes no
    // per-mode value). No spending operation checks the balance: ask CanUseBooster first.
    void wonArcade();
    std::int32_t startRandomLevel();
    bool CanUseBooster(std::int32_t boosterType) const;
    void UseBooster(BoosterType hintType, GameMode gameMode);
    void SaveRevealCount(std::int32_t newRevealCount, GameMode gameMode);
    void BuySubLevel(GameMode gameMode, std::int32_t subLevel);
    void SkipLevel(GameMode gameMode, std::int32_t characterCount);
    // Goes past a level that cannot be played (a level-file fault): the next arcade level,
    // or another random one, with nothing paid, scored or spent.
    void PassUnplayableLevel(GameMode gameMode);
    void SaveSubLevel(GameMode gameMode, std::int32_t subLevel);
    void ResetArcadeProgress();
    void SaveRateMode(std::int32_t inrateMode);
    void ClaimFreeCoins();
    // The progress that a progress code carries, and taking one from another device: coins,
    // score, rate mode and both modes' values replaced; save; tell. The free-coin clock,
    // the claim counter and the server identity belong to this device and stay.
    PlayerProgress Progress() const;
    void TakeProgress(const PlayerProgress& progress);
    // Is a free-coin claim offered now (now > freeGoldRegenCounter)?
    bool IsFreeCoinClaimOffered() const;
    // Milliseconds until the next claim is offered, 0 to kFreeCoinsWaitMs; -1 while one is.
    // Computed without any difference that could overflow, whatever the clock holds.
    std::int64_t FreeCoinsWaitMillis() const;
    // A clock that says the next claim lies more than a minute ahead (the system clock was
    // put back, or the store holds a time from the future) is set to now + one minute and
    // saved: no wait is ever longer than the one a claim starts. Runs on load and at each
    // refresh of the free-coins button.
    void RefreshFreeCoinClock();

    // Gold listeners, borrowed; told in the order of registration.
    void AddGoldListener(GoldListener& goldListener);
    void UpdateGoldToListeners();

    // Login sync with the game server ("lf"): no screen starts it in this version.
    void SyncPlayerInfos();
    // One look of the login sync's waiting routine: handles every reply that has arrived,
    // in order, and returns true when no sync is left in flight.
    bool PollLoginSync();
    bool IsSyncing() const { return syncing; }
    bool GotSyncError() const { return syncError; }

    // Friends and their scores, for the ranking. The list and the own name come from the
    // social network, whose side lies outside this version; the scores from the game server.
    std::int32_t GetNumberOfFacebookFriends() const;  // -1 while there is no list
    std::string GetFriendUidAtIndex(std::int32_t friendIndex) const;
    std::int32_t GetFriendScoreAtIndex(std::int32_t friendIndex) const;  // 0 unless a decimal
    std::string GetFacebookName(std::string_view fbuid) const;
    bool IsRequestingFriendScores() const { return requestingFriendScores; }
    // Asks the game server for the friends' scores; every score reads "0" until it arrives.
    void RequestFriendScores();
    // One look of the friend-scores routine; true when no request is left in flight.
    bool PollFriendScores();
    // What the social network's replies do once they arrive: the friends list ("data", an
    // array of objects with "id" and "name"; starts the score request) and the own name
    // ("name"). A reply without its member changes nothing.
    void TakeFacebookFriendsReply(std::string_view body);
    void TakeFacebookNameReply(std::string_view body);

    // The level count that random mode draws from and a login sync is checked against;
    // the level catalogue by default. Tests and tools may supply their own.
    void SetLevelCountSource(std::function<std::int32_t()> source) { levelCount_ = std::move(source); }
    // The number of levels of the level file in use (from that source).
    std::int32_t LevelCount() const;

    // Epoch milliseconds of the host's UTC clock.
    static std::int64_t NowMillis(const host::Device& device);
    // The decimal text under which the free-coin clock is stored, and its reverse
    // (nullopt when the text is not a decimal 64-bit integer).
    static std::string ClockToText(std::int64_t value);
    static std::optional<std::int64_t> ClockFromText(std::string_view text);

    // Version segment for requests to the social network's graph service.
    std::string graphApiVersion = "v2.8";

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    host::Task WaitForRequest();
    host::Task WaitForRequestFriendScores();
    host::JsonRef FriendAt(std::int32_t friendIndex) const;
    bool TakeLoginReply(const host::JsonDocument& reply);
    // Adds coins (a reward: amount >= 0), stopping at kMaxGold instead of wrapping. Every
    // reward goes through here, so no win, claim or top-up can turn a full purse into a
    // debt. Changes the field only: the caller saves and tells.
    void AddGold(std::int32_t amount);
    std::int32_t* SubLevelOf(GameMode gameMode);
    std::int32_t* BombCountOf(GameMode gameMode);
    std::int32_t* RevealCountOf(GameMode gameMode);
    void Load();
    std::int64_t Now() const;

    // Stored fields, in declaration order of the record.
    std::int32_t _playerId = -1;
    std::string _secret;          // from the login sync; memory only, never stored or sent
    std::string _facebookUid;
    std::int32_t _gold = 0;
    std::int32_t _rateMode = 1;
    std::int32_t _score = 0;
    std::int32_t _currentArcadeLevel = 1;
    std::int32_t _currentArcadeSubLevel = 0;
    std::int32_t _currentArcadeBombCount = 0;
    std::int32_t _currentArcadeRevealCount = 0;
    std::int32_t _currentRandomLevel = -1;
    std::int32_t _currentRandomSubLevel = 0;
    std::int32_t _currentRandomBombCount = 0;
    std::int32_t _currentRandomRevealCount = 0;
    std::int64_t _freeGoldRegenCounter = 0;  // epoch milliseconds
    std::vector<GoldListener*> goldListeners;  // borrowed
    bool syncing = false;
    bool syncError = false;
    bool requestingFriendScores = false;
    std::string _facebookName;
    std::optional<host::JsonDocument> _facebookFriends;  // none until the friends list arrives
    std::string _dbMode = "server";
    std::int32_t _adsCounter = 5;
    // The daily puzzle's keys; written only once `dailyKept_`.
    std::int32_t _dailyStreak = 0;
    std::int32_t _dailyBestStreak = 0;
    std::int32_t _dailyLastWonDay = daily::kNoDay;
    std::string _dailyWonDays;
    std::int32_t _dailyRevealMask = 0;
    std::int32_t _dailyRemoveCount = 0;
    std::int32_t _dailySubLevel = 0;
    std::int32_t _dailyHelpDay = daily::kNoDay;
    bool dailyKept_ = false;

    std::vector<host::HttpRequest> loginRequests_;  // login syncs in flight, oldest first
    std::vector<host::HttpRequest> scoreRequests_;  // friend-scores requests in flight
    host::JsonRef friendsList_;                      // the array inside _facebookFriends
    std::optional<host::Services> services_;  // the host's services (borrowed) for the run
    RoutineStarter startRoutine_;
    std::function<std::int32_t()> levelCount_;
};

// Registers the Player behaviour for the game scene's template.
void RegisterPlayerBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
