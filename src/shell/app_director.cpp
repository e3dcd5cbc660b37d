/*
 * Owns the flow between screens: it creates them under its own node, shows one at a time, puts at
 * most one dialog over them, and passes keys and window changes on. Start-up work is counted in
 * isMobileLoading, and FinishMobileLoading opens the menu once the count is down to 0. Screens
 * change through SwitchTo; dialogs are made by CreateDialog and then shown by MoveInCurrentDialog.
 * Nodes are kept as handles and looked up at each use, so one that is gone is passed over. Waits
 * for the network are coroutines that look once a second.
 */
#include "shell/app_director.h"

#include "ads/ads_helper.h"
#include "analytics/events.h"
#include "boosters/boosters_dialog.h"
#include "boosters/gift_feedback_dialog.h"
#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"
#include "core/toast.h"
#include "daily/daily_pool.h"
#include "gameplay/game_play_scene.h"
#include "host/activity.h"
#include "host/analytics.h"
#include "host/audio.h"
#include "host/device.h"
#include "host/input.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/services.h"
#include "host/tweens.h"
#include "levels/web_level.h"
#include "menus/main_menu_scene.h"
#include "menus/star_dialog.h"
#include "menus/top_bar.h"
#include "player/player.h"
#include "player/player_payloads.h"
#include "ranking/ranking_scene.h"
#include "server/our_games.h"
#include "shell/loading_scene.h"

