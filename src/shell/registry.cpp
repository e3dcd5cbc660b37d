// The game's behaviour types, registered for the template loader. Each subsystem keeps a
// Register function next to its behaviours (declared in its own header) and adds one
// call here.
#include "shell/game_run.h"

namespace mirabu {

host::BehaviourRegistry GameRun::Behaviours() {
    host::BehaviourRegistry registry;
    return registry;
}

}  // namespace mirabu
