// The full-screen overlay shown while the game waits (start-up, preparing a random level,
// a reset, a sign-in): the logo and one status line, or a login button in its place.
// The director shows and hides it; the overlay never decides that itself.
#pragma once

#include <string>

#include "core/widgets.h"

namespace mirabu {

class LoadingScene : public BasicUI {
public:
    host::Node* loadingText = nullptr;  // borrowed: elements of the overlay's own tree
    host::Node* background = nullptr;
    host::Node* gameLogo = nullptr;
    host::Node* loginButton = nullptr;

    void ShowTextString(const std::string& loadingString);
    void ShowLoginButton();
    void OnLoginButtonPressed();
    void UpdateSize() override;

protected:
    void onCreate() override;
};

}  // namespace mirabu
