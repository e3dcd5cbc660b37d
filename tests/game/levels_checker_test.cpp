// The level checker finds every fault of a small broken file, and its command's exit status
// tells a sound file from a broken one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "levels/level_checker.h"
#include "levels/level_rule.h"

namespace mirabu {
namespace {

// Holds broken.json, sound.json and a Pictures folder. The faults and warnings expected below are
// counted from these files, so a change to one of them means changing the tests as well.
const std::string kDir = MIRABU_TEST_DATA_DIR "/levels";

// Connects the level tool to the real disk. The callbacks capture nothing, so the returned object
// can be copied or changed freely, as a later test does when it takes listFiles away.
LevelToolIo DiskIo() {
    LevelToolIo io;
    // A file that can't be opened returns false and leaves text as it was. Binary mode keeps the
    // bytes unchanged, which matters when pictures are compared by content.
    io.readFile = [](const std::string& path, std::string& text) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream buf;
        buf << in.rdbuf();
        text = buf.str();
        return true;
    };
    // True only for a regular file, so a directory of the same name doesn't pass for a picture or
    // a level file.
    io.fileExists = [](const std::string& p) { return std::filesystem::is_regular_file(p); };
    io.directoryExists = [](const std::string& p) { return std::filesystem::is_directory(p); };
    // Gives bare file names without the folder, in whatever order the system lists them.
    // directory_iterator throws if the folder can't be opened, so the folder has to exist before
    // this is called.
    io.listFiles = [](const std::string& p) {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(p)) names.push_back(e.path().filename().string());
        return names;
    };
    return io;
}

// The result of readFile is ignored, so a missing fixture reads as an empty text and shows up as a
// single fault of the whole file.
std::string Read(const std::string& path) {
    std::string text;
    DiskIo().readFile(path, text);
    return text;
}

TEST(LevelChecker, ReportsEveryFaultOfTheBrokenFixtureByLevel) {
    // Names are kept without their extension, because the checker asks for pictures as
    // "mrb-lvl-5-2", whatever the file type.
    std::set<std::string> pictures;
    for (auto& e : std::filesystem::directory_iterator(kDir + "/Pictures")) pictures.insert(e.path().stem().string());
    auto faults = CheckLevelFile(Read(kDir + "/broken.json"), [&](const std::string& n) { return pictures.count(n) > 0; });

    // Faults come in level order, and each entry is a level with a piece of its message. Within a
    // level the answer and tiles come first, then the words, then the pictures. Level 1 is absent
    // because it is sound, and level 4's surplus tiles are only a warning, so they are not listed
    // here.
    std::vector<std::pair<int, std::string>> expected = {
        {2, "needs 2 'O' but the tiles have 1"},
        {3, "record is missing"},
        {4, "14 letters, more than 13"},
        {5, "word of picture 2 is empty"},
        {5, "word of picture 1 is the whole answer"},
        {5, "mrb-lvl-5-2"},
        {6, "'a' appears among the tiles only as 'A'"},
        {6, "'t' appears among the tiles only as 'T'"},
        {6, "the answer CAT is also the answer of level 5"},
        {7, "no \"words\""},
        {7, "word of picture 1 is empty"},
        {7, "word of picture 2 is empty"},
    };
    // The sizes are compared first, since the loop below indexes both lists by the same number. On
    // a mismatch the message lists every fault found, which shows the extra or missing one at
    // once.
    ASSERT_EQ(faults.size(), expected.size()) << [&] {
        std::string all;
        for (auto& f : faults) all += FormatLevelFault(f) + "\n";
        return all;
    }();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(faults[i].level, expected[i].first) << i;
        EXPECT_NE(faults[i].message.find(expected[i].second), std::string::npos) << FormatLevelFault(faults[i]);
    }
    // The entries above match only pieces, so one line is compared whole to pin the "level N: "
    // prefix.
    EXPECT_EQ(FormatLevelFault(faults[1]), "level 3: the level record is missing");
}

