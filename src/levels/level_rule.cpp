/*
 * Judges the texts of one level and puts what it finds into words, with faults and warnings
 * gathered by two separate passes. A pass goes on after a finding, so one call can report several.
 * A length warning is held back once the matching fault applies, so one excess is not told twice.
 * Answer and tiles are compared as ASCII letters with their case, while picture words are measured
 * in code points. Nothing is kept between calls, so the passes can run in either order.
 */
#include "levels/level_rule.h"

#include <array>
#include <cstdio>

namespace mirabu {

namespace {

// How a character that breaks the rule is named in a message: 'x' for printable ASCII,
// U+XXXX for other code points, "byte 0xNN" where the text is not UTF-8.
std::string Describe(std::string_view text, std::size_t at) {
    // `at` must lie inside the text. The cast matters: a plain char may be negative, and the
    // shifts below would then match no lead byte.
    const unsigned char c = static_cast<unsigned char>(text[at]);
    char buf[32];
    if (c >= 0x20 && c < 0x7f) {
        std::snprintf(buf, sizeof buf, "'%c'", char(c));
        return buf;
    }
    // The high bits of the lead byte give the length: 110 for two bytes, 1110 for three, 11110 for
    // four. A stray continuation byte such as 0x85 fits none and gets 0, so it is named as a byte;
    // so is a lead byte whose sequence is cut off by the end of the text.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (len == 0 || at + len > text.size()) {
        std::snprintf(buf, sizeof buf, "byte 0x%02X", unsigned(c));
        return buf;
    }
    unsigned cp = len == 1 ? c : len == 2 ? (c & 0x1fu) : len == 3 ? (c & 0x0fu) : (c & 0x07u);
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char cont = static_cast<unsigned char>(text[at + k]);
        if ((cont >> 6) != 0x2) {
            std::snprintf(buf, sizeof buf, "byte 0x%02X", unsigned(c));
            return buf;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3, becomes 3 * 64 + 41 = 233 and
        // is printed as U+00E9.
        cp = (cp << 6) | (cont & 0x3fu);
    }
    std::snprintf(buf, sizeof buf, "U+%04X", cp);
    return buf;
}

// The first character of `text` that `allowed` refuses, or npos.
template <typename Allowed>
std::size_t FirstRefused(std::string_view text, Allowed allowed) {
    // An empty text gives npos just like a text with nothing refused, so callers test for
    // emptiness on their own.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!allowed(text[i])) return i;
    return std::string_view::npos;
}

// Capitals take 0 to 25 and small letters 26 to 51: 'C' is 2 and 'c' is 28. Call it only for
// characters that pass IsLevelLetter; '|' would give 53, outside the 52 counters.
int LetterIndex(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' : c - 'a' + 26; }
char LetterAt(int index) { return index < 26 ? char('A' + index) : char('a' + index - 26); }
char OtherCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c - 'A' + 'a'); }

// Code points of a UTF-8 text, or npos when it is not UTF-8; `control` tells whether a
// control character (below U+0020, U+007F to U+009F) was met.
std::size_t CodePoints(std::string_view text, bool& control) {
    std::size_t count = 0;
    control = false;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // Tested before the continuation bytes are read, so a sequence cut short does not lead
        // past the end of the text.
        if (len == 0 || i + len > text.size()) return std::string_view::npos;
        unsigned cp = len == 1 ? c : len == 2 ? (c & 0x1fu) : len == 3 ? (c & 0x0fu) : (c & 0x07u);
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char cont = static_cast<unsigned char>(text[i + k]);
            if ((cont >> 6) != 0x2) return std::string_view::npos;
            cp = (cp << 6) | (cont & 0x3fu);
        }
        // Tested on the code point and not on bytes, because U+0080 to U+009F take two bytes each,
        // and a byte of that range is an ordinary part of other characters.
        if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) control = true;
        i += len;
    }
    return count;
}

std::string Which(int number) { return "the word of picture " + std::to_string(number); }

void CheckWord(std::string_view word, int number, std::vector<std::string>& faults) {
    // A word that is empty or not UTF-8 gets that one fault and no more, since it has no length
    // worth testing.
    if (word.empty()) {
        faults.push_back(Which(number) + " is empty");
        return;
    }
    bool control = false;
    const std::size_t length = CodePoints(word, control);
    if (length == std::string_view::npos) {
        const std::size_t bad = FirstRefused(word, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        faults.push_back(Which(number) + " has " + Describe(word, bad) + ", which is not UTF-8");
        return;
    }
    if (control) {
        // This search sees single bytes, so it finds a tab but not U+0085, which is stored as C2
        // 85. In that case npos comes back and the message stays general.
        const std::size_t bad = FirstRefused(word, [](char c) {
            const unsigned char u = static_cast<unsigned char>(c);
            return u >= 0x20 && u != 0x7f;
        });
        faults.push_back(Which(number) + " has " +
                         (bad == std::string_view::npos ? std::string("a control character") : Describe(word, bad)) +
                         ", a control character, which a label cannot draw");
    }
    if (length > std::size_t(kMaxDrawnWordLength))
        faults.push_back(Which(number) + " has " + std::to_string(length) + " characters, more than the " +
                         std::to_string(kMaxDrawnWordLength) + " a label can draw");
}

void WarnWord(std::string_view word, int number, std::vector<std::string>& warnings) {
    // CheckWord already makes an empty word a fault.
    if (word.empty()) return;
    const std::size_t bad =
        FirstRefused(word, [](char c) { return IsLevelLetter(c) || c == ' ' || c == '-'; });
    // The second search is turned around: it refuses letters, so npos means the word has none, as
    // in "- -". It runs only when no odd character was found, so a word gets at most one of these
    // two messages.
    if (bad != std::string_view::npos)
        warnings.push_back(Which(number) + " has " + Describe(word, bad) +
                           ", which is not a letter A-Z, a blank or a hyphen");
    else if (FirstRefused(word, [](char c) { return !IsLevelLetter(c); }) == std::string_view::npos)
        warnings.push_back(Which(number) + " has no letter");
    bool control = false;
    const std::size_t length = CodePoints(word, control);
    // Only lengths between the two limits are warned about; above the upper one CheckWord gives a
    // fault.
    if (length != std::string_view::npos && length > std::size_t(kUsualWordLength) &&
        length <= std::size_t(kMaxDrawnWordLength))
        warnings.push_back(Which(number) + " has " + std::to_string(length) + " characters, more than " +
                           std::to_string(kUsualWordLength));
}

}  // namespace

