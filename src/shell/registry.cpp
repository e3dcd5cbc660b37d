// The game's behaviour types, registered for the template loader. Each subsystem keeps
// its own Register function next to its behaviours; add a line here for a new one.
#include "shell/game_run.h"

namespace mirabu {

void RegisterShellBehaviours(host::BehaviourRegistry& registry) {
    (void)registry;
}

}  // namespace mirabu
