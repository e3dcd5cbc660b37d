#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/data_dir.h"
#include "platform/files/file_prefs.h"
#include "test_support.h"

namespace mirabu::platform {
namespace {

using testing::CapturedLog;
using testing::TempDir;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(FilePrefs, FlushedValuesComeBackWithTheirTypes) {
    TempDir dir;
    {
        FilePrefs p(dir.path());
        p.setInt("gold", 800);
        p.setInt("min", INT32_MIN);
        p.setInt("max", INT32_MAX);
        p.setString("freeGoldRegenCounter", "-5");   // digits stay a string
        p.setString("name", "Zo\xc3\xab \"quoted\"\n");
        p.setString("empty", "");
        ASSERT_TRUE(p.flush());
    }
    FilePrefs p(dir.path());
    EXPECT_EQ(p.getInt("gold"), 800);
    EXPECT_EQ(p.getInt("min"), INT32_MIN);
    EXPECT_EQ(p.getInt("max"), INT32_MAX);
    EXPECT_EQ(p.getString("freeGoldRegenCounter"), "-5");
    EXPECT_EQ(p.getString("name"), "Zo\xc3\xab \"quoted\"\n");
    EXPECT_TRUE(p.hasKey("empty"));
    EXPECT_EQ(p.getString("empty", "fallback"), "");
    // Reading a key as the other type gives the fallback, as the phone's store does.
    EXPECT_EQ(p.getInt("freeGoldRegenCounter", 9), 9);
    EXPECT_EQ(p.getString("gold", "none"), "none");
    EXPECT_EQ(p.getInt("absent"), 0);
    EXPECT_EQ(p.getString("absent"), "");
    EXPECT_FALSE(p.hasKey("absent"));
    EXPECT_EQ(p.dumpJson(),
              R"({"empty":"","freeGoldRegenCounter":"-5","gold":800,"max":2147483647,"min":-2147483648,"name":"Zoë \"quoted\"\n"})");
}

TEST(FilePrefs, UnflushedChangesAreLost) {
    TempDir dir;
    {
        FilePrefs p(dir.path());
        p.setInt("gold", 800);
        ASSERT_TRUE(p.flush());
        p.setInt("gold", 1);
        p.setString("mute", "1");
    }
    FilePrefs p(dir.path());
    EXPECT_EQ(p.getInt("gold"), 800);
    EXPECT_FALSE(p.hasKey("mute"));
}

TEST(FilePrefs, DeletesAndTypeChangesPersist) {
    TempDir dir;
    {
        FilePrefs p(dir.path());
        p.setInt("a", 1);
        p.setInt("b", 2);
        p.setInt("c", 3);
        p.deleteKey("b");
        p.setString("c", "now text");
        ASSERT_TRUE(p.flush());
    }
    {
        FilePrefs p(dir.path());
        EXPECT_EQ(p.dumpJson(), R"({"a":1,"c":"now text"})");
        p.deleteAll();
        ASSERT_TRUE(p.flush());
    }
    EXPECT_EQ(FilePrefs(dir.path()).dumpJson(), "{}");
}

TEST(FilePrefs, MissingFolderIsCreatedOnFlush) {
    TempDir dir;
    std::string nested = dir.file("a/b/mirabu");
    CapturedLog log;
    FilePrefs p(nested, &log);
    EXPECT_EQ(p.dumpJson(), "{}");
    EXPECT_TRUE(log.lines.empty());  // a missing store is the first start, not a fault
    p.setInt("x", 1);
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(FilePrefs(nested).getInt("x"), 1);
}

TEST(FilePrefs, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    const char* damaged[] = {
        "",                                              // empty file
        "not json",
        R"({"ints":{"gold":800},"strings":{"dbMode":"mob)",  // cut short
        R"([1,2,3])",
        R"({"ints":[]})",
        R"({"ints":{"gold":"800"}})",                    // wrong type
        R"({"ints":{"gold":2147483648}})",               // past 32 bits
        R"({"ints":{"gold":-2147483649}})",
        R"({"ints":{"gold":1.5}})",
        R"({"ints":{"k":1},"strings":{"k":"1"}})",       // one key, two types
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        TempDir dir;
        WriteAll(dir.file("prefs.json"), text);
        CapturedLog log;
        FilePrefs p(dir.path(), &log);
        EXPECT_EQ(p.dumpJson(), "{}");
        ASSERT_FALSE(p.movedAsidePath().empty());
        EXPECT_EQ(ReadAll(p.movedAsidePath()), text);  // kept for a person to look at
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("moved"), std::string::npos);
        p.setInt("gold", 5);
        ASSERT_TRUE(p.flush());
        EXPECT_EQ(FilePrefs(dir.path()).getInt("gold"), 5);
    }
}

