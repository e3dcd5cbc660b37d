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

namespace mirabu {

namespace {

// The run's one gameplay screen, by handle so a stale screen reads as none.
struct GamePlaySceneSlot {
    host::NodeHandle node;
};

// Slot geometry of the answer row, in the layer's own units: slots 106 wide, 118 apart.
constexpr float kSlotPitch = 118.0f;
constexpr float kSlotWidth = 106.0f;
constexpr float kSlotHeight = 132.0f;
// A wrong answer's shake swings this share of the row's width to either side.
constexpr float kShakeShare = 0.04f;
// The hint line's font in a wide window, as a share of the template's.
constexpr float kLyingHintLineFontShare = 1.3f;
// Letter tray: rows of seven, 170 apart, rows 180 apart.
constexpr int kButtonsPerRow = 7;
constexpr float kButtonPitchX = 170.0f;
constexpr float kButtonPitchY = 180.0f;
constexpr float kButtonSide = 168.0f;  // a letter button's height

// The scale of the letter buttons for a tray of `n`: 1 up to two rows of seven. More rows
// would climb over the answer row, so the rows then share the height of two.
float TrayButtonScale(std::size_t n) {
    const std::size_t rows = (n + kButtonsPerRow - 1) / kButtonsPerRow;
    if (rows <= 2) return 1.0f;
    const float twoRows = kButtonPitchY + kButtonSide;
    return twoRows / (kButtonPitchY * float(rows - 1) + kButtonSide);
}

std::string TextOf(const host::Node* n) { return n && n->text() ? n->text()->text() : std::string(); }

void SetText(host::Node* n, const std::string& t) {
    if (n && n->text()) n->text()->setText(t);
}

void SetInteractable(host::Node* n, bool on) {
    if (n && n->button()) n->button()->setInteractable(on);
}

host::Vec3 Uniform(float s) { return {s, s, 1.0f}; }

// The screen's links to the director, dialog host, top bar and ad broker, installed in the
// run. A screen always lives in a run; one without is a programming fault.
BoardLinks& Links() {
    if (BoardLinks* links = BoardLinks::Current()) return *links;
    throw std::logic_error("GamePlayScene used without a game run");
}

// The first text element inside a node, depth-first (the node's own text first).
host::Text* FirstText(host::Node& n) {
    if (n.text()) return n.text();
    for (auto& c : n.children())
        if (auto* t = FirstText(*c)) return t;
    return nullptr;
}

}  // namespace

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
    continueHome_ = continueButton->localPosition();
    earnedHome_ = earnedText->localPosition();
    clearedHome_ = clearedText->localPosition();
    pictureLayerHome_ = pictureLayer->siblingIndex();
    if (host::Text* t = misspellingText->text()) hintLineFontSize_ = t->fontSize();
    border1Home_ = pictureBorder1->siblingIndex();
    border2Home_ = pictureBorder2->siblingIndex();
    if (shareButton->image()) shareColor_ = shareButton->image()->color();
    if (!picture1->image() || !picture2->image() || !loadingTexture->image() || !foreground->image())
        throw host::TemplateError("GamePlayScene: picture1, picture2, loadingTexture and foreground need an image");
    if (!wordText1->text() || !wordText2->text() || !misspellingText->text() || !syncText->text() ||
        !clearedText->text() || !punText->text() || !unplayableText->text())
        throw host::TemplateError("GamePlayScene: wordText1, wordText2, misspellingText, syncText, clearedText, "
                                  "punText and unplayableText need a text");
    if (!clearedText->findBehaviour<UrlButton>())
        throw host::TemplateError("GamePlayScene: clearedText needs a UrlButton inside it");
    syncTextDefault_ = syncText->text()->text();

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
    rateButton->setActive(true);
    likeButton->setActive(false);
}

void GamePlayScene::onDestroy() {
    if (!GameRun::Exists()) return;
    if (auto* slot = GameRun::Current().FindSingle<GamePlaySceneSlot>())
        if (slot->node == node().handle()) slot->node = {};
}

bool GamePlayScene::InputOpen() const {
    return GlobalState::allowUserInput && !won && !unplayable_ && !Links().HasStarDialog();
}

bool GamePlayScene::InHintSelectionMode() const { return revealDialog && revealDialog->activeSelf(); }

// ---------------------------------------------------------------------------------------
// Board set-up

bool GamePlayScene::EnterGame(GameMode gameMode) {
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
            dailyDay = DailyPool::Today(host().device);
            player->StartDailyHelp(dailyDay);  // another day's help is gone
            currentLevel = DailyPool::GetSingleton().ElementOfDay(dailyDay);
            currentSubLevel = player->dailySubLevel();
            currentBombCount = player->dailyRemoveCount();
            currentRevealCount = player->dailyRevealMask();
        }
    }
    if (gameMode != kDailyMode) dailyDay = -1;
    dailyWrongAnswers = 0;

    InitiateParameters();

    continueButton->setActive(false);
    syncText->text()->crossFadeAlpha(0.0f, 0.0f, true);
    endGameElement->setActive(false);
    clearedText->setActive(false);
    clearedText->text()->crossFadeAlpha(0.0f, 0.0f, true);

    // A new board is never a won one: the screen may have been left from the won panel
    // (top bar back button, or after "Connection Lost"), which skips Continue.
    won = false;
    connectionLost_ = false;
    revealPending_ = false;
    retrySyncButton->setActive(false);
    SetText(syncText, syncTextDefault_);
    ++boardGeneration_;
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
    UpdateSize();
    return true;
}

void GamePlayScene::InitiateParameters() {
    motion_.FinishAll();
    wrongShown_ = false;
    wrongMark->setActive(false);
    earnedText->setActive(false);
    revealDialog->setActive(false);
    selectedAnswerSlot = nullptr;
    savedAnswerStringForHint.clear();
    while (!answerSlots.empty()) {
        answerSlots.front()->node().destroy();
        answerSlots.erase(answerSlots.begin());
    }
    while (!characterButtons.empty()) {
        characterButtons.front()->node().destroy();
        characterButtons.erase(characterButtons.begin());
    }
    board_.Start("", "");
    zoomMode = 0;
    shownSkipWatchAdsDialogDialog = false;
    lastInputCounter = 2.0f;
    watchAdsDialogCounter = currentGameMode == kDailyMode ? 100.0f
                            : currentLevel == 5       ? 30.0f
                            : currentLevel == 8       ? 45.0f
                                                      : 100.0f;
}

