// The gameplay screen: one level at a time, two pictures, the answer row and the letter
// tray. It owns the board of the level being played (answer slots and letter buttons),
// checks the answer, runs the win sequence and the screen's per-frame timers, and lays
// itself out for the window.
//
// One instance lives for the whole run; it is created from the template "GamePlayScene"
// and reached through Instance().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/widgets.h"
#include "gameplay/board_model.h"
#include "gameplay/board_motion.h"
#include "host/routines.h"
#include "host/templates.h"
#include "host/ui.h"
#include "player/booster_type.h"
#include "player/game_mode.h"

namespace mirabu {

class AnswerSlot;
class CharacterButton;
class Player;
class WebLevel;

class GamePlayScene : public BasicUI {
public:
    // The run's gameplay screen; nullptr while it does not exist.
    static GamePlayScene* Instance();

    // --- State of the level on the board ---
    GameMode currentGameMode{};  // none until a level is entered
    int currentLevel = 0;           // levels are numbered from 1
    int currentSubLevel = 0;        // bit 0: word under picture 1 shown, bit 1: under picture 2
    int currentBombCount = 0;       // remove-letters uses; each removes three spare letters
    int currentRevealCount = 0;     // reveal mask: bit i = answer slot i revealed
    float timeLeft = 6.0f;          // seconds until the hints button pulses again
    float watchAdsDialogCounter = 100.0f;  // seconds until the skip offer may appear
    bool shownSkipWatchAdsDialogDialog = false;
    float lastInputCounter = 2.0f;  // seconds of quiet left after the player's last action
    bool won = false;
    int counterForAds = 8;          // levels continued since the last interstitial
    // The daily puzzle on the board (mode 3): its day number (-1 otherwise), and the full
    // wrong answers typed before the win. currentLevel is then the element of the pool.
    int dailyDay = -1;
    int dailyWrongAnswers = 0;

    // --- Elements of the template (borrowed: part of this screen's tree, which lives as
    // long as the screen) ---
    host::Node* background = nullptr;
    host::Node* foreground = nullptr;  // veil over the board during the win sequence
    host::Node* characterTray = nullptr;
    host::Node* answerTray = nullptr;
    host::Node* answerSlotLayer = nullptr;
    host::Node* picture1 = nullptr;
    host::Node* picture2 = nullptr;
    host::Node* plusSymbol = nullptr;
    host::Node* pictureLayer = nullptr;
    host::Node* pictureBorder1 = nullptr;
    host::Node* pictureBorder2 = nullptr;
    host::Node* wordText1 = nullptr;
    host::Node* wordText2 = nullptr;
    host::Node* pictureStatus1 = nullptr;  // the card's loading or unavailable look over picture1
    host::Node* pictureStatus2 = nullptr;
    host::Node* loadingTexture = nullptr;  // its image holds the placeholder picture

    std::string answerString;      // one answer slot per character
    std::string fullAnswerString;  // as written in the level file (blanks, hyphens kept)

    // The board of the level. The slots and buttons are nodes under answerSlotLayer and
    // characterTray that this screen creates per level and destroys when the next level is
    // entered; the lists hold borrows valid until then. List order of the buttons is the
    // display order.
    std::vector<AnswerSlot*> answerSlots;
    std::vector<CharacterButton*> characterButtons;
    float totalAnswerSlotWidth = 0.0f;  // width of the answer row before scaling

    host::Node* syncText = nullptr;  // "Connection Lost" and the status while syncing
    host::Node* clearedText = nullptr;
    host::Node* punText = nullptr;  // inside clearedText: the picture words, "SAND + WITCH"
    host::Node* continueButton = nullptr;
    host::Node* endGameElement = nullptr;  // the won panel
    host::Node* retrySyncButton = nullptr;  // shown with "Connection Lost"

    host::Node* clearButton = nullptr;
    host::Node* shareButton = nullptr;
    host::Node* askFriendsButton = nullptr;  // a picture of the level for friends, without the answer
    host::Node* shuffleButton = nullptr;
    host::Node* rateButton = nullptr;
    host::Node* likeButton = nullptr;
    host::Node* freeCoinsButton = nullptr;
    host::Node* hintsButton = nullptr;
    host::Node* wrongMark = nullptr;   // beside the answer row while a full answer is wrong
    host::Node* earnedText = nullptr;  // on the won panel: the coins the level earned
    host::Node* firstRunHelp = nullptr;  // how to play, on a new player's first level
    // Stored once the first letter was ever entered: the help never shows again.
    static constexpr const char* kFirstRunHelpKey = "firstLetterEntered";

