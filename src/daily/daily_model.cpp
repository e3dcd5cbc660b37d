/*
 * Computes the daily puzzle's state and texts from plain values and keeps nothing between calls.
 * DayNumber turns a local date into the day number the other rules take. Win leaves its input
 * alone and returns a changed copy of the Record, which the caller has to keep; ShownStreak,
 * IsDone and Week read such a Record.
 */
#include "daily/daily_model.h"

#include <algorithm>
#include <charconv>

namespace mirabu::daily {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as the last months of the year before, so a leap day falls at the
    // year's end: 2027-01-01 is worked out with y = 2026.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr std::int64_t kFirstDay = 20819;  // 2027-01-01, in days since 1970-01-01

}  // namespace

int DayNumber(host::LocalDate date) {
    // Clamping bounds the fields but not the month's length: 31 February 2027 counts as 3 March.
    const int month = std::clamp(date.month, 1, 12);
    const int day = std::clamp(date.day, 1, 31);
    const std::int64_t days = DaysFromCivil(date.year, month, day) - kFirstDay;
    return int(std::clamp<std::int64_t>(days, 0, 1'000'000'000));
}

int SecondsToNextDay(host::LocalDate date) { return std::max(0, 86400 - std::clamp(date.secondOfDay, 0, 86400)); }

int PuzzleElement(int day, int elementCount) {
    const int levels = elementCount - 1;
    if (levels < 1) return 0;
    // With 31 elements there are 30 levels: day 0 plays element 1, day 29 element 30, and day 30
    // element 1 again.
    return std::max(day, 0) % levels + 1;
}

// Widened before adding 1, so the largest int does not overflow.
std::string Title(int day) { return "Daily #" + std::to_string(std::int64_t(std::max(day, 0)) + 1); }

WinOutcome Win(const Record& record, int day) {
    WinOutcome out;
    out.after = record;
    if (day <= record.lastWonDay) return out;
    Record& r = out.after;
    // kNoDay is -1, so day 0 would pass for the day after a win without the second test. The cap
    // keeps the increment from overflowing.
    r.streak = day == record.lastWonDay + 1 && record.lastWonDay != kNoDay ? std::min(record.streak, INT32_MAX - 1) + 1 : 1;
    r.bestStreak = std::max(record.bestStreak, r.streak);
    r.lastWonDay = day;
    // A win on day 20 keeps 14 to 19 and drops 13 and older. Dropping day 20 and later too leaves
    // the new day as the newest, without a duplicate.
    std::erase_if(r.wonDays, [day](int d) { return d <= day - kWeekDays || d >= day; });
    r.wonDays.push_back(day);
    out.counted = true;
    // The week's reward replaces the usual one: a streak of 7 or 14 pays 50, not 60.
    out.reward = r.streak % 7 == 0 ? kWeekReward : kWinReward;
    return out;
}

// After a win on day 10 the streak still shows on day 11, which can yet be won, and reads 0 from
// day 12.
std::int32_t ShownStreak(const Record& record, int today) {
    if (record.lastWonDay == kNoDay) return 0;
    // The clock moved back before the last win leaves the streak as it is.
    return today <= record.lastWonDay + 1 ? record.streak : 0;
}

// The list is searched as well, so an earlier won day still counts as done after the clock moved
// back.
bool IsDone(const Record& record, int today) {
    return today == record.lastWonDay || std::find(record.wonDays.begin(), record.wonDays.end(), today) != record.wonDays.end();
}

std::array<bool, kWeekDays> Week(const Record& record, int today) {
    std::array<bool, kWeekDays> marks{};
    for (int i = 0; i < kWeekDays; ++i) {
        const int day = today - (kWeekDays - 1) + i;
        marks[std::size_t(i)] = std::find(record.wonDays.begin(), record.wonDays.end(), day) != record.wonDays.end();
    }
    return marks;
}

std::string WonDaysText(const std::vector<int>& days) {
    std::string out;
    for (int d : days) out += (out.empty() ? "" : ",") + std::to_string(d);
    return out;
}

std::vector<int> WonDaysFromText(std::string_view text) {
    std::vector<int> out;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        int value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must fill the whole part: "12x", an empty part, a negative or one too big for
        // int is skipped, and the rest is still read.
        if (ec == std::errc{} && end == part.data() + part.size() && value >= 0) out.push_back(value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    if (!out.empty()) {
        // The window hangs on the newest entry, not on today: "3,12,14" becomes 12 and 14. The
        // sort above makes back() the newest.
        const int newest = out.back();
        std::erase_if(out, [newest](int d) { return d <= newest - kWeekDays; });
    }
    return out;
}

std::string Ordinal(int n) {
    const int lastTwo = n % 100;
    const char* suffix = "th";
    // 11 to 13 keep "th" in every hundred: 111 gives 111th, but 121 gives 121st.
    if (lastTwo < 11 || lastTwo > 13) {
        switch (n % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    return std::to_string(n) + suffix;
}

std::string ShareText(std::string_view gameName, int day, int wrongAnswers, bool hintsUsed, std::int32_t streak) {
    std::string out(gameName);
    out += " " + Title(day);
    out += " \u00b7 solved on the " + Ordinal(std::max(wrongAnswers, 0) + 1) + " try";
    out += hintsUsed ? " \u00b7 with hints" : " \u00b7 no hints";
    out += " \u00b7 " + std::to_string(streak) + "-day streak";
    return out;
}

std::string WonText(int day, std::string_view answer) {
    return Title(day) + "\n\nThe answer was\n\n" + std::string(answer);
}

std::string NextText(int secondsLeft) {
    // A full day is allowed and reads 24:00:00.
    const int s = std::clamp(secondsLeft, 0, 86400);
    const int h = s / 3600, m = s / 60 % 60, sec = s % 60;
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return "Next daily in " + std::to_string(h) + ":" + two(m) + ":" + two(sec);
}

std::string ButtonText(bool done, std::int32_t streak) {
    // Short enough for one line of the button.
    if (streak <= 0) return done ? "Daily done" : "Daily puzzle";
    return std::string(done ? "Done" : "Daily") + " \u00b7 " + std::to_string(streak) + "-day streak";
}

}  // namespace mirabu::daily
