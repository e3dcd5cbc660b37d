// The boosters dialog on the whole game scene: what it offers in which board state, the
// prices it shows and charges, and the hand-over to the board with its waiting and failure
// states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boosters/booster_catalogue.h"
#include "boosters/boosters_dialog.h"
#include "game/director_fixture.h"

namespace mirabu::director_test {
namespace {

// Read from the dialog's own constant, so the fading checks below follow it if the alpha is
// changed there.
constexpr float kFaded = BoostersDialog::kDisabledAlpha;

// The game on the board of arcade level 1 (COWBOY), with `gold` coins, nothing bought.
struct BoostersBoard {
    // The sub-level is written before SetGold because the player's Setup there loads the record
    // from the prefs. Both values must be in place before the scene is entered, as the board is
    // built from them. The frames before and after let the director start and the scene settle.
    explicit BoostersBoard(int gold = 800, int subLevel = 0) {
        h.Frames(2);
        h.fake.prefs.setInt("currentArcadeSubLevel", subLevel);
        SetGold(gold);
        h.director().GoToGamePlayScene(kArcadeMode);
        h.Frames(2);
    }
    // Writing the pref alone would leave the living player record at its old amount. Running Setup
    // again makes the record load it, so a test can change the coins in the middle of a run. The
    // lambda lets routines that Setup asks for run on the player itself.
    void SetGold(int gold) {
        h.fake.prefs.setInt("gold", gold);
        Player& player = h.player();
        player.Setup(h.engine().services(), [&player](host::Task t) { player.startRoutine(std::move(t)); });
    }
    // Taps the hints button and lets the dialog slide in.
    BoostersDialog& OpenHints() {
        h.Tap(*h.game().hintsButton);
        // Half a second outlasts the slide-in. Until that ends the input gate is closed and a tap
        // on a button would be ignored, as the slide-in test shows.
        h.Seconds(0.5f);
        host::Node* dialog = h.director().CurrentDialogNode();
        EXPECT_NE(dialog, nullptr);
        return *dialog->behaviour<BoostersDialog>();
    }
    // Null when no dialog is open. Comparing the result with a dialog opened earlier shows whether
    // that same one is still there.
    BoostersDialog* Dialog() {
        host::Node* dialog = h.director().CurrentDialogNode();
        return dialog ? dialog->behaviour<BoostersDialog>() : nullptr;
    }
    int Played(const std::string& clip) const {
        // The comparison adds 1 for a match and 0 otherwise. The count runs since the recorder was
        // last cleared, so tests that expect an exact number clear the list just before the tap.
        int n = 0;
        for (auto& [name, weight] : h.fake.audio.played) n += name == "sounds/" + clip;
        return n;
    }
    const fakes::RecordingAnalytics::Event* LastEvent(const std::string& name) const {
        const auto& events = h.fake.analytics.events;
        // Searches from the back, so the newest event of that name wins over earlier ones. The
        // result points into the recorder's own container and is not a copy. Null means that no
        // such event was recorded.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    DirectorHost h;
};

int PriceOf(const std::string& button) {
    // An unknown button gives -1 and not 0. An expected balance computed from it is then one coin
    // too high and the check fails, where 0 would look like a free booster.
    for (const BoosterInfo& info : BoosterCatalogue())
        if (info.button == button) return info.price;
    return -1;
}

// The node must carry a button component, as the pointer is used without a check.
bool Interactable(const host::Node* button) { return button->button()->interactable(); }

// Every text and image under `node`, the node included.
void Graphics(const host::Node& node, std::vector<const host::Text*>& texts, std::vector<const host::Image*>& images) {
    // Appends to the lists without clearing them, parents before their children. Hidden children
    // are collected too, since nothing here looks at the active state. The pointers belong to the
    // nodes and last no longer than they do.
    if (node.text()) texts.push_back(node.text());
    if (node.image()) images.push_back(node.image());
    for (const auto& child : node.children()) Graphics(*child, texts, images);
}

TEST(BoosterCatalogue, KindsButtonsAndPricesInTheDialogsOrder) {
    struct Row {
        BoosterType type;
        int number;
        const char* button;
        int price;
    };
    // The numbers are written out because they leave the program: the useBooster event carries
    // them as its first value. They don't follow the dialog's order, as skip is number 3 yet
    // stands last. Renumbering the enum to match the list would change what analytics receives.
    const Row rows[] = {{kBoosterReveal, 1, "revealButton", 60},
                        {kBoosterRemoveLetters, 2, "bombButton", 80},
                        {kBoosterPicture1Word, 4, "showPicture1Button", 120},
                        {kBoosterPicture2Word, 5, "showPicture2Button", 120},
                        {kBoosterSkip, 3, "skipButton", 200}};
    // Stops the test here on a different size, because the loop below indexes the catalogue by the
    // rows of this table.
    ASSERT_EQ(BoosterCatalogue().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const BoosterInfo& info = BoosterCatalogue()[i];
        EXPECT_EQ(int(info.type), rows[i].number);
        EXPECT_EQ(info.button, rows[i].button);
        EXPECT_EQ(info.price, rows[i].price) << rows[i].button;
        EXPECT_EQ(BoosterPrice(rows[i].number), rows[i].price);
    }
    // These lie just outside the numbers 1 to 5 and below zero. An unknown number gives no entry
    // and a price of 0, without failing.
    for (int notABooster : {0, 6, -1}) {
        EXPECT_EQ(FindBooster(notABooster), nullptr) << notABooster;
        EXPECT_EQ(BoosterPrice(notABooster), 0) << notABooster;
    }
}

TEST(BoosterCatalogue, EachPriceIsExactlyWhatThePlayerRecordAsks) {
    BoostersBoard b;
    for (const BoosterInfo& info : BoosterCatalogue()) {
        // Tries both sides of the limit. For the reveal, 59 coins are refused and 60 are enough,
        // so the player record compares with "at least the price". The catalogue and the player
        // record have to agree, or the dialog would show one price and the board ask another.
        b.SetGold(info.price - 1);
        EXPECT_FALSE(b.h.player().CanUseBooster(info.type)) << info.button;
        b.SetGold(info.price);
        EXPECT_TRUE(b.h.player().CanUseBooster(info.type)) << info.button;
    }
}

TEST(BoosterCatalogue, AFreshPlayerAffordsThirteenReveals) {
    BoostersBoard b;
    Player& player = b.h.player();
    int reveals = 0;
    // The bound of 20 ends the loop even if saving a reveal stopped taking coins.
    while (player.CanUseBooster(kBoosterReveal) && reveals < 20) {
        // The reveal count is a bit mask with one bit for each opened slot. Setting a further bit
        // each time makes it a new reveal, and saving it is what takes the 60 coins.
        player.SaveRevealCount(player.currentArcadeRevealCount() | (1 << reveals), kArcadeMode);
        ++reveals;
    }
    // 800 coins pay for 13 reveals, as 13 times 60 is 780. The 20 left over are less than a
    // fourteenth costs.
    EXPECT_EQ(reveals, 13);
    EXPECT_EQ(player.gold(), 20);
    EXPECT_FALSE(player.CanUseBooster(kBoosterReveal));
}

TEST(BoostersDialog, PriceLabelsShowTheCatalogue) {
    BoostersBoard b;
    BoostersDialog& d = b.OpenHints();
    for (const BoosterInfo& info : BoosterCatalogue()) {
        // The price text is found by path under the button named in the catalogue, so renaming
        // either node in the dialog's template breaks this lookup.
        host::Node* price = d.node().findPath(std::string(info.button) + "/priceText");
        ASSERT_NE(price, nullptr) << info.button;
        EXPECT_EQ(price->text()->text(), std::to_string(info.price)) << info.button;
    }
}

TEST(BoostersDialog, OffersWhatTheBoardAllows) {
    struct Case {
        int bombs;
        bool picture1, picture2;
        bool bombOffered, picture1Offered, picture2Offered;
        const char* bombText;
    };
    // The three flags vary independently. A bomb count of 0 or below greys out the bomb button and
    // leaves its text alone, while a count of 1 has a wording of its own without a number.
    const Case cases[] = {
        {3, true, true, true, true, true, "Remove 3 letters"},
        {2, true, false, true, true, false, "Remove 2 letters"},
        {1, false, true, true, false, true, "Remove a letter"},
        {0, false, false, false, false, false, "Remove letters"},  // the template's wording stays
        {-2, true, true, false, true, true, "Remove letters"},
    };
    BoostersBoard b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bombs);
        // Opens the next dialog while the one from the previous case is still up, so the dialog
        // has to be fetched anew for each case. Button states and wording are already set when
        // this call returns. The waiting text is looked at after one frame.
        b.h.director().OpenHintsDialog(c.bombs, c.picture1, c.picture2);
        BoostersDialog& d = *b.Dialog();
        EXPECT_EQ(d.bombDescription->text()->text(), c.bombText);
        EXPECT_EQ(Interactable(d.bombButton), c.bombOffered);
        EXPECT_EQ(Interactable(d.showPicture1Button), c.picture1Offered);
        EXPECT_EQ(Interactable(d.showPicture2Button), c.picture2Offered);
        // Reveal and skip stay on offer in all the cases, as none of the three arguments concerns
        // them.
        EXPECT_TRUE(Interactable(d.revealButton));
        EXPECT_TRUE(Interactable(d.skipButton));
        b.h.Frames(1);
        EXPECT_FALSE(d.syncText->activeSelf()) << "the waiting text is hidden from the first frame";
        EXPECT_TRUE(d.buttonsLayer->activeSelf());
        EXPECT_TRUE(d.closeButton->activeSelf());
    }
}

TEST(BoostersDialog, GreyedOutButtonFadesEveryTextAndImageAndIgnoresTaps) {
    BoostersBoard b;
    b.h.director().OpenHintsDialog(0, true, true);
    b.h.Seconds(0.5f);
    BoostersDialog& d = *b.Dialog();
    std::vector<const host::Text*> texts;
    std::vector<const host::Image*> images;
    Graphics(*d.bombButton, texts, images);
    // Keeps the loops below from passing on empty lists, for instance if the button's children
    // moved elsewhere.
    ASSERT_GE(texts.size(), 1u);
    ASSERT_GE(images.size(), 2u);
    for (const host::Text* t : texts) EXPECT_FLOAT_EQ(t->color().a, kFaded) << t->text();
    // Fading may change the alpha alone. Comparing the red channel with the template's colour
    // would show a text that was tinted grey instead.
    EXPECT_EQ(d.bombDescription->text()->color().r, host::Color::Rgb(0x3B2E7E).r) << "the colour itself stays";
    for (const host::Image* i : images) {
        const host::Color c = i->color();
        EXPECT_FLOAT_EQ(c.r, 1.0f);
        EXPECT_FLOAT_EQ(c.g, 1.0f);
        EXPECT_FLOAT_EQ(c.b, 1.0f);
        EXPECT_FLOAT_EQ(c.a, kFaded);
    }
    // An offered button keeps its look.
    EXPECT_FLOAT_EQ(d.revealButton->find("nameText")->text()->color().a, 1.0f);

    // Clears what was played while the board and dialog opened, so that any clip found afterwards
    // comes from the tap.
    b.h.fake.audio.played.clear();
    b.h.Tap(*d.bombButton);
    b.h.Frames(2);
    EXPECT_EQ(b.Dialog(), &d) << "still open";
    EXPECT_TRUE(b.h.fake.audio.played.empty());
    EXPECT_EQ(b.h.player().gold(), 800);
}

TEST(BoostersDialog, EachBoosterGoesToTheBoardWhichClosesTheDialog) {
    struct Case {
        const char* button;
        int type;
        int subLevelBefore;
        int goldAfter;
        int subLevel;
        int bombs;
    };
    // The sub-level is a bit mask of the pictures whose word is shown: the first sets 1, the
    // second sets 2. With picture 1 already open, picture 2 gives 1 | 2 = 3. The balances are 800
    // less the price, so 720 after the bomb and 680 after a picture.
    const Case cases[] = {
        {"bombButton", 2, 0, 720, 0, 1},
        {"showPicture1Button", 4, 0, 680, 1, 0},
        {"showPicture2Button", 5, 0, 680, 2, 0},
        {"showPicture2Button", 5, 1, 680, 3, 0},  // the second word costs the full price again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " after sub-level " + std::to_string(c.subLevelBefore));
        // A new board for each row, because a used booster changes the coins and the sub-level
        // that the next row starts from.
        BoostersBoard b(800, c.subLevelBefore);
        BoostersDialog& d = b.OpenHints();
        b.h.fake.audio.played.clear();
        b.h.Tap(*d.node().find(c.button));
        // The tap only hands the request over. The board's routine takes the coins, reports the
        // event and closes the dialog, and it needs this frame to run.
        b.h.Frames(1);
        EXPECT_EQ(b.h.director().CurrentDialogNode(), nullptr);
        EXPECT_EQ(b.Played("place"), 1);
        EXPECT_EQ(b.h.player().gold(), c.goldAfter);
        EXPECT_EQ(b.h.game().currentSubLevel, c.subLevel);
        EXPECT_EQ(b.h.game().currentBombCount, c.bombs);
        const auto* event = b.LastEvent("useBooster");
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->payload.at(0).second, host::AnalyticsValue(c.type));
    }
}

