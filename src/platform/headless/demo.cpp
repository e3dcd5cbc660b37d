#include "platform/headless/demo.h"

#include <algorithm>
#include <string>

#include "host/audio.h"
#include "host/device.h"
#include "host/services.h"

namespace mirabu::platform {
namespace {
// The demo is drawn for a 1080 x 1920 window and scaled to fit others.
constexpr float kDesignWidth = 1080.0f;
constexpr float kDesignHeight = 1920.0f;
}  // namespace

void DemoScene::onCreate() {
    title_ = &element("titleText");
    if (!title_->text()) throw host::TemplateError("DemoScene: element 'titleText' has no text");
    fitToWindow();  // laid out before the first frame, so a tap in it hits what is drawn
}

void DemoScene::onUpdate() { fitToWindow(); }

void DemoScene::fitToWindow() {
    const auto& device = host().device;
    const float s = std::min(float(device.screenWidth()) / kDesignWidth, float(device.screenHeight()) / kDesignHeight);
    node().setLocalScale({s, s, 1.0f});
}

void DemoScene::OnHelloButtonPressed() {
    title_->text()->setText("Hello!");
    host().audio.playOneShot("sounds/place", 1.0f);
}

void DemoScene::OnCountButtonPressed() {
    ++presses_;
    title_->text()->setText("Pressed " + std::to_string(presses_) + (presses_ == 1 ? " time" : " times"));
    host().audio.playOneShot("sounds/pull-back", 0.5f);
}

void RegisterDemoBehaviours(host::BehaviourRegistry& registry) {
    registry.add<DemoScene>("DemoScene")
        .handler("OnHelloButtonPressed", &DemoScene::OnHelloButtonPressed)
        .handler("OnCountButtonPressed", &DemoScene::OnCountButtonPressed);
}

}  // namespace mirabu::platform
