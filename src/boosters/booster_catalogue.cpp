/*
 * Keeps one constant table of booster kinds and answers questions from it. FindBooster scans the
 * table by kind number, and BoosterPrice goes through FindBooster, so prices come from the Player
 * constants alone. The remove-letters wording depends only on the count.
 */
#include "boosters/booster_catalogue.h"

#include "player/player.h"

namespace mirabu {

const std::array<BoosterInfo, 5>& BoosterCatalogue() {
    static const std::array<BoosterInfo, 5> table{{
        {kBoosterReveal, "revealButton", Player::kRevealPrice},
        {kBoosterRemoveLetters, "bombButton", Player::kRemoveLettersPrice},
        {kBoosterPicture1Word, "showPicture1Button", Player::kPictureWordPrice},
        {kBoosterPicture2Word, "showPicture2Button", Player::kPictureWordPrice},
        {kBoosterSkip, "skipButton", Player::kSkipPrice},
    }};
    return table;
}

const BoosterInfo* FindBooster(std::int32_t boosterType) {
    // Compares numbers instead of indexing, because rows follow the dialog's order: kind 3, skip,
    // is the last row.
    for (const BoosterInfo& info : BoosterCatalogue())
        if (info.type == boosterType) return &info;
    return nullptr;
}

std::int32_t BoosterPrice(std::int32_t boosterType) {
    const BoosterInfo* info = FindBooster(boosterType);
    return info ? info->price : 0;
}

std::string RemoveLettersOffer(std::int32_t count) {
    if (count == 1) return "Remove a letter";
    return "Remove " + std::to_string(count) + " letters";
}

}  // namespace mirabu