void GamePlayScene::GoToLevel(int inlevel) {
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
    UpdatePictureCards();

    const WebLevel& levels = Levels();
    SetText(wordText1, levels.getWordOfLevelAtIndex(currentLevel, 0));
    SetText(wordText2, levels.getWordOfLevelAtIndex(currentLevel, 1));
    // A word longer than the label's one line is drawn smaller, so it stays on one line
    // (or two) under its picture instead of running over the picture and the help.
    if (wordFontSize_ <= 0.0f) wordFontSize_ = wordText1->text()->fontSize();
    for (host::Node* label : {wordText1, wordText2}) {
        std::size_t length = 0;
        for (char c : TextOf(label)) length += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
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
        answerString.clear();
        fullAnswerString.clear();
        totalAnswerSlotWidth = 0.0f;
        answerSlotLayer->setLocalScale(Uniform(1.0f));
        answerSlotLayer->setLocalPosition({0.0f, 0.0f, 0.0f});
        UpdateSubLevelState();
        UpdateMispellingText();
        return;
    }

    board_.Start(answerString, tiles);
    totalAnswerSlotWidth = 0.0f;
    const std::size_t n = answerString.size();
    for (std::size_t i = 0; i < n; ++i) {
        host::Node& slotNode = scene().instantiate("AnswerSlot", *answerSlotLayer);
        auto* slot = slotNode.behaviour<AnswerSlot>();
        if (!slot) throw host::TemplateError("AnswerSlot: the root lacks the AnswerSlot behaviour");
        slot->InitWithAnswerCharacter(std::string(1, answerString[i]));
        slotNode.setLocalPosition({kSlotPitch * float(i) + kSlotWidth / 2.0f, 0.0f, 0.0f});
        answerSlots.push_back(slot);
        totalAnswerSlotWidth += i + 1 < n ? kSlotPitch : kSlotWidth;
    }

    const float s = n == 11 ? 0.9f : n == 12 ? 0.85f : n == 13 ? 0.8f : 1.0f;
    answerSlotLayer->setLocalScale(Uniform(s));
    answerSlotLayer->setLocalPosition({-0.5f * totalAnswerSlotWidth * s, 0.0f, 0.0f});

    for (char c : tiles) {
        host::Node& buttonNode = scene().instantiate("CharacterButton", *characterTray);
        auto* button = buttonNode.behaviour<CharacterButton>();
        if (!button) throw host::TemplateError("CharacterButton: the root lacks the CharacterButton behaviour");
        button->InitWithCharacter(std::string(1, c));
        characterButtons.push_back(button);
    }

    UpdateCharacterButtonPositions();
    UpdateBoosterStates();
    UpdateSubLevelState();
    UpdateMispellingText();
}

void GamePlayScene::UpdateCharacterButtonPositions() {
    const std::size_t n = characterButtons.size();
    const float k = TrayButtonScale(n);
    // Rows of seven from the bottom up; past two rows, shrunk around the tray's centre.
    const std::size_t rows = (n + kButtonsPerRow - 1) / kButtonsPerRow;
    const float rise = rows <= 2 ? 90.0f : 0.5f * kButtonPitchY * float(rows - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const float x = kButtonPitchX * float(i % kButtonsPerRow) - 510.0f;
        const float y = kButtonPitchY * float(i / kButtonsPerRow) - rise;
        host::Node& button = characterButtons[i]->node();
        button.setLocalPosition({k * x, k * y, 0.0f});
        if (k != 1.0f) button.setLocalScale({k, k, 1.0f});
    }
}

void GamePlayScene::ShuffleCharactersButton() {
    const int n = int(characterButtons.size());
    host::Device& device = host().device;
    for (int i = 0; i < n; ++i) {
        const int j = device.randomRange(i, n);
        std::swap(characterButtons[std::size_t(i)], characterButtons[std::size_t(j)]);
        board_.SwapTiles(i, j);
    }
    UpdateCharacterButtonPositions();
}

void GamePlayScene::OnShuffleButtonPressed() {
    if (!InputOpen()) return;
    Links().PlaySfx("place", 1.0f);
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
    ApplyHelp(board_, currentRevealCount, currentBombCount);
    for (AnswerSlot* slot : answerSlots) slot->ResetAll();
    for (CharacterButton* button : characterButtons) button->ResetAll();
    for (std::size_t p = 0; p < answerSlots.size(); ++p)
        if (board_.slots()[p].revealed) answerSlots[p]->Reveal();
    for (std::size_t t = 0; t < characterButtons.size(); ++t) {
        const TileState& tile = board_.tiles()[t];
        if (tile.used) characterButtons[t]->UseCharacter();
        if (tile.removed) characterButtons[t]->Bomb();
    }

    CheckAnswer();
}

void GamePlayScene::UpdateSubLevelState() {
    wordText1->setActive(!unplayable_ && (currentSubLevel & 1) != 0);
    wordText2->setActive(!unplayable_ && (currentSubLevel & 2) != 0);
}

// ---------------------------------------------------------------------------------------
// Letter entry and checking

std::string GamePlayScene::TypedText() const { return board_.Typed(); }

int GamePlayScene::IndexOf(const AnswerSlot& slot) const {
    const auto it = std::find(answerSlots.begin(), answerSlots.end(), &slot);
    return it == answerSlots.end() ? BoardModel::kNone : int(it - answerSlots.begin());
}

int GamePlayScene::IndexOf(const CharacterButton& button) const {
    const auto it = std::find(characterButtons.begin(), characterButtons.end(), &button);
    return it == characterButtons.end() ? BoardModel::kNone : int(it - characterButtons.begin());
}

void GamePlayScene::PlaceLetter(int slot, int tile, char letter) {
    board_.Place(slot, tile, letter);
    answerSlots[std::size_t(slot)]->EnterCharacter(std::string(1, letter));
    characterButtons[std::size_t(tile)]->UseCharacter();
}

void GamePlayScene::TakeBackLetter(int slot, int tile) {
    board_.TakeBack(slot, tile);
    answerSlots[std::size_t(slot)]->RemoveCharacter();
    characterButtons[std::size_t(tile)]->ReleaseCharacter();
}

void GamePlayScene::PressCharacterButton(CharacterButton& characterButton) {
    const int tile = IndexOf(characterButton);
    const int slot = board_.FirstOpenSlot();
    if (tile == BoardModel::kNone || slot == BoardModel::kNone) return;
    AnswerSlot* target = answerSlots[std::size_t(slot)];
    DismissFirstRunHelp();
    PlaceLetter(slot, tile, board_.tiles()[std::size_t(tile)].letter);
    motion_.FlyLetter(node(), *characterButton.background, *target->filledSlot, characterButton.characterString(),
                      *characterButton.characterText->text(), target->characterText, &target->node());
    const float rest = TrayButtonScale(characterButtons.size());
    motion_.Squash(characterButton.node(), {rest, rest, 1});
    UpdateClearButton();
    CheckAnswer();
    if (!won) Links().PlaySfx("place", 1.0f);
}

void GamePlayScene::PressAnswerSlot(AnswerSlot& answerSlot, bool needSfx) {
    if (!InputOpen()) return;

    const int slot = IndexOf(answerSlot);
    if (slot == BoardModel::kNone) return;
    const SlotState& state = board_.slots()[std::size_t(slot)];
    const int tile = state.filled() ? board_.UsedTileFor(state.letter) : BoardModel::kNone;

    if (InHintSelectionMode()) {
        if (selectedAnswerSlot) selectedAnswerSlot->DeselectedForHint();
        if (tile != BoardModel::kNone) {
            TakeBackLetter(slot, tile);
            UpdateClearButton();
        }
        answerSlot.SelectedForHint();
        selectedAnswerSlot = &answerSlot;
        if (needSfx) Links().PlaySfx("place", 1.0f);
        return;
    }

    if (tile == BoardModel::kNone) return;
    CharacterButton* b = characterButtons[std::size_t(tile)];
    const std::string letter = answerSlot.characterString();
    TakeBackLetter(slot, tile);
    motion_.FlyLetter(node(), *answerSlot.filledSlot, *b->background, letter, *answerSlot.characterText->text(),
                      b->characterText);
    UpdateClearButton();
    if (needSfx) Links().PlaySfx("pull-back", 1.0f);
    CheckAnswer();
}

