/*
 * Keeps the player's coins, score, progress in arcade, random and daily play and the free-coin
 * clock in memory, backed by the preferences store. Setup brings an old store up to date step by
 * step, loads it, and registers the record so that Instance can find it. Operations on the record
 * then change the fields, write them back with saveStates and, where the coins may have changed,
 * tell the gold listeners. Server replies arrive through polling: a login reply replaces the
 * record's fields only if it passes its checks, and a score reply fills in the friends list.
 * Before Setup there are no services, so saving and syncing do nothing.
 */
#include "player/player.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "analytics/events.h"
#include "core/game_config.h"
#include "core/game_run.h"
#include "host/analytics.h"
#include "host/device.h"
#include "host/log.h"
#include "host/prefs.h"
#include "levels/level_rule.h"
#include "levels/web_level.h"
#include "player/player_payloads.h"
#include "server/game_server.h"

namespace mirabu {

namespace {

// The run's registration of its record; the record clears it when it goes away.
struct PlayerSlot {
    Player* player = nullptr;  // borrowed: the record lives on a node of the game scene
};

// What a synced record may carry: five remove-letters uses (three letters each empty a
// tray of the usual fourteen); a reveal mask has one bit per answer slot.
constexpr std::int32_t kMaxBombCount = 5;
// With four answer slots this would be 15, binary 1111. kMaxAnswerLetters has to stay at 30 or
// below, since the int arithmetic would overflow beyond that.
constexpr std::int32_t kMaxRevealMask = (1 << kMaxAnswerLetters) - 1;
constexpr std::int32_t kMaxSubLevel = 3;  // bit 0: word under picture 1, bit 1: under picture 2

// now + ms (ms >= 0), held at the latest time instead of wrapping.
std::int64_t LaterBy(std::int64_t now, std::int64_t ms) {
    // The test subtracts from the maximum instead of adding to now, so the overflowing sum is not
    // formed. The subtraction itself cannot overflow because ms is not negative.
    return now > std::numeric_limits<std::int64_t>::max() - ms ? std::numeric_limits<std::int64_t>::max() : now + ms;
}

// Old-style count of revealed letters -> bits of the first n slots revealed.
std::int32_t RevealCountToBits(std::int32_t n) {
    // A damaged negative count is treated like zero: nothing revealed.
    if (n <= 0) return 0;
    // From 31 letters on, all value bits are set and the sign bit stays clear, so the mask does
    // not turn negative.
    if (n >= 31) return std::numeric_limits<std::int32_t>::max();
    // A count of 3 gives 8 - 1 = 7, which marks slots 0, 1 and 2.
    return std::int32_t((std::int64_t(1) << n) - 1);
}

}  // namespace

// Clears the registration only if it still points at this record. A newer record may have taken
// the slot over in its own Setup, and it must stay registered. The run itself may already be gone,
// hence the first test.
Player::~Player() {
    if (!GameRun::Exists()) return;
    if (auto* slot = GameRun::Current().FindSingle<PlayerSlot>(); slot && slot->player == this) slot->player = nullptr;
}

// Returns null when there is no run, when no record has registered yet or when the registered one
// has gone, so callers must test the result.
Player* Player::Instance() {
    if (!GameRun::Exists()) return nullptr;
    auto* slot = GameRun::Current().FindSingle<PlayerSlot>();
    return slot ? slot->player : nullptr;
}

// The starter captures this; it is kept in the record's own startRoutine_, so it must not be
// copied to anything that outlives the record.
void Player::onCreate() {
    Setup(host(), [this](host::Task task) { startRoutine(std::move(task)); });
}

// Unregisters as soon as the node goes, so Instance does not hand out a record on its way out. The
// destructor repeats the check for a record on which this was not called; running both is
// harmless.
void Player::onDestroy() {
    if (!GameRun::Exists()) return;
    if (auto* slot = GameRun::Current().FindSingle<PlayerSlot>(); slot && slot->player == this) slot->player = nullptr;
}

// Wall-clock time, which can jump back when the device's clock is changed; RefreshFreeCoinClock
// deals with a wait that becomes too long through this.
std::int64_t Player::NowMillis(const host::Device& device) { return device.utcNowMillis(); }

// Needs services_, so callers either run after Setup or test services_ first.
std::int64_t Player::Now() const { return NowMillis(services_->device); }

std::string Player::ClockToText(std::int64_t value) { return std::to_string(value); }

// Accepts a whole decimal number, with a minus sign if need be, and nothing around it. Empty text,
// 12x and a number too large for 64 bits all give nullopt, which Load turns into a claim offered
// at once.
std::optional<std::int64_t> Player::ClockFromText(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t out = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 10);
    // Parsing stops at the first character that is no digit, so the end pointer has to be compared
    // as well, or 12x would pass as 12.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return out;
}

