// The hint line under the board: its rules in their order, one table.
#include <gtest/gtest.h>

#include "game/gameplay_fixture.h"

namespace mirabu::gameplay_test {
namespace {

// Checks which hint, if any, appears under the board for a given level, number of picture words
// shown and typed letters. Each table row gets a new board, has its letters tapped in and is
// compared with the text expected, or with a hidden line. A separate test covers the letter
// sorting, which gives swapped letters the same key.
const char* const kClose = "Almost! Misspelling?\nStuck? Ask friends or use hints?";
const char* const kPun = "This is a pun. The letters from pictures\nmay not exactly match with the answer's.";

struct HintCase {
    const char* what;
    int level;
    int subLevel;
    const char* typed;
    const char* line;  // nullptr: hidden
};

// Fixture levels: 2 SANDWITCH, 3 BAREFOOT (BEAR + FOOT), 4 HANDBAG (HAND + BAG), 8 MOON,
// 9 BASKETBALL, 13 BREADSTICK, 23 WAVELENGTH.
const HintCase kHintCases[] = {
    {"level 2 from the start", 2, 0, "", "Is it sandwitch or sandwich?"},
    {"level 2 whatever is typed", 2, 3, "SANDWITQ", "Is it sandwitch or sandwich?"},
    {"pun, one word shown", 3, 1, "BA", kPun},
    {"pun compares the hidden word too", 3, 2, "", kPun},
    {"pun needs a picture word", 3, 0, "BA", nullptr},
    {"words spell the answer", 4, 1, "HA", nullptr},
    {"short answer, one wrong letter", 8, 0, "MOOX", kClose},
    {"short answer, two wrong letters", 8, 0, "MOXQ", nullptr},
    {"short answer, letters swapped", 8, 0, "NOOM", kClose},
    {"long answer, two wrong letters", 9, 0, "BASKETBXQL", kClose},
    {"long answer, three wrong letters", 9, 0, "BASKETXQAL", nullptr},
    {"full board ignores the pun", 3, 1, "BAREFOXQ", nullptr},
    {"level 13 has its own close text", 13, 0, "BREADSTICX", "It's BREADSTICK ;)"},
    {"level 23 has its own close text", 23, 0, "WAVELENGTX", "It's WAVELENGTH ;)"},
    {"solved", 8, 0, "MOON", nullptr},
};

// Wrong letters are counted by position: BASKETXQAL differs from BASKETBALL in three places and
// gets no line, while BASKETBXQL differs in two and does. NOOM also differs from MOON in two
// places, too many for a short answer, but it has the same letters and so counts as close.
TEST(GameplayHintLine, RulesApplyInTheirOrder) {
    for (const HintCase& c : kHintCases) {
        SCOPED_TRACE(c.what);
        PlayBoard board;
        board.EnterArcade(c.level, 0, 0, c.subLevel);
        board.Spell(c.typed);
        host::Node* line = board.screen->misspellingText;
        if (c.line) {
            EXPECT_TRUE(line->activeSelf());
            EXPECT_EQ(line->text()->text(), c.line);
        } else {
            EXPECT_FALSE(line->activeSelf()) << line->text()->text();
        }
    }
}

// Capitals have lower codes than small letters, so B comes before a and b. MOON and NOOM both sort
// to MNOO.
TEST(GameplayHintLine, SortedStringOrdersByCharacterCode) {
    EXPECT_EQ(GamePlayScene::SortedString(""), "");
    EXPECT_EQ(GamePlayScene::SortedString("MOON"), "MNOO");
    EXPECT_EQ(GamePlayScene::SortedString("baB"), "Bab");
}

}  // namespace
}  // namespace mirabu::gameplay_test
