// Checks a level file for what a player would hit: missing records, answers that the tiles
// cannot spell, too many tiles or letters for the board, empty words, missing pictures,
// and letter case that differs between the answer and the tiles. Used by the
// mirabu-levels tool; file access is handed in, so the checks themselves are pure.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mirabu {

inline constexpr int kMaxTiles = 14;          // letter buttons on the board: two rows of seven
inline constexpr int kMaxAnswerLetters = 13;  // answer slots that fit one row

struct LevelFault {
    std::int32_t level = 0;  // 0 for a fault of the whole file
    std::string message;
};

// `pictureExists(name)` answers for a picture resource name ("mrb-lvl-7-1"), whatever its
// file type; leave it empty to skip the picture check.
std::vector<LevelFault> CheckLevelFile(std::string_view text,
                                       const std::function<bool(const std::string&)>& pictureExists);

// One line per fault: "level 7: ..." (or "file: ..."), in level order.
std::string FormatLevelFault(const LevelFault& fault);

// The tool's command line: "check FILE [--pictures DIR]". Returns the exit status: 0 when
// the file is sound, 1 when faults were found, 2 for a usage or read error.
struct LevelToolIo {
    std::function<bool(const std::string& path, std::string& text)> readFile;
    std::function<bool(const std::string& path)> fileExists;
    std::function<bool(const std::string& path)> directoryExists;
};
int RunLevelsCommand(const std::vector<std::string>& args, const LevelToolIo& io, std::ostream& out,
                     std::ostream& err);

}  // namespace mirabu