// The order of steps matters. services_ comes first because Now() reads the device through it, and
// the migrations work on the store before Load copies it into the fields. Each migration sets its
// own marker key, so it runs once per store.
void Player::Setup(host::Services& services, RoutineStarter startRoutine) {
    services_.emplace(services);
    startRoutine_ = std::move(startRoutine);
    // The record that was set up last wins the slot.
    if (GameRun::Exists()) GameRun::Current().Single<PlayerSlot>().player = this;

    host::Prefs& prefs = services.prefs;

    // 1. First run.
    if (prefs.getString("dbMode") != "mobile") {
        // A new store also passes through steps 2 and 3 below, because their markers are not set
        // here. That does no harm: the reveal counts are 0 and convert to 0.
        prefs.setString("dbMode", "mobile");
        prefs.setInt("gold", kFirstRunGold);
        prefs.setInt("rateMode", 1);
        prefs.setInt("score", 0);
        prefs.setInt("currentArcadeLevel", 1);
        prefs.setInt("currentArcadeSubLevel", 0);
        prefs.setInt("currentArcadeBombCount", 0);
        prefs.setInt("currentArcadeRevealCount", 0);
        // Zero or less means that no random level has been chosen yet; TakeLoginReply accepts the
        // same range.
        prefs.setInt("currentRandomLevel", -1);
        prefs.setInt("currentRandomSubLevel", 0);
        prefs.setInt("currentRandomBombCount", 0);
        prefs.setInt("currentRandomRevealCount", 0);
        // One millisecond in the past, because IsFreeCoinClaimOffered wants a time strictly before
        // now. A new player can therefore claim at once.
        prefs.setString("freeGoldRegenCounter", ClockToText(Now() - 1));
        // Makes step 4 skip a new player, who starts with kFirstRunGold and gets no top-up.
        prefs.setString("gold800", "received");
        prefs.flush();
    }

    // 2. Ads-counter migration; also ends a running free-coin wait, so a claim is offered.
    if (prefs.getString("hasAdsCounter") != "has") {
        prefs.setString("hasAdsCounter", "has");
        prefs.setInt("adsCounter", 1);
        prefs.setString("freeGoldRegenCounter", ClockToText(Now() - 1));
        prefs.flush();
    }

    // 3. Reveal re-encoding: a count of revealed letters becomes the bits of those slots.
    if (prefs.getString("revealMode") != "selected") {
        // The marker keeps the conversion from running twice: a count of 3 becomes the mask 7, and
        // a second pass would read that 7 as a count and make it 127.
        prefs.setString("revealMode", "selected");
        _currentArcadeRevealCount = RevealCountToBits(prefs.getInt("currentArcadeRevealCount"));
        prefs.setInt("currentArcadeRevealCount", _currentArcadeRevealCount);
        _currentRandomRevealCount = RevealCountToBits(prefs.getInt("currentRandomRevealCount"));
        prefs.setInt("currentRandomRevealCount", _currentRandomRevealCount);
        prefs.flush();
    }

    // 4. Gold top-up, once.
    if (prefs.getString("gold800") != "received") {
        prefs.setString("gold800", "received");
        // Load has not run yet, so the stored balance is read here for AddGold to build on. The
        // sum goes back into the store, where Load finds it.
        _gold = prefs.getInt("gold");
        AddGold(kGoldTopUp);
        prefs.setInt("gold", _gold);
        prefs.flush();
    }

    // 5. Load, 6. tell.
    Load();
    // Must follow Load: it tests the loaded clock, and it may call saveStates, which writes the
    // whole record and would otherwise overwrite the store with fields not yet loaded.
    RefreshFreeCoinClock();
    UpdateGoldToListeners();
}