// Plain range tests, so the locale plays no part and the bytes of an accented letter are refused.
bool IsLevelLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsLevelSeparator(char c) { return c == '|' || c == '-' || c == ' '; }

std::vector<std::string> LevelRuleFaults(const LevelTexts& level) {
    std::vector<std::string> faults;

    // The answer.
    const std::size_t badAnswer =
        FirstRefused(level.fullAnswer, [](char c) { return IsLevelLetter(c) || IsLevelSeparator(c); });
    if (badAnswer != std::string_view::npos)
        faults.push_back("the answer has " + Describe(level.fullAnswer, badAnswer) +
                         ", which is not a letter A-Z or a separator (\"|\", \"-\", \" \")");
    // One counter for each letter in each case. Separators and refused characters are passed over
    // below, so they ask for no tile.
    std::array<int, 52> needed{};
    std::size_t letters = 0;
    for (char c : level.fullAnswer) {
        if (!IsLevelLetter(c)) continue;
        ++letters;
        ++needed[std::size_t(LetterIndex(c))];
    }
    // Also met by an answer made of separators alone, such as "|-".
    if (letters == 0) faults.push_back("the answer is empty");

    // The tiles.
    if (level.tiles.empty()) faults.push_back("there are no tiles");
    const std::size_t badTile = FirstRefused(level.tiles, IsLevelLetter);
    if (badTile != std::string_view::npos)
        faults.push_back("the tiles have " + Describe(level.tiles, badTile) + ", which is not a letter A-Z");
    // Counts each byte of the tiles, even one that was refused as a letter above.
    if (level.tiles.size() > std::size_t(kMaxTiles))
        faults.push_back("there are " + std::to_string(level.tiles.size()) + " tiles, more than the " +
                         std::to_string(kMaxTiles) + " the tray can show");
    if (letters > std::size_t(kMaxAnswerLetters))
        faults.push_back("the answer has " + std::to_string(letters) + " letters, more than " +
                         std::to_string(kMaxAnswerLetters));

    // Every letter of the answer needs its own tile, in the same case.
    std::array<int, 52> available{};
    for (char c : level.tiles)
        if (IsLevelLetter(c)) ++available[std::size_t(LetterIndex(c))];
    // Only a shortage is a fault; spare tiles are allowed. With the answer NOON and the tiles
    // NOXN, N needs 2 and has 2, while O needs 2 and has 1, so the one fault is about 'O'.
    for (int i = 0; i < 52; ++i) {
        const int count = needed[std::size_t(i)], have = available[std::size_t(i)];
        if (have >= count) continue;
        const char letter = LetterAt(i), other = OtherCase(letter);
        if (available[std::size_t(LetterIndex(other))] > 0)
            faults.push_back(std::string("the answer's '") + letter + "' appears among the tiles only as '" + other +
                             "': \"ans\" and \"avc\" use different letter case");
        else
            faults.push_back("the answer needs " + std::to_string(count) + " '" + letter + "' but the tiles have " +
                             std::to_string(have));
    }

    CheckWord(level.word1, 1, faults);
    CheckWord(level.word2, 2, faults);
    return faults;
}

std::vector<std::string> LevelRuleWarnings(const LevelTexts& level) {
    std::vector<std::string> warnings;
    if (level.tiles.size() > std::size_t(kUsualTiles) && level.tiles.size() <= std::size_t(kMaxTiles))
        warnings.push_back("there are " + std::to_string(level.tiles.size()) + " tiles, more than " +
                           std::to_string(kUsualTiles));
    std::size_t letters = 0;
    for (char c : level.fullAnswer) letters += IsLevelLetter(c) ? 1 : 0;
    // The size compared here includes separators, unlike the letter count that LevelRuleFaults
    // limits. When that count is already a fault, this stays silent.
    if (letters <= std::size_t(kMaxAnswerLetters) && level.fullAnswer.size() > std::size_t(kUsualFullAnswerLength))
        warnings.push_back("the answer is written with " + std::to_string(level.fullAnswer.size()) +
                           " characters, more than " + std::to_string(kUsualFullAnswerLength));
    WarnWord(level.word1, 1, warnings);
    WarnWord(level.word2, 2, warnings);
    return warnings;
}

// Drops separators and turns small letters into capitals, so "Ice-cream" and "ice cream" both give
// ICECREAM; the tile check, in contrast, keeps case apart. Other bytes stay as they are, and a
// text of separators alone gives an empty key.
std::string AnswerKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    for (char c : text) {
        if (IsLevelSeparator(c)) continue;
        key += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    return key;
}

}  // namespace mirabu
