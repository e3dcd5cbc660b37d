#include "menus/top_bar.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "core/game_config.h"
#include "core/global_state.h"
#include "host/device.h"
#include "host/services.h"
#include "host/tweens.h"
#include "menus/menu_links.h"

namespace mirabu {

namespace {

host::Vec3 Uniform(float s) { return {s, s, 1.0f}; }

host::Text* FirstText(host::Node& n) {
    if (n.text()) return n.text();
    for (auto& child : n.children())
        if (host::Text* t = FirstText(*child)) return t;
    return nullptr;
}

// A text element's text: on the element itself or on a label under it (a label lets the
// template anchor the text at the element's left or right end).
host::Text& TextOf(host::Node& n, const char* name) {
    host::Text* t = FirstText(n);
    if (!t) throw host::TemplateError("TopBar: element '" + std::string(name) + "' has no text");
    return *t;
}

void PlaySfx(const char* name) {
    if (MenuLinks* links = MenuLinks::Current()) links->PlaySfx(name, 1.0f);
}

}  // namespace

void TopBar::onCreate() {
    coinButton = &element("coinButton");
    menuButton = &element("menuButton");
    backButton = &element("backButton");
    gameNameText = &element("gameNameText");
    coinText = &element("coinText");
    congratulationsText = &element("congratulationsText");
    randomBadge = &element("randomBadge");
    randomBadge->setActive(false);
    titleLabel_ = &TextOf(*gameNameText, "gameNameText");
    coinLabel_ = &TextOf(*coinText, "coinText");
    congratulationsLabel_ = &TextOf(*congratulationsText, "congratulationsText");
    strip_ = node().find("strip");
    if (strip_ && strip_->image()) arcadeStripColor_ = strip_->image()->color();
    // Mode 0: nothing of the bar shows until the director's first mode change.
    for (host::Node* n : {menuButton, backButton, gameNameText, coinButton, congratulationsText})
        n->setLocalScale(Uniform(0.0f));
}

void TopBar::onStart() {
    backButton->setActive(false);
    congratulationsText->setActive(false);
    if (Player* player = Player::Instance()) player->AddGoldListener(*this);
    RefreshTitle();
}

std::string TopBar::TitleText() const {
    if (ingameTitleMode != 0) return GameConfig::GameName;
    if (gameMode == kDailyMode) return "Daily #" + std::to_string(displayingLevel);
    return "Level " + std::to_string(displayingLevel);
}

void TopBar::RefreshTitle() { titleLabel_->setText(TitleText()); }

void TopBar::SetDisplayingLevel(std::int32_t indisplayingLevel) {
    displayingLevel = indisplayingLevel;
    RefreshTitle();
}

void TopBar::OnTitlePressed() {
    PlaySfx("place");
    ingameTitleMode = ingameTitleMode == 0 ? 1 : 0;
    RefreshTitle();
}

float TopBar::GoldFontSize(std::size_t characters) {
    const int over = std::max(0, int(characters) - 4);
    return float(std::max(6, 40 - 3 * over));
}

void TopBar::UpdateGold(std::int32_t newGold) {
    coinLabel_->setText(std::to_string(newGold));
    coinLabel_->setFontSize(GoldFontSize(coinLabel_->text().size()));
}

void TopBar::SetModeVisibility(bool menu, bool back, bool title, bool coin, bool congratulations) {
    menuButton->setActive(menu);
    backButton->setActive(back);
    gameNameText->setActive(title);
    coinButton->setActive(coin);
    congratulationsText->setActive(congratulations);
    ShowModeLook();
}

void TopBar::SetGameMode(GameMode mode) {
    gameMode = mode;
    ShowModeLook();
    RefreshTitle();
}

void TopBar::ShowModeLook() {
    // Only the board has a mode: the menu's bar is the plain one.
    const bool random = gameMode == kRandomMode && uistate >= 2;
    randomBadge->setActive(random && uistate == 2);
    if (strip_ && strip_->image()) strip_->image()->setColor(random ? kRandomStripColor : arcadeStripColor_);
}

void TopBar::GoToMainMenuState() {
    UpdateSize();  // still sees the previous mode
    uistate = 1;
    SetModeVisibility(true, false, false, true, false);
    // The layout before the first mode change ran in mode 0 and left everything at 0.
    menuButton->setLocalScale(Uniform(GlobalState::MinRatio));
    coinButton->setLocalScale(Uniform(GlobalState::MinRatio));
}

void TopBar::GoToGamePlayState() {
    UpdateSize();
    uistate = 2;
    SetModeVisibility(false, true, true, true, false);
}

void TopBar::GoToWonState() {
    UpdateSize();
    uistate = 3;
    SetModeVisibility(false, false, true, false, true);
    constexpr int n = int(std::size(kCongratulations));
    const int pick = std::clamp(int(host().device.randomValue() * float(n)), 0, n - 1);
    congratulationsLabel_->setText(kCongratulations[pick]);
    congratulationsText->setLocalScale(Uniform(0.0f));
    host::TweenParams p;
    p.duration = 0.4f;
    p.ease = host::Ease::EaseOutBack;
    p.loop = host::LoopType::None;
    p.name = kTweenName;
    host().tweens.scaleTo(*congratulationsText, Uniform(GlobalState::MinRatio), std::move(p));
}

void TopBar::UpdateSize() {
    host().tweens.stopByName(kTweenName);
    const float W = float(host().device.screenWidth());
    const float wr = GlobalState::WidthRatio;
    const float hr = GlobalState::HeightRatio;
    node().setSize({W, 134 * hr});
    // The bar's own rectangle is centred on its origin, the window's corner; the strip
    // that draws the bar's backdrop is centred on the bar instead.
    if (strip_) {
        strip_->setSize({W, 134 * hr});
        strip_->setLocalPosition({W * 0.5f, -67 * hr, 0.0f});
    }

    const float scale = uistate != 0 ? GlobalState::MinRatio : 0.0f;
    for (host::Node* n : {menuButton, backButton, gameNameText, coinButton, congratulationsText})
        n->setLocalScale(Uniform(scale));
    // The bar's origin is the window's top-left corner: y below the top edge is negative.
    const float y = -67 * hr;
    menuButton->setLocalPosition({76 * wr, y, 1.0f});
    backButton->setLocalPosition({76 * wr, y, 1.0f});
    gameNameText->setLocalPosition({190 * wr, y, 1.0f});
    randomBadge->setLocalScale(Uniform(scale));
    // Just left of the balance, so the longest level number stays clear of it.
    const float badgeGap = 24.0f;
    const float coinHalf = coinButton->size().x * 0.5f, badgeHalf = randomBadge->size().x * 0.5f;
    randomBadge->setLocalPosition({W - 174 * wr - (coinHalf + badgeGap + badgeHalf) * GlobalState::MinRatio, y, 1.0f});
    coinButton->setLocalPosition({W - 174 * wr, y, 1.0f});
    if (uistate != 0) congratulationsText->setLocalPosition({W - 28 * wr, y, 1.0f});
}

void TopBar::PlayEarnedCoinAnimation() {
    // The previous animation's coins go first, so no more than four exist at a time.
    while (!coinSymbols.empty()) {
        host::NodeHandle first = coinSymbols.front();
        coinSymbols.erase(coinSymbols.begin());
        if (host::Node* coin = first.get()) coin->destroy();
    }
    const float W = float(host().device.screenWidth());
    const float H = float(host().device.screenHeight());
    for (int i = 0; i < kCoinCount; ++i) {
        host::Node& coin = scene().instantiate(kCoinTemplate, node());
        coin.setLocalPosition({W * 0.5f, -H * 0.65f, 1.0f});
        coin.setLocalScale(Uniform(GlobalState::MinRatio));

        // The target lies a little right of the badge's centre, over its coin icon side;
        // the badge is moved there to read the world position and put back.
        const host::Vec3 p0 = coinButton->worldPosition();
        host::Vec3 local = coinButton->localPosition();
        local.x += coinButton->size().x * 0.39f * coinButton->localScale().x;
        coinButton->setLocalPosition(local);
        const host::Vec3 target = coinButton->worldPosition();

        host::TweenParams move;
        move.duration = 0.36f;
        move.delay = 0.08f * float(i);
        move.ease = host::Ease::EaseOutExpo;
        move.loop = host::LoopType::None;
        host().tweens.moveTo(coin, target, std::move(move));
        if (host::Image* img = coin.image()) img->crossFadeAlpha(0.0f, 0.72f + 0.16f * float(i), false);
        coinSymbols.push_back(coin.handle());
        coinButton->setWorldPosition(p0);
    }
}

int TopBar::LiveCoinSymbols() const {
    int n = 0;
    for (auto& c : node().children())
        if (c->name() == kCoinTemplate && !c->destroyed()) ++n;
    return n;
}

void TopBar::OnMenuButtonPressed() {
    PlaySfx("place");
    if (MenuLinks* links = MenuLinks::Current()) links->OpenSettingsDialog();
}

void TopBar::OnBackButtonPressed() {
    PlaySfx("pull-back");
    if (MenuLinks* links = MenuLinks::Current()) links->GoToMainMenuScene(true);
}

void RegisterTopBarBehaviours(host::BehaviourRegistry& registry) {
    registry.add<TopBar>("TopBar")
        .handler("OnMenuButtonPressed", &TopBar::OnMenuButtonPressed)
        .handler("OnBackButtonPressed", &TopBar::OnBackButtonPressed)
        .handler("OnTitlePressed", &TopBar::OnTitlePressed);
}

}  // namespace mirabu