void Player::Load() {
    host::Prefs& prefs = services_->prefs;
    _gold = prefs.getInt("gold");
    _rateMode = prefs.getInt("rateMode");
    _score = prefs.getInt("score");
    _currentArcadeLevel = prefs.getInt("currentArcadeLevel");
    _currentArcadeSubLevel = prefs.getInt("currentArcadeSubLevel");
    _currentArcadeBombCount = prefs.getInt("currentArcadeBombCount");
    _currentArcadeRevealCount = prefs.getInt("currentArcadeRevealCount");
    _currentRandomLevel = prefs.getInt("currentRandomLevel");
    _currentRandomSubLevel = prefs.getInt("currentRandomSubLevel");
    _currentRandomBombCount = prefs.getInt("currentRandomBombCount");
    _currentRandomRevealCount = prefs.getInt("currentRandomRevealCount");
    // The record always writes a valid clock; a damaged one offers a claim at once and is
    // mended by the next save.
    _freeGoldRegenCounter = ClockFromText(prefs.getString("freeGoldRegenCounter")).value_or(Now() - 1);
    _adsCounter = prefs.getInt("adsCounter");
    _dbMode = prefs.getString("dbMode");
    // This key tells whether daily play was ever saved. Without it the daily fields keep their
    // initial values, and saveStates writes no daily keys until something sets dailyKept_.
    dailyKept_ = prefs.hasKey("dailyLastWonDay");
    if (dailyKept_) {
        _dailyStreak = std::max(0, prefs.getInt("dailyStreak"));
        // The best streak cannot be below the running one: a stored best of 4 with a streak of 7
        // loads as 7.
        _dailyBestStreak = std::max(_dailyStreak, prefs.getInt("dailyBestStreak"));
        _dailyLastWonDay = std::max(daily::kNoDay, prefs.getInt("dailyLastWonDay"));
        // Parsed and written out again, so the field holds text in the form WonDaysText produces,
        // whatever the store contained.
        _dailyWonDays = daily::WonDaysText(daily::WonDaysFromText(prefs.getString("dailyWonDays")));
        _dailyRevealMask = std::clamp(prefs.getInt("dailyRevealMask"), 0, kMaxRevealMask);
        _dailyRemoveCount = std::clamp(prefs.getInt("dailyRemoveCount"), 0, kMaxBombCount);
        _dailySubLevel = std::clamp(prefs.getInt("dailySubLevel"), 0, kMaxSubLevel);
        // Unlike the other daily numbers, this one names its own default, so a store without the
        // key loads as help that belongs to no day.
        _dailyHelpDay = std::max(daily::kNoDay, prefs.getInt("dailyHelpDay", daily::kNoDay));
    }
}

// Writes the whole record, not just what changed, and flushes once at the end. Fields that were
// altered without a save, as by TakeLoginReply or StartDailyHelp, are therefore stored by the next
// operation that saves.
void Player::saveStates() {
    if (!services_) return;
    host::Prefs& prefs = services_->prefs;
    prefs.setInt("gold", _gold);
    prefs.setInt("rateMode", _rateMode);
    prefs.setInt("score", _score);
    prefs.setInt("currentArcadeLevel", _currentArcadeLevel);
    prefs.setInt("currentArcadeSubLevel", _currentArcadeSubLevel);
    prefs.setInt("currentArcadeBombCount", _currentArcadeBombCount);
    prefs.setInt("currentArcadeRevealCount", _currentArcadeRevealCount);
    prefs.setInt("currentRandomLevel", _currentRandomLevel);
    prefs.setInt("currentRandomSubLevel", _currentRandomSubLevel);
    prefs.setInt("currentRandomBombCount", _currentRandomBombCount);
    prefs.setInt("currentRandomRevealCount", _currentRandomRevealCount);
    prefs.setString("freeGoldRegenCounter", ClockToText(_freeGoldRegenCounter));
    prefs.setInt("adsCounter", _adsCounter);
    if (dailyKept_) {
        prefs.setInt("dailyStreak", _dailyStreak);
        prefs.setInt("dailyBestStreak", _dailyBestStreak);
        prefs.setInt("dailyLastWonDay", _dailyLastWonDay);
        prefs.setString("dailyWonDays", _dailyWonDays);
        prefs.setInt("dailyRevealMask", _dailyRevealMask);
        prefs.setInt("dailyRemoveCount", _dailyRemoveCount);
        prefs.setInt("dailySubLevel", _dailySubLevel);
        prefs.setInt("dailyHelpDay", _dailyHelpDay);
    }
    prefs.flush();
}

