#include "engine/routine_runner.h"

#include <exception>

namespace mirabu::engine {

RoutineRunner::~RoutineRunner() { clear(); }

void RoutineRunner::clear() {
    // Frames are destroyed after the list is empty: their locals' destructors may reach back.
    auto doomed = std::move(routines_);
    routines_.clear();
    doomed.clear();
}

bool RoutineRunner::run(Routine& r, float scaledDt, float realDt) {
    try {
        return r.task.step(scaledDt, realDt);
    } catch (const std::exception& e) {
        log_.line("routine of '" + r.ownerName + "' failed: " + e.what());
    } catch (...) {
        log_.line("routine of '" + r.ownerName + "' failed with an unknown exception");
    }
    return true;
}

void RoutineRunner::adopt(host::Scene& scene, host::NodeId owner, std::string ownerName, host::Task task) {
    if (!task.valid() || !scene.resolve(owner)) return;  // a dead node starts nothing
    auto routine = std::make_unique<Routine>();
    routine->owner = owner;
    routine->ownerName = std::move(ownerName);
    routine->task = std::move(task);
    Routine& r = *routine;
    // Listed before it runs, so that a routine can see itself counted and a routine started
    // from within the pass is not stepped twice.
    routines_.push_back(std::move(routine));
    ++busy_;
    r.finished = run(r, 0.0f, 0.0f);
    --busy_;
    if (busy_ == 0) sweep(scene);
}

void RoutineRunner::step(host::Scene& scene, float scaledDt, float realDt) {
    ++busy_;
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
        Routine* r = routines_[i].get();
        if (r->finished || !scene.resolve(r->owner)) continue;
        r->finished = run(*r, scaledDt, realDt);
    }
    --busy_;
    if (busy_ == 0) sweep(scene);
}

void RoutineRunner::collect(host::Scene& scene) {
    if (busy_ == 0) sweep(scene);
}

void RoutineRunner::sweep(host::Scene& scene) {
    std::vector<std::unique_ptr<Routine>> doomed;
    std::vector<std::unique_ptr<Routine>> kept;
    kept.reserve(routines_.size());
    for (auto& r : routines_) {
        if (r->finished || !scene.resolve(r->owner)) doomed.push_back(std::move(r));
        else kept.push_back(std::move(r));
    }
    routines_ = std::move(kept);
    // Destroying a frame may start or end other routines through its locals; the list is
    // consistent by now.
    ++busy_;
    doomed.clear();
    --busy_;
}

}  // namespace mirabu::engine
