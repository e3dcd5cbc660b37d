// Stepping routines: each frame a routine's current wait is checked and, once it is over,
// the routine runs to its next wait. A child routine starts the moment it is awaited.
#include "host/routines.h"

namespace mirabu::host {

namespace {

// A wait on a number of seconds is over within this margin, so that summing frame times
// in float does not cost an extra frame (60 × 1/60 s ends a 1 s wait on frame 60).
constexpr float kWaitEpsilon = 1e-5f;

// Advances the routine `h` by one frame; true once it has finished.
bool Advance(Task::Handle h, float scaledDt, float realDt) {
    if (h.done()) return true;
    auto& p = h.promise();
    bool ready = false;
    switch (p.wait) {
        case Task::WaitKind::None: ready = true; break;  // not started yet
        case Task::WaitKind::Seconds:
            p.remaining -= scaledDt;
            ready = p.remaining <= kWaitEpsilon;
            break;
        case Task::WaitKind::RealSeconds:
            p.remaining -= realDt;
            ready = p.remaining <= kWaitEpsilon;
            break;
        case Task::WaitKind::Frame: ready = true; break;
        case Task::WaitKind::Until: ready = !p.condition || p.condition(); break;
        case Task::WaitKind::Child: ready = !p.child || Advance(p.child, scaledDt, realDt); break;
    }
    while (ready) {
        p.wait = Task::WaitKind::None;
        p.condition = nullptr;
        p.child = {};
        h.resume();
        if (h.done()) return true;
        // A child runs up to its first wait at once; if it finishes there the parent goes on.
        ready = p.wait == Task::WaitKind::Child && (!p.child || Advance(p.child, 0.0f, 0.0f));
    }
    return false;
}

}  // namespace

bool Task::step(float scaledDt, float realDt) {
    if (!handle_) return true;
    bool finished = Advance(handle_, scaledDt, realDt);
    if (finished && handle_.promise().error) {
        auto error = std::exchange(handle_.promise().error, nullptr);
        std::rethrow_exception(error);
    }
    return finished;
}

}  // namespace mirabu::host
