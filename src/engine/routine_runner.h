// Owns the running routines, each bound to the node that started it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/log.h"
#include "host/routines.h"
#include "host/ui.h"

namespace mirabu::engine {

class RoutineRunner {
public:
    explicit RoutineRunner(host::Log& log) : log_(log) {}
    ~RoutineRunner();

    // Takes the routine over and runs it up to its first wait. `ownerName` is for the log.
    void adopt(host::Scene& scene, host::NodeId owner, std::string ownerName, host::Task task);
    // One frame: resumes every routine whose wait is over. Routines started during the pass
    // wait for the next frame; routines of dead nodes are dropped without being resumed.
    void step(host::Scene& scene, float scaledDt, float realDt);
    // Drops the routines whose owner is gone.
    void collect(host::Scene& scene);
    void clear();
    int count() const { return int(routines_.size()); }

private:
    struct Routine {
        host::NodeId owner = 0;
        std::string ownerName;
        host::Task task;
        bool finished = false;
    };
    // Runs one step and logs what escaped the routine; true when it is over.
    bool run(Routine& r, float scaledDt, float realDt);
    void sweep(host::Scene& scene);

    host::Log& log_;  // borrowed
    std::vector<std::unique_ptr<Routine>> routines_;
    int busy_ = 0;  // > 0 while a routine runs or frames are being destroyed
};

}  // namespace mirabu::engine