TEST(LevelChecker, WholeFileFaults) {
    // An empty function means that pictures are not checked at all, rather than that all of them
    // are missing.
    auto none = std::function<bool(const std::string&)>{};
    // Each of these texts stops the check with a single fault at level 0, the number that stands
    // for the file as a whole and is printed as "file: ". A list with no levels after element 0
    // counts as such a fault too.
    for (const char* text : {"", "not json", "{}", R"({"levels": 3})", R"({"levels": [null]})"}) {
        auto faults = CheckLevelFile(text, none);
        ASSERT_EQ(faults.size(), 1u) << text;
        EXPECT_EQ(faults[0].level, 0) << text;
    }
    // Repeated letters are counted; the separators are not letters.
    auto faults = CheckLevelFile(R"({"levels": [0, {"ans": "AA-A", "avc": "AAAB", "words": ["A", "B"]}]})", none);
    // AA-A needs three A, and the tiles AAAB have exactly three. The hyphen asks for no tile.
    // Element 0 is the number 0 here instead of null, and its value makes no difference.
    EXPECT_TRUE(faults.empty());
}

TEST(LevelChecker, ExitStatusTellsSoundFromBroken) {
    std::ostringstream out, err;
    // Exit status 1 means that the check ran and found faults.
    EXPECT_EQ(RunLevelsCommand({"check", kDir + "/broken.json", "--pictures", kDir + "/Pictures"}, DiskIo(), out, err), 1);
    EXPECT_NE(out.str().find("level 6: "), std::string::npos);
    // Warnings are counted apart from faults: the 12 match the list in the first test, and the
    // surplus tiles of level 4 are the one warning.
    EXPECT_NE(out.str().find("12 faults, 1 warning"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("level 4: warning: there are 15 tiles, more than 14"), std::string::npos);

    // A new stream, because out still holds the report on the broken file.
    std::ostringstream out2;
    EXPECT_EQ(RunLevelsCommand({"check", kDir + "/sound.json", "--pictures", kDir + "/Pictures"}, DiskIo(), out2, err), 0);
    EXPECT_NE(out2.str().find("2 levels, no faults"), std::string::npos);
    std::ostringstream out3;
    // The default pictures folder lies beside the file's folder: tests/data/Pictures is absent.
    EXPECT_EQ(RunLevelsCommand({"check", kDir + "/sound.json"}, DiskIo(), out3, err), 2);
    // Status 2 means that the check could not be carried out: a missing pictures folder, a missing
    // level file or an unknown command. A script can thus tell a wrong call from a broken level
    // file.
    EXPECT_EQ(RunLevelsCommand({"check", kDir + "/missing.json", "--pictures", kDir + "/Pictures"}, DiskIo(), out3, err), 2);
    EXPECT_EQ(RunLevelsCommand({"lint"}, DiskIo(), out3, err), 2);
}

// The board's rule, one table: each row a level, the fault it must give ("" = playable)
// and the warning the checker gives for a playable level that is merely unusual.
TEST(LevelRule, OneRuleForLettersLengthsAndTheTray) {
    // fault and warning are beginnings of the first message of their kind. An empty fault means
    // that the level must be playable, and warning defaults to empty so that most rows can leave
    // it out.
    struct Case {
        std::string ans, avc, word1, word2;
        const char* fault;
        const char* warning = "";
    };
    // A very long answer still has to be reported by its letter count, not by a list of its
    // letters.
    const std::string longAnswer(100000, 'A');
    // Many rows sit on either side of a limit. For tiles, 14 pass, 15 and 28 only warn, and 29 are
    // a fault; an answer may have 13 letters but not 14. A picture's word may have 13 characters,
    // warns from 14 up to 26 and is a fault at 27. The row with U+0000 gives its length because a
    // plain literal would end at the zero byte.
    const Case cases[] = {
        {"SUN-FLOWER", "SUNFLOWERXYZAB", "SUN", "FLOWER", ""},
        {"A|B-C D", "ABCD", "AB", "CD", ""},
        {"Ice-Cream", "IceCreamXY", "Ice", "cream", ""},  // case is kept, and matched exactly
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKLMN", "ABCDEFG", "HIJKLM", ""},  // the longest row, two full rows
        {"A-B-C-D-E-F-G-H-I-J-K-L-M", "ABCDEFGHIJKLM", "A", "B", ""},  // 25 characters
        {"\xc3\x89T\xc3\x89", "ETEXYZ", "ET", "E", "the answer has U+00C9"},
        {std::string("CA\0T", 4), "CATXYZ", "CA", "T", "the answer has U+0000"},
        {"CAT\xff", "CATXYZ", "CA", "T", "the answer has byte 0xFF"},
        {"CAT!", "CATXYZ", "CA", "T", "the answer has '!'"},
        {"", "CATXYZ", "CA", "T", "the answer is empty"},
        {"- |", "CATXYZ", "CA", "T", "the answer is empty"},
        {"CAT", "", "CA", "T", "there are no tiles"},
        {"CAT", "CAT\xc3\x89", "CA", "T", "the tiles have U+00C9, which is not a letter A-Z"},
        {"CAT", "CA T", "CA", "T", "the tiles have ' '"},
        {"CAT", "CATABCDEFGHIJKL", "CA", "T", "", "there are 15 tiles, more than 14"},
        {"CAT", "CATABCDEFGHIJKLMNOPQRSTUVWXY", "CA", "T", "", "there are 28 tiles, more than 14"},
        {"CAT", "CATABCDEFGHIJKLMNOPQRSTUVWXYZ", "CA", "T", "there are 29 tiles, more than the 28"},
        {longAnswer, "AAAAAAAAAAAAAA", "A", "A", "the answer has 100000 letters, more than 13"},
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN", "A", "B", "the answer has 14 letters, more than 13"},
        {"SUN" + std::string(20, ' ') + "HAT", "SUNHATXYZ", "SUN", "HAT", "",
         "the answer is written with 26 characters, more than 25"},
        {"BOOK", "BOKXYZ", "BOO", "K", "the answer needs 2 'O' but the tiles have 1"},
        {"CAT", "CAXYZ", "CA", "T", "the answer needs 1 'T' but the tiles have 0"},
        {"Cat", "CATXYZ", "C", "AT", "the answer's 'a' appears among the tiles only as 'A'"},
        {"CAT", "CATXYZ", "", "T", "the word of picture 1 is empty"},
        {"CAT", "CATXYZ", "CA", "T2", "", "the word of picture 2 has '2', which is not a letter A-Z, a blank or a hyphen"},
        {"CAT", "CATXYZ", "CA'T", "T", "", "the word of picture 1 has '''"},
        {"CAT", "CATXYZ", "C\xc3\x89", "T", "", "the word of picture 1 has U+00C9"},
        {"CAT", "CATXYZ", "--", "T", "", "the word of picture 1 has no letter"},
        {"CAT", "CATXYZ", "ABCDEFGHIJKLMN", "T", "", "the word of picture 1 has 14 characters, more than 13"},
        {"CAT", "CATXYZ", std::string(26, 'A'), "T", "", "the word of picture 1 has 26 characters"},
        {"CAT", "CATXYZ", std::string(27, 'A'), "T", "the word of picture 1 has 27 characters, more than the 26"},
        {"CAT", "CATXYZ", "CA\nT", "T", "the word of picture 1 has U+000A, a control character"},
        {"CAT", "CATXYZ", "CA", "T\xc2\x85", "the word of picture 2 has a control character"},
        {"CAT", "CATXYZ", "CA", "T\xff", "the word of picture 2 has byte 0xFF, which is not UTF-8"},
        {"CAT", "CATXYZ", "ICE CREAM", "T-BONE", ""},
    };
    for (const Case& c : cases) {
        // Faults and warnings come from separate calls on the same four texts, so a row can expect
        // a warning on a level that has no fault.
        const auto faults = LevelRuleFaults({c.ans, c.avc, c.word1, c.word2});
        const auto warnings = LevelRuleWarnings({c.ans, c.avc, c.word1, c.word2});
        std::string all;
        for (auto& f : faults) all += f + "\n";
        for (auto& w : warnings) all += "warning: " + w + "\n";
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(faults.empty()) << c.ans << ": " << all;
        } else {
            ASSERT_FALSE(faults.empty()) << c.ans << " should give: " << c.fault;
            // rfind with position 0 matches only at the very start, so this is a prefix test. Only
            // the first fault is pinned; a row may give more, and they appear in the failure
            // message.
            EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << all;
        }
        if (std::string(c.warning).empty()) {
            // Unexpected warnings matter only for a playable level. A row that already expects a
            // fault may warn as well without failing.
            if (faults.empty()) {
                EXPECT_TRUE(warnings.empty()) << c.ans << ": " << all;
            }
        } else {
            ASSERT_FALSE(warnings.empty()) << c.ans << " should warn: " << c.warning;
            EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << all;
        }
    }
    // A fault per kind, not per character: a long broken answer gives a few lines, not 100,000.
    EXPECT_LE(LevelRuleFaults({std::string(100000, '\xff'), "A", "A", "A"}).size(), 3u);
}

