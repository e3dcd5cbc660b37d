#include "shell/loading_scene.h"

#include "core/game_config.h"
#include "core/global_state.h"
#include "host/device.h"
#include "host/services.h"
#include "shell/app_director.h"

namespace mirabu {

void LoadingScene::onCreate() {
    loadingText = &element("loadingText");
    background = &element("background");
    gameLogo = &element("gameLogo");
    loginButton = &element("loginButton");
    // The logo reads the edition's name.
    if (host::Node* logo = gameLogo->find("logoText"); logo && logo->text()) logo->text()->setText(GameConfig::GameName);
    // Hidden before the overlay's first frame; done here rather than when it first shows,
    // which could come after someone asked for the button.
    loginButton->setActive(false);
}

void LoadingScene::ShowTextString(const std::string& loadingString) {
    loadingText->setActive(true);
    if (host::Text* t = loadingText->text()) t->setText(loadingString);
    loginButton->setActive(false);
}

void LoadingScene::ShowLoginButton() {
    loginButton->setActive(true);
    loadingText->setActive(false);
}

void LoadingScene::OnLoginButtonPressed() {
    if (AppDirector* director = AppDirector::Instance()) {
        director->PlaySfx("place", 1.0f);
        director->LogInFacebook();
    }
}

void LoadingScene::UpdateSize() {
    const host::Device& device = host().device;
    const float w = float(device.screenWidth()), h = float(device.screenHeight());
    background->setSize({w, h});
    const float m = GlobalState::MinRatio;
    for (host::Node* n : {gameLogo, loadingText, loginButton}) n->setLocalScale({m, m, 1});
    // Reference pixels of the reference screen, vertical offsets scaled by HeightRatio.
    const bool portrait = GlobalState::IsVertical;
    const float logoY = (portrait ? 236.0f : 200.0f) * GlobalState::HeightRatio;
    const float lineY = (portrait ? -130.0f : -190.0f) * GlobalState::HeightRatio;
    gameLogo->setLocalPosition({0, logoY, 1});
    loadingText->setLocalPosition({0, lineY, 1});
    loginButton->setLocalPosition({0, lineY, 1});
}

}  // namespace mirabu
