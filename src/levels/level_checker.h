// Checks a level file for what a player would hit: missing records, levels that break the
// board's rule (level_rule.h: letters, lengths, a tray that holds the answer, picture
// words), answers that come twice, picture words that give the whole answer away, and the
// pictures: missing, the same drawing twice in one level, one word drawn two ways, or one
// drawing standing for two words. Used by the mirabu-levels tool; file access is handed
// in, so the checks themselves are pure. The file is read one level at a time, so a file
// of a million levels is checked in seconds without holding its tree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/json.h"
#include "levels/level_rule.h"

namespace mirabu {

struct LevelFault {
    std::int32_t level = 0;  // 0 for a fault of the whole file
    std::string message;
    bool warning = false;    // unusual, but the board plays it (LevelRuleWarnings)
};

// Tells what a picture resource ("mrb-lvl-7-1", whatever its file type) holds: a text that
// is equal for two names exactly when their files are the same drawing, or nullopt when
// the picture is missing.
using PictureIdentity = std::function<std::optional<std::string>(const std::string& name)>;

// Every fault of the file, in level order (faults of the whole file first); no warnings.
// Leave `pictures` empty to skip the picture checks.
std::vector<LevelFault> CheckLevels(std::string_view text, const PictureIdentity& pictures);
// The faults and the warnings, in level order.
std::vector<LevelFault> CheckLevelsAndWarn(std::string_view text, const PictureIdentity& pictures);
// The same, where only whether each picture exists is known: the rules that compare
// drawings are not checked.
std::vector<LevelFault> CheckLevelFile(std::string_view text,
                                       const std::function<bool(const std::string&)>& pictureExists);

// The level checks of one record at a time, for a file read in pieces: the board's rule,
// the members, and the rules across levels (every answer once, no picture word that is
// the whole answer); no pictures. Faults and warnings in level order.
class LevelRecordChecker {
public:
    LevelRecordChecker();
    ~LevelRecordChecker();
    void Level(std::int32_t level, const host::JsonRef& record);
    // Room for about `levels` answers, so that no single record pays for a regrowth.
    void reserve(std::size_t levels);
    const std::vector<LevelFault>& faults() const;
    // The first fault that is not a warning, or nullptr.
    const LevelFault* firstRefusal() const;
    std::size_t refusals() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One line per fault: "level 7: ..." (or "file: ..."); "level 7: warning: ..." for a warning.
std::string FormatLevelFault(const LevelFault& fault);

// The names of a file's pictures: the arcade file's, and the daily pool's.
inline constexpr std::string_view kArcadePictures = "mrb-lvl-";
inline constexpr std::string_view kDailyPictures = "mrb-daily-";

// The tool's command line: "check FILE [--pictures DIR | --no-pictures] [--daily]
// [--against OTHER]". --daily: the file is the daily pool, whose pictures are named
// "mrb-daily-N-1"; --against: no answer may also be an answer of the level file OTHER.
// Returns the exit status: 0 when the file is sound (warnings are printed but do not fail
// it), 1 when faults were found, 2 for a usage or read error.
struct LevelToolIo {
    std::function<bool(const std::string& path, std::string& text)> readFile;
    std::function<bool(const std::string& path)> fileExists;
    std::function<bool(const std::string& path)> directoryExists;
    // The names of the files in a folder; optional. Given, the pictures folder is listed
    // once instead of asking for every picture file on its own.
    std::function<std::vector<std::string>(const std::string& path)> listFiles;
};
int RunLevelsCommand(const std::vector<std::string>& args, const LevelToolIo& io, std::ostream& out,
                     std::ostream& err);

}  // namespace mirabu
