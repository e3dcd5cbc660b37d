/*
 * Turns the command line into a HostOptions and prepares the folders a run needs. Parsing walks
 * the arguments once, checks each value as it is met and stops at the first error, which comes
 * back as text instead of an exception. The folder helpers pick the content folder, create a
 * locked temporary folder, and lay a replacement level file over the real content by means of
 * links. MakeLevelsOverlay builds on MakeTempDir and throws std::runtime_error as it does; the
 * FolderLock passed in belongs to the caller.
 */
#include "platform/common/host_options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <stdexcept>
#include <limits>
#include <string_view>

#include "platform/common/ad_simulation.h"
#include "platform/files/folder_lock.h"

namespace mirabu::platform {
namespace {

// Succeeds only when from_chars consumes the whole text, so "12px", " 12" and "+12" are refused,
// as is a number that does not fit T. `out` may be written even on failure ("12px" leaves 12
// there), so use it only after true.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "1x2x3" fails because "2x3" is
// not a whole number. Width and height may already be changed when this returns false.
bool ParseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Larger than any screen; keeps a typo from asking for gigabytes of screenshot.
    constexpr int kMaxSide = 16384;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= kMaxSide && h <= kMaxSide;
}

bool IsHttpUrl(std::string_view url) {
    auto starts = [&](std::string_view p) { return url.size() > p.size() && url.substr(0, p.size()) == p; };
    if (!starts("http://") && !starts("https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

ParsedOptions ParseHostOptions(std::span<const std::string> args) {
    HostOptions o;
    ParsedOptions result;
    // `o` moves into the result only after the last check, so a failed parse never hands back
    // half-read options.
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Only the first '=' of an argument starting with "--" splits it: "--ads=host=ready" gives
        // the flag "--ads" and the value "host=ready". "--seed=" carries an empty value, which is
        // not the same as a missing one and is left to the option's own check.
        if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        // Call this once per option: without an inline value it steps `i` past the next argument,
        // which the loop then no longer sees as a flag.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        auto noValue = [&] { return !inlineValue; };

        if (flag == "--headless" || flag == "--help" || flag == "-h" || flag == "--verbose") {
            if (!noValue()) return fail(flag + " takes no value");
            (flag == "--headless" ? o.headless : flag == "--verbose" ? o.verbose : o.help) = true;
            continue;
        }
        // Tested before a value is taken, so that a misspelt last option is reported as unknown
        // and not as lacking a value. A new option with a value must be added both here and in the
        // chain below.
        const bool known = flag == "--script" || flag == "--size" || flag == "--data-dir" || flag == "--data" ||
                           flag == "--seed" || flag == "--clock-start" || flag == "--app-id" ||
                           flag == "--platform" || flag == "--levels" || flag == "--server" || flag == "--ads" ||
                           flag == "--content" || flag == "--scene";
        if (!known) return fail("unknown option '" + args[i] + "'");
        const auto v = value();
        if (!v) return fail(flag + " needs a value");

        if (flag == "--script") {
            o.script = *v;
        } else if (flag == "--size") {
            if (!ParseSize(*v, o.width, o.height)) return fail("--size needs WIDTHxHEIGHT in pixels, e.g. 1080x1920");
        } else if (flag == "--data-dir" || flag == "--data") {
            if (v->empty()) return fail(flag + " needs a folder");
            o.dataDir = *v;
        } else if (flag == "--seed") {
            std::uint32_t seed = 0;
            if (!ParseNumber(*v, seed)) return fail("--seed needs a whole number from 0 to 4294967295");
            o.seed = seed;
        } else if (flag == "--clock-start") {
            // Up to the end of year 9999: far enough for any test of the clock, and far from
            // where the game's millisecond arithmetic (the clock plus a run's frames, a
            // wait added to now) would overflow.
            constexpr std::int64_t kLastMillis = 253402300799999;  // 9999-12-31 23:59:59.999 UTC
            std::int64_t ms = 0;
            if (!ParseNumber(*v, ms) || ms < 0 || ms > kLastMillis)
                return fail("--clock-start needs milliseconds since 1970-01-01 UTC, a whole number from 0 to " +
                            std::to_string(kLastMillis) + " (the end of year 9999)");
            o.clockStartMillis = ms;
        } else if (flag == "--app-id") {
            if (v->empty()) return fail("--app-id needs an application id");
            o.applicationId = *v;
        } else if (flag == "--platform") {
            if (*v == "android") o.platform = host::Platform::Android;
            else if (*v == "desktop") o.platform = host::Platform::Desktop;
            else return fail("--platform needs android or desktop");
        } else if (flag == "--levels") {
            if (v->empty()) return fail("--levels needs a file");
            o.levelsFile = *v;
        } else if (flag == "--server") {
            std::string url = *v;
            while (!url.empty() && url.back() == '/') url.pop_back();
            if (!IsHttpUrl(url)) return fail("--server needs an http:// or https:// address");
            o.server = url;
        } else if (flag == "--ads") {
            // Parsed here only to report a mistake early; the options keep the text itself.
            std::string why;
            if (!AdSettings::Parse(*v, &why)) return fail("--ads: " + why);
            o.ads = *v;
        } else if (flag == "--content") {
            if (v->empty()) return fail("--content needs a folder");
            o.contentRoot = *v;
        } else if (flag == "--scene") {
            if (v->empty()) return fail("--scene needs a template name");
            o.scene = *v;
        }
    }
    // These checks wait until all arguments are read, so that --script may stand before
    // --headless.
    if (!o.headless && !o.script.empty()) return fail("--script needs --headless");
    if (!o.headless && o.clockStartMillis) return fail("--clock-start needs --headless");
    result.options = std::move(o);
    return result;
}

// Written by hand, so it has to follow changes in ParseHostOptions. That function also accepts
// --data as another name for --data-dir.
std::string HostOptionsUsage() {
    return "usage: mirabu [options]                 play in a window\n"
           "       mirabu --headless [--script FILE] [options]\n"
           "                                        run a driver script (FILE, or - for stdin)\n"
           "options:\n"
           "  --size WxH             window size in pixels (headless default 1080x1920)\n"
           "  --data-dir DIR         the player's data folder (headless default: a fresh\n"
           "                         temporary folder, removed at the end)\n"
           "  --seed N               seed of the random numbers (headless default 1)\n"
           "  --clock-start MS       headless: virtual UTC start, ms since 1970 (default\n"
           "                         1704067200000 = 2024-01-01)\n"
           "  --app-id ID            application id (the store variant follows from it)\n"
           "  --platform P           android or desktop (default desktop)\n"
           "  --levels FILE          play this level file instead of the built-in one\n"
           "  --server URL           base address of the game and content servers\n"
           "  --ads STATES           simulated ad services, e.g. host=ready,result=skipped\n"
           "  --content DIR          the content folder\n"
           "  --scene NAME           build this template instead of the game's scene\n"
           "  --verbose              the debug log on the terminal (stderr) too; the window\n"
           "                         always writes it to debug.log in the data folder\n"
           "  --help                 this text\n";
}

// A folder given by the user wins and is returned unchecked; the source tree's content comes next,
// then the installed one. For /usr/bin/mirabu the last is /usr/bin/../share/mirabu/content, tidied
// to /usr/share/mirabu/content. An empty result means that none was found.
std::string ResolveContentRoot(const std::string& given, const std::string& sourceContent,
                               const std::string& executablePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!given.empty()) return given;
    if (!sourceContent.empty() && fs::is_directory(sourceContent, ec)) return sourceContent;
    if (!executablePath.empty()) {
        const fs::path installed = fs::path(executablePath).parent_path() / ".." / "share" / "mirabu" / "content";
        if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec).string();
    }
    return {};
}

std::string MakeTempDir(const std::string& prefix, FolderLock& lock) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) throw std::runtime_error("no temporary folder: " + ec.message());
    RemoveUnlockedFolders(base.string(), prefix);
    // A cleaner of another run may take a name before its lock is ours: then a new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // mkdtemp replaces the six X in place, so `pattern` is the new folder's path from then on.
        std::string pattern = (base / (prefix + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder under " + base.string());
        if (lock.take(pattern) == FolderLock::Result::Taken && lock.heldAt(pattern)) return pattern;
        lock.release();
    }
    throw std::runtime_error("cannot keep a temporary folder under " + base.string());
}

