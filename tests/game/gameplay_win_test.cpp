// The win sequence: its timings on the virtual clock, the word link, Continue's rules and
// the way on after a failed sync.
#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "core/game_config.h"
#include "core/widgets.h"
#include "game/gameplay_fixture.h"
#include "server/game_server.h"

namespace mirabu::gameplay_test {
namespace {

// Walks one win from the last letter to the open input. Spell solves the level at t = 0, and each
// row of the table is a moment just before or just after a step of the sequence, so a step that
// drifts by more than about 0.05 s fails on one side.
TEST(GameplayWin, SequenceTimingsOnTheVirtualClock) {
    PlayBoard board;
    board.EnterArcade(1);  // CAB
    GamePlayScene& s = *board.screen;
    board.ClearSounds();
    board.Spell("CAB");  // t = 0

    struct Check {
        float at;  // seconds after the win
        bool panel, text, stars, buttonGrowing, inputOpen;
    };
    // Rows must stay in rising order of time, because the loop only ever moves the clock forward
    // by the gap to the row before.
    const Check checks[] = {
        {0.95f, false, false, false, false, false},
        {1.05f, true, false, false, false, false},  // veil done: panel shown, text at scale 0
        {1.95f, true, false, false, false, false},
        {2.05f, true, true, true, false, false},    // the won text grows, stars, "victory"
        {2.15f, true, true, true, false, false},
        {2.25f, true, true, true, true, false},     // Continue grows from 2.2 s
        {2.75f, true, true, true, true, false},
        {2.85f, true, true, true, true, true},      // Continue full size: input opens
    };
    float now = 0.0f;
    for (const Check& c : checks) {
        // Seconds takes a duration, not a point in time: going from the row at 1.05 to the one at
        // 1.95 advances 0.9 s.
        board.Seconds(c.at - now);
        now = c.at;
        SCOPED_TRACE(c.at);
        EXPECT_EQ(s.endGameElement->activeSelf(), c.panel);
        // The text and the button can be active while still at scale 0, which a player cannot see,
        // so both count as shown only once they have begun to grow.
        EXPECT_EQ(s.clearedText->activeSelf() && s.clearedText->localScale().x > 0.0f, c.text);
        // The count must be exactly 1 in the later rows too, so this also catches a sound that is
        // started again in a later frame.
        EXPECT_EQ(board.Played("victory"), c.stars ? 1 : 0);
        EXPECT_EQ(s.continueButton->activeSelf() && s.continueButton->localScale().x > 0.0f, c.buttonGrowing);
        EXPECT_EQ(GlobalState::allowUserInput, c.inputOpen);
    }
    EXPECT_FLOAT_EQ(board.WeightOf("victory"), 0.25f);
    EXPECT_FLOAT_EQ(s.continueButton->localScale().x, 1.0f);
    EXPECT_EQ(s.clearedText->text()->text(), "Cleared!\n\nThe answer was\n\nCAB");
    EXPECT_FALSE(s.CanExit()) << "the back key cannot leave the won screen";
    board.Seconds(4.0f);
    EXPECT_EQ(s.node().find("StarsYellow"), nullptr) << "the burst removes itself once it has died out";
}

// Between the card (1.0 s) and its text (2.0 s) the card is never still and empty: the
// answer's letters rise into it, behind where the text grows, and leave as it grows.
TEST(GameplayWin, TheCardFillsWithTheRisingAnswerUntilItsTextGrows) {
    PlayBoard board;
    board.EnterArcade(7);  // HOUSE
    GamePlayScene& s = *board.screen;
    board.Spell("HOUSE");
    board.Seconds(1.05f);
    host::Node* layer = s.endGameElement->find("wonLetters");
    ASSERT_NE(layer, nullptr);
    EXPECT_LT(layer->siblingIndex(), s.clearedText->siblingIndex()) << "behind the text";
    std::string word;
    for (std::size_t i = 0; i < layer->childCount(); ++i) word += layer->child(i).find("letter")->text()->text();
    EXPECT_EQ(word, "HOUSE");
    // Moving through the whole second: each tenth of it differs from the one before.
    std::vector<host::Vec3> last;
    for (int step = 0; step < 8; ++step) {
        std::vector<host::Vec3> now;
        for (std::size_t i = 0; i < layer->childCount(); ++i) {
            now.push_back(layer->child(i).localPosition());
            now.push_back(layer->child(i).localScale());
        }
        EXPECT_NE(now, last) << "at " << 1.05f + 0.1f * float(step) << " s";
        last = now;
        board.Seconds(0.1f);
    }
    board.Seconds(1.0f);  // 3.0 s: the text has grown, the letters are gone
    EXPECT_EQ(s.endGameElement->find("wonLetters"), nullptr);
    EXPECT_TRUE(GlobalState::allowUserInput);
}

// The risen letters are gone by the time the text grows over where they stood: the two
// never lie over each other.
TEST(GameplayWin, TheRisenLettersAreGoneWhenTheTextGrows) {
    PlayBoard board;
    board.EnterArcade(7);  // HOUSE
    GamePlayScene& s = *board.screen;
    board.Spell("HOUSE");
    board.Seconds(1.5f);
    host::Node* layer = s.endGameElement->find("wonLetters");
    ASSERT_NE(layer, nullptr);
    board.Seconds(0.5f);  // 2.0 s: the text starts to grow
    layer = s.endGameElement->find("wonLetters");
    for (std::size_t i = 0; layer && i < layer->childCount(); ++i)
        EXPECT_LT(layer->child(i).localScale().x, 0.05f) << "letter " << i << " still over the text";
}

// At 2.5 s the button is visible and growing but input is still closed until about 2.8 s. Both
// ways to continue, the key and the button, have to be refused in that gap; at 3.0 s the key is
// accepted.
TEST(GameplayWin, ContinueBeforeTheButtonHasGrownDoesNothing) {
    PlayBoard board;
    board.EnterArcade(1);
    board.Spell("CAB");
    board.Seconds(2.5f);
    board.screen->OnSpaceKeyPressed();
    // Pressed directly: the handler's own gate is what is checked, not whether a tap lands.
    board.screen->continueButton->button()->press();
    EXPECT_EQ(board.screen->currentLevel, 1);
    board.Seconds(0.5f);
    board.screen->OnSpaceKeyPressed();  // the space bar continues like the button
    EXPECT_EQ(board.screen->currentLevel, 2);
    EXPECT_FALSE(board.screen->won);
    EXPECT_FALSE(board.screen->endGameElement->activeSelf());
    EXPECT_TRUE(board.screen->CanExit());
}

// Input is open during play, so the open input alone cannot be what lets the space bar continue:
// the level must also be won. The two letters typed before must stay in their slots.
TEST(GameplayWin, SpaceBarDuringPlayDoesNothing) {
    PlayBoard board;
    board.EnterArcade(1);
    board.Spell("CA");
    board.screen->OnSpaceKeyPressed();
    EXPECT_EQ(board.screen->currentLevel, 1);
    EXPECT_EQ(board.Slots(), "CA_");
}

// The letters are typed without the blank or hyphen, since those have no slots to fill, yet the
// link is built from the full answer. "SAND WITCH" thus becomes "sand+witch", not "sandwitch".
TEST(GameplayWin, WordLinkHasTheLowerCasedFullAnswerWithBlanksAsPlus) {
    struct Case {
        int level;
        const char* spell;
        const char* query;
    };
    const Case cases[] = {
        {2, "SANDWITCH", "sand+witch"},  // "SAND WITCH"
        {10, "IceCream", "ice-cream"},   // "Ice-Cream": the hyphen stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayBoard board;
        board.EnterArcade(c.level);
        board.Spell(c.spell);
        // The link is read once the panel is up, just after 1 s, when the won text has been filled
        // in.
        board.Seconds(1.1f);
        auto* link = board.screen->clearedText->findBehaviour<UrlButton>();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->theUrl, GameConfig::WordLookupUrl + "/#q=define+" + c.query);
    }
}

// The shipped base is a bare address: the link is a search for the word's definition, not
// a query whose text starts with "/#q=".
TEST(GameplayWin, ShippedWordLinkIsAWorkingSearch) {
    // The address below is spelt out in full, so the default settings must be in force before the
    // board is built.
    GameConfig::ResetToDefaults();
    PlayBoard board;
    board.EnterArcade(1);
    board.Spell("CAB");
    board.Seconds(1.1f);
    auto* link = board.screen->clearedText->findBehaviour<UrlButton>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->theUrl, "https://search.mirabu.example/#q=define+cab");
    // The link appends "/#q=define+" to this base. A base with its own "?" or "#" would swallow
    // that part into its query or fragment, and a closing slash would double the one appended.
    const std::string& base = GameConfig::WordLookupUrl;
    EXPECT_EQ(base.find_first_of("?#"), std::string::npos) << base;
    EXPECT_NE(base.back(), '/') << base;
}

