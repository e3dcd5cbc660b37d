/*
 * Packs a player's progress into 120 bits shown as text, and reads such text back. Encoding clamps
 * the values, writes them in a fixed bit order, appends a check, lays a pad over everything and
 * maps each five bits to a character. Decoding undoes this in reverse and stops at the first
 * problem, which CodeProblemText turns into a sentence. The field order and widths in
 * EncodeProgressCode and DecodeProgressCode must stay the same, or existing codes read as wrong
 * values.
 */
#include "player/progress_code.h"

#include <algorithm>
#include <array>
#include <limits>

namespace mirabu {

namespace {

constexpr int kTotalBits = kCodeLength * 5;  // 120
constexpr int kCheckBits = 16;
constexpr int kDataBits = kTotalBits - kCheckBits;  // 104
constexpr int kLevelBits = 10;
constexpr int kScoreBits = 12;
constexpr int kBombBits = 3;
constexpr int kRevealBits = 13;  // one per answer slot; the longest answer has 13 letters
// 3 + 31 + 12 + 2 = 48 shared bits and 2 * (10 + 2 + 3 + 13) = 56 for the two modes make 104; a
// changed width that breaks the sum stops the build.
static_assert(kDataBits == 3 + 31 + kScoreBits + 2 + 2 * (kLevelBits + 2 + kBombBits + kRevealBits));

// The largest value that fits the width: Max(10) is 1,023. Shifting in 64 bits keeps widths up to
// 31 within range.
constexpr std::int32_t Max(int bits) { return std::int32_t((std::int64_t(1) << bits) - 1); }

// 120 bits, the first bit the most significant of byte 0.
struct Bits {
    // Must start as zeros, since put only sets bits and never clears one.
    std::array<std::uint8_t, kTotalBits / 8> bytes{};
    int cursor = 0;

    // Writes the lowest `width` bits, highest first, and ignores those above: put(5, 3) on an
    // empty record sets 101, making byte 0 0xA0. No bound is checked, so callers must keep the
    // total within 120.
    void put(std::uint32_t value, int width) {
        for (int i = width - 1; i >= 0; --i, ++cursor)
            if ((value >> i) & 1u) bytes[std::size_t(cursor / 8)] |= std::uint8_t(0x80u >> (cursor % 8));
    }
    std::uint32_t take(int width) {
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i, ++cursor)
            value = (value << 1) | ((bytes[std::size_t(cursor / 8)] >> (7 - cursor % 8)) & 1u);
        return value;
    }
};

// CRC-16 with the polynomial x^16 + x^12 + x^5 + 1, most significant bit first, over a
// prefix that ties the check to this game, then the data bytes. The prefix only changes
// the starting value, so every burst of up to 16 wrong bits is still caught.
std::uint16_t Checksum(const Bits& bits) {
    std::uint16_t crc = 0xFFFF;
    auto feed = [&crc](std::uint8_t byte) {
        crc ^= std::uint16_t(byte << 8);
        for (int i = 0; i < 8; ++i) crc = std::uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : (crc << 1));
    };
    for (char c : std::string_view("Mirabu progress")) feed(std::uint8_t(c));
    // Covers the 13 data bytes and leaves out the two check bytes, so the result is the same
    // before the check is written and after it is read.
    for (int i = 0; i < kDataBits / 8; ++i) feed(bits.bytes[std::size_t(i)]);
    return crc;
}

// A fixed pad laid over all 120 bits, so that a fresh record's code is not a long run of
// the same character. Laying the same pad over a changed code changes the same bits, so
// the check catches exactly what it caught without it.
void Whiten(Bits& bits) {
    // XOR undoes itself, so the same call pads when encoding and unpads when decoding. Other
    // constants here would make codes already given out unreadable.
    std::uint32_t state = 0x4D52u;  // a fixed seed: every game lays the same pad
    for (auto& byte : bits.bytes) {
        state = state * 1103515245u + 12345u;
        byte ^= std::uint8_t(state >> 16);
    }
}