void GamePlayScene::EnterCharacter(const std::string& incharacter) {
    if (!InputOpen() || InHintSelectionMode() || incharacter.size() != 1) return;
    const int tile = board_.FreeTileFor(incharacter[0]);
    if (tile != BoardModel::kNone) PressCharacterButton(*characterButtons[std::size_t(tile)]);
}

void GamePlayScene::OnDeleteKeyPressed() {
    if (!GlobalState::allowUserInput || won || InHintSelectionMode()) return;
    const int slot = board_.LastTakeableSlot();
    if (slot != BoardModel::kNone) PressAnswerSlot(*answerSlots[std::size_t(slot)], true);
}

void GamePlayScene::OnClearButtonPressed() {
    if (!InputOpen()) return;
    Links().PlaySfx("pull-back", 1.0f);
    for (std::size_t k = answerSlots.size(); k-- > 0;)
        if (board_.slots()[k].takeable()) PressAnswerSlot(*answerSlots[k], false);
}

void GamePlayScene::ResetLastInputCounter() { lastInputCounter = 5.0f; }

void GamePlayScene::UpdateClearButton() {
    SetInteractable(clearButton, board_.TakeableCount() > 0);
    lastInputCounter = 2.0f;
}

void GamePlayScene::CheckAnswer() {
    const AnswerCheck check = board_.Check();
    // Once won, a later check of the same board (a rebuild, restored letters) must not pay
    // the win again.
    if (!won && !unplayable_ && check == AnswerCheck::kRight) {
        won = true;
        if (Player* player = Player::Instance()) {
            if (currentGameMode == kRandomMode) player->startRandomLevel();
            else if (currentGameMode == kArcadeMode) player->wonArcade();
            else if (currentGameMode == kDailyMode) {
                const daily::WinOutcome outcome = player->wonDaily(dailyDay);
                dailyRewardShown_ = outcome.counted ? outcome.reward : 0;
                dailyStreakShown_ = daily::ShownStreak(player->dailyRecord(), dailyDay);
                const bool hints = currentRevealCount != 0 || currentBombCount != 0 || currentSubLevel != 0;
                analytics::SendEvent(host().analytics, analytics::kDailyWon, [&] {
                    return analytics::DailyWonPayload(dailyDay, dailyWrongAnswers, hints, outcome.after.streak);
                });
            }
        }
        Links().PlaySfx("correct", 1.0f);
        GlobalState::allowUserInput = false;
        LeaveHintSelectionMode();  // a won board has nothing left to reveal
        PlayWonAnimation();
    }
    const bool wrong = !won && !unplayable_ && check != AnswerCheck::kIncomplete;
    if (wrong && !wrongShown_) ++dailyWrongAnswers;  // once per full wrong answer
    for (AnswerSlot* slot : answerSlots) {
        if (slot->revealed()) continue;
        if (won) slot->EnterCorrectState();
        else if (wrong) slot->EnterWrongState();
        else slot->EnterNormalState();
    }
    ShowWrongAnswer(wrong);
    UpdateMispellingText();
}

void GamePlayScene::UpdateFirstRunHelp() {
    // A new player's first board says how it works, until the first letter goes in.
    const bool show = currentGameMode == kArcadeMode && currentLevel == 1 && host().prefs.getInt(kFirstRunHelpKey) != 1 &&
                      TypedText().empty();
    firstRunHelpWanted_ = show;
    firstRunHelp->setActive(show && zoomMode == 0);
    if (!show) return;
    const bool keyboard = !host().device.touchScreen();
    SetText(firstRunHelp->find("helpText"), keyboard ? "Tap the letters, or type them, to spell\nthe word the two pictures make"
                                                    : "Tap the letters to spell\nthe word the two pictures make");
    for (host::Node* n : {firstRunHelp, firstRunHelp->find("icon"), firstRunHelp->find("helpText")}) {
        if (!n) continue;
        if (n->image()) {
            n->image()->setFadeAlpha(0.0f);
            n->image()->crossFadeAlpha(1.0f, 0.4f, false);
        }
        if (n->text()) {
            n->text()->setFadeAlpha(0.0f);
            n->text()->crossFadeAlpha(1.0f, 0.4f, false);
        }
    }
}

void GamePlayScene::DismissFirstRunHelp() {
    if (!firstRunHelpWanted_) return;
    firstRunHelpWanted_ = false;
    firstRunHelp->setActive(false);
    host().prefs.setInt(kFirstRunHelpKey, 1);
    host().prefs.flush();
}

void GamePlayScene::ShowWrongAnswer(bool wrong) {
    // Colour alone does not tell everyone: a mark comes beside the row, and the row
    // shakes once when the answer turns wrong.
    wrongMark->setActive(wrong);
    if (!wrong) {
        wrongShown_ = false;
        return;
    }
    const float s = answerSlotLayer->localScale().x;
    const float rowHalf = 0.5f * totalAnswerSlotWidth * s;
    const float markHalf = 0.5f * wrongMark->size().x;
    // Beside the row's right end, or over its corner when the row fills the tray.
    const float x = std::min(rowHalf + 24.0f + markHalf, 0.5f * answerTray->size().x - markHalf - 8.0f);
    const bool beside = x - markHalf >= rowHalf;
    wrongMark->setLocalPosition({x, beside ? 0.0f : 0.5f * kSlotHeight * s, 0});
    if (wrongShown_) return;
    wrongShown_ = true;
    motion_.Shake(*answerSlotLayer, kShakeShare * totalAnswerSlotWidth * s);
    motion_.Pop(*wrongMark, {1, 1, 1});
    Links().PlaySfx("wrong", 1.0f);  // the sound goes with the shake
}

