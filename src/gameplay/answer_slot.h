// One position of the answer row: the letter expected there, the letter the player put in
// (or a booster revealed), its colour, and the look used while the reveal booster picks a
// slot. It decides nothing: presses go to the gameplay screen, which holds the rules.
#pragma once

#include <string>

#include "host/ui.h"

namespace mirabu {

class AnswerSlot : public host::Behaviour {
public:
    // Text colours of the letter (components out of 255).
    static constexpr host::Color kNormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr host::Color kCorrectColor{2 / 255.0f, 181 / 255.0f, 154 / 255.0f, 1.0f};
    static constexpr host::Color kWrongColor{243 / 255.0f, 103 / 255.0f, 67 / 255.0f, 1.0f};
    // The orange-red alone is dim on the purple tile: a wrong letter gets a thick, dark
    // outline so it reads at a glance.
    static constexpr host::Color kWrongOutlineColor{27 / 255.0f, 18 / 255.0f, 66 / 255.0f, 1.0f};
    static constexpr float kWrongOutlineWidth = 7.0f;  // pixels at the template's font size

    // Elements of the template, looked up once when created. Borrowed: they are part of
    // this slot's own tree.
    host::Node* emptySlot = nullptr;      // look of an empty slot; its button is the press area
    host::Node* filledSlot = nullptr;     // look of a filled slot; its button is the press area
    host::Node* selectedSlot = nullptr;   // look of the slot picked for the reveal booster
    host::Node* lockedSlot = nullptr;     // look of a revealed (or skipped) letter: filled and locked
    host::Node* characterText = nullptr;  // its text is the slot's current letter

    bool revealed() const { return _revealed; }
    const std::string& answerString() const { return _answerString; }  // expected letter
    // The current letter: "" when empty.
    const std::string& characterString() const;
    bool filled() const { return !characterString().empty(); }

    void InitWithAnswerCharacter(const std::string& inanswerString);
    void ResetAll();
    void EnterCharacter(const std::string& enteredCharacterString);
    void RemoveCharacter();
    void Reveal();
    void EnterSelectingHintMode();
    void LeaveSelectingHintMode();
    void SelectedForHint();
    void DeselectedForHint();
    void EnterNormalState();
    void EnterCorrectState();
    void EnterWrongState();
    host::Color textColor() const;

    // Presses (bound from the template).
    void OnEmptyPressed();
    void OnButtonPressed();

protected:
    void onCreate() override;

private:
    bool _revealed = false;
    std::string _answerString;
    host::Color normalOutlineColor_{};  // the template's outline, for every other state
    float normalOutlineWidth_ = 0.0f;
    void SetLetterLook(host::Color color, bool wrong);
};

}  // namespace mirabu
