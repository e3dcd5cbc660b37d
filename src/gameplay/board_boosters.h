// What the help bought with boosters does to a board: revealed slots, removed spare
// letters, and what the boosters dialog may still offer. Pure functions over the model.
#pragma once

#include "gameplay/board_model.h"

namespace mirabu {

// A skip's reveal mask: every slot of the answer. The level rule keeps answers to at most
// 13 letters, so the low sixteen bits cover them all.
constexpr int kRevealEverySlot = 65535;

// Rebuilds the board from the help kept for the level: every slot and tile back to the
// start; slot i revealed for bit i of `revealMask` (every slot for kRevealEverySlot), each
// with a tile of its letter used up that is not a spare one; then the first 3 x
// `bombCount` spare tiles removed. The spare tiles are those left over when each answer
// letter takes the last not yet matched tile that carries it, in display order.
void ApplyHelp(BoardModel& board, int revealMask, int bombCount);

// How many letters the remove-letters booster may still take, as the dialog offers it
// (three at most; below one the offer is greyed out).
int RemoveLettersOffer(const BoardModel& board);

}  // namespace mirabu
