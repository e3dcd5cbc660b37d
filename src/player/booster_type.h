// Booster kinds as the dialog, the board's confirmation step, the player record's
// spending and the affordability test share them. The numbers are fixed: analytics
// reports them.
#pragma once

#include <cstdint>

namespace mirabu {

enum BoosterType : std::int32_t {
    kBoosterReveal = 1,         // reveal a correct letter in a slot the player picks
    kBoosterRemoveLetters = 2,  // remove up to three spare letters (the bomb)
    kBoosterSkip = 3,           // show the whole answer, which solves the level
    kBoosterPicture1Word = 4,   // show the word behind picture 1
    kBoosterPicture2Word = 5,   // show the word behind picture 2
};

}  // namespace mirabu