TEST(BoostersDialog, SkipWaitsThenTheBoardSolvesTheLevelWithoutAFailureText) {
    BoostersBoard b;
    BoostersDialog& d = b.OpenHints();
    // Calls the handler directly, without a frame in between, so that the waiting state can be
    // seen before the board's routine ends it.
    d.OnSkipButtonPressed();
    // Until the board's routine runs, the dialog waits with its buttons hidden.
    EXPECT_FALSE(d.buttonsLayer->activeSelf());
    EXPECT_TRUE(d.syncText->activeSelf());
    EXPECT_FALSE(d.closeButton->activeSelf());
    EXPECT_EQ(d.syncText->text()->text(), "Please wait...");
    b.h.Frames(1);
    EXPECT_EQ(b.h.director().CurrentDialogNode(), nullptr);
    EXPECT_TRUE(b.h.game().won);
    // The skip takes 200 and the solved level pays 4, which leaves 604. In the failed-sync test
    // the level is not won and the balance stays at 600.
    EXPECT_EQ(b.h.player().gold(), 800 - 200 + 4);
}

TEST(BoostersDialog, RevealHandsOverToTheSlotPickWithoutSpending) {
    BoostersBoard b;
    BoostersDialog& d = b.OpenHints();
    b.h.Tap(*d.revealButton);
    b.h.Frames(1);
    EXPECT_EQ(b.h.director().CurrentDialogNode(), nullptr);
    EXPECT_TRUE(b.h.game().revealDialog->activeSelf());
    // Choosing reveal costs nothing yet. The coins go when a slot's bit is saved in the reveal
    // count, so leaving the slot pick has to keep the full 800.
    EXPECT_EQ(b.h.player().gold(), 800);
}