// Gives the field to write for a mode, or null for an unknown mode, which callers must test.
// Asking for the daily field also sets dailyKept_, so call this only to change the value: the next
// save then writes the daily keys.
std::int32_t* Player::SubLevelOf(GameMode gameMode) {
    if (gameMode == kArcadeMode) return &_currentArcadeSubLevel;
    if (gameMode == kRandomMode) return &_currentRandomSubLevel;
    if (gameMode == kDailyMode) {
        dailyKept_ = true;
        return &_dailySubLevel;
    }
    return nullptr;
}

// Follows the same rules as SubLevelOf, including the effect on dailyKept_.
std::int32_t* Player::BombCountOf(GameMode gameMode) {
    if (gameMode == kArcadeMode) return &_currentArcadeBombCount;
    if (gameMode == kRandomMode) return &_currentRandomBombCount;
    if (gameMode == kDailyMode) {
        dailyKept_ = true;
        return &_dailyRemoveCount;
    }
    return nullptr;
}

// Despite the name, the arcade and random fields hold one bit per slot since step 3 of Setup, as
// the daily mask does. The rules of SubLevelOf apply here too.
std::int32_t* Player::RevealCountOf(GameMode gameMode) {
    if (gameMode == kArcadeMode) return &_currentArcadeRevealCount;
    if (gameMode == kRandomMode) return &_currentRandomRevealCount;
    if (gameMode == kDailyMode) {
        dailyKept_ = true;
        return &_dailyRevealMask;
    }
    return nullptr;
}

void Player::AddGold(std::int32_t amount) {
    // A negative amount counts as 0, so this cannot take coins away. The sum is made in 64 bits
    // and then held at kMaxGold; a balance already above that limit is brought down to it.
    const std::int64_t sum = std::int64_t(_gold) + std::max<std::int32_t>(amount, 0);
    _gold = std::int32_t(std::min<std::int64_t>(sum, kMaxGold));
}

daily::Record Player::dailyRecord() const {
    return {_dailyStreak, _dailyBestStreak, _dailyLastWonDay, daily::WonDaysFromText(_dailyWonDays)};
}

// Daily help belongs to one day. Coming back on the same day keeps what was bought, while another
// day starts with none. Nothing is saved here, and dailyKept_ stays as it is, so just opening a
// daily puzzle does not create the daily keys.
void Player::StartDailyHelp(int day) {
    if (_dailyHelpDay == day) return;
    _dailyHelpDay = day;
    _dailyRevealMask = 0;
    _dailyRemoveCount = 0;
    _dailySubLevel = 0;
}

daily::WinOutcome Player::wonDaily(int day) {
    const daily::WinOutcome outcome = daily::Win(dailyRecord(), day);
    // A win that does not count leaves the record alone: no coins, no save and no call to the
    // listeners.
    if (!outcome.counted) return outcome;
    dailyKept_ = true;
    _dailyStreak = outcome.after.streak;
    _dailyBestStreak = outcome.after.bestStreak;
    _dailyLastWonDay = outcome.after.lastWonDay;
    _dailyWonDays = daily::WonDaysText(outcome.after.wonDays);
    AddGold(outcome.reward);
    saveStates();
    UpdateGoldToListeners();
    return outcome;
}

void Player::wonArcade() {
    // Has to come before the changes below: the payload is built from this record, and afterwards
    // the level would be the next one and its help counters 0.
    if (services_) analytics::SendEvent(services_->analytics, analytics::kPassLevel, [this] { return analytics::PassLevelPayload(*this); });
    AddGold(kArcadeWinReward);
    // Stays at the largest value instead of overflowing.
    if (_score < std::numeric_limits<std::int32_t>::max()) _score += 1;
    // May go past the last level, which means that every level is done. The help counters belong
    // to the level just left, so they start again at 0.
    _currentArcadeLevel += 1;
    _currentArcadeSubLevel = 0;
    _currentArcadeBombCount = 0;
    _currentArcadeRevealCount = 0;
    saveStates();
    UpdateGoldToListeners();
}

std::int32_t Player::LevelCount() const {
    // A counter set in levelCount_ takes precedence over the level catalogue.
    return levelCount_ ? levelCount_() : WebLevel::GetSingleton().getNumberOfAvailableLevels();
}

