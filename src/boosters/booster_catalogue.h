// The one table of booster kinds: their numbers, the dialog button that offers each, its
// price and how the remove-letters offer is worded. The player record takes the coins
// (its price constants are the source the table reads), the board applies the booster.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirabu {

// Booster kinds as the dialog, the board's confirmation step and the affordability test
// share them. The numbers are stored nowhere but are fixed: analytics reports them.
enum BoosterType : std::int32_t {
    kBoosterReveal = 1,         // reveal a correct letter in a slot the player picks
    kBoosterRemoveLetters = 2,  // remove up to three spare letters (the bomb)
    kBoosterSkip = 3,           // show the whole answer, which solves the level
    kBoosterPicture1Word = 4,   // show the word behind picture 1
    kBoosterPicture2Word = 5,   // show the word behind picture 2
};

struct BoosterInfo {
    BoosterType type;
    std::string_view button;  // the dialog's element that offers it
    std::int32_t price;       // coins
};

// In the dialog's field order: reveal, remove letters, picture 1, picture 2, skip.
const std::array<BoosterInfo, 5>& BoosterCatalogue();

// The entry of a kind, or nullptr for a number that is no booster.
const BoosterInfo* FindBooster(std::int32_t boosterType);

// Price in coins; 0 for a number that is no booster.
std::int32_t BoosterPrice(std::int32_t boosterType);

// The wording of the remove-letters offer for `count` letters (1 or more).
std::string RemoveLettersOffer(std::int32_t count);

}  // namespace mirabu
