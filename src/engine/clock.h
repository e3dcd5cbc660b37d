// The frame clock: advanced once per frame by the engine, read by everyone.
#pragma once

#include "host/routines.h"

namespace mirabu::engine {

class Clock final : public host::Time {
public:
    float deltaTime() const override { return delta_; }
    float unscaledDeltaTime() const override { return unscaledDelta_; }
    double time() const override { return time_; }
    double realTime() const override { return realTime_; }
    float timeScale() const override { return scale_; }
    void setTimeScale(float scale) override;
    long long frameCount() const override { return frames_; }

    // Starts a new frame of `realDt` seconds.
    void advance(float realDt);

private:
    float delta_ = 0.0f;          // seconds, scaled
    float unscaledDelta_ = 0.0f;  // seconds, real
    double time_ = 0.0;
    double realTime_ = 0.0;
    float scale_ = 1.0f;
    long long frames_ = 0;
};

}  // namespace mirabu::engine
