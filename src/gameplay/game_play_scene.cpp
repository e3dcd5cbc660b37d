// The gameplay screen: its single instance, lifecycle, board set-up and behaviours.
#include "gameplay/game_play_scene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "analytics/events.h"
#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"
#include "daily/daily_model.h"
#include "daily/daily_pool.h"
#include "gameplay/answer_slot.h"
#include "gameplay/board_boosters.h"
#include "gameplay/board_layout.h"
#include "gameplay/board_links.h"
#include "gameplay/board_model.h"
#include "gameplay/character_button.h"
#include "gameplay/share_card.h"
#include "gameplay/tween_clock.h"
#include "host/analytics.h"
#include "host/clipboard.h"
#include "host/device.h"
#include "host/log.h"
#include "host/particles.h"
#include "host/prefs.h"
#include "host/share.h"
#include "host/tweens.h"
#include "levels/level_pictures.h"
#include "levels/level_rule.h"
#include "levels/web_level.h"
#include "player/player.h"

#include "gameplay/game_play_parts.h"

namespace mirabu {

using namespace gameplay_parts;

namespace {

// The run's one gameplay screen, by handle so a stale screen reads as none.
struct GamePlaySceneSlot {
    // Written by onCreate and emptied by onDestroy, but only by the screen it still names.
    host::NodeHandle node;
};

}  // namespace

// Null without a run, before a screen has registered in this run, and once that screen's node is
// gone, so callers have to test the result.
GamePlayScene* GamePlayScene::Instance() {
    if (!GameRun::Exists()) return nullptr;
    auto* slot = GameRun::Current().FindSingle<GamePlaySceneSlot>();
    if (!slot) return nullptr;
    host::Node* n = slot->node.get();
    return n ? n->behaviour<GamePlayScene>() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void GamePlayScene::onCreate() {
    // element() returns references, so these pointers are set for good from here on. Nodes are
    // looked up and checked, template values are noted, and only then is the screen registered: a
    // template that lacks a required part throws before Instance() can return this screen.
    background = &element("background");
    foreground = &element("foreground");
    characterTray = &element("characterTray");
    answerTray = &element("answerTray");
    answerSlotLayer = &element("answerSlotLayer");
    picture1 = &element("picture1");
    picture2 = &element("picture2");
    plusSymbol = &element("plusSymbol");
    pictureLayer = &element("pictureLayer");
    pictureBorder1 = &element("pictureBorder1");
    pictureBorder2 = &element("pictureBorder2");
    wordText1 = &element("wordText1");
    wordText2 = &element("wordText2");
    loadingTexture = &element("loadingTexture");
    pictureStatus1 = &element("pictureStatus1");
    pictureStatus2 = &element("pictureStatus2");
    for (host::Node* status : {pictureStatus1, pictureStatus2})
        if (!status->find("statusText") || !status->find("statusText")->text())
            throw host::TemplateError("GamePlayScene: pictureStatus1 and pictureStatus2 need a statusText text");
    syncText = &element("syncText");
    clearedText = &element("clearedText");
    punText = &element("punText");
    continueButton = &element("continueButton");
    endGameElement = &element("endGameElement");
    retrySyncButton = &element("retrySyncButton");
    clearButton = &element("clearButton");
    shareButton = &element("shareButton");
    askFriendsButton = &element("askFriendsButton");
    shuffleButton = &element("shuffleButton");
    rateButton = &element("rateButton");
    likeButton = &element("likeButton");
    freeCoinsButton = &element("freeCoinsButton");
    hintsButton = &element("hintsButton");
    misspellingText = &element("misspellingText");
    revealDialog = &element("revealDialog");
    wrongMark = &element("wrongMark");
    earnedText = &element("earnedText");
    firstRunHelp = &element("firstRunHelp");
    unplayablePanel = &element("unplayablePanel");
    unplayableText = &element("unplayableText");
    dailyPanel = &element("dailyPanel");
    dailyStreakText = &element("dailyStreakText");
    dailyNextText = &element("dailyNextText");
    dailyWeek = &element("dailyWeek");
    dailyShareButton = &element("dailyShareButton");
    if (!dailyStreakText->text() || !dailyNextText->text())
        throw host::TemplateError("GamePlayScene: dailyStreakText and dailyNextText need a text");
    // The resting places are read now, while the nodes still stand where the template put them.
    continueHome_ = continueButton->localPosition();
    earnedHome_ = earnedText->localPosition();
    clearedHome_ = clearedText->localPosition();
    // UpdateSize moves the picture layer and both frames among their siblings and needs these
    // indexes to put them back, so they must be read before the first layout pass.
    pictureLayerHome_ = pictureLayer->siblingIndex();
    // UpdateSize sets the font from this stored size each time. Multiplying the current size
    // instead would add up: 40 would become 52 in a wide window, then 67.6 on the next pass.
    if (host::Text* t = misspellingText->text()) hintLineFontSize_ = t->fontSize();
    border1Home_ = pictureBorder1->siblingIndex();
    border2Home_ = pictureBorder2->siblingIndex();
    // A daily draws this image with alpha 0, and EnterGame takes the full colour from here when
    // another mode starts.
    if (shareButton->image()) shareColor_ = shareButton->image()->color();
    // GoToLevel and UpdatePictureCards use these images without a null test, so a template without
    // them is refused here.
    if (!picture1->image() || !picture2->image() || !loadingTexture->image() || !foreground->image())
        throw host::TemplateError("GamePlayScene: picture1, picture2, loadingTexture and foreground need an image");
    if (!wordText1->text() || !wordText2->text() || !misspellingText->text() || !syncText->text() ||
        !clearedText->text() || !punText->text() || !unplayableText->text())
        throw host::TemplateError("GamePlayScene: wordText1, wordText2, misspellingText, syncText, clearedText, "
                                  "punText and unplayableText need a text");
    if (!clearedText->findBehaviour<UrlButton>())
        throw host::TemplateError("GamePlayScene: clearedText needs a UrlButton inside it");
    // Kept because the text can be replaced while the screen lives; EnterGame writes it back for
    // each new board.
    syncTextDefault_ = syncText->text()->text();

    // The latest screen created takes the slot over. Without a run it stays unregistered and
    // Instance() gives null.
    if (GameRun::Exists()) GameRun::Current().Single<GamePlaySceneSlot>().node = node().handle();

    endGameElement->setActive(false);
    retrySyncButton->setActive(false);
    revealDialog->setActive(false);
    wrongMark->setActive(false);
    earnedText->setActive(false);
    firstRunHelp->setActive(false);
    unplayablePanel->setActive(false);
    dailyPanel->setActive(false);
    SetInteractable(clearButton, false);
}

void GamePlayScene::onStart() {
    // Shown at first; from then on onUpdate decides each frame by the player's rate mode.
    rateButton->setActive(true);
    likeButton->setActive(false);
}

void GamePlayScene::onDestroy() {
    if (!GameRun::Exists()) return;
    // A newer screen may have registered before this one is destroyed. Comparing handles leaves
    // its entry alone.
    if (auto* slot = GameRun::Current().FindSingle<GamePlaySceneSlot>())
        if (slot->node == node().handle()) slot->node = {};
}

// All four conditions must hold. The dialog is asked about last, after the screen's own flags,
// because Links() throws when there is no run.
bool GamePlayScene::InputOpen() const {
    return GlobalState::allowUserInput && !won && !unplayable_ && !Links().HasStarDialog();
}

// The dialog's visibility is itself the mode, with no second flag to keep in step: hiding
// revealDialog, as InitiateParameters does, ends the selection. Before onCreate the answer is no.
bool GamePlayScene::InHintSelectionMode() const { return revealDialog && revealDialog->activeSelf(); }

// ---------------------------------------------------------------------------------------
// Board set-up

bool GamePlayScene::EnterGame(GameMode gameMode) {
    // Refused before anything is touched, so on false the former board, mode and progress are
    // still in place.
    if (gameMode == kArcadeMode && Links().ReachLastArcadeLevel()) return false;

    currentGameMode = gameMode;
    if (Player* player = Player::Instance()) {
        if (gameMode == kArcadeMode) {
            currentLevel = player->currentArcadeLevel();
            currentSubLevel = player->currentArcadeSubLevel();
            currentBombCount = player->currentArcadeBombCount();
            currentRevealCount = player->currentArcadeRevealCount();
        } else if (gameMode == kRandomMode) {
            currentLevel = player->currentRandomLevel();
            currentSubLevel = player->currentRandomSubLevel();
            currentBombCount = player->currentRandomBombCount();
            currentRevealCount = player->currentRandomRevealCount();
        } else if (gameMode == kDailyMode) {
            // The day is read once and kept. The level, the saved help and the streak sent to
            // analytics all use this value, so a board that is open past midnight still belongs to
            // the day it was started on.
            dailyDay = DailyPool::Today(host().device);
            // Has to come before the three reads of daily progress below, or they would return the
            // help of the earlier day.
            player->StartDailyHelp(dailyDay);  // another day's help is gone
            currentLevel = DailyPool::GetSingleton().ElementOfDay(dailyDay);
            currentSubLevel = player->dailySubLevel();
            currentBombCount = player->dailyRemoveCount();
            currentRevealCount = player->dailyRevealMask();
        }
    }
    // -1 stands for no daily, so the day of an earlier daily does not linger in another mode.
    if (gameMode != kDailyMode) dailyDay = -1;
    dailyWrongAnswers = 0;

    // Needs the mode and the level set above, since the wait before the skip offer is chosen from
    // them.
    InitiateParameters();

    continueButton->setActive(false);
    syncText->text()->crossFadeAlpha(0.0f, 0.0f, true);
    endGameElement->setActive(false);
    clearedText->setActive(false);
    clearedText->text()->crossFadeAlpha(0.0f, 0.0f, true);

    // A new board is never a won one: the screen may have been left from the won panel
    // (top bar back button, or after "Connection Lost"), which skips Continue.
    won = false;
    // CanExit says yes for as long as this flag stands, so it must not carry over to the new
    // board.
    connectionLost_ = false;
    revealPending_ = false;
    retrySyncButton->setActive(false);
    SetText(syncText, syncTextDefault_);
    // Each entry gets a new number, even for the same level again, so whatever noted the old
    // number can tell that its board is gone.
    ++boardGeneration_;
    // Held by handle: letters that are already gone read as null and nothing is destroyed twice.
    if (host::Node* layer = wonLetters_.get()) layer->destroy();

    GoToLevel(currentLevel);

    Links().SetDisplayingLevel(ReportedLevel());
    Links().SetGameMode(currentGameMode);
    Links().GoToGamePlayState();
    // A daily is the player's own: it is not sent to friends. The hints button lives inside
    // the share-page button's node, so only the share part of that node goes.
    const bool daily = currentGameMode == kDailyMode;
    askFriendsButton->setActive(!daily);
    if (host::Node* icon = shareButton->find("icon")) icon->setActive(!daily);
    if (host::Image* look = shareButton->image())
        look->setColor(daily ? host::Color{shareColor_.r, shareColor_.g, shareColor_.b, 0.0f} : shareColor_);
    SetInteractable(shareButton, !daily);
    PlaceDailyPanel(currentGameMode == kDailyMode);
    if (currentGameMode == kDailyMode)
        analytics::SendEvent(host().analytics, analytics::kDailyStarted, [this] {
            const Player* p = Player::Instance();
            return analytics::DailyStartedPayload(dailyDay, p ? daily::ShownStreak(p->dailyRecord(), dailyDay) : 0);
        });

    UpdateBoosterStates();
    UpdateClearButton();
    UpdateMispellingText();
    UpdateFirstRunHelp();
    // Last, because the layout reads firstRunHelpWanted_ and zoomMode. InitiateParameters has set
    // the zoom to 0, so a new board begins with both pictures at their normal size.
    UpdateSize();
    return true;
}

void GamePlayScene::InitiateParameters() {
    // Slides are ended before the slots and buttons are destroyed below, so none is left running
    // on a node that is about to go.
    motion_.FinishAll();
    wrongShown_ = false;
    wrongMark->setActive(false);
    earnedText->setActive(false);
    revealDialog->setActive(false);
    // A plain pointer into the slots destroyed just below, so it must not outlive them.
    selectedAnswerSlot = nullptr;
    savedAnswerStringForHint.clear();
    while (!answerSlots.empty()) {
        // The list holds plain pointers to behaviours that live on the nodes. Destroying the node
        // takes the slot off the screen, and its entry is dropped at once so the list never keeps
        // a dead pointer.
        answerSlots.front()->node().destroy();
        answerSlots.erase(answerSlots.begin());
    }
    while (!characterButtons.empty()) {
        characterButtons.front()->node().destroy();
        characterButtons.erase(characterButtons.begin());
    }
    // The model is emptied together with the nodes, as the two are matched by index. An unplayable
    // level never starts it again, so there it stays empty.
    board_.Start("", "");
    zoomMode = 0;
    shownSkipWatchAdsDialogDialog = false;
    lastInputCounter = 2.0f;
    // onUpdate runs this down only on levels 5 and 8 outside the daily, so the 100 is merely a
    // value for boards without an offer.
    watchAdsDialogCounter = currentGameMode == kDailyMode ? 100.0f
                            : currentLevel == 5       ? 30.0f
                            : currentLevel == 8       ? 45.0f
                                                      : 100.0f;
}

void GamePlayScene::GoToLevel(int inlevel) {
    // Fades the veil away over half a second to uncover the new board.
    foreground->image()->crossFadeAlpha(0.0f, 0.5f, true);
    currentLevel = inlevel;

    if (currentGameMode == kDailyMode)
        ShowLevelPictures(scene().resources(), *picture1->image(), *picture2->image(), *loadingTexture->image(),
                          currentLevel, &DailyPictureName);
    else
        ShowLevelPictures(scene().resources(), *picture1->image(), *picture2->image(), *loadingTexture->image(),
                          currentLevel);
    // A picture that could not be had before is asked for again now that its level shows.
    RetryPicture(scene().resources(), *picture1->image());
    RetryPicture(scene().resources(), *picture2->image());
    // Done at once, so the status cards match the new level without waiting for the next frame.
    UpdatePictureCards();

    const WebLevel& levels = Levels();
    SetText(wordText1, levels.getWordOfLevelAtIndex(currentLevel, 0));
    SetText(wordText2, levels.getWordOfLevelAtIndex(currentLevel, 1));
    // A word longer than the label's one line is drawn smaller, so it stays on one line
    // (or two) under its picture instead of running over the picture and the help.
    if (wordFontSize_ <= 0.0f) wordFontSize_ = wordText1->text()->fontSize();
    // The base size was taken once, before any shrinking, and each label is sized from it. A short
    // word after a long one therefore gets its full size back.
    for (host::Node* label : {wordText1, wordText2}) {
        std::size_t length = 0;
        // Counts characters, not bytes: in UTF-8 a byte of the form 10xxxxxx continues the
        // character before it. An é is the bytes C3 A9, of which only C3 is counted.
        for (char c : TextOf(label)) length += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
        // A word twice the usual length is drawn at half size. An empty word keeps 1, so there is
        // no division by zero.
        const float shrink = length > std::size_t(kUsualWordLength) ? float(kUsualWordLength) / float(length) : 1.0f;
        label->text()->setFontSize(wordFontSize_ * shrink);
    }

    answerString = levels.getAnswerOfLevel(currentLevel);
    fullAnswerString = levels.getFullAnswerOfLevel(currentLevel);

    // A level that breaks the rule gets no board at all: slots and buttons built from it
    // would show "?" glyphs, be unwinnable, win on entry or take minutes a frame.
    const std::string tiles = levels.getAvailableCharactersOfLevel(currentLevel);
    const std::vector<std::string> faults =
        LevelRuleFaults({fullAnswerString, tiles, TextOf(wordText1), TextOf(wordText2)});
    unplayable_ = !faults.empty();
    unplayablePanel->setActive(unplayable_);
    answerTray->setActive(!unplayable_);  // an empty strip would look like a row to fill
    if (unplayable_) {
        host().log.line("level " + std::to_string(currentLevel) + " cannot be played: " + faults.front());
        SetText(unplayableText, "This level cannot be played: " + faults.front() +
                                    ".\nGo on to the next one. No coins are paid for it.");
        // InitiateParameters has already removed the slots and buttons; with the answers cleared
        // too, nothing of this level is left to play. The layer is put back to neutral so it does
        // not keep the last answer's scale and offset.
        answerString.clear();
        fullAnswerString.clear();
        totalAnswerSlotWidth = 0.0f;
        answerSlotLayer->setLocalScale(Uniform(1.0f));
        answerSlotLayer->setLocalPosition({0.0f, 0.0f, 0.0f});
        UpdateSubLevelState();
        UpdateMispellingText();
        return;
    }

    // The model gets the same strings, in the same order, that the loops below build nodes from.
    // Slot i and tile i of the model therefore belong to answerSlots[i] and characterButtons[i],
    // and UpdateBoosterStates relies on that.
    board_.Start(answerString, tiles);
    totalAnswerSlotWidth = 0.0f;
    // One slot per byte, as one button per byte of the tiles below, so the letters here have to be
    // single-byte characters.
    const std::size_t n = answerString.size();
    for (std::size_t i = 0; i < n; ++i) {
        host::Node& slotNode = scene().instantiate("AnswerSlot", *answerSlotLayer);
        auto* slot = slotNode.behaviour<AnswerSlot>();
        if (!slot) throw host::TemplateError("AnswerSlot: the root lacks the AnswerSlot behaviour");
        slot->InitWithAnswerCharacter(std::string(1, answerString[i]));
        // Slots are placed by their centre, with the row's left edge at 0: the first stands at 53,
        // the second at 171.
        slotNode.setLocalPosition({kSlotPitch * float(i) + kSlotWidth / 2.0f, 0.0f, 0.0f});
        answerSlots.push_back(slot);
        // The last slot adds only its own width, with no gap after it. Five letters give 4 * 118 +
        // 106 = 578.
        totalAnswerSlotWidth += i + 1 < n ? kSlotPitch : kSlotWidth;
    }

    // Ten slots are 1168 wide. Eleven to thirteen would be 1286, 1404 and 1522; scaled they come
    // to about 1157, 1193 and 1218, close to the row of ten.
    const float s = n == 11 ? 0.9f : n == 12 ? 0.85f : n == 13 ? 0.8f : 1.0f;
    answerSlotLayer->setLocalScale(Uniform(s));
    // Shifts the row left by half its drawn width, so it is centred: -289 for five slots at full
    // scale.
    answerSlotLayer->setLocalPosition({-0.5f * totalAnswerSlotWidth * s, 0.0f, 0.0f});

    // A letter that occurs twice gets two buttons; they are told apart by index, not by character.
    for (char c : tiles) {
        host::Node& buttonNode = scene().instantiate("CharacterButton", *characterTray);
        auto* button = buttonNode.behaviour<CharacterButton>();
        if (!button) throw host::TemplateError("CharacterButton: the root lacks the CharacterButton behaviour");
        button->InitWithCharacter(std::string(1, c));
        characterButtons.push_back(button);
    }

    UpdateCharacterButtonPositions();
    // Only possible now that all slots and buttons exist, since the saved help is written onto
    // them by index.
    UpdateBoosterStates();
    UpdateSubLevelState();
    UpdateMispellingText();
}

void GamePlayScene::UpdateCharacterButtonPositions() {
    const std::size_t n = characterButtons.size();
    const float k = TrayButtonScale(n);
    // Rows of seven from the bottom up; past two rows, shrunk around the tray's centre.
    const std::size_t rows = (n + kButtonsPerRow - 1) / kButtonsPerRow;
    // Up to two rows stand at -90 and 90, and a single row stays at the lower place. Three rows
    // give a rise of 180, so -180, 0 and 180 before scaling by 348 / 528, about 0.66.
    const float rise = rows <= 2 ? 90.0f : 0.5f * kButtonPitchY * float(rows - 1);
    for (std::size_t i = 0; i < n; ++i) {
        // Seven columns run from -510 to 510. An unfilled row starts at the left and is not
        // centred.
        const float x = kButtonPitchX * float(i % kButtonsPerRow) - 510.0f;
        const float y = kButtonPitchY * float(i / kButtonsPerRow) - rise;
        host::Node& button = characterButtons[i]->node();
        button.setLocalPosition({k * x, k * y, 0.0f});
        // A scale of 1 is not written, which leaves the template's own. A shrunk button cannot
        // carry over to another board, because each board makes new ones.
        if (k != 1.0f) button.setLocalScale({k, k, 1.0f});
    }
}

void GamePlayScene::ShuffleCharactersButton() {
    const int n = int(characterButtons.size());
    host::Device& device = host().device;
    for (int i = 0; i < n; ++i) {
        // Each place draws from itself and the places after it, so a tile already dealt is not
        // moved again. j is used as an index, so the range must leave n out; j equal to i leaves
        // the tile where it is.
        const int j = device.randomRange(i, n);
        std::swap(characterButtons[std::size_t(i)], characterButtons[std::size_t(j)]);
        // The same swap is made in the model. Otherwise its used and removed marks would end up on
        // other buttons.
        board_.SwapTiles(i, j);
    }
    UpdateCharacterButtonPositions();
}

void GamePlayScene::OnShuffleButtonPressed() {
    if (!InputOpen()) return;
    Links().PlaySfx("place", 1.0f);
    // Places are remembered by button and not by index, since the shuffle reorders the list
    // itself.
    std::vector<std::pair<CharacterButton*, host::Vec3>> before;
    for (CharacterButton* b : characterButtons) before.emplace_back(b, b->node().localPosition());
    ShuffleCharactersButton();
    // The tiles glide to their new places.
    for (auto& [b, from] : before)
        motion_.Slide(b->node(), from, b->node().localScale(), BoardMotion::kGlideSeconds, host::Ease::EaseOutQuad);
}

void GamePlayScene::UpdateBoosterStates() {
    // The rebuild resets every slot, so a slot picked for revealing would no longer be
    // the one shown as picked: the pick ends with the board it was made on.
    LeaveHintSelectionMode();
    // Help goes into the model first; then every node is reset and painted again from it. The
    // nodes show the state and do not decide it.
    ApplyHelp(board_, currentRevealCount, currentBombCount);
    for (AnswerSlot* slot : answerSlots) slot->ResetAll();
    for (CharacterButton* button : characterButtons) button->ResetAll();
    for (std::size_t p = 0; p < answerSlots.size(); ++p)
        if (board_.slots()[p].revealed) answerSlots[p]->Reveal();
    for (std::size_t t = 0; t < characterButtons.size(); ++t) {
        const TileState& tile = board_.tiles()[t];
        // A tile that is both used and removed gets both calls, with the removal last.
        if (tile.used) characterButtons[t]->UseCharacter();
        if (tile.removed) characterButtons[t]->Bomb();
    }

    // Revealed letters can fill the last open slot without a tile being pressed, so the answer is
    // checked after each rebuild as well.
    CheckAnswer();
}

void GamePlayScene::UpdateSubLevelState() {
    // currentSubLevel is a pair of bits: 1 shows the first word, 2 the second, 3 both and 0
    // neither. An unplayable level shows none, whatever was bought.
    wordText1->setActive(!unplayable_ && (currentSubLevel & 1) != 0);
    wordText2->setActive(!unplayable_ && (currentSubLevel & 2) != 0);
}

// ---------------------------------------------------------------------------------------

void RegisterGameplayBehaviours(host::BehaviourRegistry& registry) {
    // The quoted names are plain strings that the compiler does not compare with the methods: a
    // renamed method fails to build here, while a mistyped string goes unnoticed.
    registry.add<GamePlayScene>("GamePlayScene")
        .handler("OnShuffleButtonPressed", &GamePlayScene::OnShuffleButtonPressed)
        .handler("OnClearButtonPressed", &GamePlayScene::OnClearButtonPressed)
        .handler("OnContinueButtonPressed", &GamePlayScene::OnContinueButtonPressed)
        .handler("OnRetrySyncButtonPressed", &GamePlayScene::OnRetrySyncButtonPressed)
        .handler("OnPicture1Pressed", &GamePlayScene::OnPicture1Pressed)
        .handler("OnPicture2Pressed", &GamePlayScene::OnPicture2Pressed)
        .handler("OnRateButtonPressed", &GamePlayScene::OnRateButtonPressed)
        .handler("OnShareButtonPressed", &GamePlayScene::OnShareButtonPressed)
        .handler("OnAskFriendsButtonPressed", &GamePlayScene::OnAskFriendsButtonPressed)
        .handler("OnDailyShareButtonPressed", &GamePlayScene::OnDailyShareButtonPressed)
        .handler("OnHintButtonPressed", &GamePlayScene::OnHintButtonPressed)
        .handler("OnConfirmHintButtonPressed", &GamePlayScene::OnConfirmHintButtonPressed)
        .handler("OnCancelHintButtonPressed", &GamePlayScene::OnCancelHintButtonPressed)
        .handler("OnNextLevelButtonPressed", &GamePlayScene::OnNextLevelButtonPressed)
        .handler("OnFreeCoinsButtonPressed", &GamePlayScene::OnFreeCoinsButtonPressed);
    // GoToLevel makes slots and letter buttons from templates and throws a TemplateError when the
    // root does not carry AnswerSlot or CharacterButton.
    registry.add<AnswerSlot>("AnswerSlot")
        .handler("OnEmptyPressed", &AnswerSlot::OnEmptyPressed)
        .handler("OnButtonPressed", &AnswerSlot::OnButtonPressed);
    registry.add<CharacterButton>("CharacterButton").handler("OnButtonPressed", &CharacterButton::OnButtonPressed);
}

}  // namespace mirabu
