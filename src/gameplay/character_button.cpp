/*
 * Drives the look and state of one letter tile. Creation looks up the template's elements once,
 * InitWithCharacter only stores the letter, and ResetAll then shows it and makes the tile
 * available. Using, releasing and removing each switch the two faces together with their flag, and
 * since a press needs the active face, that face also decides whether a press reaches the gameplay
 * screen.
 */
#include "gameplay/character_button.h"

#include "core/global_state.h"
#include "gameplay/game_play_scene.h"

namespace mirabu {

void CharacterButton::onCreate() {
    characterText = &element("characterText");
    background = &element("background");
    backgroundEmpty = &element("backgroundEmpty");
    removedMark = &element("removedMark");
    // Fails at creation, because ResetAll and the letter flights use these parts without a null
    // test.
    if (!characterText->text() || !background->button())
        throw host::TemplateError("CharacterButton: characterText needs a text, background a button");
}

void CharacterButton::InitWithCharacter(const std::string& incharacterString) {
    _characterString = incharacterString;
}

void CharacterButton::ResetAll() {
    characterText->text()->setText(_characterString);
    background->setActive(true);
    backgroundEmpty->setActive(false);
    removedMark->setActive(false);
    _used = false;
    _bombed = false;
}

void CharacterButton::UseCharacter() {
    background->setActive(false);
    backgroundEmpty->setActive(true);
    _used = true;
}

void CharacterButton::ReleaseCharacter() {
    background->setActive(true);
    backgroundEmpty->setActive(false);
    _used = false;
}

// Leaves the used flag alone; the strike tells a removed tile from a used one.
void CharacterButton::Bomb() {
    background->setActive(false);
    backgroundEmpty->setActive(true);
    removedMark->setActive(true);
    _bombed = true;
}

void CharacterButton::OnButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    // A hidden face cannot be pressed through the tree; a call from code for a used or
    // removed button is ignored the same way.
    if (!background->activeSelf()) return;
    if (auto* screen = GamePlayScene::Instance()) screen->PressCharacterButton(*this);
}

}  // namespace mirabu
