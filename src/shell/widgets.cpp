/*
 * Small behaviours for template nodes: two buttons that open a link and then tell their listeners,
 * and an effect that removes its own node once its particles are gone.
 */
#include "shell/widgets.h"

#include "host/device.h"
#include "host/particles.h"
#include "host/services.h"
#include "shell/game_config.h"

namespace mirabu {

namespace {
void Notify(const std::vector<std::function<void()>>& listeners) {
    auto copy = listeners;  // a listener may destroy the widget's node
    for (auto& l : copy)
        if (l) l();
}
}  // namespace

void PressHandler::Press() {
    // The link comes before the listeners, because one of them may destroy this widget and its
    // members with it.
    if (!rateButton) host().device.openUrl(GameConfig::FanPageLink());
    Notify(OnPress);
}

void UrlButton::Press() {
    host().device.openUrl(theUrl);
    Notify(OnPress);
}

void ParticleSystemAutoDestroy::onStart() { ps = node().particles(); }

void ParticleSystemAutoDestroy::onUpdate() {
    // A node without a particle system is left standing.
    if (!ps) return;
    if (!host::ParticlesAlive(node())) node().destroy();
}

void RegisterShellWidgetBehaviours(host::BehaviourRegistry& registry) {
    registry.add<PressHandler>("PressHandler").event("OnPress", &PressHandler::OnPress);
    registry.add<UrlButton>("UrlButton").event("OnPress", &UrlButton::OnPress).field("theUrl", &UrlButton::theUrl);
    registry.add<ParticleSystemAutoDestroy>("ParticleSystemAutoDestroy");
}

}  // namespace mirabu
