#include "engine/clock.h"

#include <cmath>

namespace mirabu::engine {

void Clock::setTimeScale(float scale) {
    // Time never runs backwards; a scale that is not a number stops it.
    scale_ = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
}

void Clock::advance(float realDt) {
    if (!std::isfinite(realDt) || realDt < 0.0f) realDt = 0.0f;
    unscaledDelta_ = realDt;
    delta_ = realDt * scale_;
    time_ += delta_;
    realTime_ += realDt;
    ++frames_;
}

}  // namespace mirabu::engine
