// Tweens: move (world position), scale and colour animations bound to a node.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/math.h"

namespace mirabu::host {

class Node;

// Robert Penner's easing curves: pure functions of t in [0, 1].
enum class Ease {
    Linear,
    EaseInQuad, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInSine, EaseOutSine, EaseInOutSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo,
    EaseInBack, EaseOutBack, EaseInOutBack,  // back uses s = 1.70158
    EaseOutBounce,
    EaseOutElastic,
};
// The curve a tween gets when its caller names none.
constexpr Ease kDefaultEase = Ease::EaseOutExpo;

float Evaluate(Ease ease, float t);

enum class LoopType { None, Loop, PingPong };

struct TweenParams {
    float duration = 1.0f;  // seconds
    float delay = 0.0f;     // seconds before the tween starts
    Ease ease = kDefaultEase;
    LoopType loop = LoopType::None;
    std::string name;                 // for StopByName; may be empty
    bool ignoreTimeScale = false;     // run in real time
    std::function<void()> onStart;    // when the delay has passed
    std::function<void()> onComplete; // when a non-looping tween reaches its end
};

using TweenId = std::uint64_t;  // 0 = none

// A tween never calls back once its node is dead: destroying the node ends its tweens.
class Tweens {
public:
    virtual ~Tweens() = default;
    // Animates the node's world position from where it is when the tween starts.
    virtual TweenId moveTo(Node& node, Vec3 worldTarget, TweenParams params) = 0;
    // Animates the node's local scale.
    virtual TweenId scaleTo(Node& node, Vec3 target, TweenParams params) = 0;
    // Animates the colour of the node's text or image, and of its descendants' when
    // `includeChildren`.
    virtual TweenId colorTo(Node& node, Color target, TweenParams params, bool includeChildren = true) = 0;
    virtual void stop(TweenId id) = 0;
    virtual void stopByName(std::string_view name) = 0;  // every running tween of that name
    virtual void stopAll(Node& node) = 0;
    virtual bool running(TweenId id) const = 0;
    virtual int runningCount() const = 0;
};

}  // namespace mirabu::host
