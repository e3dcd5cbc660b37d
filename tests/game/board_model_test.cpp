// The board model on its own: slots and tiles, the searches the screen makes, the answer
// check, the help bought with boosters and the hint line.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/board_boosters.h"
#include "gameplay/board_model.h"

namespace mirabu {
namespace {

// Tiles as '.' free, 'u' used, 'x' removed, in display order.
std::string TileStates(const BoardModel& b) {
    std::string s;
    for (const TileState& t : b.tiles()) s += t.removed ? 'x' : t.used ? 'u' : '.';
    return s;
}

// Spells `letters` as taps would: each into the first open slot from the first free tile.
void Spell(BoardModel& b, const std::string& letters) {
    for (char c : letters) {
        const int slot = b.FirstOpenSlot(), tile = b.FreeTileFor(c);
        ASSERT_NE(slot, BoardModel::kNone);
        ASSERT_NE(tile, BoardModel::kNone) << c;
        b.Place(slot, tile);
    }
}

TEST(BoardModel, LettersGoLeftToRightAndTheCheckFollows) {
    BoardModel b;
    b.Start("CAB", "BCAXCA");
    EXPECT_EQ(b.Check(), AnswerCheck::kIncomplete);
    Spell(b, "CA");
    EXPECT_EQ(b.Typed(), "CA");
    EXPECT_EQ(b.SavedLetters(), "CA_");
    EXPECT_EQ(TileStates(b), ".uu...");
    EXPECT_EQ(b.Check(), AnswerCheck::kIncomplete);
    Spell(b, "X");
    EXPECT_EQ(b.Check(), AnswerCheck::kWrong);
    b.TakeBack(2, b.UsedTileFor('X'));
    Spell(b, "B");
    EXPECT_EQ(b.Check(), AnswerCheck::kRight);
    EXPECT_EQ(b.FirstOpenSlot(), BoardModel::kNone);
}

TEST(BoardModel, TileSearches) {
    BoardModel b;
    b.Start("AB", "aAbB");
    EXPECT_EQ(b.FreeTileFor('A'), 0) << "typing ignores case";
    EXPECT_EQ(b.FreeTileFor('z'), BoardModel::kNone);
    b.Place(0, 1);  // the upper-case A
    EXPECT_EQ(b.UsedTileFor('A'), 1);
    EXPECT_EQ(b.UsedTileFor('a'), BoardModel::kNone) << "a letter goes back to a tile that carries it exactly";
    b.RemoveTile(0);
    EXPECT_EQ(b.FreeTileFor('A'), BoardModel::kNone) << "used and removed tiles are not free";
}

TEST(BoardModel, RevealedSlotsCannotBeTakenBack) {
    BoardModel b;
    b.Start("CAT", "TACX");
    b.Reveal(2);
    Spell(b, "C");
    EXPECT_EQ(b.Typed(), "CT");
    EXPECT_EQ(b.FirstOpenSlot(), 1);
    EXPECT_EQ(b.LastTakeableSlot(), 0);
    EXPECT_EQ(b.TakeableCount(), 1);
    EXPECT_EQ(b.SavedLetters(), "C_T");
}

TEST(BoardBoosters, HelpRevealsSlotsAndRemovesTheFirstSpareLetters) {
    struct Case {
        const char* what;
        int reveal, bombs;
        const char* slots;  // letters, '_' empty
        const char* tiles;
    };
    // Answer ABA over the tiles A B C A D E F A: each answer letter takes the last
    // unmatched tile of its letter (B at 1, the As at 7 and 3), which leaves C D E F A as
    // the spare letters in display order.
    for (const Case& c : {Case{"nothing bought", 0, 0, "___", "........"},
                          Case{"slot 0 revealed: the first A that is not spare", 1, 0, "A__", "...u...."},
                          Case{"slots 0 and 2", 5, 0, "A_A", "...u...u"},
                          Case{"one remove: three spare letters", 0, 1, "___", "x.x.x..."},
                          Case{"two removes: every spare letter", 0, 2, "___", "x.x.xxx."},
                          Case{"every slot", kRevealEverySlot, 0, "ABA", ".u.u...u"},
                          Case{"a negative count removes nothing", 0, -1, "___", "........"}}) {
        SCOPED_TRACE(c.what);
        BoardModel b;
        b.Start("ABA", "ABCADEFA");
        Spell(b, "B");  // the rebuild starts over: the player's letters are restored later
        ApplyHelp(b, c.reveal, c.bombs);
        EXPECT_EQ(b.SavedLetters(), c.slots);
        EXPECT_EQ(TileStates(b), c.tiles);
    }
}

TEST(BoardBoosters, MaskBitsBeyondThirtyOneSlotsAreIgnored) {
    const std::string answer(32, 'A');
    BoardModel b;
    b.Start(answer, answer);
    ApplyHelp(b, 1 << 30, 0);
    EXPECT_TRUE(b.slots()[30].revealed);
    EXPECT_EQ(b.Typed(), "A");
}

TEST(BoardBoosters, TheRemoveOfferShrinksWithEachUse) {
    BoardModel b;
    b.Start("ABCDEFGH", "ABCDEFGHIJKLMN");
    for (auto [bombs, offer] : {std::pair{0, 3}, std::pair{1, 2}, std::pair{2, -1}}) {
        ApplyHelp(b, 0, bombs);
        EXPECT_EQ(RemoveLettersOffer(b), offer) << bombs << " used";
    }
}

TEST(BoardModel, HintLine) {
    const char* kPun = "This is a pun. The letters from pictures\nmay not exactly match with the answer's.";
    const char* kClose = "Almost! Misspelling?\nStuck? Ask friends or use hints?";
    struct Case {
        const char* what;
        const char* typed;  // spelled from the left
        HintLineInput in;
        const char* line;   // nullptr: hidden
    };
    for (const Case& c : {Case{"empty slots, no word shown", "", {5, 0, false, "SANDWITCH"}, nullptr},
                          Case{"empty slots, pun words shown", "SA", {5, 1, false, "SANDWITCH"}, kPun},
                          Case{"empty slots, words spell the answer", "SA", {5, 1, false, "SANDWICH"}, nullptr},
                          Case{"level 2 always asks", "", {2, 0, false, ""}, "Is it sandwitch or sandwich?"},
                          Case{"one letter off", "SANDWICX", {5, 0, false, ""}, kClose},
                          Case{"the right letters, out of order", "HCIWDNAS", {5, 0, false, ""}, kClose},
                          Case{"far off", "SANDXXXX", {5, 0, false, ""}, nullptr},
                          Case{"one letter off on level 13", "SANDWICX", {13, 0, false, ""}, "It's BREADSTICK ;)"},
                          Case{"an unplayable level says nothing", "", {2, 0, true, ""}, nullptr}}) {
        SCOPED_TRACE(c.what);
        BoardModel b;
        b.Start("SANDWICH", "SANDWICHXXXX");
        Spell(b, c.typed);
        const char* line = HintLineFor(b, c.in);
        if (!c.line) EXPECT_EQ(line, nullptr);
        else EXPECT_STREQ(line, c.line);
    }
}

}  // namespace
}  // namespace mirabu