    int zoomMode = 0;  // 0 none, 1 picture 1 enlarged, 2 picture 2 enlarged
    host::Node* misspellingText = nullptr;  // the hint line under the board
    int watchRewardAdsCount = 0;            // free-coin videos started in this run
    host::Node* revealDialog = nullptr;     // hint-selection panel; shown = selecting mode
    AnswerSlot* selectedAnswerSlot = nullptr;  // borrowed from answerSlots
    std::string savedAnswerStringForHint;
    // Shown over the tray instead of a board when the level breaks the level rule
    // (level_rule.h): what is wrong, and the button that goes on without paying.
    host::Node* unplayablePanel = nullptr;
    host::Node* unplayableText = nullptr;
    // On the won panel of a daily: the streak, the countdown to the next puzzle, the
    // week's marks (children won/missed, oldest first) and the share button.
    host::Node* dailyPanel = nullptr;
    host::Node* dailyStreakText = nullptr;
    host::Node* dailyNextText = nullptr;
    host::Node* dailyWeek = nullptr;
    host::Node* dailyShareButton = nullptr;
    int watchingAdType = 0;  // rewarded video being watched: 0 none, 1 free coins, 2 skip

    // --- Board set-up ---
    bool EnterGame(GameMode gameMode);  // false when the arcade levels have run out
    void InitiateParameters();
    void GoToLevel(int inlevel);
    // Shows on each card whether its picture is on its way or cannot be had; every frame.
    void UpdatePictureCards();
    void UpdateBoosterStates();
    void UpdateSubLevelState();
    void UpdateCharacterButtonPositions();
    void ShuffleCharactersButton();
    void OnShuffleButtonPressed();
    // The level on the board breaks the level rule: it has no slots or buttons, cannot be
    // won or helped, and pays nothing.
    bool unplayable() const { return unplayable_; }
    void OnNextLevelButtonPressed();

    // --- Letter entry and checking ---
    void PressCharacterButton(CharacterButton& characterButton);
    void PressAnswerSlot(AnswerSlot& answerSlot, bool needSfx);
    void EnterCharacter(const std::string& incharacter);  // one typed character
    void OnDeleteKeyPressed();
    void OnClearButtonPressed();
    void ResetLastInputCounter();  // a dialog opened or closed over this screen
    void UpdateClearButton();
    void CheckAnswer();
    void UpdateMispellingText();
    void ShowWrongAnswer(bool wrong);
    void UpdateFirstRunHelp();
    void DismissFirstRunHelp();
    static std::string SortedString(const std::string& str);

    // --- Win sequence ---
    void PlayWonAnimation();  // starts WinSequence
    host::Task WinSequence();
    void PlayWonAnimationForReal();  // the veil is down: the won panel shows
    host::Task WonPanel(float delay);
    // The answer's letters rising one by one into the won card while it waits for its text,
    // behind where the text grows; they shrink away as it does.
    void RiseWonLetters();
    void DropWonLetters();
    static constexpr float kWonLettersShrink = 0.25f;  // seconds the risen letters take to go
    host::NodeHandle wonLetters_;  // the layer of those letters, under the won panel
    void PlayWonAnimationPart2(float delay);  // the panel's texts and Continue start to grow
    host::Task WaitForWonArcade(Player& player);
    void PlayStars();
    void ShowEarnedCoins(float delay);
    // What the won panel shows under the answer: the level's picture words joined by
    // " + "; empty (and hidden) unless the level has both.
    static std::string PunString(const std::string& word1, const std::string& word2);
    void DoneContinueButtonTween();
    void OnContinueButtonPressed();
    void OnSpaceKeyPressed();
    // What Continue does after entering the next level: the rate prompt, then at most
    // one interstitial per ten Continues. `adReady` is asked only when an ad may be shown.
    struct ContinueOutcome {
        bool openRateDialog = false;
        bool showAd = false;
        int counterForAds = 0;
    };
    static ContinueOutcome ContinueRules(int counterForAds, int rateMode, GameMode gameMode, int enteredLevel,
                                         const std::function<bool()>& adReady);
    // After "Connection Lost": runs the login sync again and, once it succeeds, goes on
    // with the won panel.
    void OnRetrySyncButtonPressed();