TEST(FilePrefs, UnknownTopLevelMembersAreTolerated) {
    TempDir dir;
    WriteAll(dir.file("prefs.json"), R"({"version":2,"ints":{"gold":7}})");
    FilePrefs p(dir.path());
    EXPECT_EQ(p.getInt("gold"), 7);
    EXPECT_TRUE(p.movedAsidePath().empty());
}

TEST(FilePrefs, FlushReportsARefusedDisk) {
    TempDir dir;
    WriteAll(dir.file("blocker"), "a file where the folder should be");
    CapturedLog log;
    FilePrefs p(dir.file("blocker/mirabu"), &log);
    p.setInt("gold", 1);
    EXPECT_FALSE(p.flush());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(p.getInt("gold"), 1);  // the memory copy stays usable
}

TEST(FilePrefs, LeftoverTempFilesOfACrashAreRemoved) {
    TempDir dir;
    {
        FilePrefs p(dir.path());
        p.setInt("gold", 3);
        ASSERT_TRUE(p.flush());
    }
    WriteAll(dir.file("prefs.json.tmp-abc123"), R"({"ints":{"gold":9})");
    FilePrefs p(dir.path());
    EXPECT_EQ(p.getInt("gold"), 3);
    EXPECT_FALSE(std::ifstream(dir.file("prefs.json.tmp-abc123")).good());
}

// The store of a process killed at an arbitrary moment of its saves holds a complete
// state: the last save it reported done, or the one it was in the middle of.
TEST(FilePrefs, KilledDuringSavesAlwaysLeavesAWholeOldOrNewState) {
    TempDir dir;
    constexpr int kKeys = 20;
    auto valueOf = [](int seq, int k) { return seq * 31 + k; };
    std::mt19937 rng(12345);
    int lastSeq = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            FilePrefs p(dir.path());
            for (;;) {
                int seq = p.getInt("seq") + 1;
                p.setInt("seq", seq);
                for (int k = 0; k < kKeys; ++k) p.setInt("k" + std::to_string(k), valueOf(seq, k));
                // Lengths vary so that a torn write could not pass for a whole file.
                p.setString("text", std::to_string(seq) + std::string(std::size_t(seq % 7) * 300, 'x'));
                if (!p.flush()) _exit(2);
                if (write(fds[1], &seq, sizeof seq) != sizeof seq) _exit(3);
            }
        }
        close(fds[1]);
        usleep(useconds_t(std::uniform_int_distribution<int>(0, 15000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";
        int acked = lastSeq, seq = 0;
        while (read(fds[0], &seq, sizeof seq) == sizeof seq) acked = seq;
        close(fds[0]);

        CapturedLog log;
        FilePrefs p(dir.path(), &log);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        ASSERT_TRUE(p.movedAsidePath().empty());
        int stored = p.getInt("seq");
        EXPECT_GE(stored, acked);        // a reported save is never lost
        EXPECT_LE(stored, acked + 1);    // at most the save in progress completed
        if (stored > 0) {  // killed before the first save completed: nothing to compare
            for (int k = 0; k < kKeys; ++k) ASSERT_EQ(p.getInt("k" + std::to_string(k)), valueOf(stored, k));
            EXPECT_EQ(p.getString("text"), std::to_string(stored) + std::string(std::size_t(stored % 7) * 300, 'x'));
        }
        lastSeq = stored;
    }
    EXPECT_GT(lastSeq, 0);
}

TEST(DataDir, FollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(DefaultDataDir(), "/data/xdg/mirabu");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/mirabu");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/mirabu");
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
}  // namespace mirabu::platform
