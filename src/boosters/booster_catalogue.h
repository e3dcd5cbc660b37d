// The one table of booster kinds: their numbers, the dialog button that offers each, its
// price and how the remove-letters offer is worded. The player record takes the coins
// (its price constants are the source the table reads), the board applies the booster.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/booster_type.h"

namespace mirabu {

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