std::string MakeLevelsOverlay(const std::string& contentRoot, const std::string& levelsFile, FolderLock& lock) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Link targets must be absolute: a relative one would be resolved from the overlay folder and
    // not from the working directory.
    const fs::path levels = fs::absolute(levelsFile, ec);
    if (ec || !fs::is_regular_file(levels, ec) || access(levels.c_str(), R_OK) != 0)
        throw std::runtime_error("cannot read the level file " + levelsFile);
    const fs::path real = fs::absolute(contentRoot, ec);
    const fs::path overlay = MakeTempDir("mirabu-content-", lock);
    try {
        auto link = [&](const fs::path& target, const fs::path& at) {
            fs::create_symlink(target, at, ec);
            if (ec) throw std::runtime_error("cannot link " + at.string() + ": " + ec.message());
        };
        for (const auto& entry : fs::directory_iterator(real, ec))
            if (entry.path().filename() != "Jsons") link(entry.path(), overlay / entry.path().filename());
        // "Jsons" is made as a real folder and filled entry by entry. Were it a link like the
        // rest, the new levels.json would be created inside the real content. The original
        // levels.json is skipped because a link cannot be made over an existing name.
        fs::create_directory(overlay / "Jsons", ec);
        for (const auto& entry : fs::directory_iterator(real / "Jsons", ec))
            if (entry.path().filename() != "levels.json") link(entry.path(), overlay / "Jsons" / entry.path().filename());
        link(levels, overlay / "Jsons" / "levels.json");
    } catch (...) {
        // The caller never learns the path when this throws, so the half-built overlay has to be
        // removed here.
        RemoveTree(overlay.string());
        throw;
    }
    return overlay.string();
}

// Failures to remove are ignored, so during the cleanup in MakeLevelsOverlay the first error is
// the one that reaches the caller.
void RemoveTree(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);  // links are removed, never followed
}

}  // namespace mirabu::platform
