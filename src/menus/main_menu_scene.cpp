/*
 * Runs the main menu: finds its buttons, shows and places them to suit the window and the player's
 * record, pops them in one after another and passes presses on to MenuLinks. onCreate must run
 * first, since layout and animation use the pointers it stores. UpdateSize settles which buttons
 * show, their places and their full scale; PlayEnterAnimation shrinks them to zero and grows them
 * back to that same scale, so it relies on an earlier UpdateSize for the random button. The two
 * share kTweenName, by which UpdateSize stops a running entrance.
 */
#include "menus/main_menu_scene.h"

#include <initializer_list>

#include "analytics/events.h"
#include "core/game_run.h"
#include "core/game_config.h"
#include "core/global_state.h"
#include "daily/daily_model.h"
#include "daily/daily_pool.h"
#include "levels/web_level.h"
#include "host/device.h"
#include "host/services.h"
#include "host/tweens.h"
#include "menus/menu_links.h"
#include "menus/top_bar.h"
#include "player/player.h"
#include "player/player_payloads.h"

namespace mirabu {

namespace {

host::Vec3 Uniform(float s) { return {s, s, 1.0f}; }

// The label of a button: the first text at or under it.
host::Text* LabelOf(host::Node& button) {
    // Searches depth first, in child order. The result is null when there is no text at all, so
    // callers test it.
    if (button.text()) return button.text();
    for (auto& child : button.children())
        if (host::Text* t = LabelOf(*child)) return t;
    return nullptr;
}

void PlaySfx(const char* name) {
    if (MenuLinks* links = MenuLinks::Current()) links->PlaySfx(name, 1.0f);
}

void SendMenuEvent(host::Analytics& service, const char* name) {
    const Player* player = Player::Instance();
    if (!player) return;  // the payload is the record's; no record, nothing to report
    // The lambda holds a bare pointer to the record, so it may run only while that record lives.
    analytics::SendEvent(service, name,
                         [player] { return analytics::StandardPayloadWithScene(*player, analytics::kSceneMainMenu); });
}

}  // namespace

void MainMenuScene::onCreate() {
    background = &element("background");
    gameLogo = &element("gameLogo");
    playButton = &element("playButton");
    rankingButton = &element("rankingButton");
    inviteButton = &element("inviteButton");
    ourGamesButton = &element("ourGamesButton");
    // Kept before any layout moves the button: the tall layout puts it in the column, and the wide
    // one brings it back here.
    ourGamesHome = ourGamesButton->localPosition();
    playLevelLine = &element("levelLine");
    // Checked once here because UpdateSize uses this text without a test.
    if (!playLevelLine->text()) throw host::TemplateError("MainMenuScene: playButton/levelLine needs a text");
    randomButton = &element("randomButton");
    dailyButton = &element("dailyButton");
    easterEggText = &element("easterEggText");
    // The logo reads the edition's name.
    if (host::Node* logo = gameLogo->find("logoText"); logo && logo->text()) logo->text()->setText(GameConfig::GameName);
    ResetEasterEgg();
}

void MainMenuScene::onStart() {
    ResetEasterEgg();
    // UpdateSize reads the rate button's visibility but does not set it, so the choice made here
    // holds through later layouts.
    rankingButton->setActive(needRanking);
    if (host::Text* label = LabelOf(*rankingButton)) label->setText("Rate");
    if (host::Text* label = LabelOf(*inviteButton)) label->setText("Page");
}

void MainMenuScene::ResetEasterEgg() {
    easterEggCounter = 0;
    easterEggText->setActive(false);
}

void MainMenuScene::PlayEnterAnimation(bool fromBeginning) {
    ResetEasterEgg();
    // ResetEasterEgg hides the text but does not bring back the logo, which OnGameLogoPressed
    // hides while the text shows.
    gameLogo->setActive(true);
    if (fromBeginning) gameLogo->setLocalScale(Uniform(0.0f));
    for (host::Node* b : {playButton, rankingButton, inviteButton, ourGamesButton}) b->setLocalScale(Uniform(0.0f));
    if (randomButton->activeSelf()) randomButton->setLocalScale(Uniform(0.0f));
    // Must come before the test below, since it decides whether the daily button shows.
    UpdateDailyButton();
    if (dailyButton->activeSelf()) dailyButton->setLocalScale(Uniform(0.0f));

    host::Tweens& tweens = host().tweens;
    // The same scale UpdateSize sets, so the buttons end at their laid-out size.
    const host::Vec3 full = Uniform(GlobalState::MinRatio);
    auto pop = [&](host::Node& n, float delay) {
        host::TweenParams p;
        p.duration = 0.4f;
        p.delay = delay;
        p.ease = host::Ease::EaseOutBack;
        p.loop = host::LoopType::None;
        p.name = kTweenName;
        tweens.scaleTo(n, full, std::move(p));
    };
    // Each shown button starts 0.1 s after the one before, and hidden ones take no turn. From the
    // beginning with all shown: logo 0, play 0.1, daily 0.2, random 0.3, invite 0.4, rate 0.5,
    // our-games 0.6, so the last pop ends at 1.0 s.
    float d = 0.0f;  // seconds
    if (fromBeginning) {
        pop(*gameLogo, 0.0f);
        d = 0.1f;
    }
    pop(*playButton, d);
    if (dailyButton->activeSelf()) {
        d += 0.1f;
        pop(*dailyButton, d);
    }
    if (randomButton->activeSelf()) {
        d += 0.1f;
        pop(*randomButton, d);
    }
    d += 0.1f;
    pop(*inviteButton, d);
    if (rankingButton->activeSelf()) {
        d += 0.1f;
        pop(*rankingButton, d);
    }
    if (ourGamesButton->activeSelf()) pop(*ourGamesButton, d + 0.1f);
}

void MainMenuScene::UpdateSize() {
    // Stopped first, or a running entrance would go on writing over the scales set below.
    host().tweens.stopByName(kTweenName);
    const Player* player = Player::Instance();
    randomButton->setActive(player && player->currentArcadeLevel() >= kRandomModeFromLevel);
    UpdateDailyButton();
    const bool daily = dailyButton->activeSelf();
    const int available = GameRun::Exists() ? WebLevel::GetSingleton().getNumberOfAvailableLevels() : 0;
    playLevelLine->text()->setText(player ? PlayLevelLine(player->currentArcadeLevel(), available) : "");

    const float W = float(host().device.screenWidth());
    const float H = float(host().device.screenHeight());
    // Places follow width and height separately, while the scale uses one ratio for both axes, so
    // buttons move apart without being stretched.
    const float wr = GlobalState::WidthRatio;
    const float hr = GlobalState::HeightRatio;
    background->setSize({W, H});
    for (host::Node* n :
         {gameLogo, playButton, dailyButton, inviteButton, rankingButton, ourGamesButton, randomButton, easterEggText})
        n->setLocalScale(Uniform(GlobalState::MinRatio));

    auto place = [](host::Node& n, float x, float y) { n.setLocalPosition({x, y, 1.0f}); };
    // Read before the next line overwrites it: the wide layout needs to know whether the previous
    // one was tall.
    const bool wasTall = laidOutTall;
    laidOutTall = GlobalState::IsVertical;
    if (GlobalState::IsVertical) {
        place(*gameLogo, 0, 236 * hr);
        place(*easterEggText, 0, 236 * hr);
        place(*playButton, 0, -130 * hr);
        // The daily right under play, the column below them both.
        place(*dailyButton, 0, -300 * hr);
        // The column under play: shown buttons take the slots from the top; a hidden
        // random or rate button stays where it was, our-games is always placed.
        const float plain[] = {-360, -520, -680, -840};
        // With the daily and random shown and rate hidden, random takes -470, invite -620 and
        // our-games -770. Four slots are enough: random, invite and rate advance the index to 3 at
        // most, which leaves the last for our-games.
        const float withDaily[] = {-470, -620, -770, -920};
        const float* slots = daily ? withDaily : plain;
        int next = 0;
        if (randomButton->activeSelf()) place(*randomButton, 0, slots[next++] * hr);
        place(*inviteButton, 0, slots[next++] * hr);
        if (rankingButton->activeSelf()) place(*rankingButton, 0, slots[next++] * hr);
        place(*ourGamesButton, 0, slots[next] * hr);
    } else {
        place(*gameLogo, 0, 200 * hr);
        place(*easterEggText, 0, 200 * hr);
        // The daily beside play.
        place(*playButton, daily ? -300 * wr : 0, -190 * hr);
        place(*dailyButton, 300 * wr, -190 * hr);
        // One row; the rate button is placed shown or not, our-games is left alone (put
        // back where the template has it when a tall window was just made wide).
        if (wasTall) ourGamesButton->setLocalPosition(ourGamesHome);
        const float y = -440 * hr;
        // Neighbours stand 400 apart either way: three buttons at -400, 0 and 400, or two at -200
        // and 200, so the row stays centred.
        if (randomButton->activeSelf()) {
            place(*randomButton, -400 * wr, y);
            place(*inviteButton, 0, y);
            place(*rankingButton, 400 * wr, y);
        } else {
            place(*inviteButton, -200 * wr, y);
            place(*rankingButton, 200 * wr, y);
        }
    }
}

// With 20 levels, level 20 gives "Level 20" and level 21 "Every level done". A count of 0 or less,
// as when there is no run, means the total is unknown, so the number is shown.
std::string MainMenuScene::PlayLevelLine(int arcadeLevel, int availableLevels) {
    if (availableLevels > 0 && arcadeLevel > availableLevels) return "Every level done";
    return "Level " + std::to_string(arcadeLevel);
}

void MainMenuScene::OnPlayButtonPressed() {
    PlaySfx("place");
    if (MenuLinks* links = MenuLinks::Current()) links->GoToGamePlayScene(kArcadeMode);
}

void MainMenuScene::OnRandomButtonPressed() {
    PlaySfx("place");
    if (MenuLinks* links = MenuLinks::Current()) links->GoToGamePlayScene(kRandomMode);
}

void MainMenuScene::UpdateDailyButton() {
    const Player* player = Player::Instance();
    // The run is tested first, so the pool is asked for only while a run exists.
    const bool pool = GameRun::Exists() && DailyPool::GetSingleton().available();
    dailyButton->setActive(pool && player);
    if (!pool || !player) return;
    // Day and record are read afresh on each call, so the label catches up with a new day at the
    // next layout or entrance.
    const int today = DailyPool::Today(host().device);
    const daily::Record record = player->dailyRecord();
    if (host::Text* label = LabelOf(*dailyButton))
        label->setText(daily::ButtonText(daily::IsDone(record, today), daily::ShownStreak(record, today)));
}

void MainMenuScene::OnDailyButtonPressed() {
    PlaySfx("place");
    if (MenuLinks* links = MenuLinks::Current()) links->GoToGamePlayScene(kDailyMode);
}

void MainMenuScene::OnInviteButtonPressed() {
    SendMenuEvent(host().analytics, analytics::kInviteButtonPressed);
    PlaySfx("place");
    if (MenuLinks* links = MenuLinks::Current()) links->InviteFacebookFriends();
}

void MainMenuScene::OnRankingButtonPressed() {
    PlaySfx("place");
    SendMenuEvent(host().analytics, analytics::kRateButtonPressed);
    if (Player* player = Player::Instance()) player->SaveRateMode(2);  // stores the record
    UpdateSize();
    OpenLink(host(), GameConfig::StoreLinkFor(host().device.applicationId()));
}

void MainMenuScene::OnOurGamesButtonPressed() {
    SendMenuEvent(host().analytics, analytics::kOurGamesButtonPressed);
    PlaySfx("place");
    if (MenuLinks* links = MenuLinks::Current()) links->GoToOurGameRandomly();
}

void MainMenuScene::OnGameLogoPressed() {
    ++easterEggCounter;
    // Equality, not "at least": the text shows on exactly that press and takes the logo's place.
    // The count then stands until ResetEasterEgg clears it.
    easterEggText->setActive(easterEggCounter == kEasterEggPresses);
    gameLogo->setActive(!easterEggText->activeSelf());
}

// Ties each name to its method, so a new button method needs an entry here to be reachable by
// name. needRanking is registered as a field; onStart reads it once, so a later change does not
// show or hide the button.
void RegisterMenuBehaviours(host::BehaviourRegistry& registry) {
    registry.add<MainMenuScene>("MainMenuScene")
        .handler("OnPlayButtonPressed", &MainMenuScene::OnPlayButtonPressed)
        .handler("OnRandomButtonPressed", &MainMenuScene::OnRandomButtonPressed)
        .handler("OnDailyButtonPressed", &MainMenuScene::OnDailyButtonPressed)
        .handler("OnInviteButtonPressed", &MainMenuScene::OnInviteButtonPressed)
        .handler("OnRankingButtonPressed", &MainMenuScene::OnRankingButtonPressed)
        .handler("OnOurGamesButtonPressed", &MainMenuScene::OnOurGamesButtonPressed)
        .handler("OnGameLogoPressed", &MainMenuScene::OnGameLogoPressed)
        .field("needRanking", &MainMenuScene::needRanking);
    RegisterTopBarBehaviours(registry);
}

}  // namespace mirabu