std::int32_t Player::startRandomLevel() {
    std::int32_t available = LevelCount();
    // Draws only among levels that are both reached and present: arcade level 13 with 10 levels
    // available gives 10.
    std::int32_t n = std::min(_currentArcadeLevel, available);
    std::int32_t level = 1;
    if (n > 0) {
        // Without services the draw is 0, which leads to level 1.
        double r = services_ ? double(services_->device.randomValue()) : 0.0;
        // With n = 10, a draw of 0.5 gives 5 + 1 = 6. A draw of exactly 1 would give 11, which the
        // clamp brings back to 10.
        level = std::clamp(std::int32_t(r * double(n)) + 1, 1, n);
    }
    _currentRandomSubLevel = 0;
    _currentRandomBombCount = 0;
    _currentRandomRevealCount = 0;
    _currentRandomLevel = level;
    saveStates();
    return level;
}

// Copies coins, score, rate mode and the arcade and random progress. Daily play, the free-coin
// clock and the ads counter are left out, so TakeProgress leaves those untouched.
PlayerProgress Player::Progress() const {
    PlayerProgress p;
    p.gold = _gold;
    p.score = _score;
    p.rateMode = _rateMode;
    p.arcadeLevel = _currentArcadeLevel;
    p.arcadeSubLevel = _currentArcadeSubLevel;
    p.arcadeBombCount = _currentArcadeBombCount;
    p.arcadeRevealCount = _currentArcadeRevealCount;
    p.randomLevel = _currentRandomLevel;
    p.randomSubLevel = _currentRandomSubLevel;
    p.randomBombCount = _currentRandomBombCount;
    p.randomRevealCount = _currentRandomRevealCount;
    return p;
}

// Stores the values as given, without the range checks that TakeLoginReply makes, so the caller
// must pass a usable record.
void Player::TakeProgress(const PlayerProgress& p) {
    _gold = p.gold;
    _score = p.score;
    _rateMode = p.rateMode;
    _currentArcadeLevel = p.arcadeLevel;
    _currentArcadeSubLevel = p.arcadeSubLevel;
    _currentArcadeBombCount = p.arcadeBombCount;
    _currentArcadeRevealCount = p.arcadeRevealCount;
    _currentRandomLevel = p.randomLevel;
    _currentRandomSubLevel = p.randomSubLevel;
    _currentRandomBombCount = p.randomBombCount;
    _currentRandomRevealCount = p.randomRevealCount;
    saveStates();
    UpdateGoldToListeners();
}

// Having exactly the price is enough, and an unknown number gives false. The methods that charge
// do not ask this themselves; callers must do so first, or the balance can fall below 0.
bool Player::CanUseBooster(std::int32_t boosterType) const {
    switch (boosterType) {
        case kBoosterReveal: return _gold >= kRevealPrice;
        case kBoosterRemoveLetters: return _gold >= kRemoveLettersPrice;
        case kBoosterSkip: return _gold >= kSkipPrice;
        case kBoosterPicture1Word:
        case kBoosterPicture2Word: return _gold >= kPictureWordPrice;
        default: return false;
    }
}

void Player::UseBooster(BoosterType hintType, GameMode gameMode) {
    if (hintType == kBoosterRemoveLetters) {
        // The price is taken only when the mode has a counter, so an unknown mode costs nothing.
        if (std::int32_t* bombs = BombCountOf(gameMode)) {
            *bombs += 1;
            _gold -= kRemoveLettersPrice;
        }
    } else if (hintType == kBoosterReveal) {
        if (std::int32_t* reveal = RevealCountOf(gameMode)) {
            *reveal += 1;
            _gold -= kRevealPrice;
        }
    }
    saveStates();
    UpdateGoldToListeners();
}

// The new mask replaces the old one, so the caller passes the earlier bits along: with slots 0 and
// 2 open (5), opening slot 1 means passing 7.
void Player::SaveRevealCount(std::int32_t newRevealCount, GameMode gameMode) {
    if (std::int32_t* reveal = RevealCountOf(gameMode)) *reveal = newRevealCount;
    _gold -= kRevealPrice;
    UpdateGoldToListeners();  // told first, saved after
    saveStates();
}

void Player::BuySubLevel(GameMode gameMode, std::int32_t subLevel) {
    // Replaces the stored bits too: a player who has the word under picture 1 and buys the one
    // under picture 2 needs 3 here, not 2.
    if (std::int32_t* sub = SubLevelOf(gameMode)) *sub = subLevel;
    _gold -= kPictureWordPrice;
    saveStates();
    UpdateGoldToListeners();
}

