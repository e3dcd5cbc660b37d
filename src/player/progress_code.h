// The progress code: the player record's progress in 24 characters that a player can
// read off one device and type into another, with no account and no server.
//
// Format, version 1. 120 bits, written most significant bit first and read as 24
// characters of five bits each from the alphabet kCodeAlphabet (no 0, 1, I or O, so
// nothing looks like something else). Shown in six groups of four joined by dashes;
// on input, case, blanks and dashes do not matter.
//
//   bits  field                     range kept          outside the range
//   3     format version            1                   (2..7: a newer game's code)
//   31    coins                     0 .. 2,147,483,647  below 0 becomes 0
//   12    score                     0 .. 4,095          capped
//   2     rate mode                 0, 1, 2             (3 is refused)
//   10    arcade level              1 .. 1,023          capped; below 1 becomes 1
//   2     arcade picture words      bits 0 and 1        exact
//   3     arcade remove-letter uses 0 .. 7              capped (5 already clear 14 tiles)
//   13    arcade reveal mask        slots 0 .. 12       higher bits dropped (no such slot)
//   10    random level              0 = none, 1 .. 1,023  capped; none comes back as -1
//   2, 3, 13                        random picture words, remove uses, reveal mask, as arcade
//   16    checksum                  CRC-16 (polynomial 0x1021) over a fixed prefix and
//                                   the 104 bits above, packed into 13 bytes
//
// Before the bits become characters a fixed pad is laid over all 120 of them (see
// Whiten), so that similar records do not give codes full of one character.
//
// The check value catches every single mistyped character and every swap of two
// neighbours (each is an error burst shorter than 16 bits); a length other than 24 is
// refused before the check. Later formats keep the version in the first three bits and
// the same check in the last sixteen, so an older game can tell a newer code from a
// damaged one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirabu {

inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr int kCodeLength = 24;     // code characters, without the dashes
inline constexpr int kCodeVersion = 1;

// What a code carries: the player record's progress. The device's own values (free-coin
// clock, claim counter, server identity) stay with the device.
struct PlayerProgress {
    std::int32_t gold = 0;
    std::int32_t score = 0;
    std::int32_t rateMode = 1;
    std::int32_t arcadeLevel = 1;
    std::int32_t arcadeSubLevel = 0;
    std::int32_t arcadeBombCount = 0;
    std::int32_t arcadeRevealCount = 0;
    std::int32_t randomLevel = -1;  // 0 or less: none chosen yet
    std::int32_t randomSubLevel = 0;
    std::int32_t randomBombCount = 0;
    std::int32_t randomRevealCount = 0;
    friend bool operator==(const PlayerProgress&, const PlayerProgress&) = default;
};

// The record as a code can carry it: every value brought into its range as the table
// above says. Encoding then decoding gives exactly this.
PlayerProgress ClampForCode(const PlayerProgress& progress);

// The code of the progress (clamped first), in groups: "ABCD-EFGH-...". `version` is
// written into the version field as it is (only tests pass another one, to make the
// code of a newer game).
std::string EncodeProgressCode(const PlayerProgress& progress, int version = kCodeVersion);

enum class CodeProblem {
    None,
    Empty,          // nothing typed
    BadCharacter,   // a character no code uses
    TooShort,       // fewer than 24 code characters
    TooLong,        // more than 24
    Mistyped,       // the check value does not match
    NewerVersion,   // a correct code of a later format
    NotProgress,    // checks out but holds values no game writes
};

struct DecodedProgress {
    CodeProblem problem = CodeProblem::None;
    char badCharacter = 0;  // the first offending character, for BadCharacter (0 if not ASCII)
    PlayerProgress progress;
    bool ok() const { return problem == CodeProblem::None; }
};

// Reads a typed code: letters in either case, blanks and dashes anywhere.
DecodedProgress DecodeProgressCode(std::string_view typed);

// A sentence that tells the player why a code was refused.
std::string CodeProblemText(const DecodedProgress& decoded);

// Whether a code's levels exist in a game of `levelCount` levels: its arcade level is 1 to
// levelCount + 1 (one past the last: every level done) and its random level is none (0 or
// less) or 1 to the smaller of levelCount and the arcade level. "" when they do, else the
// sentence that tells the player why the code cannot be used here.
std::string LevelsProblemText(const PlayerProgress& progress, std::int32_t levelCount);

}  // namespace mirabu
