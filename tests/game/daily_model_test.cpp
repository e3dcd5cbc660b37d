/*
 * Checks the daily puzzle from the date to the texts a player sees, and then what a shared text
 * gives away. A date becomes a day number, the day number picks a level from the pool, and a win
 * turns one record into the next. The functions keep no state of their own: a win returns the new
 * record, and the tests pass it on to the following step. The last test loads the pool the game
 * ships and builds share texts for all its levels.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <tuple>

#include "daily/daily_model.h"
#include "daily/daily_pool.h"
#include "levels/level_rule.h"

namespace mirabu::daily {
namespace {

TEST(DailyModel, DayNumberCountsLocalDaysFromTheFirstOfJanuary2027) {
    struct Case {
        host::LocalDate date;
        int day;
    };
    // Dates before the start count as day 0 and don't go negative. 2028 is a leap year, so its 29
    // February is 365 + 31 + 28 = 424 and the next year starts at 731. The time of day has no
    // effect, even one second before midnight.
    const Case cases[] = {
        {{2027, 1, 1}, 0},    {{2027, 1, 2}, 1},      {{2027, 2, 1}, 31},   {{2027, 12, 31}, 364},
        {{2028, 1, 1}, 365},  {{2028, 2, 29}, 424},   {{2029, 1, 1}, 731},  {{2026, 12, 31}, 0},
        {{1999, 6, 1}, 0},    {{2027, 1, 1, 86399}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayNumber(c.date), c.day) << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

TEST(DailyModel, PuzzleWrapsAroundThePoolAndSkipsElementZero) {
    // A pool file of 4 elements holds 3 levels.
    EXPECT_EQ(PuzzleElement(0, 4), 1);
    EXPECT_EQ(PuzzleElement(2, 4), 3);
    EXPECT_EQ(PuzzleElement(3, 4), 1);
    // The element is 1 plus the remainder of the day by the number of levels. 367 elements hold
    // 366 levels, so day 367 leaves 1 and gives element 2. With one element or none there is
    // nothing to divide by, and 0 stands for no puzzle.
    EXPECT_EQ(PuzzleElement(367, 367), 2);
    EXPECT_EQ(PuzzleElement(5, 1), 0);  // no level at all
    EXPECT_EQ(PuzzleElement(5, 0), 0);
    EXPECT_EQ(Title(0), "Daily #1");
    EXPECT_EQ(Title(364), "Daily #365");
}

TEST(DailyModel, StreakOverWonRepeatedSkippedAndEarlierDays) {
    Record r;
    struct Step {
        int day;
        bool counted;
        int reward;
        int streak;
        int best;
        int last;
    };
    // A win counts when its day is later than the last won day, so neither a repeat nor a clock
    // set back pays again. The next day extends the streak and a gap restarts it at 1, while the
    // best streak is kept. The seventh win in a row pays 50 in place of 10, and the eighth pays 10
    // again.
    const Step steps[] = {
        {10, true, 10, 1, 1, 10},   // first win
        {10, false, 0, 1, 1, 10},   // the same day again
        {11, true, 10, 2, 2, 11},   // the next day
        {5, false, 0, 2, 2, 11},    // clock moved back: nothing
        {14, true, 10, 1, 2, 14},   // a gap starts again at 1
        {15, true, 10, 2, 2, 15},   {16, true, 10, 3, 3, 16}, {17, true, 10, 4, 4, 17},
        {18, true, 10, 5, 5, 18},   {19, true, 10, 6, 6, 19},
        {20, true, 50, 7, 7, 20},   // the seventh in a row
        {21, true, 10, 8, 8, 21},
        {400, true, 10, 1, 8, 400}, // clock moved forward
        {22, false, 0, 1, 8, 400},  // and back: that day pays nothing
    };
    for (const Step& s : steps) {
        const WinOutcome w = Win(r, s.day);
        EXPECT_EQ(w.counted, s.counted) << "day " << s.day;
        EXPECT_EQ(w.reward, s.reward) << "day " << s.day;
        EXPECT_EQ(w.after.streak, s.streak) << "day " << s.day;
        EXPECT_EQ(w.after.bestStreak, s.best) << "day " << s.day;
        EXPECT_EQ(w.after.lastWonDay, s.last) << "day " << s.day;
        if (!s.counted) {
            // A win that doesn't count has to return the record unchanged, as callers may store
            // the result either way.
            EXPECT_EQ(w.after, r) << "day " << s.day;
        }
        r = w.after;
    }
    // Day 400 pushed the older days out of the seven-day window, and the uncounted day 22 was not
    // added.
    EXPECT_EQ(r.wonDays, std::vector<int>{400});
}

TEST(DailyModel, ShownStreakDropsToZeroOnceADayWentByWithoutAWin) {
    Record r;
    EXPECT_EQ(ShownStreak(r, 0), 0);
    // Wins on days 3 and 4 give a streak of 2. It is still shown on day 5, which can yet be won,
    // and drops to 0 on day 6. The stored streak is not touched by this.
    r = Win(Win(r, 3).after, 4).after;
    EXPECT_EQ(ShownStreak(r, 4), 2);
    EXPECT_EQ(ShownStreak(r, 5), 2);  // today not yet played
    EXPECT_EQ(ShownStreak(r, 6), 0);
    EXPECT_EQ(ShownStreak(r, 1), 2);  // clock moved back
    EXPECT_TRUE(IsDone(r, 4));
    EXPECT_TRUE(IsDone(r, 3));
    EXPECT_FALSE(IsDone(r, 5));
    // Day 2 lies before the last win but was not won itself, so the list of won days decides and
    // not the last day.
    EXPECT_FALSE(IsDone(r, 2));
}

TEST(DailyModel, WeekKeepsTheWonDaysOfTheLastSevenDays) {
    Record r;
    for (int d : {1, 3, 4, 8, 9}) r = Win(r, d).after;
    EXPECT_EQ(r.wonDays, (std::vector<int>{3, 4, 8, 9}));
    // The first entry is six days back and the last is the day asked for. For day 9 that is 3 to
    // 9, so day 1 has already dropped out. For day 10 the window moves on by one and day 3 leaves
    // it.
    EXPECT_EQ(Week(r, 9), (std::array<bool, 7>{true, true, false, false, false, true, true}));
    EXPECT_EQ(Week(r, 10), (std::array<bool, 7>{true, false, false, false, true, true, false}));
    EXPECT_EQ(WonDaysText(r.wonDays), "3,4,8,9");
    EXPECT_EQ(WonDaysFromText("3,4,8,9"), r.wonDays);
    EXPECT_EQ(WonDaysFromText(""), std::vector<int>{});
    // Entries that are empty, negative or not numbers are skipped, the rest is sorted and doubles
    // are removed. The newest day is 9, so the window starts at 3 and drops 1 and 2.
    EXPECT_EQ(WonDaysFromText("9,x,-2,3,,9,1,2,4,5,6,7"), (std::vector<int>{3, 4, 5, 6, 7, 9}) );
}

TEST(DailyModel, OrdinalsInEnglish) {
    // 11, 12 and 13 take "th" despite their last digit, and so do 111 and 112. 101 ends in 01 and
    // takes "st" again.
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                 {10, "10th"}, {11, "11th"}, {12, "12th"}, {13, "13th"},
                                                 {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {101, "101st"},
                                                 {111, "111th"}, {112, "112th"}, {1000, "1000th"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(Ordinal(n), text);
}

TEST(DailyModel, TextsOfTheSharePanelAndButton) {
    // The day counts from 0 and the title from 1, so day 41 is #42. The third argument is the
    // number of wrong tries, so 0 reads "1st try" and 10 reads "11th try".
    EXPECT_EQ(ShareText("Mirabu", 41, 0, false, 3), "Mirabu Daily #42 \u00b7 solved on the 1st try \u00b7 no hints \u00b7 3-day streak");
    EXPECT_EQ(ShareText("Mirabu", 0, 10, true, 1), "Mirabu Daily #1 \u00b7 solved on the 11th try \u00b7 with hints \u00b7 1-day streak");
    EXPECT_EQ(WonText(6, "SUNFLOWER"), "Daily #7\n\nThe answer was\n\nSUNFLOWER");
    EXPECT_EQ(NextText(3 * 3600 + 7 * 60 + 5), "Next daily in 3:07:05");
    EXPECT_EQ(NextText(0), "Next daily in 0:00:00");
    EXPECT_EQ(SecondsToNextDay({2027, 1, 1, 86399}), 1);
    // At midnight the whole day lies ahead, so the result is 86400 and not 0.
    EXPECT_EQ(SecondsToNextDay({2027, 1, 1, 0}), 86400);
    EXPECT_EQ(ButtonText(false, 0), "Daily puzzle");
    EXPECT_EQ(ButtonText(true, 0), "Daily done");
    EXPECT_EQ(ButtonText(true, 4), "Done \u00b7 4-day streak");
    EXPECT_EQ(ButtonText(false, 12), "Daily \u00b7 12-day streak");
}

}  // namespace
}  // namespace mirabu::daily



namespace mirabu::daily {
namespace {

std::string Upper(std::string s) {
    // The cast matters for bytes above 127, such as those of the dot in the shared text: passing a
    // negative char to toupper is undefined.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The words of a text, in capitals: runs of letters.
std::vector<std::string> WordsOf(const std::string& text) {
    // The last entry is the word being built, so the list starts with an empty one. A further
    // entry is opened after a word that has letters, which keeps several separators in a row from
    // adding empty words. Digits separate too: "1st" gives "ST".
    std::vector<std::string> words(1);
    for (char c : Upper(text)) {
        if (std::isalpha(static_cast<unsigned char>(c))) words.back() += c;
        else if (!words.back().empty()) words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// What a player shares gives away neither the answer nor a picture's word, for every
// level of the pool the game ships, whatever the try, the help and the streak.
TEST(DailyShare, NoLevelOfThePoolIsSpoiled) {
    std::ifstream in(MIRABU_CONTENT_DIR "/Jsons/daily.json", std::ios::binary);
    ASSERT_TRUE(in) << "no daily pool";
    std::ostringstream text;
    text << in.rdbuf();
    DailyPool pool;
    ASSERT_TRUE(pool.Load(text.str()));
    const WebLevel& levels = pool.levels();
    const int n = levels.getNumberOfAvailableLevels();
    // With 366 levels or more, no puzzle comes back within a year, leap years included.
    ASSERT_GE(n, 366);
    for (int day = 0; day < n; ++day) {
        const int element = pool.ElementOfDay(day);
        // The days stay below the number of levels, so the choice doesn't wrap around and the loop
        // visits each level once.
        ASSERT_EQ(element, day + 1);
        const std::string answer = AnswerKey(Upper(levels.getFullAnswerOfLevel(element)));
        const std::string word1 = Upper(levels.getWordOfLevelAtIndex(element, 0));
        const std::string word2 = Upper(levels.getWordOfLevelAtIndex(element, 1));
        // The wrong tries 0, 2 and 12 give "1st", "3rd" and "13th", so different endings get into
        // the text. The hints appear in both wordings.
        for (const auto& [wrong, hints, streak] : {std::tuple{0, false, 1}, {2, true, 7}, {12, true, 365}}) {
            const std::string shared = ShareText("Mirabu", day, wrong, hints, streak);
            std::string letters;
            for (const std::string& w : WordsOf(shared)) letters += w;
            // All letters are joined without gaps, so an answer that forms across two neighbouring
            // words is found as well. The pictures' words are compared with whole words below,
            // since a short one could turn up inside an unrelated word by chance.
            EXPECT_EQ(letters.find(answer), std::string::npos) << shared << " holds " << answer;
            for (const std::string& w : WordsOf(shared))
                EXPECT_TRUE(w != word1 && w != word2 && w != answer) << shared << " holds the word " << w;
        }
    }
}

}  // namespace
}  // namespace mirabu::daily
