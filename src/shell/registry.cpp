// The game's behaviour types, registered for the template loader. Each subsystem keeps a
// Register function next to its behaviours (declared in its own header) and adds one
// call here.
#include "ads/skip_watch_ads_dialog.h"
#include "boosters/boosters_dialog.h"
#include "core/game_run.h"
#include "core/widgets.h"
#include "gameplay/game_play_scene.h"
#include "menus/main_menu_scene.h"
#include "menus/settings_dialog.h"
#include "player/player.h"
#include "ranking/ranking_scene.h"
#include "shell/app_director.h"

namespace mirabu {

host::BehaviourRegistry GameRun::Behaviours() {
    host::BehaviourRegistry registry;
    RegisterGameplayBehaviours(registry);
    RegisterShellWidgetBehaviours(registry);
    RegisterPlayerBehaviours(registry);
    RegisterMenuBehaviours(registry);
    RegisterShellBehaviours(registry);
    RegisterAdsBehaviours(registry);
    RegisterBoosterDialogBehaviours(registry);
    RegisterMenuDialogBehaviours(registry);
    RegisterRankingBehaviours(registry);
    return registry;
}

}  // namespace mirabu