// A level file that the board refuses is refused by the checker with the same words, and
// the other way round, whatever the member types.
TEST(LevelChecker, UsesTheBoardsRule) {
    // Members of other types are read the way the game reads them. The number 17 becomes the text
    // "17", whose digits are not letters, so nothing is left of the answer and it is reported as
    // empty too. Level 3 has an object as its first word, which is no fault, and level 4 has no
    // tiles to draw on.
    const char* file = R"({"levels": [0,
        {"ans": "ÉTÉ", "avc": "ETEXYZAB", "words": ["ET", "E"]},
        {"ans": 17, "avc": "17", "words": ["SEVEN", "TEEN"]},
        {"ans": "CAT", "avc": "CATXYZ", "words": [{"a": 1}, "T"]},
        {"ans": "COT", "words": ["CO", "T"]}
    ]})";
    const auto faults = CheckLevelFile(file, {});
    std::vector<std::string> lines;
    for (auto& f : faults) lines.push_back(FormatLevelFault(f));
    // These are whole lines in order. Level 2 names only '1' and not '7', as one bad character
    // stands for its kind, while level 4 gets a line for each letter it can't supply.
    const std::vector<std::string> expected = {
        "level 1: the answer has U+00C9, which is not a letter A-Z or a separator (\"|\", \"-\", \" \")",
        "level 2: the answer has '1', which is not a letter A-Z or a separator (\"|\", \"-\", \" \")",
        "level 2: the answer is empty",
        "level 2: the tiles have '1', which is not a letter A-Z",
        "level 4: the record has no \"avc\"",
        "level 4: there are no tiles",
        "level 4: the answer needs 1 'C' but the tiles have 0",
        "level 4: the answer needs 1 'O' but the tiles have 0",
        "level 4: the answer needs 1 'T' but the tiles have 0",
    };
    // Comparing the whole lists makes an extra line fail as surely as a missing one.
    EXPECT_EQ(lines, expected);
}

