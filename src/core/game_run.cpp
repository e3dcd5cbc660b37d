#include "core/game_run.h"

#include <cstdio>
#include <cstdlib>

namespace mirabu {
namespace {
GameRun* g_current = nullptr;  // the one run in progress; set and cleared by GameRun itself
}

GameRun::GameRun(host::Scene& scene) : scene_(scene) {
    if (g_current) {
        std::fprintf(stderr, "a game run is already in progress\n");
        std::abort();
    }
    g_current = this;
}

GameRun::~GameRun() {
    while (!singles_.empty()) singles_.pop_back();  // reverse order of creation
    g_current = nullptr;
}

GameRun& GameRun::Current() {
    if (!g_current) {
        std::fprintf(stderr, "no game run in progress\n");
        std::abort();
    }
    return *g_current;
}

bool GameRun::Exists() { return g_current != nullptr; }

void GameRun::Start() {
    // The game's scene template; until the director exists the demo scene stands in.
    const char* name = scene_.resources().hasTemplate("GameScene") ? "GameScene" : "DemoScene";
    scene_.instantiate(name, scene_.root());
}

}  // namespace mirabu
