// The built-in level file as players get it: read through the catalogue, checked by the
// level checker with its pictures, and held to the content rules that the board and the
// hint line rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
    EXPECT_GE(n, 150);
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
