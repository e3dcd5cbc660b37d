// Small behaviours that screens and templates share: the screen base with its layout
// operation, the two press widgets and the self-removing particle burst.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/templates.h"
#include "host/ui.h"

namespace mirabu {

// Opens a web, store or mail link and tells the player what came of it with a toast: on
// the desktop, where the link opens in another window, that it was opened; anywhere,
// that it could not be. Every button that opens a link goes through here.
void OpenLink(host::Services& services, const std::string& url);
// The toast for a link: "" for none.
std::string OpenLinkToastText(const std::string& url, bool opened, bool desktop);

// Base of every screen and bar that the director lays out.
class BasicUI : public host::Behaviour {
public:
    // Lays the screen out for the current window size (GlobalState's ratios).
    virtual void UpdateSize() {}
};

// Opens the game's fan page on pointer-down, then notifies its listeners. A rate button
// only notifies.
class PressHandler : public host::Behaviour {
public:
    using ButtonPressEvent = std::vector<std::function<void()>>;
    ButtonPressEvent OnPress;  // filled from the template ("events": {"OnPress": [...]})
    bool rateButton = false;

    void BeRateButton() { rateButton = true; }
    // What a pointer-down does; public so that code and tests can press it.
    void Press();

protected:
    void onPointerDown() override { Press(); }
};

// Opens the link it holds on pointer-down, then notifies its listeners.
class UrlButton : public host::Behaviour {
public:
    using ButtonPressEvent = std::vector<std::function<void()>>;
    ButtonPressEvent OnPress;
    std::string theUrl;  // from the template's "fields" or SetUrl

    void SetUrl(std::string inurl) { theUrl = std::move(inurl); }
    void Press();

protected:
    void onPointerDown() override { Press(); }
};

// Destroys its node once the particle effect on it (children included) has died out.
// A node without an effect never removes itself.
class ParticleSystemAutoDestroy : public host::Behaviour {
public:
    host::ParticleEffect* ps = nullptr;  // borrowed: the effect of the same node

protected:
    void onStart() override;
    void onUpdate() override;
};

// Registers BasicUI's derived-free widgets: PressHandler (event OnPress), UrlButton
// (event OnPress, field theUrl) and ParticleSystemAutoDestroy.
void RegisterShellWidgetBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