TEST(BoostersDialog, TooExpensiveBoostersAreRefusedAndSpendNothing) {
    struct Case {
        int gold;
        const char* button;
        bool refused;
    };
    // The refused rows hold one coin less than the price. The bomb at exactly 80 is the
    // counter-example: it is accepted and leaves 0 coins.
    const Case cases[] = {
        {79, "bombButton", true},  {80, "bombButton", false},  {199, "skipButton", true},
        {119, "showPicture2Button", true}, {59, "revealButton", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.gold));
        BoostersBoard b(c.gold);
        BoostersDialog& d = b.OpenHints();
        b.h.Tap(*d.node().find(c.button));
        b.h.Frames(2);
        EXPECT_EQ(b.h.director().CurrentDialogNode(), nullptr) << "closed either way";
        EXPECT_EQ(b.h.player().gold(), c.refused ? c.gold : c.gold - PriceOf(c.button));
        EXPECT_FALSE(b.h.game().revealDialog->activeSelf());
        EXPECT_FALSE(b.h.game().won);
        // The event is reported for a booster that was really used. A refused request closes the
        // dialog but leaves no trace in analytics.
        EXPECT_EQ(b.LastEvent("useBooster") != nullptr, !c.refused);
    }
}

TEST(BoostersDialog, PressesDuringTheSlideInAreIgnoredSilently) {
    BoostersBoard b;
    b.h.director().OpenHintsDialog(3, true, true);
    BoostersDialog& d = *b.Dialog();
    // Makes sure that the slide-in is still running. With the gate open, the presses below would
    // act and the test would prove nothing about it.
    ASSERT_FALSE(GlobalState::allowUserInput);
    b.h.fake.audio.played.clear();
    for (host::Node* button : {d.revealButton, d.bombButton, d.showPicture1Button, d.showPicture2Button,
                               d.skipButton, d.closeButton})
        button->button()->press();  // directly: the gate is checked, so the handlers must be reached
    // Gives a wrongly accepted request the frame it needs to reach the board. Without it, a
    // missing gate check could go unnoticed in the dialog and coin checks below.
    b.h.Frames(1);
    EXPECT_EQ(b.Dialog(), &d);
    EXPECT_TRUE(d.buttonsLayer->activeSelf());
    EXPECT_TRUE(b.h.fake.audio.played.empty());
    EXPECT_EQ(b.h.player().gold(), 800);

    // The same button works once the slide-in is over, so the presses were dropped for good and
    // did not disable anything.
    b.h.Seconds(0.5f);
    b.h.Tap(*d.closeButton);
    EXPECT_EQ(b.h.director().CurrentDialogNode(), nullptr);
    EXPECT_EQ(b.Played("pull-back"), 1);
}