// The rules across levels: every answer once, two different drawings per level, no
// picture word that is the whole answer, one drawing for one word and one word for one
// drawing.
TEST(LevelChecker, RulesAcrossLevelsAndPictures) {
    // Answers are compared without case or separators, so "Sunflower" repeats "SUN-FLOWER" and
    // "SUNHAT" repeats "SUN HAT". Words ignore case as well: "sun" in level 2 may share the
    // drawing of "SUN" in level 1.
    const char* file = R"({"levels": [0,
        {"ans": "SUN-FLOWER", "avc": "SUNFLOWERXYZ", "words": ["SUN", "FLOWER"]},
        {"ans": "Sunflower", "avc": "SunflowerXYZ", "words": ["sun", "flower"]},
        {"ans": "SUN HAT", "avc": "SUNHATXYZ", "words": ["SUN", "HAT"]},
        {"ans": "SUNHAT", "avc": "SUNHATXYZ", "words": ["SUN", "SUN-HAT"]},
        {"ans": "CAP", "avc": "CAPXYZ", "words": ["CAP", "P"]},
        {"ans": "CUP", "avc": "CUPXYZ", "words": ["C", "UP"]},
        {"ans": "TOP HAT", "avc": "TOPHATXYZ", "words": ["TOP", "HAT"]}
    ]})";
    // Drawings by name: level 3 draws SUN differently from level 1, level 6 shows one
    // drawing twice (for two words), level 7 draws TOP as level 5 drew CAP.
    const std::map<std::string, std::string> drawings = {
        {"mrb-lvl-1-1", "sun"},  {"mrb-lvl-1-2", "flower"}, {"mrb-lvl-2-1", "sun"}, {"mrb-lvl-2-2", "flower"},
        {"mrb-lvl-3-1", "sun2"}, {"mrb-lvl-3-2", "hat"},    {"mrb-lvl-4-1", "sun"}, {"mrb-lvl-4-2", "sunhat"},
        {"mrb-lvl-5-1", "cap"},  {"mrb-lvl-5-2", "p"},      {"mrb-lvl-6-1", "c"},   {"mrb-lvl-6-2", "c"},
        {"mrb-lvl-7-1", "cap"},  {"mrb-lvl-7-2", "hat"},
    };
    // Returns a text that identifies the drawing: two names with equal texts show the same
    // picture, and nullopt stands for a picture that doesn't exist. CheckLevels takes this in
    // place of the yes-or-no function of CheckLevelFile, which can't tell two drawings apart.
    auto identity = [&](const std::string& name) -> std::optional<std::string> {
        auto it = drawings.find(name);
        if (it == drawings.end()) return std::nullopt;
        return it->second;
    };
    std::vector<std::string> lines;
    for (auto& f : CheckLevels(file, identity)) lines.push_back(FormatLevelFault(f));
    // Each fault is reported at the later level and refers back to the earlier one. Level 7 may
    // reuse the drawing "hat" of level 3 because both stand for HAT, whereas "cap" was first used
    // for CAP and so can't stand for TOP.
    const std::vector<std::string> expected = {
        "level 2: the answer SUNFLOWER is also the answer of level 1",
        "level 3: the word SUN is drawn by mrb-lvl-3-1 but by another drawing in level 1 (mrb-lvl-1-1)",
        "level 4: the answer SUNHAT is also the answer of level 3",
        "level 4: the word of picture 2 is the whole answer",
        "level 5: the word of picture 1 is the whole answer",
        "level 6: pictures 1 and 2 are the same drawing",
        "level 6: the picture mrb-lvl-6-2 is the drawing of mrb-lvl-6-1, which stands for C, not UP",
        "level 7: the picture mrb-lvl-7-1 is the drawing of mrb-lvl-5-1, which stands for CAP, not TOP",
    };
    EXPECT_EQ(lines, expected);

    // Through the tool: picture files that are copies of one drawing count as one.
    const auto dir = std::filesystem::temp_directory_path() / ("mirabu-levels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Pictures");
    std::filesystem::create_directories(dir / "Jsons");
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the command below reads it.
    std::ofstream(dir / "Jsons" / "levels.json") << R"({"levels": [0,
        {"ans": "COWBOY", "avc": "COWBOYXYZ", "words": ["COW", "BOY"]},
        {"ans": "BOYHOOD", "avc": "BOYHODXYZO", "words": ["BOY", "HOOD"]}]})";
    // Three of the files hold the same bytes, and one of them is named .png, so drawings have to
    // be recognised by content and not by name or extension. The first picture of level 2 may
    // repeat "boy", since its word is BOY; the second may not, since its word is HOOD.
    for (auto [name, bytes] : {std::pair{"mrb-lvl-1-1.svg", "<svg>cow</svg>"}, {"mrb-lvl-1-2.svg", "<svg>boy</svg>"},
                               {"mrb-lvl-2-1.png", "<svg>boy</svg>"}, {"mrb-lvl-2-2.svg", "<svg>boy</svg>"}})
        std::ofstream(dir / "Pictures" / name, std::ios::binary) << bytes;
    std::ostringstream out, err;
    // No --pictures is given, so the tool uses the Pictures folder that lies beside Jsons.
    EXPECT_EQ(RunLevelsCommand({"check", (dir / "Jsons" / "levels.json").string()}, DiskIo(), out, err), 1);
    // Position 0 means that the report opens with this line.
    EXPECT_EQ(out.str().find("level 2: pictures 1 and 2 are the same drawing\n"), 0u) << out.str();
    EXPECT_NE(out.str().find("level 2: the picture mrb-lvl-2-2 is the drawing of mrb-lvl-1-2, which stands for BOY, "
                             "not HOOD\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("2 faults\n"), std::string::npos) << out.str();
    LevelToolIo noListing = DiskIo();  // each picture asked for on its own
    // Without a listing the tool has to find each picture by other callbacks, and the report must
    // come out the same to the letter.
    noListing.listFiles = nullptr;
    std::ostringstream out1;
    EXPECT_EQ(RunLevelsCommand({"check", (dir / "Jsons" / "levels.json").string()}, noListing, out1, err), 1);
    EXPECT_EQ(out1.str(), out.str());
    std::ostringstream out2;
    // Both faults concern pictures, so leaving the pictures out makes the same file pass.
    EXPECT_EQ(RunLevelsCommand({"check", (dir / "Jsons" / "levels.json").string(), "--no-pictures"}, DiskIo(), out2, err), 0);
    EXPECT_NE(out2.str().find("2 levels, no faults"), std::string::npos);
    // The two options contradict each other, which is a wrong call and not a fault of the file.
    EXPECT_EQ(RunLevelsCommand({"check", (dir / "Jsons" / "levels.json").string(), "--no-pictures", "--pictures", "x"},
                               DiskIo(), out2, err),
              2);
    // The checks since the folder was made are all EXPECT, which don't leave the test on failure,
    // so the folder is removed even when one of them fails.
    std::filesystem::remove_all(dir);
}

// A member the game ignores may be nested too deep to read: say so, not "not JSON".
TEST(LevelChecker, NestingTooDeepIsNamed) {
    // The 600 brackets are balanced, so the file is valid JSON and its one level is sound. Only
    // the depth, above the limit of 512, is at fault.
    const std::string file = R"({"levels": [0, {"ans": "CAB", "avc": "ABC", "words": ["CA", "B"]}], "notes": )" +
                             std::string(600, '[') + std::string(600, ']') + "}";
    const auto faults = CheckLevelFile(file, {});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(FormatLevelFault(faults[0]),
              "file: arrays or objects are nested deeper than 512 levels, more than the game reads");
    // Other faults of the whole file, each named.
    struct Case { const char* text; const char* message; };
    // The repeated member is reported even though each "levels" is an array by itself: the first,
    // with its level, would be lost without a word because the last one counts.
    for (const Case& c : {Case{"not json", "file: the file is not JSON"},
                          Case{R"({"levels": 3})", "file: the file has no \"levels\" array"},
                          Case{R"({"levels": [0, {}], "levels": [0]})",
                               "file: the file has 2 members \"levels\"; the game reads only the last"}}) {
        const auto f = CheckLevelFile(c.text, {});
        // The size is asserted before f[0] is read, since an empty list would otherwise be indexed
        // out of range.
        ASSERT_EQ(f.size(), 1u) << c.text;
        EXPECT_EQ(FormatLevelFault(f[0]), c.message);
    }
}

TEST(LevelChecker, ShippedLevelFileHasNoFaults) {
    std::ostringstream out, err;
    // Runs the whole command with the real pictures. Unlike the catalogue's test of the same file,
    // a missing file is not skipped here: it gives status 2 and fails the test.
    int status = RunLevelsCommand({"check", MIRABU_CONTENT_DIR "/Jsons/levels.json", "--pictures",
                                   MIRABU_CONTENT_DIR "/Pictures"},
                                  DiskIo(), out, err);
    EXPECT_EQ(status, 0) << out.str() << err.str();
}

}  // namespace
}  // namespace mirabu

