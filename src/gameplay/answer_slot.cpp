/*
 * Shows one answer position by switching on one of four looks and writing its letter into a shared
 * text, which is also the only record of the current letter. onCreate finds the template's
 * elements and must run before any method that changes the look. ResetAll gives the starting
 * state, and later calls move the slot between empty, filled, picked and locked. Presses are
 * passed on to the gameplay screen and change nothing here.
 */
#include "gameplay/answer_slot.h"

#include "core/global_state.h"
#include "gameplay/game_play_scene.h"

namespace mirabu {

namespace {

// A missing node or one without a button is skipped.
void SetInteractable(host::Node* look, bool on) {
    if (look && look->button()) look->button()->setInteractable(on);
}

}  // namespace

void AnswerSlot::onCreate() {
    emptySlot = &element("emptySlot");
    filledSlot = &element("filledSlot");
    selectedSlot = &element("selectedSlot");
    lockedSlot = &element("lockedSlot");
    characterText = &element("characterText");
    if (!emptySlot->button() || !filledSlot->button() || !characterText->text())
        throw host::TemplateError("AnswerSlot: emptySlot and filledSlot need a button, characterText a text");
    // Taken before any state change, since the wrong look overwrites the outline and the other
    // looks need these values to restore it.
    normalOutlineColor_ = characterText->text()->outlineColor();
    normalOutlineWidth_ = characterText->text()->outlineWidth();
}

const std::string& AnswerSlot::characterString() const {
    // Static because the function returns a reference, which must outlive the call even before
    // onCreate has set the text element.
    static const std::string kNone;
    return characterText ? characterText->text()->text() : kNone;
}

void AnswerSlot::InitWithAnswerCharacter(const std::string& inanswerString) {
    _answerString = inanswerString;
    ResetAll();
}

void AnswerSlot::ResetAll() {
    characterText->text()->setText("");
    emptySlot->setActive(true);
    filledSlot->setActive(false);
    selectedSlot->setActive(false);
    lockedSlot->setActive(false);
    SetInteractable(emptySlot, false);
    SetInteractable(filledSlot, false);
    _revealed = false;
    EnterNormalState();
}

void AnswerSlot::EnterCharacter(const std::string& enteredCharacterString) {
    characterText->text()->setText(enteredCharacterString);
    emptySlot->setActive(false);
    selectedSlot->setActive(false);
    lockedSlot->setActive(false);
    filledSlot->setActive(true);
    SetInteractable(filledSlot, true);
}

void AnswerSlot::RemoveCharacter() {
    characterText->text()->setText("");
    emptySlot->setActive(true);
    filledSlot->setActive(false);
    selectedSlot->setActive(false);
    lockedSlot->setActive(false);
    SetInteractable(filledSlot, false);
}

// From here until ResetAll the slot counts as revealed. With the filled look inactive, the letter
// stands on the locked look, which has no press handling here.
void AnswerSlot::Reveal() {
    characterText->text()->setText(_answerString);
    emptySlot->setActive(false);
    filledSlot->setActive(false);
    selectedSlot->setActive(false);
    lockedSlot->setActive(true);
    _revealed = true;
}

void AnswerSlot::EnterSelectingHintMode() { SetInteractable(emptySlot, true); }
void AnswerSlot::LeaveSelectingHintMode() { SetInteractable(emptySlot, false); }

void AnswerSlot::SelectedForHint() {
    emptySlot->setActive(false);
    filledSlot->setActive(false);
    selectedSlot->setActive(true);
    lockedSlot->setActive(false);
}

// Goes back to the empty look without reading the text, so it suits only a slot that holds no
// letter.
void AnswerSlot::DeselectedForHint() {
    emptySlot->setActive(true);
    filledSlot->setActive(false);
    selectedSlot->setActive(false);
    lockedSlot->setActive(false);
}

void AnswerSlot::SetLetterLook(host::Color color, bool wrong) {
    host::Text& t = *characterText->text();
    t.setColor(color);
    // Both branches set the outline; otherwise the thick one would stay on after a wrong letter
    // turns normal or correct.
    if (wrong) t.setOutline(kWrongOutlineColor, kWrongOutlineWidth);
    else t.setOutline(normalOutlineColor_, normalOutlineWidth_);
}

void AnswerSlot::EnterNormalState() { SetLetterLook(kNormalColor, false); }
void AnswerSlot::EnterCorrectState() { SetLetterLook(kCorrectColor, false); }
void AnswerSlot::EnterWrongState() { SetLetterLook(kWrongColor, true); }

host::Color AnswerSlot::textColor() const { return characterText->text()->color(); }

void AnswerSlot::OnEmptyPressed() {
    if (!GlobalState::allowUserInput) return;
    if (auto* screen = GamePlayScene::Instance()) screen->PressAnswerSlot(*this, true);
}

void AnswerSlot::OnButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    if (auto* screen = GamePlayScene::Instance()) screen->PressAnswerSlot(*this, true);
}

}  // namespace mirabu
