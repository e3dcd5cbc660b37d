// What a level must be for the board to show and play it. The level checker and the
// gameplay screen both judge a level by this one rule, so a file that passes the checker
// never shows a garbled or unwinnable board, and a board never plays a level the checker
// would refuse.
//
// The rule, on the texts of a level record ("ans", "avc", "words"[0] and [1]):
// - the answer is written with the letters A to Z (either case) and the separators
//   "|", "-" and " "; it has 1 to kMaxAnswerLetters letters and at most
//   kMaxFullAnswerLength characters in all;
// - the tiles are 1 to kMaxTiles letters A to Z, and they hold every letter of the answer,
//   each as often as the answer needs it and in the same case;
// - each picture word is 1 to kMaxWordLength characters of letters, blanks and hyphens,
//   with at least one letter.
// Letters are ASCII only, so on a level that keeps the rule one byte is one letter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirabu {

inline constexpr int kMaxTiles = 14;             // letter buttons on the board: two rows of seven
inline constexpr int kMaxAnswerLetters = 13;     // answer slots that fit one row
inline constexpr int kMaxFullAnswerLength = 25;  // 13 letters with a separator between each two
inline constexpr int kMaxWordLength = 13;        // what fits the label under a picture

// The four texts of a level record, read as the catalogue reads them.
struct LevelTexts {
    std::string_view fullAnswer;  // "ans", separators included
    std::string_view tiles;       // "avc"
    std::string_view word1;       // "words"[0]
    std::string_view word2;       // "words"[1]
};

bool IsLevelLetter(char c);     // A-Z, a-z
bool IsLevelSeparator(char c);  // "|", "-", " "

// Every way the level breaks the rule, one short sentence each ("the answer is empty");
// empty when the level is playable. Cheap on a sound level: no allocation.
std::vector<std::string> LevelRuleFaults(const LevelTexts& level);

// The playable answer: the answer's letters without the separators, upper-cased, so two
// spellings of one answer ("SUN-FLOWER", "Sunflower") compare equal.
std::string AnswerKey(std::string_view text);

}  // namespace mirabu
