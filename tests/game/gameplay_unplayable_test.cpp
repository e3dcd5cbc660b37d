// A level that breaks the level rule (foreign letters, a NUL, an empty answer, no tiles,
// an answer far too long) gets no board: the screen says it cannot be played, nothing
// on it can be won, helped or paid, and the player goes on to the next level for free.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/gameplay_fixture.h"

namespace mirabu::gameplay_test {
namespace {

// Level 1 of each file is the broken one, level 2 a sound one to go on to.
std::string FileWithFirstLevel(const std::string& record) {
    return R"({"levels": [0, )" + record + R"(, {"ans": "CAB", "avc": "ABCXYZ", "words": ["CA", "B"]}]})";
}

struct Broken {
    const char* what;
    std::string record;
    const char* reason;  // the start of what the panel says is wrong
};

std::vector<Broken> BrokenLevels() {
    return {
        {"foreign letters", R"({"ans": "ÉTÉ", "avc": "ÉTÉXYZAB", "words": ["ÉT", "É"]})", "the answer has U+00C9"},
        {"a NUL", R"({"ans": "CA\u0000T", "avc": "CATXYZ", "words": ["CA", "T"]})", "the answer has U+0000"},
        {"an empty answer", R"({"ans": "", "avc": "CATXYZ", "words": ["CA", "T"]})", "the answer is empty"},
        {"no tiles", R"({"ans": "CAT", "words": ["CA", "T"]})", "there are no tiles"},
        {"a tray without the answer", R"({"ans": "CAT", "avc": "CAXYZ", "words": ["CA", "T"]})",
         "the answer needs 1 'T' but the tiles have 0"},
        {"100,000 letters", R"({"ans": ")" + std::string(100000, 'A') + R"(", "avc": "AAAA", "words": ["A", "A"]})",
         "the answer has 100000 letters"},
        {"100,000 hyphens", R"({"ans": ")" + std::string(100000, '-') + R"(", "avc": "AAAA", "words": ["A", "A"]})",
         "the answer is empty"},
        {"a missing record", "null", "the answer is empty"},
    };
}

TEST(GameplayUnplayable, ABrokenLevelShowsWhyAndCannotBeWonHelpedOrPaid) {
    for (const Broken& level : BrokenLevels()) {
        SCOPED_TRACE(level.what);
        PlayBoard board;
        ASSERT_TRUE(WebLevel::GetSingleton().LoadResourceFromJsonString(FileWithFirstLevel(level.record)));
        int hintsOpened = 0;
        board.links().OpenHintsDialog = [&](int, bool, bool) { ++hintsOpened; };
        const int gold = board.player.gold();
        board.EnterArcade(1);
        GamePlayScene& s = *board.screen;

        EXPECT_TRUE(s.unplayable());
        EXPECT_TRUE(s.answerSlots.empty());
        EXPECT_TRUE(s.characterButtons.empty());
        EXPECT_TRUE(s.unplayablePanel->activeSelf());
        EXPECT_FALSE(s.answerTray->activeSelf());
        const std::string text = s.unplayableText->text()->text();
        EXPECT_EQ(text.rfind("This level cannot be played: ", 0), 0u) << text;
        EXPECT_NE(text.find(level.reason), std::string::npos) << text;
        EXPECT_NE(text.find("No coins are paid for it."), std::string::npos) << text;
        EXPECT_FALSE(s.wordText1->activeSelf());
        EXPECT_FALSE(s.wordText2->activeSelf());
        EXPECT_FALSE(s.misspellingText->activeSelf());
        EXPECT_FALSE(s.wrongMark->activeSelf()) << "no slots are no wrong answer";

        // Nothing wins it or helps on it: typing, the buttons, a granted skip.
        s.EnterCharacter("A");
        s.OnHintButtonPressed();
        s.OnShuffleButtonPressed();
        s.OnClearButtonPressed();
        s.WatchedAdsToSkipResult();
        board.Seconds(40.0f);
        EXPECT_FALSE(s.won);
        EXPECT_FALSE(s.endGameElement->activeSelf());
        EXPECT_EQ(hintsOpened, 0);
        EXPECT_EQ(board.player.gold(), gold);
        EXPECT_EQ(board.player.currentArcadeLevel(), 1);
        EXPECT_TRUE(s.CanExit()) << "the player may leave it";

        // Next level: the arcade level moves on with nothing paid, and the next board plays.
        board.ClearSounds();
        board.Tap(*s.unplayablePanel->find("nextLevelButton"));
        EXPECT_EQ(board.Played("place"), 1);
        EXPECT_EQ(board.player.currentArcadeLevel(), 2);
        EXPECT_EQ(board.player.gold(), gold);
        EXPECT_EQ(s.currentLevel, 2);
        EXPECT_FALSE(s.unplayable());
        EXPECT_FALSE(s.unplayablePanel->activeSelf());
        EXPECT_TRUE(s.answerTray->activeSelf());
        EXPECT_EQ(board.Letters(), "ABCXYZ");
        board.Spell("CAB");
        EXPECT_TRUE(s.won);
        EXPECT_EQ(board.player.gold(), gold + 4);
    }
}

// What is merely unusual is played: the checker warns, the board plays and pays as usual.
TEST(GameplayUnplayable, UnusualLevelsArePlayedAndWon) {
    struct Unusual {
        const char* what;
        std::string record;
        std::string answer;
        std::size_t tiles;
    };
    const Unusual levels[] = {
        {"an apostrophe in a picture word", R"({"ans": "DONT", "avc": "DONTXY", "words": ["DON'T", "T"]})", "DONT", 6},
        {"a third row of tiles", R"({"ans": "CAT", "avc": "CATABCDEFGHIJKLMNOP", "words": ["CA", "T"]})", "CAT", 19},
        {"four full rows", R"({"ans": "CAT", "avc": "CATABCDEFGHIJKLMNOPQRSTUVWXY", "words": ["CA", "T"]})", "CAT", 28},
        {"a long picture word", R"({"ans": "SUNHAT", "avc": "SUNHATXY", "words": ["SUNSHINEYELLOW", "HAT"]})",
         "SUNHAT", 8},
        {"a long written answer", R"({"ans": "SUN          HAT      -     X", "avc": "SUNHATXY", "words": ["SUN", "HAT"]})",
         "SUNHATX", 8},
    };
    for (const Unusual& level : levels) {
        SCOPED_TRACE(level.what);
        PlayBoard board;
        ASSERT_TRUE(WebLevel::GetSingleton().LoadResourceFromJsonString(FileWithFirstLevel(level.record)));
        board.EnterArcade(1);
        GamePlayScene& s = *board.screen;
        ASSERT_FALSE(s.unplayable()) << s.unplayableText->text()->text();
        EXPECT_EQ(s.characterButtons.size(), level.tiles);
        EXPECT_EQ(s.answerSlots.size(), level.answer.size());
        // However many rows, the tray stays under the answer row.
        float buttonsTop = -1e9f;
        for (CharacterButton* b : s.characterButtons)
            buttonsTop = std::max(buttonsTop, b->node().worldPosition().y + 0.5f * b->node().size().y * b->node().worldScale().y);
        const host::Node& slot = s.answerSlots[0]->node();
        EXPECT_LT(buttonsTop, slot.worldPosition().y - 0.5f * slot.size().y * slot.worldScale().y);
        board.Spell(level.answer);
        board.Frames(2);
        EXPECT_TRUE(s.won);
        EXPECT_EQ(board.player.gold(), 804);
    }
}

TEST(GameplayUnplayable, NextLevelInRandomModeDrawsAnotherLevelForFree) {
    PlayBoard board;
    ASSERT_TRUE(WebLevel::GetSingleton().LoadResourceFromJsonString(
        FileWithFirstLevel(R"({"ans": "", "avc": "CATXYZ", "words": ["CA", "T"]})")));
    board.fake().prefs.setInt("currentArcadeLevel", 3);
    board.fake().prefs.setInt("currentRandomLevel", 1);
    board.player.Setup(board.engine().services());
    const int gold = board.player.gold();
    ASSERT_TRUE(board.screen->EnterGame(kRandomMode));
    board.Frames(1);
    ASSERT_TRUE(board.screen->unplayable());
    board.fake().device.randoms = {0.9f};  // draws level 2 of the two reached
    board.Tap(*board.screen->unplayablePanel->find("nextLevelButton"));
    EXPECT_EQ(board.player.currentArcadeLevel(), 3);
    EXPECT_EQ(board.player.gold(), gold);
    EXPECT_EQ(board.screen->currentLevel, board.player.currentRandomLevel());
}

TEST(GameplayUnplayable, NextLevelDoesNothingOnAPlayableBoard) {
    PlayBoard board;
    board.EnterArcade(1);  // CAB
    const int gold = board.player.gold();
    EXPECT_FALSE(board.screen->unplayablePanel->activeSelf());
    board.screen->OnNextLevelButtonPressed();
    EXPECT_EQ(board.player.currentArcadeLevel(), 1);
    EXPECT_EQ(board.player.gold(), gold);
    EXPECT_EQ(board.Letters(), "ABC");
}

}  // namespace
}  // namespace mirabu::gameplay_test
