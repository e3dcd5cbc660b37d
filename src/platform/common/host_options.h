// The command-line options of both hosts (desktop window and headless driver): one struct
// and one parser, so a flag means the same thing wherever it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/device.h"

namespace mirabu::platform {

class FolderLock;

// 2024-01-01 00:00:00 UTC: the virtual clock's start when none is given, so that headless
// runs see the same dates every time.
constexpr std::int64_t kDefaultClockStartMillis = 1'704'067'200'000;
// Window size of a headless run when --size is not given (a common phone, portrait).
constexpr int kDefaultHeadlessWidth = 1080;
constexpr int kDefaultHeadlessHeight = 1920;

struct HostOptions {
    bool headless = false;
    bool help = false;
    bool verbose = false;      // the debug log on the terminal (stderr) as well
    std::string script;        // headless: commands file, "-" (or empty) for stdin
    int width = 0;             // window size in pixels; 0 = the host's default
    int height = 0;
    std::string dataDir;       // empty: desktop's data folder, or a fresh temporary one headless
    std::optional<std::uint32_t> seed;           // empty: random (desktop), 1 (headless)
    std::optional<std::int64_t> clockStartMillis;  // headless only; empty: kDefaultClockStartMillis
    std::string applicationId;                   // empty: the device's default
    host::Platform platform = host::Platform::Desktop;
    std::string levelsFile;    // replaces the built-in level file when not empty
    std::string server;        // base address of the game and content servers; empty: built in
    std::string ads;           // the ad simulation's settings text (see ad_simulation.h)
    std::string contentRoot;   // empty until ResolveContentRoot
    std::string scene;         // a template built instead of the game's scene
};

struct ParsedOptions {
    std::optional<HostOptions> options;  // empty on a bad command line
    std::string error;                   // why, naming the flag
};

// Parses the arguments after the program name. Both "--flag value" and "--flag=value".
ParsedOptions ParseHostOptions(std::span<const std::string> args);
std::string HostOptionsUsage();

// The content folder when --content was not given: the source tree's (`sourceContent`,
// when it is a folder), else ../share/mirabu/content next to the executable's folder.
// Empty when neither exists.
std::string ResolveContentRoot(const std::string& given, const std::string& sourceContent,
                               const std::string& executablePath);

// A fresh folder under the system's temporary folder ("PREFIXxxxxxx"), locked with `lock`
// for as long as the caller keeps that; throws std::runtime_error when none can be made.
// Folders of the same prefix that no run holds any more (left by a run that was killed or
// crashed) are removed first.
std::string MakeTempDir(const std::string& prefix, FolderLock& lock);

// For --levels: a temporary content folder that is `contentRoot` except for
// Jsons/levels.json, which is `levelsFile`. Every entry is a symbolic link into the real
// folder, so nothing is copied. Throws std::runtime_error (naming the file) when the level
// file cannot be read or the folder cannot be made. The caller keeps `lock` for the run and
// removes the folder with RemoveTree.
std::string MakeLevelsOverlay(const std::string& contentRoot, const std::string& levelsFile, FolderLock& lock);

// Removes a folder and what it holds; symbolic links are removed, never followed.
void RemoveTree(const std::string& path);

}  // namespace mirabu::platform
