#include "core/toast.h"

#include <algorithm>

#include "core/global_state.h"
#include "host/device.h"
#include "host/routines.h"
#include "host/services.h"

namespace mirabu {

void Toast::onCreate() {
    toastText = &element("toastText");
    background = node().find("background");
    node().setActive(false);
}

void Toast::Show(const std::string& text) {
    if (host::Text* t = toastText->text()) t->setText(text);
    // A toast already up keeps its opacity and starts its stay again, instead of
    // blinking out and in: from a fade-out it fades back in from where it is.
    if (!Showing()) shownFor_ = 0.0f;
    else if (shownFor_ >= kFadeInSeconds) shownFor_ = kFadeInSeconds * Opacity();
    node().setActive(true);
    node().moveToLast();
    UpdateSize();
    ApplyOpacity();
}

float Toast::Opacity() const {
    if (!Showing()) return 0.0f;
    const float t = shownFor_;
    if (t < kFadeInSeconds) return t / kFadeInSeconds;
    const float outStart = kFadeInSeconds + kStaySeconds;
    if (t < outStart) return 1.0f;
    return std::max(0.0f, 1.0f - (t - outStart) / kFadeOutSeconds);
}

void Toast::ApplyOpacity() {
    const float a = Opacity();
    for (host::Node* n : {background, toastText}) {
        if (!n) continue;
        if (host::Image* img = n->image()) img->setFadeAlpha(a);
        if (host::Text* txt = n->text()) txt->setFadeAlpha(a);
    }
}

void Toast::onUpdate() {
    shownFor_ += host().time.unscaledDeltaTime();
    if (shownFor_ >= kFadeInSeconds + kStaySeconds + kFadeOutSeconds) {
        node().setActive(false);
        return;
    }
    // Dialogs open above everything made before them; the toast stays on top of them.
    if (host::Node* parent = node().parent())
        if (&parent->child(parent->childCount() - 1) != &node()) node().moveToLast();
    ApplyOpacity();
}

void Toast::UpdateSize() {
    const host::Device& device = host().device;
    const float h = float(device.screenHeight());
    const float m = GlobalState::MinRatio;
    node().setLocalScale({m, m, 1});
    const float barBottom = h / 2 - 134.0f * GlobalState::HeightRatio;
    const float halfHeight = node().size().y * 0.5f * m;
    node().setLocalPosition({0, barBottom - kGapBelowBar * m - halfHeight, 1});
}

}  // namespace mirabu
