// Reads and checks a downloaded level file a slice at a time, so that a file of a hundred
// thousand levels never holds up a frame: the page has no threads, so the work is cut
// into steps that each read a bounded number of bytes, one step a frame. The file is
// taken only if it passes what the shipped file passes (it is JSON, it has one "levels"
// array with levels in it, every level keeps the board's rule, every answer comes once)
// and holds every level the player has reached; otherwise the list in use stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/json.h"
#include "levels/level_checker.h"

namespace mirabu {

class LevelFileLoader {
public:
    // Bytes of the file read by one step.
    static constexpr std::size_t kSliceBytes = 48 * 1024;
    // The largest level record, or member beside "levels", read as one piece: far above any
    // real record (a few hundred bytes), small enough to parse within a slice.
    static constexpr std::size_t kMaxPieceBytes = 64 * 1024;

    // `levelsNeeded`: the file must hold at least this many levels (the player's).
    LevelFileLoader(std::string text, std::int32_t levelsNeeded);

    // Reads the next slice; true once the file has been judged.
    bool Step();
    bool finished() const { return phase_ == Phase::Done; }
    bool accepted() const { return finished() && refusal_.empty(); }
    // Why the file is not used ("" while reading and when it is used).
    const std::string& refusal() const { return refusal_; }
    std::int32_t levelCount() const { return levelCount_; }
    int steps() const { return steps_; }
    // The checked "levels" array, once accepted; taken once.
    host::JsonDocument TakeLevels() { return std::move(levels_); }

private:
    enum class Phase { Start, Key, KeyOrEnd, Colon, Value, AfterMember, ArrayFirst, Element, AfterElement, Trailing, Done };

    void SkipBlanks();
    bool AtEnd() const { return pos_ >= text_.size(); }
    void Refuse(std::string why);
    void Accept();
    // One piece of JSON from pos_ (a value); false and refused when it cannot be read.
    bool ReadPiece(host::JsonDocument& out, const char* what);

    std::string text_;
    std::size_t pos_ = 0;
    Phase phase_ = Phase::Start;
    std::int32_t levelsNeeded_ = 0;
    std::int32_t levelCount_ = 0;
    std::size_t elements_ = 0;
    bool levelsSeen_ = false;
    bool currentIsLevels_ = false;
    int steps_ = 0;
    std::string refusal_;
    host::JsonDocument levels_;
    LevelRecordChecker checker_;
};

}  // namespace mirabu