namespace mirabu {

namespace {

// Where the run keeps its director: a handle, so a director that is gone reads as none.
struct AppDirectorSlot {
    host::NodeHandle node;
};

// Null for a dead handle as well as for a node without a T, so callers need one test for both.
template <class T>
T* BehaviourOf(const host::NodeHandle& h) {
    host::Node* n = h.get();
    return n ? n->behaviour<T>() : nullptr;
}

constexpr const char* kMoveInTweenName = "AppDirector.MoveInCurrentDialog";

}  // namespace

// Null when there is no run, when no director has been created in it, or when the director's node
// is gone. Callbacks ask here each time they fire instead of keeping a pointer.
AppDirector* AppDirector::Instance() {
    if (!GameRun::Exists()) return nullptr;
    auto* slot = GameRun::Current().FindSingle<AppDirectorSlot>();
    return slot ? BehaviourOf<AppDirector>(slot->node) : nullptr;
}

// Limits a dialog to 95 percent of the window height. A dialog 1000 high at ratio 1 in a window
// 800 high passes the limit of 760, so its scale is 0.76; one 700 high keeps ratio 1.
float AppDirector::DialogMoveInScale(float dialogHeight, float minRatio, float screenHeight) {
    const float limit = 0.95f * screenHeight;
    if (dialogHeight * minRatio > limit) return limit / dialogHeight;
    return minRatio;
}

// ---------------------------------------------------------------------------------------
// Creation and set-up

void AppDirector::onCreate() {
    // Filled first, so Instance() already finds this director during the rest of the set-up.
    GameRun::Current().Single<AppDirectorSlot>().node = node().handle();
    const host::Device& device = host().device;
    GlobalState::FixReferenceSize(device.screenWidth(), device.screenHeight());
    // The play screen is looked up, not instantiated like the other screens in onStart. If none is
    // found the handle stays empty and the code that uses it does nothing.
    if (GamePlayScene* screen = node().findBehaviour<GamePlayScene>()) gamePlayScene = screen->node().handle();
    BoardLinks::Install(*this);
    MenuLinks::Install(*this);
    DialogLinks::Install(*this);
}

// Mirrors the installs in onCreate. A link added there needs its partner here, or it would stay
// installed after the director is gone.
void AppDirector::onDestroy() {
    BoardLinks::Uninstall(*this);
    MenuLinks::Uninstall(*this);
    DialogLinks::Uninstall(*this);
}

// Creates the screens and overlays before starting any request. The screens start inactive,
// because SwitchTo is what turns one on.
void AppDirector::onStart() {
    host::Services& s = host();
    if (s.analytics.enabled()) s.log.line("Have fun");
    AdsHelper::GetSingleton();  // starts loading both ad-network ads
    // The host's one sound player stands for the director's source.
    if (s.prefs.getInt("mute") == 1) s.audio.setMasterVolume(0.0f);

    host::Node& mainMenu = scene().instantiate("MainMenuScene", node());
    mainMenu.moveToFirst();
    mainMenu.setActive(false);
    mainMenuScene = mainMenu.handle();
    if (host::Node* screen = gamePlayScene.get()) screen->setActive(false);

    topBar = scene().instantiate("TopBar", node()).handle();
    host::Node& loading = scene().instantiate("LoadingScene", node());
    loading.setActive(false);
    loadingScene = loading.handle();
    host::Node& cover = scene().instantiate("DialogCover", node());
    cover.setActive(false);
    dialogCover = cover.handle();
    host::Node& ranking = scene().instantiate("RankingScene", node());
    ranking.setActive(false);
    rankingScene = ranking.handle();
    toast = scene().instantiate("Toast", node()).handle();

    // Ends in UpdateSize, which places the top bar and this overlay, so both have to exist by now.
    ShowLoadingScene("Loading...");

    // The built-in ids are put in place at once, so there is something to draw from while the
    // server's reply is on its way.
    if (ourGameIds.empty()) {
        ourGameIds = BuiltInOurGameIds(GameConfig::SiblingAppIds(s.device.applicationId()));
        GetOurGames();
    }
    // When this block is skipped, no hook lowers the count, and onUpdate finishes the loading as
    // soon as it sees a count of 0 or less.
    if (GameConfig::NeedOnlineLevelFile && levelFileVersion.empty()) {
        LevelFileCheckHooks hooks;
        // These hooks capture nothing and look the director up when called, so one that fires
        // after the director is gone does nothing.
        hooks.addOutstanding = [] {
            if (AppDirector* d = Instance()) ++d->isMobileLoading;
        };
        hooks.lowerOutstanding = [] {
            AppDirector* d = Instance();
            if (!d) return;
            // Lowered before the test, so the last piece of work ends the loading: with two
            // outstanding, the first call leaves 1 and the second reaches 0.
            if (--d->isMobileLoading <= 0) d->FinishMobileLoading();
        };
        hooks.setLevelFileVersion = [](const std::string& version) {
            if (AppDirector* d = Instance()) d->levelFileVersion = version;
        };
        // A file that lacks a level the player has reached would end the game early or
        // put an empty board on screen.
        hooks.levelsNeeded = [] {
            const Player* p = Player::Instance();
            // Arcade level 12 with random level 5 gives max(11, 5) = 11. Without a player nothing
            // is needed.
            return p ? std::max(p->currentArcadeLevel() - 1, p->currentRandomLevel()) : 0;
        };
        hooks.log = [](const std::string& line) {
            if (AppDirector* d = Instance()) d->host().log.line(line);
        };
        WebLevel::GetSingleton().GetFileVersion(*this, std::move(hooks));
    }
    s.input.setMultiTouch(false);
}

// ---------------------------------------------------------------------------------------
// Start-up, screens

void AppDirector::FinishMobileLoading() {
    // Both the lowerOutstanding hook and onUpdate can get here; the flag lets only the first call
    // through.
    if (finishedMobileLoading) return;
    finishedMobileLoading = true;
    HideLoadingScene();
    // Passing false marks the first entry, the case for which GoToMainMenuScene sends the
    // enter-game event.
    GoToMainMenuScene(false);
    if (Player* player = Player::Instance()) {
        player->UpdateGoldToListeners();
        // The top bar was made in this frame and joins the listeners when it starts, in
        // the next one; give it the balance now so the first frame already shows it.
        if (TopBar* bar = BehaviourOf<TopBar>(topBar)) bar->UpdateGold(player->gold());
    }
}

void AppDirector::ShowLoadingScene(const std::string& textString) {
    if (host::Node* n = loadingScene.get()) {
        n->setActive(true);
        if (LoadingScene* overlay = n->behaviour<LoadingScene>()) overlay->ShowTextString(textString);
    }
    UpdateSize();
}

void AppDirector::HideLoadingScene() {
    if (host::Node* n = loadingScene.get()) n->setActive(false);
}

// Read from the node itself, so there is no separate flag to keep in step.
bool AppDirector::IsLoadingSceneShown() const {
    host::Node* n = loadingScene.get();
    return n && n->activeSelf();
}

bool AppDirector::IsGamePlaySceneCurrent() const {
    // The first test keeps an empty currentScene from matching an equally empty gamePlayScene.
    return currentScene.get() != nullptr && currentScene == gamePlayScene;
}

// Hides the old screen before showing the new one; a null screen leaves nothing current. The
// layout comes last because UpdateSize only reaches the current screen, so one that was hidden
// during a resize catches up here.
void AppDirector::SwitchTo(host::Node* screen) {
    if (host::Node* previous = currentScene.get()) previous->setActive(false);
    currentScene = screen ? screen->handle() : host::NodeHandle{};
    if (screen) screen->setActive(true);
    UpdateSize();
}

void AppDirector::GoToMainMenuScene(bool animateFromBeginning) {
    SwitchTo(mainMenuScene.get());
    if (MainMenuScene* menu = BehaviourOf<MainMenuScene>(mainMenuScene)) menu->PlayEnterAnimation(animateFromBeginning);
    if (TopBar* bar = BehaviourOf<TopBar>(topBar)) bar->GoToMainMenuState();
    host::Analytics& analytics = host().analytics;
    // Returns to the menu pass true and send nothing. Without a player the event still goes out,
    // with an empty payload.
    if (!animateFromBeginning && analytics.enabled()) {
        Player* player = Player::Instance();
        analytics.customEvent(analytics::kEnterGame, player ? analytics::StandardPayload(*player) : host::AnalyticsPayload{});
    }
}

void AppDirector::GoToRankingScene() {
    SwitchTo(rankingScene.get());
    // Does nothing until the ranking's rows exist; the screen builds them in its own onUpdate.
    if (RankingScene* ranking = BehaviourOf<RankingScene>(rankingScene)) ranking->UpdateStates();
}

void AppDirector::GoToGamePlaySceneForReal(GameMode gameMode) {
    // When the levels have run out, ReachLastArcadeLevel has already opened its dialog over the
    // menu, so the board must not be shown on top of that.
    if (gameMode == kArcadeMode && ReachLastArcadeLevel()) return;
    SwitchTo(gamePlayScene.get());
    if (GamePlayScene* screen = BehaviourOf<GamePlayScene>(gamePlayScene)) screen->EnterGame(gameMode);
}

// Daily needs an available pool and is otherwise dropped without a message; arcade goes straight
// on; random may have to wait for the player record to start its first level. Any other mode does
// nothing.
void AppDirector::GoToGamePlayScene(GameMode gameMode) {
    if (gameMode == kDailyMode) {
        if (DailyPool::GetSingleton().available()) GoToGamePlaySceneForReal(kDailyMode);
        return;
    }
    if (gameMode == kArcadeMode) {
        GoToGamePlaySceneForReal(kArcadeMode);
        return;
    }
    if (gameMode != kRandomMode) return;
    Player* player = Player::Instance();
    if (!player) return;
    // A level of 1 or more has already been started and can be entered at once; below that the
    // level is started first, behind the loading overlay.
    if (player->currentRandomLevel() >= 1) {
        GoToGamePlaySceneForReal(kRandomMode);
        return;
    }
    ShowLoadingScene("Syncing...");
    player->startRandomLevel();
    // The routine gets a handle, not a pointer, because the player's node may go away between two
    // looks.
    startRoutine(WaitForStartRandomLevel(player->node().handle()));
}

host::Task AppDirector::WaitForStartRandomLevel(host::NodeHandle player) {
    for (;;) {
        Player* p = BehaviourOf<Player>(player);
        if (!p) co_return;  // the record is gone with its run
        // Tested before the first wait, so a start that has already finished opens the board
        // without a second's delay.
        if (!p->IsSyncing()) break;
        co_await host::WaitSeconds{1.0f};
    }
    HideLoadingScene();
    GoToGamePlaySceneForReal(kRandomMode);
}

// More than a question: when it returns true it has also gone to the menu and opened the
// last-level dialog, so the caller must not switch screens afterwards. False when there is no
// player.
bool AppDirector::ReachLastArcadeLevel() {
    Player* player = Player::Instance();
    if (!player) return false;
    const std::int32_t available = WebLevel::GetSingleton().getNumberOfAvailableLevels();
    // With 100 levels available, level 100 can still be played and level 101 is past the end.
    const bool reached = player->currentArcadeLevel() > available;
    if (reached) {
        // A menu that is already current is left alone, so its entrance does not play again.
        if (currentScene != mainMenuScene || !currentScene.get()) GoToMainMenuScene(true);
        OpenLastLevelDialog();
    }
    return reached;
}

void AppDirector::UpdateSizeIfMainMenuScene() {
    if (currentScene.get() && currentScene == mainMenuScene)
        if (MainMenuScene* menu = BehaviourOf<MainMenuScene>(mainMenuScene)) menu->UpdateSize();
}

// ---------------------------------------------------------------------------------------
// Per-frame loop and layout

void AppDirector::onUpdate() {
    if (AdsHelper::closedAdmobUnrewarded) {
        // Cleared as soon as it is seen, so one early closing gives one message.
        AdsHelper::closedAdmobUnrewarded = false;
        ShowToast("The video closed early: no reward this time");
    }
    // Tested before the size is compared, so a change noticed in this frame is laid out in the
    // next one.
    if (needUpdateSize) {
        UpdateSize();
        needUpdateSize = false;
    }
    const host::Device& device = host().device;
    const float w = float(device.screenWidth()), h = float(device.screenHeight());
    // The new size is stored at once, so one change asks for one layout and not for one in each
    // later frame.
    if (w != currentWidth || h != currentHeight) {
        currentWidth = w;
        currentHeight = h;
        needUpdateSize = true;
    }
    HandleKeys();
    // Catches the start where nothing was outstanding, since lowerOutstanding is then not called.
    if (!finishedMobileLoading && isMobileLoading <= 0) FinishMobileLoading();
    TellStoreProblems();
}

// Shows at most one message per call. The recovery result comes first; a failed save is told in a
// later frame, once no toast is up.
void AppDirector::TellStoreProblems() {
    if (!finishedMobileLoading) return;  // under the loading overlay nobody would read it
    const host::Prefs& prefs = host().prefs;
    if (!toldStoreRecovery) {
        // Set before the switch, so the recovery state is looked at in one frame only, also when
        // there is nothing to tell.
        toldStoreRecovery = true;
        switch (prefs.recovery()) {
            case host::PrefsRecovery::None: break;
            case host::PrefsRecovery::Restored: ShowToast(kProgressRestoredText); return;
            case host::PrefsRecovery::Partial: ShowToast(kProgressPartlyLostText); return;
            case host::PrefsRecovery::Lost: ShowToast(kProgressLostText); return;
        }
    }
    if (toldSaveFailure || !prefs.lastFlushFailed()) return;
    // A message still up would be replaced unread; this one can wait for it.
    if (const Toast* t = BehaviourOf<Toast>(toast); t && t->Showing()) return;
    // One failed save is told per director; later failures stay quiet.
    toldSaveFailure = true;
    ShowToast(kCannotSaveText);
}

void AppDirector::HandleKeys() {
    const host::Services& s = host();
    const host::Input& input = s.input;
    // An open dialog has the keys: the board behind it takes no letters, space or delete
    // (a text input in the dialog gets what is typed from the engine). The back key keeps
    // its own rule.
    const bool boardTakesKeys = IsGamePlaySceneCurrent() && !currentDialog.get();
    // Only the first line whose key event happened applies, whether its condition holds
    // or not.
    if (input.keyPressed(host::Key::Space)) {
        if (boardTakesKeys)
            if (GamePlayScene* screen = BehaviourOf<GamePlayScene>(gamePlayScene)) screen->OnSpaceKeyPressed();
        return;
    }
    if (input.keyPressed(host::Key::Delete) || input.keyPressed(host::Key::Backspace)) {
        if (boardTakesKeys)
            if (GamePlayScene* screen = BehaviourOf<GamePlayScene>(gamePlayScene)) screen->OnDeleteKeyPressed();
        return;
    }
    // Acts on release, unlike the keys above. Off Android, or under the loading overlay, nothing
    // happens, but the event still ends key handling for this frame.
    if (input.keyReleased(host::Key::Escape)) {
        if (s.device.platform() == host::Platform::Android && !IsLoadingSceneShown()) BackKeyAction();
        return;
    }
    // A copy: entering a letter may do anything, including ending the frame's input.
    const std::u32string typed = input.typedCharacters();
    for (char32_t c : typed) {
        // 65 to 122 runs from 'A' to 'z', so the cast to char loses nothing. The screen and the
        // dialog are tested again for each character, because the one before may have opened a
        // dialog or left the board.
        if (c < 65 || c > 122 || !IsGamePlaySceneCurrent() || currentDialog.get()) continue;
        if (GamePlayScene* screen = BehaviourOf<GamePlayScene>(gamePlayScene))
            screen->EnterCharacter(std::string(1, char(c)));
    }
}

// One press takes away one layer: first the dialog, then the board, and from any other screen the
// app goes to the background. A board that cannot be left yet uses up the press without doing
// anything.
void AppDirector::BackKeyAction() {
    if (currentDialog.get()) {
        CloseDialog();
        return;
    }
    if (IsGamePlaySceneCurrent()) {
        GamePlayScene* screen = BehaviourOf<GamePlayScene>(gamePlayScene);
        if (screen && screen->CanExit()) GoToMainMenuScene(true);
        return;
    }
    host().activity.moveTaskToBack(true);
}

// The ratios are updated first because the layouts below read GlobalState::MinRatio. Only the
// current screen is laid out, and nodes that do not exist are skipped, so this can be called early
// in start-up.
void AppDirector::UpdateSize() {
    const host::Device& device = host().device;
    const int sw = device.screenWidth(), sh = device.screenHeight();
    if (device.platform() != host::Platform::Android) GlobalState::FollowOrientation(sw, sh);
    GlobalState::UpdateRatios(sw, sh);
    const float w = float(sw), h = float(sh);
    if (host::Node* bar = topBar.get()) {
        // The bar's origin goes to the window's top-left corner, (-960, 540) in a 1920 x 1080
        // window.
        bar->setLocalPosition({-w / 2, h / 2, 1});
        if (BasicUI* ui = bar->behaviour<BasicUI>()) ui->UpdateSize();
    }
    if (host::Node* screen = currentScene.get()) {
        screen->setLocalPosition({0, 0, 1});
        if (BasicUI* ui = screen->behaviour<BasicUI>()) ui->UpdateSize();
    }
    if (host::Node* dialog = currentDialog.get()) {
        const float m = GlobalState::MinRatio;
        dialog->setLocalScale({m, m, 1});
    }
    if (host::Node* cover = dialogCover.get()) cover->setSize({w, h});
    if (host::Node* loading = loadingScene.get()) {
        loading->setLocalPosition({0, 0, 1});
        if (BasicUI* ui = loading->behaviour<BasicUI>()) ui->UpdateSize();
    }
    if (Toast* t = BehaviourOf<Toast>(toast)) t->UpdateSize();
}

// ---------------------------------------------------------------------------------------
// Sounds and links

void AppDirector::PlaySfx(const std::string& sfxName, float soundWeight) {
    // Stays null for an unknown name, which then plays nothing.
    const std::string* clip = nullptr;
    if (sfxName == "pull-back") clip = &pullBackSound;
    else if (sfxName == "place") clip = &placeSound;
    else if (sfxName == "dialog-in") clip = &dialogInSound;
    else if (sfxName == "dialog-out") clip = &dialogOutSound;
    else if (sfxName == "victory") clip = &victorySound;
    else if (sfxName == "correct") clip = &correctSound;
    else if (sfxName == "wrong") clip = &wrongSound;
    if (clip) host().audio.playOneShot(*clip, soundWeight);
}

void AppDirector::ShareLevel(int shareLevel) { OpenLink(host(), GameConfig::ShareLinkForLevel(shareLevel)); }

void AppDirector::InviteFacebookFriends() { OpenLink(host(), GameConfig::FanPageLink()); }

void AppDirector::LogInFacebook() { ShowLoadingScene("Connecting..."); }

void AppDirector::ShowToast(const std::string& text) {
    if (Toast* t = BehaviourOf<Toast>(toast)) t->Show(text);
}

// ---------------------------------------------------------------------------------------
// Sibling games

void AppDirector::GetOurGames() {
    host::Http& http = host().http;
    startRoutine(WaitForGetOurGames(host::HttpRequest(http, http.get(GameConfig::OurGamesInfoUrl))));
}

// Takes the request by value, so the coroutine keeps it for the whole wait.
host::Task AppDirector::WaitForGetOurGames(host::HttpRequest request) {
    while (!request.done()) co_await host::WaitSeconds{1.0f};
    const host::Device& device = host().device;
    const std::string appId = device.applicationId();
    // There is no separate test for a failed request: text that is not a usable reply is refused
    // here and ourGameIds keeps what it had.
    if (!ApplyOurGamesReply(request.text(), appId, GameConfig::IsAmazonVariant(appId), ourGameIds))
        host().log.line("sibling games: no usable reply, the built-in list stays");
}

void AppDirector::GoToOurGameRandomly() {
    // An empty list has no position to draw.
    if (ourGameIds.empty()) return;
    host::Services& s = host();
    // Draws a position, not an entry, so weights count: in the built-in list the first id holds 5
    // of the 11 positions. The cast to int loses nothing, because OurGameList::add refuses a total
    // beyond the int range.
    const int i = s.device.randomRange(0, int(ourGameIds.size()));
    const std::string id = ourGameIds[i];
    OpenLink(s, GameConfig::StoreLinkFor(id));
    if (s.analytics.enabled()) {
        Player* player = Player::Instance();
        host::AnalyticsPayload payload = player ? analytics::StandardPayload(*player) : host::AnalyticsPayload{};
        payload.emplace_back("destinationGame", id);
        s.analytics.customEvent(analytics::kGoToOurGame, payload);
    }
}

// ---------------------------------------------------------------------------------------
// Dialog host

host::Node& AppDirector::CreateDialog(std::string_view templateName) {
    // The replaced dialog goes without its closing steps: the cover stays.
    if (host::Node* old = currentDialog.get()) old->destroy();
    // Emptied before the new dialog is made, so code that runs meanwhile does not take the
    // destroyed one for current.
    currentDialog = {};
    // The old dialog's tween can no longer clear this. If it had shut off input, the gate stays
    // shut until the new dialog has slid in, so MoveInCurrentDialog has to follow.
    dialogSlidingIn_ = false;
    host::Node& dialog = scene().instantiate(templateName, node());
    currentDialog = dialog.handle();
    return dialog;
}

// Brings the current dialog to the front of the node's children, scales it to fit, shows the cover
// and slides the dialog in from above. Without a dialog it leaves everything as it is, so neither
// cover nor input gate can be set with nothing to close.
void AppDirector::MoveInCurrentDialog() {
    host::Node* dialog = currentDialog.get();
    if (!dialog) return;
    if (IsGamePlaySceneCurrent())
        if (GamePlayScene* screen = BehaviourOf<GamePlayScene>(gamePlayScene)) screen->lastInputCounter = 5.0f;
    if (dialog->parent() != &node()) dialog->setParent(node());
    dialog->moveToLast();
    dialog->setLocalPosition({0, 0, 1});
    const float screenHeight = float(host().device.screenHeight());
    const float s = DialogMoveInScale(dialog->size().y, GlobalState::MinRatio, screenHeight);
    dialog->setLocalScale({s, s, 1});
    ShowDialogCover();
    // Input stays off until OnMoveInCurrentDialogComplete. dialogSlidingIn_ records that the slide
    // shut it, which tells CloseDialog whether to open it again.
    GlobalState::allowUserInput = false;
    dialogSlidingIn_ = true;
    // Starts above the centre by half the window plus 313 scaled units: y = 540 + 313 = 853 for a
    // height of 1080 at ratio 1.
    dialog->setLocalPosition({0, screenHeight / 2 + 313.0f * GlobalState::MinRatio, 1});
    host::TweenParams params;
    params.duration = 0.4f;
    params.delay = 0.0f;
    params.ease = host::Ease::EaseOutBack;
    params.loop = host::LoopType::None;
    params.name = kMoveInTweenName;
    // The tween dies with its dialog, so this never arrives for a dialog already closed.
    params.onComplete = [] {
        if (AppDirector* d = Instance()) d->OnMoveInCurrentDialogComplete();
    };
    scene().tweens().moveTo(*dialog, {0, 0, 1}, std::move(params));
}

void AppDirector::OnMoveInCurrentDialogComplete() {
    GlobalState::allowUserInput = true;
    dialogSlidingIn_ = false;
}

void AppDirector::ShowDialogCover() {
    if (host::Node* cover = dialogCover.get()) cover->setActive(true);
}

// May be called with no dialog open: the cover is hidden and the handle cleared all the same.
void AppDirector::CloseDialog() {
    if (IsGamePlaySceneCurrent())
        if (GamePlayScene* screen = BehaviourOf<GamePlayScene>(gamePlayScene)) screen->lastInputCounter = 5.0f;
    if (host::Node* cover = dialogCover.get()) cover->setActive(false);
    if (host::Node* dialog = currentDialog.get()) {
        // Its tween goes with it, so the gate would stay shut: open it here.
        if (dialogSlidingIn_) GlobalState::allowUserInput = true;
        dialog->destroy();
    }
    currentDialog = {};
    dialogSlidingIn_ = false;
}

// Goes by the behaviour on the current dialog, so no record of the opened template is needed.
bool AppDirector::hasStarDialog() const {
    host::Node* dialog = currentDialog.get();
    return dialog && dialog->behaviour<StarDialog>() != nullptr;
}

void AppDirector::OpenHintsDialog(int availableBombs, bool picture1CanBeShown, bool picture2CanBeShown) {
    // The contents are set before MoveInCurrentDialog, so the dialog is complete when it starts to
    // slide. OpenGiftFeedbackDialog keeps the same order.
    host::Node& dialog = CreateDialog("BoostersDialog");
    if (BoostersDialog* d = dialog.behaviour<BoostersDialog>())
        d->InitWithHintInfos(availableBombs, picture1CanBeShown, picture2CanBeShown);
    // A daily is solved, not skipped: its dialog has no skip.
    if (GamePlayScene* board = BehaviourOf<GamePlayScene>(gamePlayScene); board && board->currentGameMode == kDailyMode)
        if (host::Node* skip = dialog.find("skipButton")) skip->setActive(false);
    MoveInCurrentDialog();
}

void AppDirector::OpenGiftFeedbackDialog(int earnedGold) {
    host::Node& dialog = CreateDialog("GiftFeedbackDialog");
    if (GiftFeedbackDialog* d = dialog.behaviour<GiftFeedbackDialog>()) d->SetEarnedGold(earnedGold);
    MoveInCurrentDialog();
}

void AppDirector::OpenSettingsDialog() {
    CreateDialog("SettingsDialog");
    MoveInCurrentDialog();
}

void AppDirector::OpenMoveProgressDialog() {
    CreateDialog("MoveProgressDialog");
    MoveInCurrentDialog();
}

void AppDirector::OpenConfirmResetDialog() {
    CreateDialog("ConfirmResetDialog");
    MoveInCurrentDialog();
}

void AppDirector::OpenLastLevelDialog() {
    CreateDialog("LastLevelDialog");
    MoveInCurrentDialog();
}

void AppDirector::OpenRateDialog() {
    CreateDialog("RateDialog");
    MoveInCurrentDialog();
}

void AppDirector::OpenStarDialog() {
    CreateDialog("StarDialog");
    MoveInCurrentDialog();
}

// False means only that another dialog is in the way, which leaves the caller free to ask again.
// True means the matter is settled: the dialog was opened, or the offer was dropped because the
// board is not showing or the loading overlay is up.
bool AppDirector::OpenSkipWatchAdsDialog() {
    if (!IsGamePlaySceneCurrent() || IsLoadingSceneShown()) return true;
    if (currentDialog.get()) return false;
    CreateDialog("SkipWatchAdsDialog");
    MoveInCurrentDialog();
    return true;
}

// ---------------------------------------------------------------------------------------
// Progress operations

void AppDirector::ResetArcadeProgress() {
    // Raised before the player is looked up, so the exit without a player has to lower it again.
    ShowLoadingScene("Syncing...");
    Player* player = Player::Instance();
    if (!player) {
        HideLoadingScene();
        return;
    }
    player->ResetArcadeProgress();
    startRoutine(WaitForResetArcadeProgress(player->node().handle()));
}

host::Task AppDirector::WaitForResetArcadeProgress(host::NodeHandle player) {
    for (;;) {
        Player* p = BehaviourOf<Player>(player);
        // A player that is gone counts as finished, so the overlay comes down either way.
        if (!p || !p->IsSyncing()) break;
        co_await host::WaitSeconds{1.0f};
    }
    HideLoadingScene();
    UpdateSize();
}

void AppDirector::ClaimFreeCoins() {
    Player* player = Player::Instance();
    if (!player) return;
    // The gift is measured, not assumed: a balance of 120 before and 170 after shows 50. The
    // balance must therefore be read before the claim.
    const std::int32_t before = player->gold();
    player->ClaimFreeCoins();
    OpenGiftFeedbackDialog(player->gold() - before);
}

void AppDirector::ProgressReplaced() { UpdateSize(); }

// ---------------------------------------------------------------------------------------

void RegisterShellBehaviours(host::BehaviourRegistry& registry) {
    // Covers the director, the loading overlay and the toast. RankingScene, which onStart also
    // instantiates, is registered by RegisterRankingBehaviours.
    registry.add<AppDirector>("AppDirector");
    registry.add<LoadingScene>("LoadingScene").handler("OnLoginButtonPressed", &LoadingScene::OnLoginButtonPressed);
    registry.add<Toast>("Toast");
}

}  // namespace mirabu
