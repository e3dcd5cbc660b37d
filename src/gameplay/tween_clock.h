// Time since a moment, counted as the tween runner counts a tween made at that moment:
// scaled frame time from the next frame on. A routine that starts tweens and awaits this
// clock's waits acts in the very frame in which those tweens start or end.
#pragma once

#include "host/routines.h"

namespace mirabu {

class TweenClock {
public:
    explicit TweenClock(const host::Time& time) : time_(time), startFrame_(time.frameCount()) {}
    TweenClock(const TweenClock&) = delete;
    TweenClock& operator=(const TweenClock&) = delete;

    // Over in the frame in which a tween with this delay starts (at once if that frame is
    // the current one).
    host::Task Started(float delay) {
        while (!HasStarted(delay)) co_await host::NextFrame{};
    }
    // Over in the frame in which a tween with this delay and duration ends.
    host::Task Ended(float delay, float duration) {
        while (!HasEnded(delay, duration)) co_await host::NextFrame{};
    }

private:
    static constexpr float kEpsilon = 1e-5f;  // the tween runner's margin at either end

    // Nothing starts or ends in the frame of the start, as with a tween made then.
    bool HasStarted(float delay) { return Counting() && elapsed_ + kEpsilon >= delay; }
    bool HasEnded(float delay, float duration) {
        if (!HasStarted(delay)) return false;
        return (duration > 0.0f ? (elapsed_ - delay) / duration : 1.0f) >= 1.0f - kEpsilon;
    }

    // Counts each frame once, the frame of the start not at all; false in that frame.
    bool Counting() {
        const long long frame = time_.frameCount();
        if (frame != startFrame_ && frame != lastFrame_) {
            elapsed_ += time_.deltaTime();
            lastFrame_ = frame;
        }
        return frame != startFrame_;
    }

    const host::Time& time_;  // borrowed: the host's clock outlives every routine
    long long startFrame_;
    long long lastFrame_ = -1;
    float elapsed_ = 0.0f;
};

}  // namespace mirabu
