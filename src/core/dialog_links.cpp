#include "core/dialog_links.h"

#include "core/game_run.h"

namespace mirabu {

namespace {

// Where the run keeps the installed links.
struct DialogLinksSlot {
    DialogLinks* links = nullptr;  // borrowed; uninstalled by its owner before it goes
};

}  // namespace

DialogLinks* DialogLinks::Current() {
    if (!GameRun::Exists()) return nullptr;
    const auto* slot = GameRun::Current().FindSingle<DialogLinksSlot>();
    return slot ? slot->links : nullptr;
}

void DialogLinks::Install(DialogLinks& links) {
    if (GameRun::Exists()) GameRun::Current().Single<DialogLinksSlot>().links = &links;
}

void DialogLinks::Uninstall(const DialogLinks& links) {
    if (!GameRun::Exists()) return;
    auto* slot = GameRun::Current().FindSingle<DialogLinksSlot>();
    if (slot && slot->links == &links) slot->links = nullptr;
}

}  // namespace mirabu
