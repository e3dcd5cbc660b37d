/*
 * Keeps a level's slots and tiles as two separate lists and derives everything else from them: the
 * typed word, the saved form, the verdict and the hint line. A slot doesn't remember which tile
 * filled it, so a letter finds its way back by a search among the used tiles. Searches answer
 * kNone when nothing fits, and the changing operations take indexes unchecked, so callers must
 * test for kNone first.
 */
#include "gameplay/board_model.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace mirabu {

namespace {

// The cast matters: toupper is undefined for negative values, which a plain char may hold.
char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

std::string Sorted(std::string s) {
    std::sort(s.begin(), s.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    return s;
}

const char* const kLevel2Line = "Is it sandwitch or sandwich?";
const char* const kPunLine =
    "This is a pun. The letters from pictures\nmay not exactly match with the answer's.";
const char* const kCloseLine = "Almost! Misspelling?\nStuck? Ask friends or use hints?";

}  // namespace

void BoardModel::Start(const std::string& answer, const std::string& tiles) {
    answer_ = answer;
    slots_.assign(answer.size(), SlotState{});
    for (std::size_t i = 0; i < answer.size(); ++i) slots_[i].answer = answer[i];
    tiles_.assign(tiles.size(), TileState{});
    for (std::size_t i = 0; i < tiles.size(); ++i) tiles_[i].letter = tiles[i];
}

void BoardModel::Reset() {
    // Only the letter is given, so the other fields fall back to their defaults: empty, not
    // revealed, not used, not removed.
    for (SlotState& s : slots_) s = SlotState{s.answer};
    for (TileState& t : tiles_) t = TileState{t.letter};
}

int BoardModel::FirstOpenSlot() const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].filled() && !slots_[i].revealed) return int(i);
    return kNone;
}

int BoardModel::LastTakeableSlot() const {
    for (std::size_t i = slots_.size(); i-- > 0;)
        if (slots_[i].takeable()) return int(i);
    return kNone;
}

int BoardModel::TakeableCount() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](const SlotState& s) { return s.takeable(); }));
}

int BoardModel::FreeTileFor(char letter) const {
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].free() && Upper(tiles_[i].letter) == Upper(letter)) return int(i);
    return kNone;
}

// Compares exactly, unlike FreeTileFor, so the letter passed must have the tile's own case.
int BoardModel::UsedTileFor(char letter) const {
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (!tiles_[i].removed && tiles_[i].used && tiles_[i].letter == letter) return int(i);
    return kNone;
}

void BoardModel::Place(int slot, int tile, char letter) {
    slots_[std::size_t(slot)].letter = letter;
    tiles_[std::size_t(tile)].used = true;
}

void BoardModel::TakeBack(int slot, int tile) {
    slots_[std::size_t(slot)].letter = 0;
    tiles_[std::size_t(tile)].used = false;
}

void BoardModel::Reveal(int slot) {
    SlotState& s = slots_[std::size_t(slot)];
    s.letter = s.answer;
    s.revealed = true;
}

// The used and removed flags travel with the letter, and no slot holds a tile index that would
// need updating.
void BoardModel::SwapTiles(int a, int b) { std::swap(tiles_[std::size_t(a)], tiles_[std::size_t(b)]); }

std::string BoardModel::Typed() const {
    std::string typed;
    for (const SlotState& s : slots_)
        if (s.filled()) typed += s.letter;
    return typed;
}

// Keeps positions: C, empty, T gives "C_T", where Typed gives "CT".
std::string BoardModel::SavedLetters() const {
    std::string saved;
    for (const SlotState& s : slots_) saved += s.filled() ? s.letter : '_';
    return saved;
}

AnswerCheck BoardModel::Check() const {
    const std::string typed = Typed();
    if (typed == answer_) return AnswerCheck::kRight;
    // Typed leaves out empty slots, so the lengths agree only when every slot is filled.
    return typed.size() == answer_.size() ? AnswerCheck::kWrong : AnswerCheck::kIncomplete;
}

// The order of the checks decides: level 2 shows its line whatever the slots hold, unless the
// level is unplayable, and the near-miss tests are reached only with a full board.
const char* HintLineFor(const BoardModel& board, const HintLineInput& in) {
    const std::string& answer = board.answer();
    const std::size_t n = answer.size();
    std::size_t right = 0;
    bool anyEmpty = false;
    for (const SlotState& s : board.slots()) {
        if (s.letter == s.answer) ++right;
        if (!s.filled()) anyEmpty = true;
    }
    const char* closeText = in.level == 13   ? "It's BREADSTICK ;)"
                            : in.level == 23 ? "It's WAVELENGTH ;)"
                                             : kCloseLine;
    if (in.unplayable) return nullptr;  // the panel says what there is to say
    if (in.level == 2) return kLevel2Line;
    if (anyEmpty && in.subLevel == 0) return nullptr;
    if (anyEmpty && in.pictureWords != answer) return kPunLine;
    if (anyEmpty) return nullptr;
    if (right == n) return nullptr;
    // One wrong letter counts as close below nine letters, two from nine on: 7 of 8 or 7 of 9
    // right is enough, 6 of 8 is not.
    if ((n - right == 1 && n < 9) || (n - right <= 2 && n >= 9)) return closeText;
    // Right letters in the wrong order also count as close: "ACT" for "CAT" has two misplaced but
    // sorts the same.
    if (Sorted(board.Typed()) == Sorted(answer)) return closeText;
    return nullptr;
}

}  // namespace mirabu