TEST(GameplayWin, ContinueRulesForTheRatePromptAndTheInterstitial) {
    struct Case {
        const char* what;
        int counter, rateMode, mode, enteredLevel;
        bool adReady;
        bool rate, ad;
        int counterAfter;
    };
    const Case cases[] = {
        {"first Continue of a run only counts", 8, 0, 1, 11, true, false, false, 9},
        {"second Continue shows a ready ad", 9, 0, 1, 11, true, false, true, 0},
        {"no ad before level 10", 9, 0, 1, 9, true, false, false, 9},
        {"level 10 may show one", 9, 0, 1, 10, true, false, true, 0},
        {"no ad ready: try again next time", 9, 0, 1, 11, false, false, false, 9},
        {"after an ad the counter climbs", 0, 0, 1, 30, true, false, false, 1},
        {"arcade 12 to 13 asks for a rating instead", 9, 1, 1, 13, true, true, false, 9},
        {"arcade 11 to 12 does not ask", 9, 1, 1, 12, true, false, true, 0},
        {"random mode asks on any level", 5, 1, 2, 3, true, true, false, 6},
        {"rated players are never asked", 9, 2, 2, 30, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        const auto out = GamePlayScene::ContinueRules(c.counter, c.rateMode, GameMode(c.mode), c.enteredLevel, [&] {
            asked = true;
            return c.adReady;
        });
        EXPECT_EQ(out.openRateDialog, c.rate);
        EXPECT_EQ(out.showAd, c.ad);
        EXPECT_EQ(out.counterForAds, c.counterAfter);
        if (c.counter < 9 || c.rate) {
            EXPECT_FALSE(asked) << "the ad broker is asked only when an ad may come";
        }
    }
}

TEST(GameplayWin, ConnectionLostOffersARetryThatGoesOnWithThePanel) {
    PlayBoard board;
    board.EnterArcade(1);
    GamePlayScene& s = *board.screen;
    board.player.SyncPlayerInfos();  // still in flight when the level is solved
    board.Spell("CAB");
    board.Seconds(1.5f);
    EXPECT_FALSE(s.clearedText->activeSelf()) << "the panel waits for the sync";

    board.fake().http.fail(board.fake().http.lastId());
    board.Seconds(2.5f);
    EXPECT_EQ(s.syncText->text()->text(), "Connection Lost");
    EXPECT_TRUE(s.retrySyncButton->activeSelf());
    EXPECT_FALSE(s.continueButton->activeSelf());
    EXPECT_TRUE(s.CanExit()) << "the player is not trapped on the won screen";
    s.OnSpaceKeyPressed();
    EXPECT_EQ(s.currentLevel, 1);

    // A retry that fails again comes back to the same offer.
    board.Tap(*s.retrySyncButton);
    EXPECT_FALSE(s.retrySyncButton->activeSelf());
    board.fake().http.fail(board.fake().http.lastId());
    board.Seconds(2.5f);
    EXPECT_TRUE(s.retrySyncButton->activeSelf());

    // One that succeeds shows the panel and Continue at once.
    board.Tap(*s.retrySyncButton);
    const std::string reply = std::string(R"({"mt":")") + std::string(server::kLoginSyncReply) +
                              R"(","id":7,"g":804,"cal":2,"casl":0,"cabc":0,"carc":0,"crl":1,"crsl":0,)"
                              R"("crbc":0,"crrc":0,"rm":1,"score":1,"fbUid":"","s":"x"})";
    board.fake().http.complete(board.fake().http.lastId(), reply);
    board.Seconds(2.5f);
    EXPECT_FALSE(s.retrySyncButton->activeSelf());
    EXPECT_TRUE(s.clearedText->activeSelf());
    EXPECT_FLOAT_EQ(s.continueButton->localScale().x, 1.0f);
    EXPECT_TRUE(GlobalState::allowUserInput);
    board.Tap(*s.continueButton);
    EXPECT_EQ(s.currentLevel, 2);
}

TEST(GameplayWin, LeavingTheWonScreenLeavesNoDeadBoard) {
    PlayBoard board;
    board.EnterArcade(1);
    board.Spell("CAB");
    board.Seconds(3.0f);
    // The top bar's back button leaves at any time; entering again builds the next level.
    ASSERT_TRUE(board.screen->EnterGame(kArcadeMode));
    EXPECT_FALSE(board.screen->won);
    EXPECT_EQ(board.screen->currentLevel, 2);
    board.Spell("HA");  // level 2 is SANDWITCH
    EXPECT_EQ(board.Slots().substr(0, 2), "HA");
}

}  // namespace
}  // namespace mirabu::gameplay_test
