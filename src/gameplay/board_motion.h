// The board's short motions: a letter flying between its tile and its slot, a squash on
// what is pressed, a pop on what lands, a damped sideways shake of a wrong answer, and
// elements sliding or growing to their places. Each motion only moves the look: the
// board's state has changed before it starts, input never waits for it, and at its end
// (or at FinishAll) every element stands exactly at the place and scale it had been
// given.
#pragma once

#include <string>
#include <vector>

#include "host/math.h"
#include "host/tweens.h"
#include "host/ui.h"

namespace mirabu {

class BoardMotion {
public:
    static constexpr float kFlySeconds = 0.16f;
    static constexpr float kSquashSeconds = 0.14f;
    static constexpr float kPopSeconds = 0.14f;
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr float kGlideSeconds = 0.2f;
    static constexpr float kGrowSeconds = 0.22f;
    static constexpr float kDropSeconds = 0.28f;  // a removed tile's drop and settle
    // The longest of them (a flight and the pop on landing): after this much time the
    // board is at rest.
    static constexpr float kLongestSeconds = kFlySeconds + kPopSeconds;

    // A copy of the look `from` (its image's shape and size, with `letter` written in the
    // style of `style`) flies above everything else in `layer`, from `from` to `to`,
    // growing or shrinking to `to`'s size. `hidden`, a text at the destination, is
    // hidden during the flight and shown when it lands; `landing` (when given) pops then,
    // back to its scale of now.
    void FlyLetter(host::Node& layer, const host::Node& from, const host::Node& to, const std::string& letter,
                   const host::Text& style, host::Node* hidden, host::Node* landing = nullptr);
    // Pressed: squashed a little and springing back to `rest`.
    void Squash(host::Node& n, host::Vec3 rest);
    // Landed on: a little larger for a moment, then `rest`.
    void Pop(host::Node& n, host::Vec3 rest);
    // Shakes `row` sideways about where it stands now: three damped swings of
    // `amplitude` pixels (in its parent's units).
    void Shake(host::Node& row, float amplitude);
    // Moves `n` from the given position and scale to the ones it has now, which it keeps.
    void Slide(host::Node& n, host::Vec3 fromPosition, host::Vec3 fromScale, float seconds, host::Ease ease);

    void Update(float dt);
    // Every motion at its end now (before a rebuild or a new layout).
    void FinishAll();
    bool Busy() const { return !motions_.empty(); }
    int FlyingLetters() const;

private:
    enum class Kind { Transform, Shake, Fly };
    struct Motion {
        Kind kind = Kind::Transform;
        host::NodeHandle node;
        host::NodeHandle hidden;   // Fly: the destination's text, shown on landing
        host::NodeHandle landing;  // Fly: popped on landing (not when finished early)
        host::Vec3 landingRest{1, 1, 1};
        host::Vec3 fromPosition{}, toPosition{};  // local (Transform, Shake), world (Fly)
        host::Vec3 fromScale{1, 1, 1}, toScale{1, 1, 1};
        bool position = false, scale = false;  // which a Transform moves
        float amplitude = 0.0f;
        float duration = 0.1f;
        float elapsed = 0.0f;
        host::Ease ease = host::Ease::EaseOutQuad;
    };
    void Start(Motion m);
    // Scales `n` from `from` back to `rest`, which it keeps.
    void ScaleBack(host::Node& n, host::Vec3 from, host::Vec3 rest, float seconds, host::Ease ease);
    static void Apply(const Motion& m, float t);
    static void End(const Motion& m);

    std::vector<Motion> motions_;
};

}  // namespace mirabu
