// Robert Penner's easing equations, normalised to t in [0, 1] (begin 0, change 1, duration 1).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/tweens.h"

namespace mirabu::host {

namespace {

// Sets how far the Back curves overshoot: EaseInBack dips to about -0.1 near t = 0.42, so results
// can leave [0, 1].
constexpr float kBack = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at 1. At t = 1/2.75 the first gives 1; the second starts there with a
// shifted t of -0.5/2.75, giving 0.25 + 0.75 = 1.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Exact ends are returned here because some formulas miss them: EaseInExpo would give 2^-10,
    // about 0.001, at 0.
    if (!(t > 0.0f)) return 0.0f;  // also for NaN
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::EaseInQuad: return t * t;
        case Ease::EaseOutQuad: return -t * (t - 2.0f);
        case Ease::EaseInOutQuad: {
            // Each half of t gets its own half-height curve: t = 0.75 gives u = 1.5, then 0.5, and
            // a result of 0.875.
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u;
            u -= 1.0f;
            return -0.5f * (u * (u - 2.0f) - 1.0f);
        }
        case Ease::EaseInCubic: return t * t * t;
        case Ease::EaseOutCubic: { float u = t - 1.0f; return u * u * u + 1.0f; }
        case Ease::EaseInOutCubic: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * u;
            // Subtracting 2 puts u in [-1, 0), so the cube climbs towards 0: t = 0.75 gives 0.5 *
            // (-0.125 + 2) = 0.9375.
            u -= 2.0f;
            return 0.5f * (u * u * u + 2.0f);
        }
        case Ease::EaseInSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::EaseOutSine: return std::sin(t * kPi / 2.0f);
        case Ease::EaseInOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::EaseInExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::EaseOutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::EaseInOutExpo: {
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
        }
        case Ease::EaseInBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::EaseOutBack: { float u = t - 1.0f; return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f; }
        case Ease::EaseInOutBack: {
            // The larger factor makes up for the halved height, keeping the overshoot near 0.1.
            float s = kBack * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::EaseOutBounce: return OutBounce(t);
        case Ease::EaseOutElastic: {
            // Period 0.3 and amplitude 1, as in the original equations.
            constexpr float p = 0.3f;
            // A quarter period of shift makes the sine -1 at t = 0, so the curve starts from 0.
            constexpr float s = p / 4.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
        }
    }
    // Reached only by a value with no case above, which then moves linearly.
    return t;
}

}  // namespace mirabu::host
