// The level catalogue: the parsed level file ("Jsons/levels", or the newer file that the
// content server names) and the queries the board, the win sequence and the player
// record ask of it. One catalogue per run, created on first use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/http.h"
#include "host/json.h"
#include "host/resources.h"
#include "host/routines.h"
#include "host/ui.h"

namespace mirabu {

class GameRun;

// What the online level-file check needs of the app director, which counts it as
// outstanding start-up work.
struct LevelFileCheckHooks {
    std::function<void()> addOutstanding;                   // isMobileLoading += 1
    // isMobileLoading -= 1, then FinishMobileLoading() when it is 0 or less. Called exactly
    // once per check, whatever the outcome.
    std::function<void()> lowerOutstanding;
    std::function<void(const std::string&)> setLevelFileVersion;  // levelFileVersion
    // The levels a downloaded file must hold: the player's arcade level − 1 and random
    // level, the larger. None: any number.
    std::function<std::int32_t()> levelsNeeded;
    // The debug log, told whether the downloaded file is used and why not.
    std::function<void(const std::string&)> log;
};

class WebLevel;
class LevelFileLoader;

// One online level-file check: the version request to the game server, then the download
// from the content server. Polled once a second by the director's routine; the count of
// outstanding start-up work is lowered exactly once, whatever the outcome.
class LevelFileCheck {
public:
    LevelFileCheck(host::Http& http, LevelFileCheckHooks hooks);
    ~LevelFileCheck();
    // Raises the outstanding count and sends the version request.
    void Start();
    // One look: handles whatever has arrived. True once the check has finished.
    bool Poll(WebLevel& catalogue);
    bool finished() const { return phase_ == Phase::Finished; }
    // The downloaded file is being read and checked, a slice each look: look every frame.
    bool checking() const { return phase_ == Phase::Checking; }
    // The address the level file was fetched from ("" when none was).
    const std::string& levelFileUrl() const { return levelFileUrl_; }

private:
    enum class Phase { Idle, Version, Download, Checking, Finished };
    void Finish();
    void Log(const std::string& line) const {
        if (hooks_.log) hooks_.log(line);
    }

    host::Http& http_;  // borrowed; the host's client outlives the check
    LevelFileCheckHooks hooks_;
    host::HttpRequest request_;
    std::unique_ptr<LevelFileLoader> loader_;
    std::string levelFileUrl_;
    Phase phase_ = Phase::Idle;
};

class WebLevel {
public:
    // An empty catalogue (no levels); fill it with LoadResourceFromJsonString.
    WebLevel() = default;
    // The run's catalogue, loaded from the built-in level file.
    explicit WebLevel(GameRun& run);

    // The run's one catalogue, created on first use.
    static WebLevel& GetSingleton();

    // N = elements of "levels" − 1; levels are numbered 1 to N.
    std::int32_t getNumberOfAvailableLevels() const;
    // "ans" without the separators "|", "-" and " ".
    std::string getAnswerOfLevel(std::int32_t levelId) const;
    // "ans" unchanged.
    std::string getFullAnswerOfLevel(std::int32_t levelId) const;
    // "avc": one letter button per character, in this order.
    std::string getAvailableCharactersOfLevel(std::int32_t levelId) const;
    // "words"[wordIndex]: 0 for picture 1, 1 for picture 2.
    std::string getWordOfLevelAtIndex(std::int32_t levelId, std::int32_t wordIndex) const;

    // Replaces the list by the text's "levels" array; anything else leaves it as it is.
    // Returns whether the list was replaced.
    bool LoadResourceFromJsonString(std::string_view theJsonString);
    // Replaces the list, in one step, by a checked "levels" array (LevelFileLoader).
    void UseLevels(host::JsonDocument levels);
    // The text of the built-in resource "Jsons/" + path (every ".json" removed from path);
    // "" when there is none.
    static std::string LoadResourceTextfile(std::string_view path);
    static std::string LoadResourceTextfile(host::Resources& resources, std::string_view path);

    // The online level file: asks the game server for the current version and downloads
    // that file from the content server; the waiting routine runs on `owner` (the director).
    void GetFileVersion(host::Behaviour& owner, LevelFileCheckHooks hooks);
    // The waiting routine: looks once a second until the check has finished.
    static host::Task WaitForGetFileVersion(std::unique_ptr<LevelFileCheck> check);

private:
    host::JsonRef Level(std::int32_t levelId) const;

    host::JsonDocument document_;  // owned tree of the file in use, or its "levels" array
    host::JsonRef levels_;          // the "levels" array, borrowed from document_
};

}  // namespace mirabu
