/*
 * Judges the texts of one level and words each breach as a sentence. LevelRuleFaults goes through
 * the answer, the tiles and the two words without stopping at a fault, so one level can yield
 * several. It compares answer and tiles by counting letters in two 52-entry tables, one entry per
 * letter and case. AnswerKey separately reduces a text to the form in which answers and words are
 * compared.
 */
#include "levels/level_rule.h"

#include <array>
#include <cstdio>

namespace mirabu {

namespace {

// How a character that breaks the rule is named in a message: 'x' for printable ASCII,
// U+XXXX for other code points, "byte 0xNN" where the text is not UTF-8.
std::string Describe(std::string_view text, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    char buf[32];
    if (c >= 0x20 && c < 0x7f) {
        std::snprintf(buf, sizeof buf, "'%c'", char(c));
        return buf;
    }
    // The lead byte gives the length of the UTF-8 sequence; 0 marks a byte that cannot start one.
    // The test below also catches a sequence cut off by the end of the text, before any byte past
    // it is read.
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
        // Each continuation byte adds six bits. For the bytes C3 A9, cp starts as 3 and becomes (3
        // << 6) | 0x29 = 0xE9, shown as U+00E9.
        cp = (cp << 6) | (cont & 0x3fu);
    }
    std::snprintf(buf, sizeof buf, "U+%04X", cp);
    return buf;
}

// The first character of `text` that `allowed` refuses, or npos.
template <typename Allowed>
std::size_t FirstRefused(std::string_view text, Allowed allowed) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!allowed(text[i])) return i;
    return std::string_view::npos;
}

// Maps A-Z to 0-25 and a-z to 26-51. Pass letters only: another character could give an index
// outside the 52-entry tables, so callers test IsLevelLetter first.
int LetterIndex(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' : c - 'a' + 26; }
char LetterAt(int index) { return index < 26 ? char('A' + index) : char('a' + index - 26); }
char OtherCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c - 'A' + 'a'); }

void CheckWord(std::string_view word, int number, std::vector<std::string>& faults) {
    const std::string which = "the word of picture " + std::to_string(number);
    if (word.empty()) {
        faults.push_back(which + " is empty");
        return;
    }
    // A refused character hides the "no letter" fault: "12" is reported for its '1', while " - "
    // is reported as having no letter. The length is tested on its own and can add a second fault.
    const std::size_t bad =
        FirstRefused(word, [](char c) { return IsLevelLetter(c) || c == ' ' || c == '-'; });
    if (bad != std::string_view::npos)
        faults.push_back(which + " has " + Describe(word, bad) + ", which is not a letter A-Z, a blank or a hyphen");
    else if (FirstRefused(word, [](char c) { return !IsLevelLetter(c); }) == std::string_view::npos)
        faults.push_back(which + " has no letter");
    if (word.size() > std::size_t(kMaxWordLength))
        faults.push_back(which + " has " + std::to_string(word.size()) + " characters, more than " +
                         std::to_string(kMaxWordLength));
}

}  // namespace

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
    std::array<int, 52> needed{};
    std::size_t letters = 0;
    for (char c : level.fullAnswer) {
        if (!IsLevelLetter(c)) continue;
        ++letters;
        ++needed[std::size_t(LetterIndex(c))];
    }
    if (letters == 0) faults.push_back("the answer is empty");

    // The tiles.
    if (level.tiles.empty()) faults.push_back("there are no tiles");
    const std::size_t badTile = FirstRefused(level.tiles, IsLevelLetter);
    if (badTile != std::string_view::npos)
        faults.push_back("the tiles have " + Describe(level.tiles, badTile) + ", which is not a letter A-Z");
    if (level.tiles.size() > std::size_t(kMaxTiles))
        faults.push_back("there are " + std::to_string(level.tiles.size()) + " tiles, more than " +
                         std::to_string(kMaxTiles));
    // Only one of the two length faults is given. Letters are tested first, so the second speaks
    // of an answer whose letters fit but whose separators make it too long.
    if (letters > std::size_t(kMaxAnswerLetters))
        faults.push_back("the answer has " + std::to_string(letters) + " letters, more than " +
                         std::to_string(kMaxAnswerLetters));
    else if (level.fullAnswer.size() > std::size_t(kMaxFullAnswerLength))
        faults.push_back("the answer is written with " + std::to_string(level.fullAnswer.size()) +
                         " characters, more than " + std::to_string(kMaxFullAnswerLength));

    // Every letter of the answer needs its own tile, in the same case.
    std::array<int, 52> available{};
    for (char c : level.tiles)
        if (IsLevelLetter(c)) ++available[std::size_t(LetterIndex(c))];
    // For "BOOK" with tiles "BOKX", O needs 2 and has 1, so the counts are reported. For "Sun"
    // with tiles "SUNXY", 'u' and 'n' have no tile but 'U' and 'N' do, so each gets the
    // letter-case message. With no tiles at all, each different letter of the answer is reported
    // here too.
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

// Characters that are neither letters nor separators stay in the key, so a faulty text still has
// one to compare. A text of separators alone gives an empty key, which callers must treat as no
// answer.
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
