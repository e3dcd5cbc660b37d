// The board of one level as plain values: a slot per answer letter and a tile per letter
// of the tray, what the player put where, which slots are revealed and which tiles are
// removed. The operations are pure: they change the model and nothing else, and the
// gameplay screen shows the result through its slot and button widgets. Slots and tiles
// are addressed by their index, tiles in the tray's display order.
#pragma once

#include <string>
#include <vector>

namespace mirabu {

struct SlotState {
    char answer = 0;  // the letter that belongs here
    char letter = 0;  // what the slot shows; 0 while empty (a revealed slot shows its answer)
    bool revealed = false;
    bool filled() const { return letter != 0; }
    // Holds a letter the player may take back.
    bool takeable() const { return filled() && !revealed; }
};

struct TileState {
    char letter = 0;
    bool used = false;     // its letter sits in a slot
    bool removed = false;  // taken off the board by the remove-letters booster
    bool free() const { return !used && !removed; }
};

enum class AnswerCheck {
    kIncomplete,  // a slot is still empty
    kWrong,       // every slot holds a letter, not the answer
    kRight,
};

class BoardModel {
public:
    static constexpr int kNone = -1;

    // A fresh board: one empty slot per answer character, one free tile per tile character.
    void Start(const std::string& answer, const std::string& tiles);
    // Every slot empty and not revealed, every tile free; the letters stay.
    void Reset();

    const std::vector<SlotState>& slots() const { return slots_; }
    const std::vector<TileState>& tiles() const { return tiles_; }
    const std::string& answer() const { return answer_; }

    // The first slot from the left that is empty and not revealed.
    int FirstOpenSlot() const;
    // The last slot from the left whose letter the player may take back.
    int LastTakeableSlot() const;
    int TakeableCount() const;
    // The first tile in display order that is free and carries `letter`, case ignored.
    int FreeTileFor(char letter) const;
    // The first tile in display order that is not removed, is used and carries `letter`:
    // the one a letter taken out of a slot goes back to.
    int UsedTileFor(char letter) const;

    // Puts `letter` (the tile's, or a saved one) into `slot` and marks `tile` used.
    void Place(int slot, int tile, char letter);
    void Place(int slot, int tile) { Place(slot, tile, tiles_[std::size_t(tile)].letter); }
    // Empties `slot` and frees `tile`.
    void TakeBack(int slot, int tile);
    void Reveal(int slot);
    void UseTile(int tile) { tiles_[std::size_t(tile)].used = true; }
    void RemoveTile(int tile) { tiles_[std::size_t(tile)].removed = true; }
    void SwapTiles(int a, int b);

    // The slots' letters from left to right (empty slots add nothing).
    std::string Typed() const;
    // The slots' letters from left to right with "_" for each empty slot.
    std::string SavedLetters() const;
    AnswerCheck Check() const;

private:
    std::string answer_;
    std::vector<SlotState> slots_;
    std::vector<TileState> tiles_;
};

// The hint line under the board, or nullptr when it is hidden. `pictureWords` is the text
// of both words under the pictures, joined.
struct HintLineInput {
    int level = 0;
    int subLevel = 0;
    bool unplayable = false;
    std::string pictureWords;
};
const char* HintLineFor(const BoardModel& board, const HintLineInput& in);

}  // namespace mirabu