void Player::SkipLevel(GameMode /*gameMode*/, std::int32_t /*characterCount*/) {
    // The board finishes the level itself by showing the whole answer.
    _gold -= kSkipPrice;
    saveStates();
    UpdateGoldToListeners();
}

// Moves on without reward, score or analytics event, unlike wonArcade. Random play draws another
// level, which also saves; daily play is left unchanged.
void Player::PassUnplayableLevel(GameMode gameMode) {
    if (gameMode == kRandomMode) {
        startRandomLevel();
        return;
    }
    if (gameMode != kArcadeMode) return;
    _currentArcadeLevel += 1;
    _currentArcadeSubLevel = 0;
    _currentArcadeBombCount = 0;
    _currentArcadeRevealCount = 0;
    saveStates();
}

// Does what BuySubLevel does, but without a charge, so the listeners need no call.
void Player::SaveSubLevel(GameMode gameMode, std::int32_t subLevel) {
    if (std::int32_t* sub = SubLevelOf(gameMode)) *sub = subLevel;
    saveStates();
}

// Coins, score and the random and daily progress are kept.
void Player::ResetArcadeProgress() {
    _currentArcadeLevel = 1;
    _currentArcadeSubLevel = 0;
    _currentArcadeBombCount = 0;
    _currentArcadeRevealCount = 0;
    saveStates();
}

void Player::SaveRateMode(std::int32_t inrateMode) {
    _rateMode = inrateMode;
    saveStates();
}

// Does not test whether a claim is due; callers ask IsFreeCoinClaimOffered first. The new wait
// runs from this moment, not from the end of the old one.
void Player::ClaimFreeCoins() {
    AddGold(kFreeCoinsReward);
    _freeGoldRegenCounter = LaterBy(services_ ? Now() : 0, kFreeCoinsWaitMs);
    _adsCounter = std::min(_adsCounter + 1, kAdsCounterCap);
    saveStates();
    UpdateGoldToListeners();
}

bool Player::IsFreeCoinClaimOffered() const { return services_ && _freeGoldRegenCounter < Now(); }

// Returns -1 when a claim is offered or there are no services. A 0 means the clock equals now, and
// the claim is offered one millisecond later, matching the strict comparison in
// IsFreeCoinClaimOffered.
std::int64_t Player::FreeCoinsWaitMillis() const {
    if (!services_) return -1;
    const std::int64_t now = Now();
    if (_freeGoldRegenCounter < now) return -1;
    // Both sides as unsigned: the true difference is 0 .. 2^64 - 1 and fits.
    const std::uint64_t ahead = std::uint64_t(_freeGoldRegenCounter) - std::uint64_t(now);
    // Held at one full wait, so a device clock that was set back does not show a longer one.
    return std::int64_t(std::min<std::uint64_t>(ahead, std::uint64_t(kFreeCoinsWaitMs)));
}

// A free-coin time more than a full wait ahead arises when the device clock is set back after a
// claim. It is shortened to one full wait from now; times at or below that limit stay as they are,
// and nothing is saved.
void Player::RefreshFreeCoinClock() {
    if (!services_) return;
    const std::int64_t latest = LaterBy(Now(), kFreeCoinsWaitMs);
    if (_freeGoldRegenCounter <= latest) return;
    _freeGoldRegenCounter = latest;
    saveStates();
}

// Keeps a plain pointer, so the listener must stay alive for as long as it may be told.
// Registering twice means being told twice.
void Player::AddGoldListener(GoldListener& goldListener) { goldListeners.push_back(&goldListener); }

void Player::UpdateGoldToListeners() {
    // Looping over goldListeners itself would break if a registration made the vector grow. A
    // listener added during the round is first told in the next one.
    auto copy = goldListeners;  // a listener may register another while being told
    for (GoldListener* l : copy) l->UpdateGold(_gold);
}

