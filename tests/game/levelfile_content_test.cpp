// The built-in level file as players get it: read through the catalogue, checked by the
// level checker with its pictures, and held to the content rules that the board and the
// hint line rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "levels/level_checker.h"
#include "levels/web_level.h"

namespace mirabu {
namespace {

std::string ReadContent(const std::string& relative) {
    std::ifstream in(std::string(MIRABU_CONTENT_DIR) + "/" + relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ShippedLevels : ::testing::Test {
    WebLevel catalogue;
    void SetUp() override { ASSERT_TRUE(catalogue.LoadResourceFromJsonString(ReadContent("Jsons/levels.json"))); }
};

TEST_F(ShippedLevels, PassTheLevelCheckerWithTheirPictures) {
    const auto pictureExists = [](const std::string& name) {
        return std::filesystem::is_regular_file(std::string(MIRABU_CONTENT_DIR) + "/Pictures/" + name + ".svg");
    };
    const auto faults = CheckLevelFile(ReadContent("Jsons/levels.json"), pictureExists);
    for (const auto& f : faults) ADD_FAILURE() << FormatLevelFault(f);
    // The pictures' licence travels with them.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(MIRABU_CONTENT_DIR) + "/Pictures/LICENSE-fluentui-emoji"));
}

TEST_F(ShippedLevels, TraysAreFullCapitalAndDoNotGiveTheAnswerAway) {
    const int n = catalogue.getNumberOfAvailableLevels();
    EXPECT_GE(n, 500);
    for (int level = 1; level <= n; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string answer = catalogue.getAnswerOfLevel(level);
        const std::string tray = catalogue.getAvailableCharactersOfLevel(level);
        EXPECT_GE(answer.size(), 3u);
        EXPECT_LE(answer.size(), 13u);
        EXPECT_EQ(tray.size(), 14u);  // two full rows of seven tiles
        for (char c : answer + tray) EXPECT_TRUE(c >= 'A' && c <= 'Z') << c;
        // Three answer letters in a row on the tray would spell part of it out.
        for (std::size_t i = 0; i + 3 <= answer.size(); ++i)
            EXPECT_EQ(tray.find(answer.substr(i, 3)), std::string::npos) << answer.substr(i, 3) << " in " << tray;
        for (int w = 0; w < 2; ++w) EXPECT_FALSE(catalogue.getWordOfLevelAtIndex(level, w).empty());
    }
}

// A picture word differs from the answer's letters exactly on a pun, which the hint line
// then announces; at least one level in five is one.
TEST_F(ShippedLevels, AtLeastOneLevelInFiveIsAPun) {
    const int n = catalogue.getNumberOfAvailableLevels();
    int puns = 0;
    for (int level = 1; level <= n; ++level)
        if (catalogue.getWordOfLevelAtIndex(level, 0) + catalogue.getWordOfLevelAtIndex(level, 1) !=
            catalogue.getAnswerOfLevel(level))
            ++puns;
    EXPECT_GE(puns * 5, n) << puns << " puns in " << n << " levels";
}

// A player learns what a picture means: the same word always shows the same picture, and
// one picture never stands for two words. Pictures are compared by their content, since
// each level has its own copy.
TEST_F(ShippedLevels, EachWordHasOnePictureAndEachPictureOneWord) {
    std::map<std::string, std::string> pictureOfWord, wordOfPicture;
    for (int level = 1; level <= catalogue.getNumberOfAvailableLevels(); ++level) {
        for (int w = 0; w < 2; ++w) {
            const std::string word = catalogue.getWordOfLevelAtIndex(level, w);
            const std::string picture =
                ReadContent("Pictures/mrb-lvl-" + std::to_string(level) + "-" + std::to_string(w + 1) + ".svg");
            ASSERT_FALSE(picture.empty()) << "level " << level << " picture " << w + 1;
            const auto [byWord, newWord] = pictureOfWord.emplace(word, picture);
            EXPECT_TRUE(newWord || byWord->second == picture) << word << " has two pictures (level " << level << ")";
            const auto [byPicture, newPicture] = wordOfPicture.emplace(picture, word);
            EXPECT_TRUE(newPicture || byPicture->second == word)
                << "level " << level << ": the picture of " << byPicture->second << " also stands for " << word;
        }
    }
}

// Short answers first, long ones later: the mean length of the first hundred levels stays
// well below that of the last hundred.
TEST_F(ShippedLevels, AnswersGrowLongerAsLevelsGoOn) {
    const int n = catalogue.getNumberOfAvailableLevels();
    ASSERT_GE(n, 200);
    const auto meanLength = [&](int first, int last) {
        double sum = 0;
        for (int level = first; level <= last; ++level) sum += catalogue.getAnswerOfLevel(level).size();
        return sum / (last - first + 1);
    };
    EXPECT_LT(meanLength(1, 100) + 2.0, meanLength(n - 99, n));
}

// A picture that comes back too often, or two levels apart, tells the player the game has
// run out of ideas: a word is in at most eight levels, and after the easy start (whose
// answers and order are fixed) its uses lie at least fifteen levels apart.
TEST_F(ShippedLevels, PictureWordsRepeatRarelyAndNeverClose) {
    const int n = catalogue.getNumberOfAvailableLevels();
    std::map<std::string, int> uses, last;
    for (int level = 1; level <= n; ++level)
        for (int w = 0; w < 2; ++w) {
            const std::string word = catalogue.getWordOfLevelAtIndex(level, w);
            ++uses[word];
            if (level > 30 && last.count(word)) {
                EXPECT_GE(level - last[word], 15) << word << " in levels " << last[word] << " and " << level;
            }
            last[word] = level;
        }
    for (const auto& [word, count] : uses) EXPECT_LE(count, 8) << word;
    EXPECT_GE(uses.size(), 350u);
}

// The arcade run is long enough for weeks of play, and its pictures are varied enough
// that a player meets a new one in most levels.
TEST_F(ShippedLevels, HoldSixHundredLevelsOnManyPictureWords) {
    const int n = catalogue.getNumberOfAvailableLevels();
    EXPECT_GE(n, 600);
    std::set<std::string> words;
    for (int level = 1; level <= n; ++level)
        for (int w = 0; w < 2; ++w) words.insert(catalogue.getWordOfLevelAtIndex(level, w));
    EXPECT_GE(words.size(), 385u) << "distinct picture words";
}

// The hint line speaks of these three levels by number.
TEST_F(ShippedLevels, LevelsTheHintLineNamesHoldTheirWords) {
    struct Case { int level; const char* answer; const char* word1; const char* word2; };
    for (const Case& c : {Case{2, "SANDWICH", "SAND", "WITCH"}, Case{13, "BREADSTICK", "BREAD", "STICK"},
                          Case{23, "WAVELENGTH", "WAVE", "LENGTH"}}) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(catalogue.getAnswerOfLevel(c.level), c.answer);
        EXPECT_EQ(catalogue.getWordOfLevelAtIndex(c.level, 0), c.word1);
        EXPECT_EQ(catalogue.getWordOfLevelAtIndex(c.level, 1), c.word2);
    }
    // SANDWITCH must be typeable on the pun level, so the tray carries the extra T.
    const std::string tray = catalogue.getAvailableCharactersOfLevel(2);
    EXPECT_NE(tray.find('T'), std::string::npos);
}

}  // namespace
}  // namespace mirabu