std::string GamePlayScene::SortedString(const std::string& str) {
    std::string sorted = str;
    std::sort(sorted.begin(), sorted.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    return sorted;
}

void GamePlayScene::UpdateMispellingText() {
    // The lines tied to level numbers are the arcade file's own: a daily passes no number.
    const char* line = HintLineFor(board_, {currentGameMode == kDailyMode ? 0 : currentLevel, currentSubLevel,
                                            unplayable_, TextOf(wordText1) + TextOf(wordText2)});
    misspellingText->setActive(line != nullptr);
    if (line) SetText(misspellingText, line);
}

// ---------------------------------------------------------------------------------------
// Win sequence

void GamePlayScene::PlayWonAnimation() {
    Links().GoToWonState();
    startRoutine(WinSequence());
}

// The whole win, in order: the veil comes down over the board (1 s), the won panel shows,
// then its texts and Continue grow in (WonPanel). Each step waits on a clock that counts as
// the tweens it started do, so every step lands in the frame its tween starts or ends.
host::Task GamePlayScene::WinSequence() {
    TweenClock clock(host().time);
    host::TweenParams veil;
    veil.duration = 1.0f;
    host().tweens.colorTo(*foreground, host::Color{1, 1, 1, 1}, veil, false);
    co_await clock.Ended(0.0f, veil.duration);
    PlayWonAnimationForReal();
    co_await WonPanel(1.0f);
}

void GamePlayScene::PlayWonAnimationForReal() {
    foreground->image()->crossFadeAlpha(1.0f, 0.5f, false);
    endGameElement->setActive(true);
    RiseWonLetters();

    std::string query;
    for (char c : fullAnswerString)
        query += c == ' ' ? '+' : char(std::tolower(static_cast<unsigned char>(c)));
    if (auto* link = clearedText->findBehaviour<UrlButton>())
        link->theUrl = GameConfig::WordLookupUrl + "/#q=define+" + query;
}

// The won panel's texts and Continue, `delay` seconds after it shows; while the player
// record is still syncing, first the wait for it (WaitForWonArcade).
host::Task GamePlayScene::WonPanel(float delay) {
    Player* player = Player::Instance();
    if (player && player->IsSyncing()) {
        syncText->text()->crossFadeAlpha(1.0f, delay, false);
        co_await WaitForWonArcade(*player);
        co_return;
    }
    TweenClock clock(host().time);
    PlayWonAnimationPart2(delay);
    // The risen letters shrink away just before the text grows, so they never lie under it.
    co_await clock.Started(std::max(0.0f, delay - kWonLettersShrink));
    DropWonLetters();
    co_await clock.Started(delay);  // the won text starts to grow
    PlayStars();
    co_await clock.Ended(delay + 0.2f, 0.6f);  // Continue has grown
    DoneContinueButtonTween();
}

void GamePlayScene::PlayWonAnimationPart2(float delay) {
    clearedText->setActive(true);
    clearedText->setLocalScale({0.0f, 0.0f, 1.0f});
    const std::string full = Levels().getFullAnswerOfLevel(currentLevel);
    if (currentGameMode == kArcadeMode) SetText(clearedText, "Cleared!\n\nThe answer was\n\n" + full);
    else if (currentGameMode == kRandomMode) SetText(clearedText, "The answer was\n\n" + full + "\n\nCleared!");
    else if (currentGameMode == kDailyMode) SetText(clearedText, daily::WonText(dailyDay, full));
    // The pun explained: the words behind the two pictures, grown with the text above.
    // The daily's panel has its streak and week there instead.
    const std::string pun = currentGameMode == kDailyMode
                                ? std::string()
                                : PunString(Levels().getWordOfLevelAtIndex(currentLevel, 0),
                                            Levels().getWordOfLevelAtIndex(currentLevel, 1));
    SetText(punText, pun);
    punText->setActive(!pun.empty());
    if (currentGameMode == kDailyMode) ShowDailyResult(delay);
    clearedText->text()->crossFadeAlpha(1.0f, 0.0f, true);
    ShowEarnedCoins(delay);

    host::TweenParams grow;
    grow.duration = 0.6f;
    grow.delay = delay;
    grow.ease = host::Ease::EaseOutBack;
    host().tweens.scaleTo(*clearedText, {1, 1, 1}, grow);

    continueButton->setActive(true);
    syncText->text()->crossFadeAlpha(0.0f, 0.0f, true);
    continueButton->setLocalScale({0.0f, 0.0f, 1.0f});

    host::TweenParams button;
    button.duration = 0.6f;
    button.delay = delay + 0.2f;
    button.ease = host::Ease::EaseOutBack;
    host().tweens.scaleTo(*continueButton, {1, 1, 1}, button);
}

void GamePlayScene::RiseWonLetters() {
    if (host::Node* old = wonLetters_.get()) old->destroy();
    if (answerSlots.empty()) return;
    host::Node& layer = endGameElement->createChild("wonLetters");
    layer.moveToIndex(clearedText->siblingIndex());  // behind the text
    layer.setLocalPosition({clearedHome_.x, clearedHome_.y, 0});
    wonLetters_ = layer.handle();
    const AnswerSlot& model = *answerSlots.front();
    const host::Vec2 tile = model.node().size();
    const float gap = 0.12f * tile.x;
    const float n = float(answerSlots.size());
    // The row fits the card's text area (900 wide) and never grows past twice a slot.
    const float scale = std::min(2.0f, 880.0f / (n * tile.x + (n - 1) * gap));
    const float step = (tile.x + gap) * scale;
    // Spread over the card's first 0.85 s, so something moves until the text takes over.
    const float stagger = n > 1 ? 0.5f / (n - 1) : 0.0f;
    for (std::size_t i = 0; i < answerSlots.size(); ++i) {
        host::Node& letter = layer.createChild("wonLetter");
        letter.setSize(tile);
        host::Image& look = letter.addImage();
        look.setRaycastTarget(false);
        if (const host::Image* face = model.filledSlot->image()) look.setShape(face->shape());
        host::Node& label = letter.createChild("letter");
        label.setSize(tile);
        host::Text& text = label.addText();
        const host::Text& style = *model.characterText->text();
        text.setText(answerSlots[i]->answerString());
        text.setFontSize(style.fontSize());
        text.setBold(true);
        text.setColor(AnswerSlot::kNormalColor);
        text.setOutline(style.outlineColor(), style.outlineWidth());
        // Each rises from under the card's middle into the row, popping to size.
        const float x = (float(i) - 0.5f * (n - 1)) * step;
        letter.setLocalPosition({x, 0, 0});
        const host::Vec3 target = letter.worldPosition();
        letter.setLocalPosition({x, -260.0f, 0});
        letter.setLocalScale({0, 0, 1});
        host::TweenParams rise;
        rise.duration = 0.35f;
        rise.delay = float(i) * stagger;
        rise.ease = host::Ease::EaseOutBack;
        host().tweens.moveTo(letter, target, rise);
        host().tweens.scaleTo(letter, {scale, scale, 1}, rise);
    }
}

void GamePlayScene::DropWonLetters() {
    host::Node* layer = wonLetters_.get();
    if (!layer) return;
    for (std::size_t i = 0; i < layer->childCount(); ++i) {
        host::TweenParams shrink;
        shrink.duration = kWonLettersShrink;
        shrink.ease = host::Ease::EaseInBack;
        host().tweens.scaleTo(layer->child(i), {0, 0, 1}, shrink);
    }
    host::TweenParams gone;
    gone.duration = kWonLettersShrink + 0.05f;
    gone.onComplete = [handle = layer->handle()] {
        if (host::Node* n = handle.get()) n->destroy();
    };
    host().tweens.scaleTo(*layer, layer->localScale(), gone);
}

void GamePlayScene::ShowEarnedCoins(float delay) {
    // Arcade levels and a day's first daily win pay coins; the panel says how many, by a coin.
    int paid = currentGameMode == kArcadeMode ? Player::kArcadeWinReward : 0;
    if (currentGameMode == kDailyMode && dailyRewardShown_ > 0) paid = dailyRewardShown_;
    earnedText->setActive(paid > 0);
    if (paid <= 0) return;
    if (host::Text* t = FirstText(*earnedText)) t->setText("+" + std::to_string(paid));
    earnedText->setLocalScale({0.0f, 0.0f, 1.0f});
    host::TweenParams grow;
    grow.duration = 0.3f;
    grow.delay = delay + 0.3f;
    grow.ease = host::Ease::EaseOutBack;
    host().tweens.scaleTo(*earnedText, {1, 1, 1}, grow);
}

host::Task GamePlayScene::WaitForWonArcade(Player& player) {
    const int generation = boardGeneration_;
    while (player.IsSyncing()) co_await host::WaitSeconds{1.0f};
    if (generation != boardGeneration_) co_return;  // the player left for another level
    if (player.GotSyncError()) {
        ShowConnectionLost();
        co_return;
    }
    // Back from a retry the gate was open for leaving; close it again until Continue has
    // grown, as on the first pass.
    GlobalState::allowUserInput = false;
    co_await WonPanel(0.0f);
}

void GamePlayScene::ShowConnectionLost() {
    SetText(syncText, "Connection Lost");
    syncText->text()->crossFadeAlpha(1.0f, 0.0f, true);
    retrySyncButton->setActive(true);
    connectionLost_ = true;
    // The panel and Continue are not shown on this path; open the gate so the retry
    // button, the top bar and the back key can act. Every board press still tests `won`.
    GlobalState::allowUserInput = true;
}

void GamePlayScene::OnRetrySyncButtonPressed() {
    if (!connectionLost_ || !GlobalState::allowUserInput) return;
    Player* player = Player::Instance();
    if (!player) return;
    Links().PlaySfx("place", 1.0f);
    connectionLost_ = false;
    revealPending_ = false;
    retrySyncButton->setActive(false);
    SetText(syncText, syncTextDefault_);
    player->SyncPlayerInfos();
    startRoutine(WaitForWonArcade(*player));
}

std::string GamePlayScene::PunString(const std::string& word1, const std::string& word2) {
    if (word1.empty() || word2.empty()) return "";
    return word1 + " + " + word2;
}

void GamePlayScene::PlayStars() {
    // Under the veil's node, which is drawn before the won panel: the stars burst around
    // the panel and never over its texts.
    host::Node& stars = scene().instantiate("StarsYellow", *foreground);
    const host::Vec3 at = clearedText->worldPosition();
    stars.setWorldPosition({at.x, at.y, -3.0f});
    if (host::ParticleEffect* ps = stars.particles()) {
        ps->setStartSize(GlobalState::MinRatio * 1.6f);
        ps->setLooping(false);
    }
    stars.addBehaviour<ParticleSystemAutoDestroy>();
    Links().PlaySfx("victory", 0.25f);
}

void GamePlayScene::DoneContinueButtonTween() { GlobalState::allowUserInput = true; }

void GamePlayScene::OnContinueButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    Links().PlaySfx("place", 1.0f);
    won = false;
    if (currentGameMode == kDailyMode) {
        // A daily ends at the menu: no next level, rate prompt or interstitial.
        endGameElement->setActive(false);
        Links().GoToMainMenuScene(false);
        return;
    }
    if (!EnterGame(currentGameMode)) return;

    if (currentGameMode == kArcadeMode) Links().PlayEarnedCoinAnimation();

    Player* player = Player::Instance();
    const int rateMode = player ? player->rateMode() : 0;
    const ContinueOutcome next = ContinueRules(counterForAds, rateMode, currentGameMode, currentLevel,
                                               [] { return Links().IsThereAnyAdsReady(); });
    counterForAds = next.counterForAds;
    if (next.openRateDialog) Links().OpenRateDialog();
    if (next.showAd) Links().ShowAds();  // one that fails to show changes nothing here
}

