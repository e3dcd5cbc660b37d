#include "menus/menu_links.h"

#include "core/game_run.h"

namespace mirabu {

namespace {

// Where the run keeps the installed links.
struct MenuLinksSlot {
    MenuLinks* links = nullptr;  // borrowed; uninstalled by its owner before it goes
};

}  // namespace

MenuLinks* MenuLinks::Current() {
    if (!GameRun::Exists()) return nullptr;
    const auto* slot = GameRun::Current().FindSingle<MenuLinksSlot>();
    return slot ? slot->links : nullptr;
}

void MenuLinks::Install(MenuLinks& links) {
    if (GameRun::Exists()) GameRun::Current().Single<MenuLinksSlot>().links = &links;
}

void MenuLinks::Uninstall(const MenuLinks& links) {
    if (!GameRun::Exists()) return;
    auto* slot = GameRun::Current().FindSingle<MenuLinksSlot>();
    if (slot && slot->links == &links) slot->links = nullptr;
}

}  // namespace mirabu
