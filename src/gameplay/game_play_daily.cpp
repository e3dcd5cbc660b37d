// The gameplay screen: what the daily puzzle adds to it.
#include "gameplay/game_play_scene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "analytics/events.h"
#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"
#include "daily/daily_model.h"
#include "daily/daily_pool.h"
#include "gameplay/answer_slot.h"
#include "gameplay/board_boosters.h"
#include "gameplay/board_layout.h"
#include "gameplay/board_links.h"
#include "gameplay/board_model.h"
#include "gameplay/character_button.h"
#include "gameplay/share_card.h"
#include "gameplay/tween_clock.h"
#include "host/analytics.h"
#include "host/clipboard.h"
#include "host/device.h"
#include "host/log.h"
#include "host/particles.h"
#include "host/prefs.h"
#include "host/share.h"
#include "host/tweens.h"
#include "levels/level_pictures.h"
#include "levels/level_rule.h"
#include "levels/web_level.h"
#include "player/player.h"

#include "gameplay/game_play_parts.h"

namespace mirabu {

using namespace gameplay_parts;

// ---------------------------------------------------------------------------------------
// The daily puzzle

const WebLevel& GamePlayScene::Levels() const {
    // Both sources are the same type, so callers read a level the same way in every mode.
    if (currentGameMode == kDailyMode) return DailyPool::GetSingleton().levels();
    return WebLevel::GetSingleton();
}

// Days count from 0 but are reported from 1: day 0 is reported as level 1.
int GamePlayScene::ReportedLevel() const { return currentGameMode == kDailyMode ? dailyDay + 1 : currentLevel; }

// Arranges the won panel for a daily or a normal level. Every position is worked out from the
// stored home, never from the current place, so repeated calls do not drift and a normal level
// undoes a daily's layout.
void GamePlayScene::PlaceDailyPanel(bool daily) {
    // Hidden in both cases; ShowDailyResult brings it up.
    dailyPanel->setActive(false);
    // Continue makes room for the share button on a daily's panel; the coins go beside the streak.
    continueButton->setLocalPosition(daily ? host::Vec3{-210.0f, continueHome_.y, continueHome_.z} : continueHome_);
    earnedText->setLocalPosition(daily ? host::Vec3{300.0f, -140.0f, earnedHome_.z} : earnedHome_);
    // The answer moves up to leave room for the streak, the week and the countdown.
    clearedText->setLocalPosition(daily ? host::Vec3{clearedHome_.x, clearedHome_.y + 50.0f, clearedHome_.z}
                                        : clearedHome_);
}

// Fills the daily panel from the player's record and lets it grow in. Without a player an empty
// record is used.
void GamePlayScene::ShowDailyResult(float delay) {
    Player* player = Player::Instance();
    const daily::Record record = player ? player->dailyRecord() : daily::Record{};
    // Kept in a member because the share text quotes the same streak.
    dailyStreakShown_ = daily::ShownStreak(record, dailyDay);
    SetText(dailyStreakText, dailyStreakShown_ == 1 ? std::string("1-day streak")
                                                    : std::to_string(dailyStreakShown_) + "-day streak");
    const std::array<bool, daily::kWeekDays> week = daily::Week(record, dailyDay);
    std::size_t i = 0;
    // The index moves on only for living marks, so a destroyed one does not shift the days after
    // it. Marks beyond the week's length are left as they are.
    for (const auto& mark : dailyWeek->children()) {
        if (mark->destroyed() || i >= week.size()) continue;
        // A mark holds one part per outcome, told apart by name; just the part matching the day is
        // shown.
        for (const auto& part : mark->children())
            if (!part->destroyed()) part->setActive(part->name() == (week[i] ? "won" : "missed"));
        ++i;
    }
    UpdateDailyNextText();
    dailyPanel->setActive(true);
    // Starts at no size, so the panel is active but unseen during the delay. With a delay of 1
    // second it grows from 1.3 to 1.8 seconds.
    dailyPanel->setLocalScale({0.0f, 0.0f, 1.0f});
    host::TweenParams grow;
    grow.duration = 0.5f;
    grow.delay = delay + 0.3f;
    grow.ease = host::Ease::EaseOutBack;
    host().tweens.scaleTo(*dailyPanel, {1, 1, 1}, grow);
}

// Sets the text only when it differs, so frequent calls do not rewrite the same countdown.
void GamePlayScene::UpdateDailyNextText() {
    const std::string text = daily::NextText(daily::SecondsToNextDay(host().device.localDate()));
    if (TextOf(dailyNextText) != text) SetText(dailyNextText, text);
}

std::string GamePlayScene::DailyShareText() const {
    // Any reveal, removed letter or bought word counts as help; CheckAnswer applies the same test
    // for its event, and the two should agree.
    const bool hints = currentRevealCount != 0 || currentBombCount != 0 || currentSubLevel != 0;
    return daily::ShareText(GameConfig::GameName, dailyDay, dailyWrongAnswers, hints, dailyStreakShown_);
}

void GamePlayScene::OnDailyShareButtonPressed() {
    // CheckAnswer closes input on a win, so this works only after input has been opened again.
    if (!GlobalState::allowUserInput || !won || currentGameMode != kDailyMode) return;
    Links().PlaySfx("place", 1.0f);
    const std::string text = DailyShareText();
    // The copy comes first, as the message must tell whether it worked; the share offer follows
    // either way.
    const bool copied = host().clipboard.copyText(text);
    Links().ShowToast(copied ? "Copied: paste it to your friends" : "The result could not be copied");
    // Where the platform can send it on at once (a phone's share sheet), it offers that too.
    host().share.offerText(text);
}

}  // namespace mirabu