void Player::SyncPlayerInfos() {
    if (!services_) return;
    syncing = true;
    syncError = false;
    // The social-network side (own name, friends list) is not part of this version; the
    // sync goes ahead whether or not they have arrived.
    [[maybe_unused]] bool missingName = _facebookName.empty();
    [[maybe_unused]] bool missingFriends = !_facebookFriends.has_value();
    // The request goes into the list before the routine starts, because the routine would
    // otherwise find an empty list and end at once. Without a starter, PollLoginSync has to be
    // called from outside.
    loginRequests_.emplace_back(services_->http,
                                services_->http.postForm(GameConfig::LoginSyncUrl(), server::LoginSyncForm(_gold)));
    if (startRoutine_) startRoutine_(WaitForRequest());
}

// Looks at once and then every second until no login request is left. Two overlapping syncs run
// two such routines over the same list, and whichever wakes first handles a finished reply.
host::Task Player::WaitForRequest() {
    while (!PollLoginSync()) co_await host::WaitSeconds{1.0f};
}

bool Player::PollLoginSync() {
    // A second sync is not stopped by the first: each reply is handled as it arrives and
    // the later one writes last.
    for (std::size_t i = 0; i < loginRequests_.size();) {
        if (!loginRequests_[i].done()) {
            ++i;
            continue;
        }
        // Moved out and erased before it is handled: TakeLoginReply calls the gold listeners, and
        // one that starts another sync would change the list in the middle of the loop. The index
        // stays put, since the next request has moved into this place.
        host::HttpRequest request = std::move(loginRequests_[i]);
        loginRequests_.erase(loginRequests_.begin() + std::ptrdiff_t(i));
        syncing = false;
        auto reply = server::ParseReply(request.text(), server::kLoginSyncReply);
        if (!reply || !TakeLoginReply(*reply)) {
            // Stays set until the next SyncPlayerInfos clears it. The record keeps its old values
            // in this case.
            syncError = true;
            if (services_) services_->log.line("Log In to server failed");
        }
    }
    return loginRequests_.empty();
}

bool Player::TakeLoginReply(const host::JsonDocument& reply) {
    // Every number is checked before anything is taken, so an unusable reply changes
    // nothing instead of leaving half a record.
    static constexpr const char* kIntMembers[] = {"id",   "g",    "cal",  "casl", "cabc", "carc",
                                                  "crl",  "crsl", "crbc", "crrc", "rm",   "score"};
    // values[i] belongs to kIntMembers[i], so the indexes below depend on the order of the names:
    // values[1] is g and values[11] is score. A name inserted in the middle would shift every
    // later one.
    std::int32_t values[std::size(kIntMembers)] = {};
    for (std::size_t i = 0; i < std::size(kIntMembers); ++i) {
        auto v = server::ReadInt(reply[kIntMembers[i]]);
        if (!v) return false;
        values[i] = *v;
    }
    // So is every value the game would play with: an arcade level from 1 (any level past
    // the last means every level is done), a random level that exists or none chosen yet
    // (0 or less), sub-levels, remove counts and reveal masks that a board can hold, a
    // known rate mode, and no debt. Anything else would put an empty board on screen, won
    // at once and paid for.
    auto within = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; };
    // A negative count is treated as 0, and then only a random level of 0 or less passes. With 100
    // levels, random level 101 is refused while arcade level 101 is accepted.
    const std::int32_t levels = std::max<std::int32_t>(0, LevelCount());
    const bool playable = values[1] >= 0 && values[2] >= 1 && within(values[3], 0, kMaxSubLevel) &&
                          within(values[4], 0, kMaxBombCount) && within(values[5], 0, kMaxRevealMask) &&
                          (values[6] <= 0 || within(values[6], 1, levels)) && within(values[7], 0, kMaxSubLevel) &&
                          within(values[8], 0, kMaxBombCount) && within(values[9], 0, kMaxRevealMask) &&
                          within(values[10], 0, 2);
    if (!playable) return false;
    _playerId = values[0];
    _facebookUid = reply["fbUid"].text();
    _secret = reply["s"].text();
    _gold = values[1];
    _currentArcadeLevel = values[2];
    _currentArcadeSubLevel = values[3];
    _currentArcadeBombCount = values[4];
    _currentArcadeRevealCount = values[5];
    _currentRandomLevel = values[6];
    _currentRandomSubLevel = values[7];
    _currentRandomBombCount = values[8];
    _currentRandomRevealCount = values[9];
    _rateMode = values[10];
    _score = values[11];
    UpdateGoldToListeners();  // not saved: the next operation stores these values
    return true;
}

// ---- Friends and scores ----

