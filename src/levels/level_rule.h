// What a level must be for the board to show and play it. The level checker and the
// gameplay screen both judge a level by this one rule, so a file that passes the checker
// never shows a garbled or unwinnable board, and a board never plays a level the checker
// would refuse.
//
// The rule refuses only what cannot be played or drawn, on the texts of a level record
// ("ans", "avc", "words"[0] and [1]):
// - the answer is written with the letters A to Z (either case) and the separators
//   "|", "-" and " ", and has 1 to kMaxAnswerLetters letters: one slot per letter, and
//   the reveal mask and the progress code hold 13 slots;
// - the tiles are 1 to kMaxTiles letters A to Z, and they hold every letter of the answer,
//   each as often as the answer needs it and in the same case;
// - each picture word is there (not empty), is UTF-8 without control characters, and has
//   at most kMaxDrawnWordLength code points.
// Letters are ASCII only, so on a level that keeps the rule one byte is one letter.
//
// What is merely unusual is a warning (LevelRuleWarnings), which the checker reports and
// the board plays: more than kUsualTiles tiles (a third row), an answer written with more
// than kUsualFullAnswerLength characters, a picture word with something other than letters,
// blanks and hyphens (an apostrophe), without a letter, or longer than kUsualWordLength.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirabu {

inline constexpr int kMaxAnswerLetters = 13;       // answer slots: one row, and 13 bits of reveal mask
inline constexpr int kMaxTiles = 28;               // four rows of seven: more reach the answer row
inline constexpr int kMaxDrawnWordLength = 26;     // code points a label draws, shrunk, on two lines
inline constexpr int kUsualTiles = 14;             // two rows of seven
inline constexpr int kUsualFullAnswerLength = 25;  // 13 letters with a separator between each two
inline constexpr int kUsualWordLength = 13;        // what fits the label under a picture unshrunk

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
// Every way a playable level is unusual, in the same form; the board plays it as it is.
std::vector<std::string> LevelRuleWarnings(const LevelTexts& level);

// The playable answer: the answer's letters without the separators, upper-cased, so two
// spellings of one answer ("SUN-FLOWER", "Sunflower") compare equal.
std::string AnswerKey(std::string_view text);

}  // namespace mirabu