// The index in the alphabet is the five-bit value, so 'a' and 'A' both give 8; -1 means that no
// code uses the character.
int SymbolOf(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    const std::size_t at = kCodeAlphabet.find(c);
    return at == std::string_view::npos ? -1 : int(at);
}

}  // namespace

PlayerProgress ClampForCode(const PlayerProgress& p) {
    PlayerProgress c;
    c.gold = std::max(p.gold, 0);
    c.score = std::clamp(p.score, 0, Max(kScoreBits));
    c.rateMode = (p.rateMode >= 0 && p.rateMode <= 2) ? p.rateMode : 1;
    c.arcadeLevel = std::clamp(p.arcadeLevel, 1, Max(kLevelBits));
    // Masked, not clamped, because the value is a set of flags: 6 keeps only bit 1 and becomes 2.
    c.arcadeSubLevel = p.arcadeSubLevel & 3;
    c.arcadeBombCount = std::clamp(p.arcadeBombCount, 0, Max(kBombBits));
    c.arcadeRevealCount = p.arcadeRevealCount & Max(kRevealBits);
    c.randomLevel = p.randomLevel <= 0 ? -1 : std::min(p.randomLevel, Max(kLevelBits));
    c.randomSubLevel = p.randomSubLevel & 3;
    c.randomBombCount = std::clamp(p.randomBombCount, 0, Max(kBombBits));
    c.randomRevealCount = p.randomRevealCount & Max(kRevealBits);
    return c;
}

std::string EncodeProgressCode(const PlayerProgress& progress, int version) {
    const PlayerProgress p = ClampForCode(progress);
    Bits bits;
    bits.put(std::uint32_t(version) & 7u, 3);
    bits.put(std::uint32_t(p.gold), 31);
    bits.put(std::uint32_t(p.score), kScoreBits);
    bits.put(std::uint32_t(p.rateMode), 2);
    bits.put(std::uint32_t(p.arcadeLevel), kLevelBits);
    bits.put(std::uint32_t(p.arcadeSubLevel), 2);
    bits.put(std::uint32_t(p.arcadeBombCount), kBombBits);
    bits.put(std::uint32_t(p.arcadeRevealCount), kRevealBits);
    // None (-1) travels as 0, which no real level uses; decoding turns it back.
    bits.put(std::uint32_t(std::max(p.randomLevel, 0)), kLevelBits);
    bits.put(std::uint32_t(p.randomSubLevel), 2);
    bits.put(std::uint32_t(p.randomBombCount), kBombBits);
    bits.put(std::uint32_t(p.randomRevealCount), kRevealBits);
    // The check needs all data bits in place and the pad not yet laid, because decoding removes
    // the pad before it compares.
    bits.put(Checksum(bits), kCheckBits);
    Whiten(bits);

    std::string code;
    bits.cursor = 0;
    // Dashes go before characters 4, 8, 12, 16 and 20, counted from 0.
    for (int i = 0; i < kCodeLength; ++i) {
        if (i > 0 && i % 4 == 0) code += '-';
        code += kCodeAlphabet[bits.take(5)];
    }
    return code;
}

