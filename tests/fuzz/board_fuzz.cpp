// A board played from any level file: the real gameplay screen over the fake host enters
// a level of the fuzzed file and takes taps, typing, keys and time as a player gives them.
// Whatever the file holds, the game never crashes, and the balance never goes below zero.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "core/game_run.h"
#include "core/global_state.h"
#include "doubles/fakes.h"
#include "doubles/links.h"
#include "engine/engine.h"
#include "game/scene_driver.h"
#include "gameplay/answer_slot.h"
#include "gameplay/character_button.h"
#include "gameplay/game_play_scene.h"
#include "levels/web_level.h"
#include "player/player.h"

namespace {

using namespace mirabu;

constexpr int kWidth = 1080, kHeight = 1920;

// A node the player can reach: shown, so a tap lands on it through hit-testing.
bool Shown(const host::Node* n) { return n && n->activeInHierarchy(); }

class Board {
public:
    Board() : engine_(scene_driver::BackendsOf(fake_), MIRABU_CONTENT_DIR, GameRun::Behaviours()), run_(engine_.scene()) {
        fake_.device.width = kWidth;
        fake_.device.height = kHeight;
        GlobalState::ResetForNewRun();
        GlobalState::FixReferenceSize(kWidth, kHeight);
        GlobalState::UpdateRatios(kWidth, kHeight);
    }
    ~Board() { GlobalState::ResetForNewRun(); }

    bool Enter(const std::string& levelFile, int level) {
        if (!WebLevel::GetSingleton().LoadResourceFromJsonString(levelFile)) return false;
        fake_.prefs.setInt("currentArcadeLevel", level);
        player.Setup(engine_.services(),
                     [this](host::Task t) { engine_.scene().adoptRoutine(engine_.scene().root().id(), std::move(t)); });
        host::Node& node = engine_.scene().instantiate("GamePlayScene", engine_.scene().root());
        screen_ = node.behaviour<GamePlayScene>();
        Frames(1);
        if (!screen_->EnterGame(kArcadeMode)) return false;
        Frames(1);
        return true;
    }

    void Frames(int n) {
        scene_driver::Frames(engine_, n);
        if (player.gold() < 0) std::abort();
    }
    void Tap(const host::Node* n) {
        if (!Shown(n)) return;
        scene_driver::Tap(engine_, fake_, *n);
        if (player.gold() < 0) std::abort();
    }
    void Type(std::u32string text) {
        fake_.input.typed = std::move(text);
        Frames(1);
        fake_.input.typed.clear();
    }
    void Key(host::Key key) {
        fake_.input.pressed.insert(int(key));
        Frames(1);
        fake_.input.pressed.clear();
        fake_.input.released.insert(int(key));
        Frames(1);
        fake_.input.released.clear();
    }

    // One player action chosen by the input.
    void Act(FuzzedDataProvider& in) {
        const std::uint8_t pick = in.ConsumeIntegral<std::uint8_t>();
        switch (in.ConsumeIntegralInRange(0, 11)) {
            case 0: {
                auto& buttons = screen_->characterButtons;
                if (!buttons.empty()) Tap(buttons[pick % buttons.size()]->background);
                break;
            }
            case 1: {
                auto& slots = screen_->answerSlots;
                if (!slots.empty()) {
                    AnswerSlot* s = slots[pick % slots.size()];
                    Tap(Shown(s->filledSlot) ? s->filledSlot : s->emptySlot);
                }
                break;
            }
            case 2: {  // the answer, typed as a player who knows it would
                std::u32string text;
                for (unsigned char c : WebLevel::GetSingleton().getAnswerOfLevel(player.currentArcadeLevel()))
                    text += char32_t(c);
                Type(text);
                break;
            }
            case 3: Type(std::u32string(1, char32_t(pick < 128 ? pick : 0xC0 + pick))); break;
            case 4: Key(pick % 2 ? host::Key::Delete : host::Key::Backspace); break;
            case 5: Key(pick % 2 ? host::Key::Space : host::Key::Escape); break;
            case 6: Tap(screen_->shuffleButton); break;
            case 7: Tap(screen_->clearButton); break;
            case 8: Tap(screen_->continueButton); break;
            case 9: Tap(screen_->hintsButton); break;
            case 10: Frames(1 + pick % 60); break;
            default: Frames(1 + pick * 2); break;  // up to about 8 s: the win sequence, dialogs, offers
        }
    }

    Player player;

private:
    fakes::FakeHost fake_;
    engine::Engine engine_;
    GameRun run_;
    test_links::TestBoardLinks links_{run_};  // no director: the board talks to the double
    GamePlayScene* screen_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int level = in.ConsumeIntegralInRange(1, 8);
    // Each action takes two bytes, read from the end of the script.
    const std::size_t actions = in.ConsumeIntegralInRange(0, 60);
    std::vector<std::uint8_t> script = in.ConsumeBytes<std::uint8_t>(actions * 2);
    const std::string levelFile = in.ConsumeRemainingBytesAsString();

    GameConfig::ResetToDefaults();
    Board board;
    if (!board.Enter(levelFile, level)) return 0;
    FuzzedDataProvider play(script.data(), script.size());
    while (play.remaining_bytes() > 0) board.Act(play);
    return 0;
}