GamePlayScene::ContinueOutcome GamePlayScene::ContinueRules(int counterForAds, int rateMode, GameMode gameMode,
                                                            int enteredLevel, const std::function<bool()>& adReady) {
    ContinueOutcome out;
    out.counterForAds = counterForAds;
    out.openRateDialog = rateMode == 1 && (enteredLevel > 12 || gameMode != kArcadeMode);
    if (counterForAds < 9) {
        ++out.counterForAds;
    } else if (!out.openRateDialog && enteredLevel >= 10 && adReady()) {
        out.counterForAds = 0;
        out.showAd = true;
    }
    return out;
}

void GamePlayScene::OnNextLevelButtonPressed() {
    if (!unplayable_ || !GlobalState::allowUserInput || Links().HasStarDialog()) return;
    Links().PlaySfx("place", 1.0f);
    if (Player* player = Player::Instance()) player->PassUnplayableLevel(currentGameMode);
    EnterGame(currentGameMode);
}

void GamePlayScene::OnSpaceKeyPressed() {
    if (GlobalState::allowUserInput && endGameElement->activeSelf() && !connectionLost_) OnContinueButtonPressed();
}

// ---------------------------------------------------------------------------------------
// Modes and the loop

void GamePlayScene::onUpdate() {
    const float dt = host().time.deltaTime();
    motion_.Update(dt);
    Player* player = Player::Instance();

    // 1. Rate button.
    if (player) rateButton->setActive(player->rateMode() != 2);
    likeButton->setActive(false);

    // 2. Hints button pulse.
    timeLeft -= dt;
    if (timeLeft < 0.0f) {
        hintsButton->setLocalScale({1.15f, 1.15f, 1.0f});
        host::TweenParams pulse;
        pulse.duration = 0.6f;
        pulse.ease = host::Ease::EaseOutExpo;
        host().tweens.scaleTo(*hintsButton, {1, 1, 1}, pulse);
        timeLeft = 6.0f;
    }

    if (won && currentGameMode == kDailyMode) UpdateDailyNextText();
    UpdatePictureCards();

    // 3. Skip offer on the two hard early levels.
    if (player && currentGameMode != kDailyMode && player->dbMode() == "mobile" && !won && !unplayable_ && Links().IsThereAnyAdsSupport() &&
        !shownSkipWatchAdsDialogDialog && currentRevealCount == 0 && currentBombCount == 0 &&
        currentSubLevel == 0 && (currentLevel == 5 || currentLevel == 8)) {
        watchAdsDialogCounter -= dt;
        lastInputCounter = std::max(0.0f, lastInputCounter - dt);
        if (SkipOfferDue() && Links().IsThereAnyRewardedAdsReady()) {
            if (Links().OpenSkipWatchAdsDialog()) shownSkipWatchAdsDialogDialog = true;
        }
    }

    // 4. Ad upkeep and the free-coins label.
    if (player && (player->playerId() > 0 || player->dbMode() == "mobile")) {
        Links().LoadRewardedIfNeeded();
        Links().LoadInterstitialIfNeeded();
        UpdateFreeCoinsLabel();
    }

    // 5. A rewarded video of the ad network finished: grant what it was watched for.
    if (Links().TakeCompletedAdmobRewarded()) {
        if (watchingAdType == 2) WatchedAdsToSkipResult();
        else if (watchingAdType == 1) WatchedAdsForFreeCoins();
        watchingAdType = 0;
    }
}

void GamePlayScene::UpdatePictureCards() {
    for (auto [picture, status] : {std::pair{picture1, pictureStatus1}, std::pair{picture2, pictureStatus2}}) {
        const PictureCard card = PictureCardOf(scene().resources(), *picture->image(), *loadingTexture->image());
        status->setActive(card != PictureCard::Shown);
        if (card == PictureCard::Shown) continue;
        SetText(status->find("statusText"), PictureCardText(card));
        // The dots fade back when nothing is coming, so the card does not look busy.
        if (host::Image* dots = status->image()) {
            host::Color c = dots->color();
            c.a = card == PictureCard::Loading ? 1.0f : 0.45f;
            dots->setColor(c);
        }
    }
}

bool GamePlayScene::CanExit() const {
    if (connectionLost_) return true;
    return endGameElement && !endGameElement->activeSelf() && !won;
}

void GamePlayScene::OnPicture1Pressed() {
    if (!GlobalState::allowUserInput || won) return;
    Links().PlaySfx("place", 1.0f);
    lastInputCounter = 2.0f;
    ZoomTo(zoomMode == 0 ? 1 : 0);
}

void GamePlayScene::OnPicture2Pressed() {
    if (!GlobalState::allowUserInput || won) return;
    Links().PlaySfx("place", 1.0f);
    lastInputCounter = 2.0f;
    ZoomTo(zoomMode == 0 ? 2 : 0);
}