DecodedProgress DecodeProgressCode(std::string_view typed) {
    DecodedProgress out;
    std::string symbols;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t') continue;
        if (SymbolOf(c) < 0) {
            out.problem = CodeProblem::BadCharacter;
            // A byte from 0x80 up is only part of a UTF-8 character and could not be shown alone,
            // so 0 stands for it.
            out.badCharacter = (static_cast<unsigned char>(c) < 0x80) ? c : 0;
            return out;
        }
        symbols += c;
    }
    if (symbols.empty()) out.problem = CodeProblem::Empty;
    else if (int(symbols.size()) < kCodeLength) out.problem = CodeProblem::TooShort;
    else if (int(symbols.size()) > kCodeLength) out.problem = CodeProblem::TooLong;
    // Past this point there are exactly 24 symbols, so the puts below fill the 120 bits and cannot
    // run over.
    if (!out.ok()) return out;

    Bits bits;
    for (char c : symbols) bits.put(std::uint32_t(SymbolOf(c)), 5);
    Whiten(bits);
    bits.cursor = kDataBits;
    if (bits.take(kCheckBits) != Checksum(bits)) {
        out.problem = CodeProblem::Mistyped;
        return out;
    }
    bits.cursor = 0;
    const std::uint32_t version = bits.take(3);
    // Tested after the check, so a damaged version field counts as mistyping, and before the other
    // fields, whose layout a later format may change.
    if (version > std::uint32_t(kCodeVersion)) {
        out.problem = CodeProblem::NewerVersion;
        return out;
    }
    PlayerProgress& p = out.progress;
    p.gold = std::int32_t(bits.take(31));
    p.score = std::int32_t(bits.take(kScoreBits));
    p.rateMode = std::int32_t(bits.take(2));
    p.arcadeLevel = std::int32_t(bits.take(kLevelBits));
    p.arcadeSubLevel = std::int32_t(bits.take(2));
    p.arcadeBombCount = std::int32_t(bits.take(kBombBits));
    p.arcadeRevealCount = std::int32_t(bits.take(kRevealBits));
    p.randomLevel = std::int32_t(bits.take(kLevelBits));
    if (p.randomLevel == 0) p.randomLevel = -1;
    p.randomSubLevel = std::int32_t(bits.take(2));
    p.randomBombCount = std::int32_t(bits.take(kBombBits));
    p.randomRevealCount = std::int32_t(bits.take(kRevealBits));
    // Only a forged code can get here with these: the game never writes them.
    if (version != std::uint32_t(kCodeVersion) || p.rateMode > 2 || p.arcadeLevel < 1) {
        // Version 0 ends here too. The progress is reset so that a refused code hands out no
        // values.
        out.problem = CodeProblem::NotProgress;
        out.progress = {};
    }
    return out;
}

std::string CodeProblemText(const DecodedProgress& decoded) {
    switch (decoded.problem) {
        case CodeProblem::None: return "";
        case CodeProblem::Empty: return "Type the code shown on your other device first.";
        case CodeProblem::BadCharacter:
            if (decoded.badCharacter > ' ')
                return std::string("Codes never use \"") + decoded.badCharacter +
                       "\". Check the code and type it again.";
            return "That code has a character that codes never use. Check it and type it again.";
        case CodeProblem::TooShort: return "That code is too short: a code has 24 letters and digits.";
        case CodeProblem::TooLong: return "That code is too long: a code has 24 letters and digits.";
        case CodeProblem::Mistyped: return "That code does not check out. Look for a mistyped character.";
        case CodeProblem::NewerVersion: return "That code comes from a newer version of the game. Update this one first.";
        case CodeProblem::NotProgress: return "That is not a progress code of this game.";
    }
    return "";
}

std::string LevelsProblemText(const PlayerProgress& progress, std::int32_t levelCount) {
    const std::int32_t n = std::max<std::int32_t>(0, levelCount);
    const std::string levels = n == 1 ? "1 level" : std::to_string(n) + " levels";
    // One past the last level is allowed: with 50 levels, 51 passes and 52 is refused. Subtracting
    // from the level, already known to be at least 1, avoids the overflow that levelCount + 1
    // could give.
    if (progress.arcadeLevel < 1 || progress.arcadeLevel - 1 > n)
        return "This code is for level " + std::to_string(progress.arcadeLevel) + ", but this game has " + levels +
               ": it cannot be used here.";
    if (progress.randomLevel > n)
        return "This code's random level " + std::to_string(progress.randomLevel) + " is not among the " + levels +
               " of this game: it cannot be used here.";
    if (progress.randomLevel > progress.arcadeLevel)
        return "This code's random level " + std::to_string(progress.randomLevel) + " lies past its level " +
               std::to_string(progress.arcadeLevel) + ": no game writes that.";
    return "";
}

}  // namespace mirabu
