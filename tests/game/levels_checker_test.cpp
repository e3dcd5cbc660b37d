// The level checker finds every fault of a small broken file, and its command's exit status
// tells a sound file from a broken one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "levels/level_checker.h"

namespace mirabu {
namespace {

const std::string kDir = MIRABU_TEST_DATA_DIR "/levels";

LevelToolIo DiskIo() {
    LevelToolIo io;
    io.readFile = [](const std::string& path, std::string& text) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream buf;
        buf << in.rdbuf();
        text = buf.str();
        return true;
    };
    io.fileExists = [](const std::string& p) { return std::filesystem::is_regular_file(p); };
    io.directoryExists = [](const std::string& p) { return std::filesystem::is_directory(p); };
    return io;
}

std::string Read(const std::string& path) {
    std::string text;
    DiskIo().readFile(path, text);
    return text;
}

TEST(LevelChecker, ReportsEveryFaultOfTheBrokenFixtureByLevel) {
    std::set<std::string> pictures;
    for (auto& e : std::filesystem::directory_iterator(kDir + "/Pictures")) pictures.insert(e.path().stem().string());
    auto faults = CheckLevelFile(Read(kDir + "/broken.json"), [&](const std::string& n) { return pictures.count(n) > 0; });

    std::vector<std::pair<int, std::string>> expected = {
        {2, "needs 2 'O' but the tiles have 1"},
        {3, "record is missing"},
        {4, "15 tiles, more than 14"},
        {4, "14 letters, more than 13"},
        {5, "word of picture 2 is empty"},
        {5, "mrb-lvl-5-2"},
        {6, "'a' appears among the tiles only as 'A'"},
        {6, "'t' appears among the tiles only as 'T'"},
        {7, "no \"words\""},
        {7, "word of picture 1 is empty"},
        {7, "word of picture 2 is empty"},
    };
    ASSERT_EQ(faults.size(), expected.size()) << [&] {
        std::string all;
        for (auto& f : faults) all += FormatLevelFault(f) + "\n";
        return all;
    }();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(faults[i].level, expected[i].first) << i;
        EXPECT_NE(faults[i].message.find(expected[i].second), std::string::npos) << FormatLevelFault(faults[i]);
    }
    EXPECT_EQ(FormatLevelFault(faults[1]), "level 3: the level record is missing");
}

TEST(LevelChecker, WholeFileFaults) {
    auto none = std::function<bool(const std::string&)>{};
    for (const char* text : {"", "not json", "{}", R"({"levels": 3})", R"({"levels": [null]})"}) {
        auto faults = CheckLevelFile(text, none);
        ASSERT_EQ(faults.size(), 1u) << text;
        EXPECT_EQ(faults[0].level, 0) << text;
    }
    // Repeated letters are counted; the separators are not letters.
    auto faults = CheckLevelFile(R"({"levels": [0, {"ans": "AA-A", "avc": "AAAB", "words": ["A", "B"]}]})", none);
    EXPECT_TRUE(faults.empty());
}

TEST(LevelChecker, ExitStatusTellsSoundFromBroken) {
    std::ostringstream out, err;
    EXPECT_EQ(RunLevelsCommand({"check", kDir + "/broken.json", "--pictures", kDir + "/Pictures"}, DiskIo(), out, err), 1);
    EXPECT_NE(out.str().find("level 6: "), std::string::npos);
    EXPECT_NE(out.str().find("11 faults"), std::string::npos);

    std::ostringstream out2;
    EXPECT_EQ(RunLevelsCommand({"check", kDir + "/sound.json", "--pictures", kDir + "/Pictures"}, DiskIo(), out2, err), 0);
    EXPECT_NE(out2.str().find("2 levels, no faults"), std::string::npos);
    std::ostringstream out3;
    // The default pictures folder lies beside the file's folder: tests/data/Pictures is absent.
    EXPECT_EQ(RunLevelsCommand({"check", kDir + "/sound.json"}, DiskIo(), out3, err), 2);
    EXPECT_EQ(RunLevelsCommand({"check", kDir + "/missing.json", "--pictures", kDir + "/Pictures"}, DiskIo(), out3, err), 2);
    EXPECT_EQ(RunLevelsCommand({"lint"}, DiskIo(), out3, err), 2);
}

TEST(LevelChecker, ShippedLevelFileHasNoFaults) {
    std::ostringstream out, err;
    int status = RunLevelsCommand({"check", MIRABU_CONTENT_DIR "/Jsons/levels.json", "--pictures",
                                   MIRABU_CONTENT_DIR "/Pictures"},
                                  DiskIo(), out, err);
    EXPECT_EQ(status, 0) << out.str() << err.str();
}

}  // namespace
}  // namespace mirabu
