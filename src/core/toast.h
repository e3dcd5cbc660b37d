// A short message over everything else: fades in, stays a moment, fades out. It never
// takes a tap (its graphics let the pointer through) and never holds up the game. A new
// message replaces the shown one and starts its time again.
#pragma once

#include <string>

#include "host/ui.h"

namespace mirabu {

class Toast : public host::Behaviour {
public:
    static constexpr float kFadeInSeconds = 0.15f;
    static constexpr float kStaySeconds = 2.5f;
    static constexpr float kFadeOutSeconds = 0.3f;
    // Reference pixels between the bottom of the top bar and the toast's top edge.
    static constexpr float kGapBelowBar = 24.0f;

    host::Node* toastText = nullptr;  // borrowed: elements of the toast's own tree
    host::Node* background = nullptr;

    void Show(const std::string& text);
    bool Showing() const { return node().activeSelf(); }
    // The opacity of the toast now (0 to 1).
    float Opacity() const;
    // Places and scales the toast under the top bar for the current window.
    void UpdateSize();

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void ApplyOpacity();
    float shownFor_ = 0.0f;  // seconds since the current message came, real time
};

}  // namespace mirabu
