// One tile of the letter tray: carries one letter and is available, used (its letter
// stands in an answer slot) or removed by the remove-letters booster. Presses go to the
// gameplay screen.
#pragma once

#include <string>

#include "host/ui.h"

namespace mirabu {

class CharacterButton : public host::Behaviour {
public:
    // Elements of the template, looked up once when created. Borrowed: part of this
    // button's own tree.
    host::Node* characterText = nullptr;    // shows the letter in every state
    host::Node* background = nullptr;       // face of an available button, also its press area
    host::Node* backgroundEmpty = nullptr;  // look of a used or removed button
    host::Node* removedMark = nullptr;      // a strike over a removed button's letter, so it never reads as used

    const std::string& characterString() const { return _characterString; }
    bool used() const { return _used; }
    bool bombed() const { return _bombed; }

    void InitWithCharacter(const std::string& incharacterString);
    void ResetAll();
    void UseCharacter();
    void ReleaseCharacter();
    void Bomb();

    void OnButtonPressed();

protected:
    void onCreate() override;

private:
    std::string _characterString;
    bool _used = false;
    bool _bombed = false;
};

}  // namespace mirabu