host::JsonRef Player::FriendAt(std::int32_t friendIndex) const {
    // A negative index has to be caught before the cast, which would turn it into a huge position.
    // The empty reference leads GetFriendScoreAtIndex to 0.
    if (!_facebookFriends || friendIndex < 0) return {};
    return friendsList_[std::size_t(friendIndex)];
}

std::int32_t Player::GetNumberOfFacebookFriends() const {
    // -1 means that the list has not arrived; 0 means that it arrived and is empty.
    return _facebookFriends ? std::int32_t(friendsList_.count()) : -1;
}

std::string Player::GetFriendUidAtIndex(std::int32_t friendIndex) const { return FriendAt(friendIndex)["id"].text(); }

std::int32_t Player::GetFriendScoreAtIndex(std::int32_t friendIndex) const {
    return server::ReadInt(FriendAt(friendIndex)["score"]).value_or(0);
}

std::string Player::GetFacebookName(std::string_view fbuid) const {
    // The player's own id is tested first, so the own name is found even before the friends list
    // has arrived. An unknown id gives empty text.
    if (fbuid == _facebookUid) return _facebookName;
    if (!_facebookFriends) return "";
    for (std::size_t i = 0; i < friendsList_.count(); ++i)
        if (friendsList_[i]["id"].text() == fbuid) return friendsList_[i]["name"].text();
    return "";
}

void Player::RequestFriendScores() {
    if (!services_ || !_facebookFriends) return;
    requestingFriendScores = true;
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < friendsList_.count(); ++i) {
        ids.push_back(friendsList_[i]["id"].text());
        // Reset before the request goes out, so a failed reply or a friend missing from it leaves
        // 0 rather than a score from an earlier request.
        friendsList_[i].set("score", "0");
    }
    scoreRequests_.emplace_back(services_->http,
                                services_->http.postForm(GameConfig::FriendScoresUrl(), server::FriendScoresForm(ids)));
    if (startRoutine_) startRoutine_(WaitForRequestFriendScores());
}

host::Task Player::WaitForRequestFriendScores() {
    while (!PollFriendScores()) co_await host::WaitSeconds{1.0f};
}

// Works through the list as PollLoginSync does and returns true once nothing is waiting. A bad
// reply is dropped without an error flag.
bool Player::PollFriendScores() {
    for (std::size_t i = 0; i < scoreRequests_.size();) {
        if (!scoreRequests_[i].done()) {
            ++i;
            continue;
        }
        host::HttpRequest request = std::move(scoreRequests_[i]);
        scoreRequests_.erase(scoreRequests_.begin() + std::ptrdiff_t(i));
        requestingFriendScores = false;
        auto reply = server::ParseReply(request.text(), server::kFriendScoresReply);
        if (!reply || !_facebookFriends) continue;  // every score stays "0"
        // An object keyed by friend id: an entry 42 with the value 7 sets the score of friend 42
        // to 7. Ids that are not in the friends list are ignored.
        host::JsonRef scores = (*reply)["fss"];
        for (std::size_t k = 0; k < friendsList_.count(); ++k) {
            host::JsonRef score = scores[friendsList_[k]["id"].text()];
            // Kept as the number it is read as (GetFriendScoreAtIndex reads nothing else): a
            // long text copied to every friend of one id would multiply the reply's size.
            if (score.exists()) friendsList_[k].set("score", std::to_string(server::ReadInt(score).value_or(0)));
        }
    }
    return scoreRequests_.empty();
}

void Player::TakeFacebookFriendsReply(std::string_view body) {
    host::JsonDocument doc = host::JsonDocument::Parse(body);
    // A reply without a list, such as an error message, keeps the friends already known and sends
    // no score request.
    if (!doc["data"].isArray()) return;
    _facebookFriends = std::move(doc);
    // Taken from the stored document after the move, not from the local one. The two members
    // belong together: whoever replaces _facebookFriends must set friendsList_ again.
    friendsList_ = (*_facebookFriends)["data"];
    RequestFriendScores();
}

void Player::TakeFacebookNameReply(std::string_view body) {
    host::JsonDocument doc = host::JsonDocument::Parse(body);
    // A reply without a name leaves the earlier name in place.
    if (doc["name"].exists()) _facebookName = doc["name"].text();
}

void RegisterPlayerBehaviours(host::BehaviourRegistry& registry) { registry.add<Player>("Player"); }

}  // namespace mirabu
