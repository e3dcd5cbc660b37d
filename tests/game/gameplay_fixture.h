// A gameplay screen on the real engine over the fake host, with a player record and the
// board fixture levels (tests/data/levels/gameplay_levels.json). Time advances only when
// the test steps frames.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

namespace mirabu::gameplay_test {

// Puts a playable gameplay screen into a test and reads its state back as short strings. The level
// text read here is loaded by the PlayBoard constructor, which also sets up the fake device, the
// shared global state, the player and the screen node. A test then calls EnterArcade to build a
// level, presses buttons through Tap or Spell, steps frames and compares Slots, ButtonStates or
// the recorded sounds. A file that cannot be opened yields an empty string here, not an error.
inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(MIRABU_TEST_DATA_DIR) + "/levels/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PlayBoard {
public:
    // `late` (borrowed, may be null) brings the pictures that are not in the content folder.
    explicit PlayBoard(int width = 1242, int height = 2208, engine::LateContent* late = nullptr)
        : engine_(WithLateContent(scene_driver::BackendsOf(fake_), late), MIRABU_CONTENT_DIR, GameRun::Behaviours()),
          run_(engine_.scene()) {
        fake_.device.width = width;
        fake_.device.height = height;
        GlobalState::ResetForNewRun();
        GlobalState::FixReferenceSize(width, height);
        GlobalState::UpdateRatios(width, height);
        player.Setup(engine_.services(), [this](host::Task t) {
            engine_.scene().adoptRoutine(engine_.scene().root().id(), std::move(t));
        });
        const bool loaded = WebLevel::GetSingleton().LoadResourceFromJsonString(ReadFixture("gameplay_levels.json"));
        EXPECT_TRUE(loaded);
        screenNode_ = &engine_.scene().instantiate("GamePlayScene", engine_.scene().root());
        screen = screenNode_->behaviour<GamePlayScene>();
        Frames(1);
    }
    ~PlayBoard() { GlobalState::ResetForNewRun(); }

    // Puts the player record's arcade progress at `level` with the given help, then enters.
    void EnterArcade(int level, int reveal = 0, int bombs = 0, int subLevel = 0) {
        fake_.prefs.setInt("currentArcadeLevel", level);
        fake_.prefs.setInt("currentArcadeRevealCount", reveal);
        fake_.prefs.setInt("currentArcadeBombCount", bombs);
        fake_.prefs.setInt("currentArcadeSubLevel", subLevel);
        player.Setup(engine_.services(), [this](host::Task t) {
            engine_.scene().adoptRoutine(engine_.scene().root().id(), std::move(t));
        });
        ASSERT_TRUE(screen->EnterGame(kArcadeMode));
        Frames(1);
    }

    void Frames(int n) { scene_driver::Frames(engine_, n); }
    void Seconds(float s) { scene_driver::Seconds(engine_, s); }

    // A finger down and up on the node, through the engine's hit-testing (two frames).
    void Tap(const host::Node& n) { scene_driver::Tap(engine_, fake_, n); }
    // Taps the first free letter button showing `letter`.
    void Tap(char letter) {
        for (CharacterButton* b : screen->characterButtons) {
            if (b->characterString() == std::string(1, letter) && b->background->activeSelf()) {
                Tap(*b->background);
                return;
            }
        }
        ADD_FAILURE() << "no free button " << letter;
    }
    void Spell(const std::string& letters) {
        for (char c : letters) Tap(c);
    }

    std::string Letters() const {  // the buttons' letters in list order
        std::string s;
        for (CharacterButton* b : screen->characterButtons) s += b->characterString();
        return s;
    }
    // The buttons' states in list order: '.' available, 'u' used, 'x' removed.
    std::string ButtonStates() const {
        std::string s;
        // Removed is tested before used, so a button with both marks shows as 'x'.
        for (CharacterButton* b : screen->characterButtons) s += b->bombed() ? 'x' : b->used() ? 'u' : '.';
        return s;
    }
    std::string Slots() const {  // letters of the slots, '_' for an empty one
        std::string s;
        for (AnswerSlot* a : screen->answerSlots) s += a->filled() ? a->characterString() : std::string("_");
        return s;
    }
    int Played(const std::string& sfx) const {
        int n = 0;
        // Clips are matched by the end of their name, so callers can leave out the path. The size
        // test comes first because the unsigned subtraction would wrap for a clip shorter than the
        // suffix.
        for (auto& [clip, weight] : fake_.audio.played)
            if (clip.size() >= sfx.size() && clip.compare(clip.size() - sfx.size(), sfx.size(), sfx) == 0) ++n;
        return n;
    }
    // Gives the weight of the earliest matching sound since the last ClearSounds, or -1 if there
    // is none.
    float WeightOf(const std::string& sfx) const {
        for (auto& [clip, weight] : fake_.audio.played)
            if (clip.size() >= sfx.size() && clip.compare(clip.size() - sfx.size(), sfx.size(), sfx) == 0) return weight;
        return -1.0f;
    }
    void ClearSounds() { fake_.audio.played.clear(); }

    test_links::BoardCalls& links() { return links_.calls; }
    fakes::FakeHost& fake() { return fake_; }
    engine::Engine& engine() { return engine_; }
    host::Node& screenNode() { return *screenNode_; }

private:
    static engine::Backends WithLateContent(engine::Backends b, engine::LateContent* late) {
        b.lateContent = late;
        return b;
    }

    fakes::FakeHost fake_;
    engine::Engine engine_;
    GameRun run_;
    test_links::TestBoardLinks links_{run_};

public:
    Player player;
    // Borrowed from the node in the engine's scene; never delete it.
    GamePlayScene* screen = nullptr;

private:
    host::Node* screenNode_ = nullptr;
};

}  // namespace mirabu::gameplay_test