void GamePlayScene::ZoomTo(int mode) {
    // The picture grows from its place, or shrinks back to it.
    const host::Vec3 p1 = pictureBorder1->localPosition(), s1 = pictureBorder1->localScale();
    const host::Vec3 p2 = pictureBorder2->localPosition(), s2 = pictureBorder2->localScale();
    zoomMode = mode;
    UpdateSize();
    motion_.Slide(*pictureBorder1, p1, s1, BoardMotion::kGrowSeconds, host::Ease::EaseOutQuad);
    motion_.Slide(*pictureBorder2, p2, s2, BoardMotion::kGrowSeconds, host::Ease::EaseOutQuad);
}

void GamePlayScene::OnRateButtonPressed() {
    if (!GlobalState::allowUserInput || won) return;
    Player* player = Player::Instance();
    const int gold = player ? player->gold() : 0;
    analytics::SendEvent(host().analytics, analytics::kRateButtonPressed, [&] {
        return analytics::GameplayPayloadWithScene(ReportedLevel(), currentRevealCount, currentBombCount, gold,
                                                   analytics::kSceneInGame);
    });
    Links().PlaySfx("place", 1.0f);
    if (player) player->SaveRateMode(2);
    OpenLink(host(), GameConfig::StoreLinkFor(host().device.applicationId()));
}

void GamePlayScene::OnShareButtonPressed() {
    if (!InputOpen() || currentGameMode == kDailyMode) return;
    Player* player = Player::Instance();
    const int gold = player ? player->gold() : 0;
    analytics::SendEvent(host().analytics, analytics::kShareLevelOnFacebook, [&] {
        return analytics::GameplayPayload(ReportedLevel(), currentRevealCount, currentBombCount, gold);
    });
    Links().PlaySfx("place", 1.0f);
    Links().ShareLevel(currentLevel);
}

void GamePlayScene::OnAskFriendsButtonPressed() {
    if (!InputOpen()) return;
    Links().PlaySfx("place", 1.0f);
    std::unique_ptr<host::Node> card = BuildShareCard(scene(), ShareCardOf(*this));
    host::Share& share = host().share;
    const std::vector<std::uint8_t> png = share.renderPng(*card, kShareCardWidth, kShareCardHeight);
    const std::string where = png.empty() ? std::string() : share.handOver(ShareCardFileName(currentLevel), png);
    if (png.empty()) {
        host().log.line("share: the picture of level " + std::to_string(currentLevel) + " could not be made");
        Links().ShowToast("The picture could not be made");
    } else if (where.empty()) {
        host().log.line("share: the picture of level " + std::to_string(currentLevel) + " could not be written");
        Links().ShowToast("The picture could not be saved");
    } else {
        Links().ShowToast("Picture for your friends: " + where);
    }
}

// ---------------------------------------------------------------------------------------
// Boosters on the board

void GamePlayScene::OnHintButtonPressed() {
    if (!InputOpen()) return;
    Links().PlaySfx("place", 1.0f);
    const auto& tiles = board_.tiles();
    const auto bombed = std::count_if(tiles.begin(), tiles.end(), [](const TileState& t) { return t.removed; });
    host().log.trace("answerString.Length: " + std::to_string(answerString.size()));
    host().log.trace("sumOfBombed: " + std::to_string(bombed));
    Links().OpenHintsDialog(RemoveLettersOffer(board_), (currentSubLevel & 1) == 0, (currentSubLevel & 2) == 0);
}

void GamePlayScene::ConfirmUsingBooster(BoosterType confirmedBoosterType) {
    Player* player = Player::Instance();
    // A won board has nothing left to help with: refused like a booster that cannot be
    // afforded, so nothing is charged for it or carried over to the next level.
    if (!player || won || !player->CanUseBooster(confirmedBoosterType)) {
        Links().CloseDialog();
        return;
    }
    switch (confirmedBoosterType) {
        case kBoosterReveal:
            Links().CloseDialog();
            OpenRevealDialog();
            return;
        case kBoosterRemoveLetters: player->UseBooster(kBoosterRemoveLetters, currentGameMode); break;
        case kBoosterSkip:
            if (currentGameMode == kDailyMode) {  // a daily is solved, not skipped
                Links().CloseDialog();
                return;
            }
            player->SkipLevel(currentGameMode, int(answerString.size()));
            break;
        case kBoosterPicture1Word: player->BuySubLevel(currentGameMode, currentSubLevel | 1); break;
        case kBoosterPicture2Word: player->BuySubLevel(currentGameMode, currentSubLevel | 2); break;
        default: return;
    }
    startRoutine(WaitForUseBooster(*player, confirmedBoosterType));
}

host::Task GamePlayScene::WaitForUseBooster(Player& player, BoosterType confirmedBoosterType) {
    const int generation = boardGeneration_;
    while (player.IsSyncing()) co_await host::WaitSeconds{1.0f};
    if (confirmedBoosterType == kBoosterReveal) revealPending_ = false;
    if (player.GotSyncError() || generation != boardGeneration_) {
        host().log.trace("end WaitForUseBooster");
        co_return;
    }
    Links().CloseDialog();
    const bool arcade = currentGameMode == kArcadeMode, random = currentGameMode == kRandomMode;
    switch (confirmedBoosterType) {
        case kBoosterReveal:
            if (arcade) currentRevealCount = player.currentArcadeRevealCount();
            else if (random) currentRevealCount = player.currentRandomRevealCount();
            else if (currentGameMode == kDailyMode) currentRevealCount = player.dailyRevealMask();
            break;
        case kBoosterRemoveLetters:
            if (arcade) currentBombCount = player.currentArcadeBombCount();
            else if (random) currentBombCount = player.currentRandomBombCount();
            else if (currentGameMode == kDailyMode) currentBombCount = player.dailyRemoveCount();
            break;
        case kBoosterSkip:
            if (arcade || random) currentRevealCount = kRevealEverySlot;
            break;
        default:
            if (arcade) currentSubLevel = player.currentArcadeSubLevel();
            else if (random) currentSubLevel = player.currentRandomSubLevel();
            else if (currentGameMode == kDailyMode) currentSubLevel = player.dailySubLevel();
            break;
    }
    analytics::SendEvent(host().analytics, analytics::kUseBooster, [&] {
        return analytics::UseBoosterPayload(confirmedBoosterType, ReportedLevel(), currentRevealCount, currentBombCount,
                                            player.gold());
    });
    lastInputCounter = 2.0f;
    SaveAnswerString();
    std::vector<bool> removedBefore;
    for (CharacterButton* b : characterButtons) removedBefore.push_back(b->bombed());
    UpdateBoosterStates();
    UpdateSubLevelState();
    UpdateMispellingText();
    if (confirmedBoosterType == kBoosterReveal) ManageRevealHint();
    else ReinsertCharacterButtons();
    // The tiles just removed drop into their greyed place and settle, their strike popping
    // on, so the player sees which letters went.
    for (std::size_t t = 0; t < characterButtons.size() && t < removedBefore.size(); ++t) {
        CharacterButton& b = *characterButtons[t];
        if (!b.bombed() || removedBefore[t]) continue;
        const host::Vec3 at = b.node().localPosition(), scale = b.node().localScale();
        const float lift = 0.3f * b.node().size().y * scale.y;
        motion_.Slide(b.node(), {at.x, at.y + lift, at.z}, {scale.x * 1.12f, scale.y * 1.12f, scale.z},
                      BoardMotion::kDropSeconds, host::Ease::EaseOutBounce);
        motion_.Pop(*b.removedMark, b.removedMark->localScale());
    }
    host().log.trace("end WaitForUseBooster");
}

