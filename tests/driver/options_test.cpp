// The command line shared by both hosts.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/common/host_options.h"

namespace mirabu::platform {
namespace {

// Feeds literal argument lists to the command line parser and checks what comes back: either
// filled options or an error text. Parse takes its list by value so that a test can write the
// arguments in braces. The tests go from an empty line, through one that sets many flags together,
// to lines that must be refused, and end with the lookup of the content folder on a real directory
// tree.
ParsedOptions Parse(std::vector<std::string> args) { return ParseHostOptions(args); }

TEST(HostOptions, DefaultsLeaveEverythingToTheHost) {
    const ParsedOptions p = Parse({});
    // Stops the test here when parsing failed, since the lines below dereference the optional.
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_FALSE(p.options->headless);
    EXPECT_EQ(p.options->width, 0);
    EXPECT_FALSE(p.options->seed);
    EXPECT_FALSE(p.options->clockStartMillis);
    EXPECT_EQ(p.options->platform, host::Platform::Desktop);
    EXPECT_TRUE(p.options->dataDir.empty());
}

TEST(HostOptions, EveryFlagInBothSpellings) {
    // Values are given both after an equals sign and as the next argument, mixed in one line, so
    // each form must leave the following flag intact.
    const std::vector<std::string> args = {
        "--headless",         "--script",       "run.txt",         "--size=540x960", "--data-dir", "d",
        "--seed=4294967295",  "--clock-start",  "1700000000000",   "--app-id",       "com.x.amazon.y",
        "--platform=android", "--levels",       "l.json",          "--server",       "http://127.0.0.1:8080/",
        "--ads",              "host=ready,seconds=0", "--content", "c",              "--scene=DemoScene",
        "--verbose"};
    const ParsedOptions p = Parse(args);
    ASSERT_TRUE(p.options) << p.error;
    const HostOptions& o = *p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "run.txt");
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.dataDir, "d");
    // The largest value 32 unsigned bits can hold; 4294967296, one more, is among the refused
    // lines below.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.clockStartMillis, 1700000000000);
    EXPECT_EQ(o.applicationId, "com.x.amazon.y");
    EXPECT_EQ(o.platform, host::Platform::Android);
    EXPECT_EQ(o.levelsFile, "l.json");
    EXPECT_EQ(o.server, "http://127.0.0.1:8080") << "the trailing slash is dropped: paths are appended";
    EXPECT_EQ(o.ads, "host=ready,seconds=0");
    EXPECT_EQ(o.contentRoot, "c");
    EXPECT_EQ(o.scene, "DemoScene");
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(Parse({}).options->verbose) << "the terminal stays quiet unless asked";
    EXPECT_NE(HostOptionsUsage().find("--verbose"), std::string::npos);
}

TEST(HostOptions, BadCommandLinesNameTheirFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string mention;
    };
    // The second string must occur in the error. It is usually the flag at fault, but --script and
    // --clock-start without --headless must name the missing --headless. The clock limit is tested
    // one past its end: 253402300799999 is the last value, 253402300800000 is refused.
    const std::vector<Case> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--size"}, "--size"},
        {{"--size", "1080"}, "--size"},
        {{"--size", "0x100"}, "--size"},
        {{"--size", "10x-5"}, "--size"},
        {{"--size", "100000x100"}, "--size"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--headless", "--clock-start", "-5"}, "--clock-start"},
        {{"--headless", "--clock-start", "9223372036854775807"}, "to 253402300799999 (the end of year 9999)"},
        {{"--headless", "--clock-start", "253402300800000"}, "--clock-start"},
        {{"--platform", "ios"}, "--platform"},
        {{"--server", "ftp://x"}, "--server"},
        {{"--server", "http://a b"}, "--server"},
        {{"--server", "http://"}, "--server"},
        {{"--ads", "host=maybe"}, "--ads"},
        {{"--headless=yes"}, "--headless"},
        {{"--verbose=yes"}, "--verbose"},
        {{"--script", "x"}, "--headless"},
        {{"--clock-start", "5"}, "--headless"},
        {{"--data-dir="}, "--data-dir"},
    };
    for (const Case& c : cases) {
        const ParsedOptions p = Parse(c.args);
        std::string line;
        for (auto& a : c.args) line += a + " ";
        EXPECT_FALSE(p.options) << line;
        EXPECT_NE(p.error.find(c.mention), std::string::npos) << line << "-> " << p.error;
    }
}

TEST(HostOptions, ContentFolderFallsBackToTheInstalledLayout) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("mirabu-opts-" + std::to_string(::getpid()));
    fs::create_directories(base / "bin");
    fs::create_directories(base / "share" / "mirabu" / "content");
    fs::create_directories(base / "source-content");
    const std::string exe = (base / "bin" / "mirabu").string();

    // A folder given explicitly is returned as it stands, although no folder of that name was made
    // here.
    EXPECT_EQ(ResolveContentRoot("given", (base / "source-content").string(), exe), "given");
    EXPECT_EQ(ResolveContentRoot("", (base / "source-content").string(), exe), (base / "source-content").string());
    // The program at bin/mirabu leads to share/mirabu/content next to bin. The expected path is
    // canonical because the temporary folder may itself be reached through a symbolic link.
    EXPECT_EQ(fs::path(ResolveContentRoot("", (base / "moved-away").string(), exe)),
              fs::canonical(base / "share" / "mirabu" / "content"));
    // The folder elsewhere is deliberately absent from the tree, though share stands beside it;
    // creating it would change what this line tests.
    EXPECT_EQ(ResolveContentRoot("", (base / "moved-away").string(), (base / "elsewhere" / "mirabu").string()), "");
    fs::remove_all(base);
}

}  // namespace
}  // namespace mirabu::platform
