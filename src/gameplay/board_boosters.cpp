/*
 * Rebuilds a board from the boosters' kept result, always starting from a reset, so applying the
 * same help twice gives the same board.
 */
#include "gameplay/board_boosters.h"

#include <algorithm>
#include <cstddef>

namespace mirabu {

void ApplyHelp(BoardModel& board, int revealMask, int bombCount) {
    board.Reset();
    const std::vector<TileState>& tiles = board.tiles();
    std::vector<int> spare(tiles.size());
    for (std::size_t i = 0; i < spare.size(); ++i) spare[i] = int(i);
    for (char c : board.answer()) {
        // Searches from the back: with answer "AB" and tiles "ABA", A takes tile 2, B takes tile
        // 1, and tile 0 is left as spare.
        for (std::size_t k = spare.size(); k-- > 0;) {
            if (tiles[std::size_t(spare[k])].letter == c) {
                spare.erase(spare.begin() + std::ptrdiff_t(k));
                break;
            }
        }
    }
    auto isSpare = [&](int t) { return std::find(spare.begin(), spare.end(), t) != spare.end(); };

    const bool everySlot = revealMask == kRevealEverySlot;
    for (std::size_t p = 0; p < board.slots().size(); ++p) {
        // Slots from 31 on are skipped before the shift, which would not fit a signed int.
        if (!everySlot && (p >= 31 || !(revealMask & (1 << p)))) continue;
        board.Reveal(int(p));
        const char letter = board.slots()[p].answer;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            if (!tiles[t].used && !isSpare(int(t)) && tiles[t].letter == letter) {
                board.UseTile(int(t));
                break;
            }
        }
    }

    // A negative bombCount counts as zero, and the spare count is the ceiling.
    const std::size_t removeCount = std::min(spare.size(), std::size_t(std::max(0, bombCount)) * std::size_t(3));
    for (std::size_t k = 0; k < removeCount; ++k) board.RemoveTile(spare[k]);
}

int RemoveLettersOffer(const BoardModel& board) {
    const auto& tiles = board.tiles();
    const int removed = int(std::count_if(tiles.begin(), tiles.end(), [](const TileState& t) { return t.removed; }));
    // An 8-letter answer with 3 tiles removed gives min(13 - 3 - 8, 3) = 2.
    return std::min(13 - removed - int(board.answer().size()), 3);
}

}  // namespace mirabu