namespace mirabu {
namespace {

// The daily pool: pictures of a name of their own, and no answer that the arcade file has,
// compared as answers are (separators left out).
TEST(LevelChecker, TheDailyPoolHasItsOwnPicturesAndNoArcadeAnswer) {
    const auto dir = std::filesystem::temp_directory_path() / ("mirabu-daily-" + std::to_string(::getpid()));
    // The process id in the folder's name keeps test runs that go on at the same time from sharing
    // files.
    std::filesystem::create_directories(dir / "Pictures");
    std::filesystem::create_directories(dir / "Jsons");
    // TEA|POT here and TEA POT in the daily file differ only in their separator, so both count as
    // TEAPOT. It is the one answer the two files share.
    std::ofstream(dir / "Jsons" / "levels.json") << R"({"levels": [0,
        {"ans": "COWBOY", "avc": "COWBOYXYZ", "words": ["COW", "BOY"]},
        {"ans": "TEA|POT", "avc": "TEAPOTXYZ", "words": ["TEA", "POT"]}]})";
    std::ofstream(dir / "Jsons" / "daily.json") << R"({"levels": [0,
        {"ans": "SUN HAT", "avc": "SUNHATXYZ", "words": ["SUN", "HAT"]},
        {"ans": "TEA POT", "avc": "TEAPOTXYZ", "words": ["TEA", "POT"]}]})";
    // Each file contains its own name, so no two pictures have equal bytes and the check for
    // repeated drawings stays quiet.
    for (auto name : {"mrb-daily-1-1", "mrb-daily-1-2", "mrb-daily-2-1", "mrb-daily-2-2"})
        std::ofstream(dir / "Pictures" / (std::string(name) + ".svg"), std::ios::binary) << "<svg>" << name << "</svg>";
    const std::string daily = (dir / "Jsons" / "daily.json").string();
    const std::string arcade = (dir / "Jsons" / "levels.json").string();

    std::ostringstream out, err;
    // With --daily the pictures are looked up as mrb-daily-N-M, and all four exist. The shared
    // answer goes unnoticed because no other file is named.
    EXPECT_EQ(RunLevelsCommand({"check", daily, "--daily"}, DiskIo(), out, err), 0) << out.str();
    std::ostringstream out1;
    // The only change is --against, so the single fault comes from comparing the two files.
    EXPECT_EQ(RunLevelsCommand({"check", daily, "--daily", "--against", arcade}, DiskIo(), out1, err), 1);
    // The whole report is compared: one line for the shared answer, giving its level in both
    // files, then the path with the count in the singular.
    EXPECT_EQ(out1.str(), "level 2: the answer TEAPOT is also the answer of level 2 of the other file\n" + daily +
                              ": 1 fault\n");
    std::ostringstream out2;  // read as an arcade file, its pictures are missing
    EXPECT_EQ(RunLevelsCommand({"check", daily}, DiskIo(), out2, err), 1);
    EXPECT_NE(out2.str().find("mrb-lvl-1-1"), std::string::npos) << out2.str();
    std::ostringstream out3;
    // A second file that can't be read gives status 2, although the missing arcade pictures alone
    // gave 1 just above: a check that could not be completed outranks the faults.
    EXPECT_EQ(RunLevelsCommand({"check", daily, "--against", (dir / "none.json").string()}, DiskIo(), out3, err), 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirabu
