// The daily puzzle's rules, without a screen or a store: which day it is, which level of
// the pool that day plays, how a win moves the streak, the week's marks and the texts the
// player reads or shares. Days are counted from 2027-01-01 in the device's own zone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/device.h"

namespace mirabu::daily {

inline constexpr int kNoDay = -1;            // no daily won yet
inline constexpr int kWeekDays = 7;          // marks on the won panel, and the won days kept
inline constexpr std::int32_t kWinReward = 10;
inline constexpr std::int32_t kWeekReward = 50;  // when the new streak is a multiple of seven

// Whole days from 2027-01-01 to `date`; 0 for that day and any day before it.
int DayNumber(host::LocalDate date);
// Seconds from `date`'s time of day to the next local midnight.
int SecondsToNextDay(host::LocalDate date);

// The element of the pool's "levels" that day `day` plays, for a pool of `elementCount`
// elements (element 0 is no level); 0 when the pool has no level at all.
int PuzzleElement(int day, int elementCount);
// "Daily #" and the day's number, counted from 1.
std::string Title(int day);

// What the store keeps of the player's dailies.
struct Record {
    std::int32_t streak = 0;
    std::int32_t bestStreak = 0;
    std::int32_t lastWonDay = kNoDay;
    std::vector<int> wonDays;  // the won days among the last seven, oldest first
    friend bool operator==(const Record&, const Record&) = default;
};

struct WinOutcome {
    bool counted = false;    // a new day: the streak moved and the reward is paid
    std::int32_t reward = 0;  // coins
    Record after;
};

// A win of day `day`. A day after the last won one counts (one more in a row, or a new
// streak of 1 after a gap); the last won day again, or any earlier day (the clock moved
// back), pays nothing and changes nothing.
WinOutcome Win(const Record& record, int day);
// The streak as the player sees it on day `today`: 0 once a whole day passed without a win.
std::int32_t ShownStreak(const Record& record, int today);
// Has the player won the puzzle of `today`?
bool IsDone(const Record& record, int today);
// The last seven days, six days ago first and `today` last: true where that day was won.
std::array<bool, kWeekDays> Week(const Record& record, int today);

// The won days as the store keeps them ("12,14,15") and back; a broken entry is dropped.
std::string WonDaysText(const std::vector<int>& days);
std::vector<int> WonDaysFromText(std::string_view text);

// 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, ..., 21st, ...
std::string Ordinal(int n);
// What the share button copies: the day, the try that solved it, whether help was bought
// and the streak. Never the answer, never a picture's word.
std::string ShareText(std::string_view gameName, int day, int wrongAnswers, bool hintsUsed, std::int32_t streak);
// The won panel's text.
std::string WonText(int day, std::string_view answer);
// The countdown to the next puzzle, "Next daily in 3:07:45".
std::string NextText(int secondsLeft);
// The main menu's button: whether today's puzzle is done, and the streak.
std::string ButtonText(bool done, std::int32_t streak);

}  // namespace mirabu::daily
