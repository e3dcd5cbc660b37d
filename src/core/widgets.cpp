/*
 * Carries a press on a link widget to the device and then to the widget's listeners, and removes
 * nodes whose particles have died out. Both Press methods use OpenLink, which shows its toast
 * through the current DialogLinks. Templates reach the widgets by the names registered at the end.
 */
#include "core/widgets.h"

#include "core/dialog_links.h"
#include "core/game_config.h"
#include "host/device.h"
#include "host/particles.h"
#include "host/services.h"

namespace mirabu {

namespace {
void Notify(const std::vector<std::function<void()>>& listeners) {
    auto copy = listeners;  // a listener may destroy the widget's node
    for (auto& l : copy)
        if (l) l();
}
}  // namespace

std::string OpenLinkToastText(const std::string& url, bool opened, bool desktop) {
    if (!opened) return "Could not open the link";
    if (!desktop) return "";  // the phone shows the app that took the link
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return url.rfind("mailto:", 0) == 0 ? "Opened in your mail program" : "Opened in your browser";
}

void OpenLink(host::Services& services, const std::string& url) {
    const bool opened = services.device.openUrl(url);
    const std::string text = OpenLinkToastText(url, opened, services.device.platform() == host::Platform::Desktop);
    if (text.empty()) return;
    // With no current director the link has still been opened; just the toast is dropped.
    if (DialogLinks* director = DialogLinks::Current()) director->ShowToast(text);
}

void PressHandler::Press() {
    if (!rateButton) OpenLink(host(), GameConfig::FanPageLink());
    Notify(OnPress);
}

void UrlButton::Press() {
    OpenLink(host(), theUrl);
    // Listeners come last, since one of them may destroy this widget's node.
    Notify(OnPress);
}

void ParticleSystemAutoDestroy::onStart() { ps = node().particles(); }

void ParticleSystemAutoDestroy::onUpdate() {
    if (!ps) return;
    if (!host::ParticlesAlive(node())) node().destroy();
}

void RegisterShellWidgetBehaviours(host::BehaviourRegistry& registry) {
    registry.add<PressHandler>("PressHandler").event("OnPress", &PressHandler::OnPress);
    registry.add<UrlButton>("UrlButton").event("OnPress", &UrlButton::OnPress).field("theUrl", &UrlButton::theUrl);
    registry.add<ParticleSystemAutoDestroy>("ParticleSystemAutoDestroy");
}

}  // namespace mirabu
