// The game's behaviour types, registered for the template loader. Each subsystem keeps a
// Register function next to its behaviours (declared in its own header) and adds one
// call here.
#include "gameplay/game_play_scene.h"
#include "menus/main_menu_scene.h"
#include "player/player.h"
#include "shell/game_run.h"
#include "shell/widgets.h"

namespace mirabu {

host::BehaviourRegistry GameRun::Behaviours() {
    host::BehaviourRegistry registry;
    RegisterGameplayBehaviours(registry);
    RegisterShellWidgetBehaviours(registry);
    RegisterPlayerBehaviours(registry);
    RegisterMenuBehaviours(registry);
    return registry;
}

}  // namespace mirabu