void GamePlayScene::OpenRevealDialog() {
    // Chosen again while picking: the earlier pick gives way, so one slot is selected.
    if (selectedAnswerSlot) selectedAnswerSlot->DeselectedForHint();
    revealDialog->setActive(true);
    selectedAnswerSlot = nullptr;
    for (AnswerSlot* slot : answerSlots) {
        if (slot->revealed()) continue;
        slot->EnterSelectingHintMode();
        if (!selectedAnswerSlot && !slot->filled()) {
            slot->SelectedForHint();
            selectedAnswerSlot = slot;
        }
    }
    if (!selectedAnswerSlot) {
        for (std::size_t p = 0; p < answerSlots.size(); ++p) {
            const SlotState& slot = board_.slots()[p];
            if (slot.revealed) continue;
            const int tile = slot.filled() ? board_.UsedTileFor(slot.letter) : BoardModel::kNone;
            if (tile != BoardModel::kNone) {
                TakeBackLetter(int(p), tile);
                UpdateClearButton();
            }
            answerSlots[p]->SelectedForHint();
            selectedAnswerSlot = answerSlots[p];
            break;
        }
        for (AnswerSlot* slot : answerSlots)
            if (!slot->revealed()) slot->EnterNormalState();
    }
    UpdateMispellingText();
}

void GamePlayScene::OnConfirmHintButtonPressed() {
    // Only the pick of the board on screen counts: the mode ends with a won, skipped or
    // rebuilt board, and a left screen is not the board the player sees.
    if (!InHintSelectionMode() || !selectedAnswerSlot || revealPending_ || won || !node().activeInHierarchy())
        return;
    Player* player = Player::Instance();
    if (!player) return;
    // The balance may have dropped since reveal was chosen (a word bought while picking).
    if (!player->CanUseBooster(kBoosterReveal)) {
        OnCancelHintButtonPressed();
        return;
    }
    SaveAnswerString();
    const int i = IndexOf(*selectedAnswerSlot);
    if (i == BoardModel::kNone) return;
    player->SaveRevealCount(currentRevealCount + (1 << i), currentGameMode);
    revealPending_ = true;
    startRoutine(WaitForUseBooster(*player, kBoosterReveal));
}

void GamePlayScene::OnCancelHintButtonPressed() {
    LeaveHintSelectionMode();
    Links().PlaySfx("pull-back", 1.0f);
}

void GamePlayScene::LeaveHintSelectionMode() {
    if (!InHintSelectionMode() && !selectedAnswerSlot) return;
    revealDialog->setActive(false);
    if (selectedAnswerSlot) {
        selectedAnswerSlot->DeselectedForHint();
        selectedAnswerSlot = nullptr;
    }
    for (AnswerSlot* slot : answerSlots)
        if (!slot->revealed()) slot->LeaveSelectingHintMode();
}

void GamePlayScene::ManageRevealHint() {
    revealDialog->setActive(false);
    selectedAnswerSlot = nullptr;
    ReinsertCharacterButtons();
    if (!won) Links().PlaySfx("place", 1.0f);
}

void GamePlayScene::SaveAnswerString() { savedAnswerStringForHint = board_.SavedLetters(); }

void GamePlayScene::ReinsertCharacterButtons() {
    const std::string saved = savedAnswerStringForHint;
    for (std::size_t i = 0; i < answerSlots.size() && i < saved.size(); ++i) {
        const SlotState& slot = board_.slots()[i];
        if (slot.revealed || saved[i] == '_') continue;
        const int tile = board_.FreeTileFor(saved[i]);
        if (tile == BoardModel::kNone || slot.filled()) continue;
        PlaceLetter(int(i), tile, saved[i]);
        UpdateClearButton();
        CheckAnswer();
    }
    savedAnswerStringForHint.clear();
}

void GamePlayScene::WatchAdsToSkip() {
    Player* player = Player::Instance();
    const int gold = player ? player->gold() : 0;
    analytics::SendEvent(host().analytics, analytics::kWatchAdsToSkipLevel, [&] {
        return analytics::GameplayPayload(ReportedLevel(), currentRevealCount, currentBombCount, gold);
    });
    if (Links().IsThereAnyRewardedAdsReady()) {
        watchingAdType = 2;
        // A video that could not be started (or failed to) would leave the offer accepted
        // and never granted: grant it at once then, as when no video is ready.
        if (Links().ShowRewardedAds([this] { WatchedAdsToSkipResult(); }) == AdStart::kStarted) return;
        watchingAdType = 0;
    }
    WatchedAdsToSkipResult();
}

void GamePlayScene::WatchedAdsToSkipResult() {
    currentRevealCount = kRevealEverySlot;
    UpdateBoosterStates();
    UpdateSubLevelState();
    UpdateMispellingText();
    if (counterForAds > 7) counterForAds = 7;
}

std::string GamePlayScene::FreeCoinsCountdownText(std::int64_t d) {
    const std::int64_t hours = d / 3'600'000;
    const std::int64_t s = d / 1000 - 3600 * hours;
    const std::int64_t minutes = s / 60;
    const std::int64_t seconds = s - 60 * minutes;
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(hours) + ":" + two(minutes) + ":" + two(seconds);
}

void GamePlayScene::UpdateFreeCoinsLabel() {
    Player* player = Player::Instance();
    host::Text* label = FirstText(*freeCoinsButton);
    if (!player || !label) return;
    player->RefreshFreeCoinClock();
    const std::int64_t d = player->FreeCoinsWaitMillis();
    float wantedSize;
    if (d < 0) {
        label->setText(Links().IsThereAnyRewardedAdsReady() ? "Ads -> 60 Coins" : "No Ads available");
        wantedSize = 38.0f;
    } else {
        label->setText(FreeCoinsCountdownText(d));
        wantedSize = 56.0f;
    }
    if (label->fontSize() != wantedSize) label->setFontSize(wantedSize);
}

void GamePlayScene::OnFreeCoinsButtonPressed() {
    if (!GlobalState::allowUserInput || won) return;
    host::Text* label = FirstText(*freeCoinsButton);
    if (!label || label->text() != "Ads -> 60 Coins" || !Links().IsThereAnyRewardedAdsReady()) {
        Links().PlaySfx("pull-back", 1.0f);
        return;
    }
    ++watchRewardAdsCount;
    Player* player = Player::Instance();
    const int gold = player ? player->gold() : 0;
    analytics::SendEvent(host().analytics, analytics::kWatchRewardedVideo, [&] {
        return analytics::WatchRewardedVideoPayload(ReportedLevel(), currentRevealCount, currentBombCount,
                                                    watchRewardAdsCount, gold);
    });
    Links().PlaySfx("place", 1.0f);
    watchingAdType = 1;
    if (Links().ShowRewardedAds([this] { WatchedAdsForFreeCoins(); }) == AdStart::kFailed)
        Links().PlaySfx("pull-back", 1.0f);
}

void GamePlayScene::WatchedAdsForFreeCoins() { Links().ClaimFreeCoins(); }

// ---------------------------------------------------------------------------------------
// Layout