    // --- Modes and the loop ---
    bool CanExit() const;
    // The skip offer's timers have run out: its time on the level has passed and the
    // player has been quiet for long enough.
    bool SkipOfferDue() const { return lastInputCounter <= 0.0f && watchAdsDialogCounter < 0.0f; }
    void OnPicture1Pressed();
    void OnPicture2Pressed();
    void ZoomTo(int mode);  // 0 none, 1 or 2: that picture enlarged
    void OnRateButtonPressed();
    void OnShareButtonPressed();
    // Makes the share card of the board (share_card.h), has the host draw it and hand it
    // over as "level-N.png", and tells the player where it went.
    void OnAskFriendsButtonPressed();
    // Copies the daily's result (never the answer or a picture word) and says so.
    void OnDailyShareButtonPressed();
    std::string DailyShareText() const;
    // The level the top bar and the analytics events name: the daily's number ("Daily #")
    // on a daily, the level otherwise.
    int ReportedLevel() const;
    // The catalogue of the level on the board: the daily pool on a daily.
    const WebLevel& Levels() const;

    // --- Boosters on the board ---
    void OnHintButtonPressed();
    void ConfirmUsingBooster(BoosterType confirmedBoosterType);
    host::Task WaitForUseBooster(Player& player, BoosterType confirmedBoosterType);
    void OpenRevealDialog();
    void OnConfirmHintButtonPressed();
    void OnCancelHintButtonPressed();
    void ManageRevealHint();
    void SaveAnswerString();
    void ReinsertCharacterButtons();
    void WatchAdsToSkip();
    void WatchedAdsToSkipResult();
    void OnFreeCoinsButtonPressed();
    void WatchedAdsForFreeCoins();
    void UpdateFreeCoinsLabel();
    // The free-coins label for d = the claim time minus now, in milliseconds.
    static std::string FreeCoinsCountdownText(std::int64_t d);

    // --- Layout ---
    void UpdateSize() override;

    // The slots' current letters from left to right (empty slots add nothing).
    std::string TypedText() const;

    // The board's motions (letters flying, the wrong answer's shake, ...): looks only.
    BoardMotion& Motion() { return motion_; }
    // The board's state: what the slots and buttons show.
    const BoardModel& Board() const { return board_; }

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    bool InputOpen() const;  // gate open, level not won, no star dialog
    bool InHintSelectionMode() const;
    // Hides the panel, drops the pick and makes empty slots unpressable again; no sound.
    void LeaveHintSelectionMode();
    void ShowConnectionLost();
    void ShowDailyResult(float delay);
    void UpdateDailyNextText();
    void PlaceDailyPanel(bool daily);
    // Where a slot or a button stands in answerSlots or characterButtons (kNone: not there).
    int IndexOf(const AnswerSlot& slot) const;
    int IndexOf(const CharacterButton& button) const;
    // Moves a letter between a tile and a slot, on the board and in the widgets.
    void PlaceLetter(int slot, int tile, char letter);
    void TakeBackLetter(int slot, int tile);

    // Bumped whenever a level is entered, so a routine started for an earlier board
    // (a win waiting for the sync, a booster waiting to apply) knows to stop.
    int boardGeneration_ = 0;
    // The won screen shows "Connection Lost" with the retry button: the player may leave.
    bool connectionLost_ = false;
    std::string syncTextDefault_;  // syncText's own text from the template
    // A confirmed reveal waits to be applied: a second press on confirm must not pay again.
    bool revealPending_ = false;
    BoardModel board_;
    BoardMotion motion_;
    bool wrongShown_ = false;
    bool firstRunHelpWanted_ = false;  // the help is due on this board (hidden while a picture is enlarged)  // the wrong mark is up and the row has shaken for this answer
    bool unplayable_ = false;
    float wordFontSize_ = 0.0f;  // the picture words' size in the template, pixels
    host::Vec3 continueHome_{};  // the template's places of Continue and the coins label
    host::Vec3 earnedHome_{};
    host::Vec3 clearedHome_{};
    // Template child places of the picture layer among the screen's children and of the
    // two frames in it, where a shrunk picture goes back to.
    std::size_t pictureLayerHome_ = 0, border1Home_ = 0, border2Home_ = 1;
    float hintLineFontSize_ = 0.0f;  // the template's, for a tall window
    host::Color shareColor_{1, 1, 1, 1};  // the share-page button's own look
    int dailyStreakShown_ = 0;   // the streak after the daily's win, for the share text
    int dailyRewardShown_ = 0;   // coins the daily's win paid (0: the day was already paid)
};

// Registers GamePlayScene, AnswerSlot and CharacterButton with their handlers.
void RegisterGameplayBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