TEST(BoostersDialog, FailedSyncShowsTheFailureAndKeepsTheCoinsTaken) {
    BoostersBoard b;
    BoostersDialog& d = b.OpenHints();
    // Starts a login request that the fake server leaves unanswered, so a sync is under way when
    // skip is tapped. The id is taken at once, since a later request would replace it as the last
    // one.
    b.h.player().SyncPlayerInfos();
    const auto login = b.h.fake.http.lastId();
    b.h.Tap(*d.skipButton);
    b.h.Seconds(2.5f);
    EXPECT_EQ(b.Dialog(), &d) << "waits as long as the sync runs";
    EXPECT_TRUE(d.syncText->activeSelf());
    EXPECT_FALSE(d.closeButton->activeSelf());
    EXPECT_EQ(d.syncText->text()->text(), "Please wait...");

    b.h.fake.http.fail(login);
    // Leaves time for the failure to pass from the request through the player to the waiting
    // dialog.
    b.h.Seconds(2.0f);
    ASSERT_EQ(b.Dialog(), &d);
    EXPECT_EQ(d.syncText->text()->text(), "Synchronization failed");
    // After a failure closing is the one way on: the close button returns while the booster
    // buttons stay hidden, so no second purchase can start from this dialog.
    EXPECT_TRUE(d.closeButton->activeSelf());
    EXPECT_FALSE(d.buttonsLayer->activeSelf());
    EXPECT_EQ(b.h.player().gold(), 600) << "what was taken stays taken";
    EXPECT_FALSE(b.h.game().won) << "the board is not rebuilt";

    b.h.Tap(*d.closeButton);
    EXPECT_EQ(b.h.director().CurrentDialogNode(), nullptr);
}

}  // namespace
}  // namespace mirabu::director_test