void GamePlayScene::UpdateSize() {
    motion_.FinishAll();  // a new layout puts everything at its place at once
    BoardLayoutInput in;
    in.width = float(host().device.screenWidth());
    in.height = float(host().device.screenHeight());
    in.widthRatio = GlobalState::WidthRatio;
    in.heightRatio = GlobalState::HeightRatio;
    in.minRatio = GlobalState::MinRatio;
    in.vertical = GlobalState::IsVertical;
    in.zoomMode = zoomMode;
    in.shuffleButtonHeight = shuffleButton->size().y;
    in.answerTrayHeight = answerTray->size().y;
    const BoardLayout layout = LayOutBoard(in);

    background->setSize(layout.backgroundSize);
    foreground->setSize(layout.backgroundSize);
    auto place = [](host::Node* n, const Placement& p) {
        n->setLocalScale(Uniform(p.scale));
        n->setLocalPosition(p.position);
    };
    place(freeCoinsButton, layout.freeCoinsButton);
    place(likeButton, layout.likeButton);
    place(rateButton, layout.rateButton);
    place(shuffleButton, layout.shuffleButton);
    place(clearButton, layout.clearButton);
    place(shareButton, layout.shareButton);
    place(askFriendsButton, layout.askFriendsButton);
    place(misspellingText, layout.misspellingText);
    // Lying, the hint line is drawn at 0.65 of the standing scale in the top row, where its
    // box still has room across: a larger font keeps it readable there.
    if (host::Text* t = misspellingText->text())
        t->setFontSize(GlobalState::IsVertical ? hintLineFontSize_ : kLyingHintLineFontShare * hintLineFontSize_);
    place(pictureBorder1, layout.pictureBorder1);
    place(pictureBorder2, layout.pictureBorder2);
    place(plusSymbol, layout.plusSymbol);
    place(wordText1, layout.wordText1);
    place(wordText2, layout.wordText2);
    for (auto [tray, p] : {std::pair{characterTray, layout.characterTray}, std::pair{answerTray, layout.answerTray},
                           std::pair{revealDialog, layout.revealDialog}}) {
        place(tray, p);
        tray->setSize({layout.trayWidth, tray->size().y});
    }
    for (auto [border, picture] : {std::pair{pictureBorder1, picture1}, std::pair{pictureBorder2, picture2}}) {
        border->setSize({layout.pictureSide, layout.pictureSide});
        picture->setSize({layout.pictureInnerSide, layout.pictureInnerSide});
    }
    // The status look is drawn at the template's size and scaled with the picture, text and all.
    for (auto [picture, status] : {std::pair{picture1, pictureStatus1}, std::pair{picture2, pictureStatus2}})
        status->setLocalScale(Uniform(picture->size().x / std::max(1.0f, status->size().x)));
    place(unplayablePanel, layout.unplayablePanel);
    endGameElement->setLocalScale(Uniform(layout.endGameElementScale));
    place(firstRunHelp, layout.firstRunHelp);
    firstRunHelp->setActive(firstRunHelpWanted_ && zoomMode == 0);  // never over an enlarged picture
    // Both frames back in their places first, so a shrunk picture no longer hides the
    // plus and the words; then the enlarged one over its siblings.
    for (auto [border, home] : border1Home_ < border2Home_
                                   ? std::array{std::pair{pictureBorder1, border1Home_}, std::pair{pictureBorder2, border2Home_}}
                                   : std::array{std::pair{pictureBorder2, border2Home_}, std::pair{pictureBorder1, border1Home_}})
        border->moveToIndex(home);
    if (layout.drawnOnTop == 1) pictureBorder1->moveToLast();
    if (layout.drawnOnTop == 2) pictureBorder2->moveToLast();
    // An enlarged picture lies over the top-row buttons and the hint line, still under
    // the veil.
    pictureLayer->moveToIndex(pictureLayerHome_);
    if (layout.drawnOnTop != 0) pictureLayer->moveToIndex(foreground->siblingIndex() - 1);
}

// ---------------------------------------------------------------------------------------
// The daily puzzle

const WebLevel& GamePlayScene::Levels() const {
    if (currentGameMode == kDailyMode) return DailyPool::GetSingleton().levels();
    return WebLevel::GetSingleton();
}

int GamePlayScene::ReportedLevel() const { return currentGameMode == kDailyMode ? dailyDay + 1 : currentLevel; }

void GamePlayScene::PlaceDailyPanel(bool daily) {
    dailyPanel->setActive(false);
    // Continue makes room for the share button on a daily's panel; the coins go beside the streak.
    continueButton->setLocalPosition(daily ? host::Vec3{-210.0f, continueHome_.y, continueHome_.z} : continueHome_);
    earnedText->setLocalPosition(daily ? host::Vec3{300.0f, -140.0f, earnedHome_.z} : earnedHome_);
    // The answer moves up to leave room for the streak, the week and the countdown.
    clearedText->setLocalPosition(daily ? host::Vec3{clearedHome_.x, clearedHome_.y + 50.0f, clearedHome_.z}
                                        : clearedHome_);
}

void GamePlayScene::ShowDailyResult(float delay) {
    Player* player = Player::Instance();
    const daily::Record record = player ? player->dailyRecord() : daily::Record{};
    dailyStreakShown_ = daily::ShownStreak(record, dailyDay);
    SetText(dailyStreakText, dailyStreakShown_ == 1 ? std::string("1-day streak")
                                                    : std::to_string(dailyStreakShown_) + "-day streak");
    const std::array<bool, daily::kWeekDays> week = daily::Week(record, dailyDay);
    std::size_t i = 0;
    for (const auto& mark : dailyWeek->children()) {
        if (mark->destroyed() || i >= week.size()) continue;
        for (const auto& part : mark->children())
            if (!part->destroyed()) part->setActive(part->name() == (week[i] ? "won" : "missed"));
        ++i;
    }
    UpdateDailyNextText();
    dailyPanel->setActive(true);
    dailyPanel->setLocalScale({0.0f, 0.0f, 1.0f});
    host::TweenParams grow;
    grow.duration = 0.5f;
    grow.delay = delay + 0.3f;
    grow.ease = host::Ease::EaseOutBack;
    host().tweens.scaleTo(*dailyPanel, {1, 1, 1}, grow);
}

void GamePlayScene::UpdateDailyNextText() {
    const std::string text = daily::NextText(daily::SecondsToNextDay(host().device.localDate()));
    if (TextOf(dailyNextText) != text) SetText(dailyNextText, text);
}

std::string GamePlayScene::DailyShareText() const {
    const bool hints = currentRevealCount != 0 || currentBombCount != 0 || currentSubLevel != 0;
    return daily::ShareText(GameConfig::GameName, dailyDay, dailyWrongAnswers, hints, dailyStreakShown_);
}

void GamePlayScene::OnDailyShareButtonPressed() {
    if (!GlobalState::allowUserInput || !won || currentGameMode != kDailyMode) return;
    Links().PlaySfx("place", 1.0f);
    const std::string text = DailyShareText();
    const bool copied = host().clipboard.copyText(text);
    Links().ShowToast(copied ? "Copied: paste it to your friends" : "The result could not be copied");
    // Where the platform can send it on at once (a phone's share sheet), it offers that too.
    host().share.offerText(text);
}

// ---------------------------------------------------------------------------------------

void RegisterGameplayBehaviours(host::BehaviourRegistry& registry) {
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
    registry.add<AnswerSlot>("AnswerSlot")
        .handler("OnEmptyPressed", &AnswerSlot::OnEmptyPressed)
        .handler("OnButtonPressed", &AnswerSlot::OnButtonPressed);
    registry.add<CharacterButton>("CharacterButton").handler("OnButtonPressed", &CharacterButton::OnButtonPressed);
}

}  // namespace mirabu
