#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <random>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/data_dir.h"
#include "platform/files/file_prefs.h"
#include "platform/files/store_text.h"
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

// A damaged file without a backup: every key that can still be read is kept, the rest
// is lost, and the damaged file is kept aside for a person to look at.
TEST(FilePrefs, DamagedFileKeepsEveryReadableKey) {
    using host::PrefsRecovery;
    struct Case {
        const char* text;
        const char* kept;  // the store after the load
        PrefsRecovery recovery;
    };
    const Case cases[] = {
        {"", "{}", PrefsRecovery::Lost},
        {"not json", "{}", PrefsRecovery::Lost},
        {R"({"ints":{"gold":800,"score":20},"strings":{"dbMode":"mob)", R"({"gold":800,"score":20})",
         PrefsRecovery::Partial},  // cut short
        {R"({"ints":{"gold":880,"sc)", R"({"gold":880})", PrefsRecovery::Partial},
        {R"([1,2,3])", "{}", PrefsRecovery::Lost},
        {R"({"ints":[]})", "{}", PrefsRecovery::Lost},
        {R"({"ints":{"gold":"880","currentArcadeLevel":21},"strings":{"dbMode":"mobile"}})",
         R"({"currentArcadeLevel":21,"dbMode":"mobile"})", PrefsRecovery::Partial},  // one wrong type
        {R"({"ints":{"gold":2147483648,"score":1}})", R"({"score":1})", PrefsRecovery::Partial},  // past 32 bits
        {R"({"ints":{"gold":-2147483649}})", "{}", PrefsRecovery::Lost},
        {R"({"ints":{"gold":1.5,"a":true,"b":null,"c":[1],"d":{"e":2},"f":3}})", R"({"f":3})",
         PrefsRecovery::Partial},
        {R"({"ints":{"k":1,"j":2},"strings":{"k":"1"}})", R"({"j":2})", PrefsRecovery::Partial},  // one key, two types
        {R"({"strings":{"name":5,"mute":"1"}})", R"({"mute":"1"})", PrefsRecovery::Partial},
        {R"({"ints":{"gold":7}} trailing)", R"({"gold":7})", PrefsRecovery::Partial},
        {"{\"strings\":{\"a\":\"ok\",\"b\":\"\xff\"}}", R"({"a":"ok"})", PrefsRecovery::Partial},  // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        WriteAll(dir.file("prefs.json"), c.text);
        CapturedLog log;
        FilePrefs p(dir.path(), &log);
        EXPECT_EQ(p.dumpJson(), c.kept);
        EXPECT_EQ(p.recovery(), c.recovery);
        ASSERT_FALSE(p.movedAsidePath().empty());
        EXPECT_EQ(ReadAll(p.movedAsidePath()), c.text);  // kept for a person to look at
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("moved"), std::string::npos);
        // What was kept is on disk again at once, as a whole store.
        if (c.recovery == PrefsRecovery::Partial) {
            FilePrefs again(dir.path());
            EXPECT_EQ(again.dumpJson(), c.kept);
            EXPECT_EQ(again.recovery(), PrefsRecovery::None);
        }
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

// Runs `body` in a child process that has `seconds` to end; its exit status, or minus
// the signal that ended it (SIGALRM for a hang, SIGABRT for an exception).
int InChild(const std::function<int()>& body, unsigned seconds = 20) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// A small tmpfs over `path` in a mount namespace of this process only (a child's).
bool MountSmallTmpfs(const std::string& path, const char* size) {
    return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", path.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

constexpr int kNoMount = 77;  // a child's status: this machine lets it mount nothing

// Two saves: the backup holds the first, the store the second.
void TwoSaves(const std::string& dir) {
    FilePrefs p(dir);
    p.setInt("gold", 876);
    p.setInt("currentArcadeLevel", 20);
    p.setString("dbMode", "mobile");
    ASSERT_TRUE(p.flush());
    p.setInt("gold", 880);
    p.setInt("currentArcadeLevel", 21);
    ASSERT_TRUE(p.flush());
}

TEST(FilePrefs, TheStoreBeforeEachSaveIsKeptAsTheBackup) {
    TempDir dir;
    TwoSaves(dir.path());
    EXPECT_EQ(ReadAll(dir.file("prefs.json.bak")),
              "{\"ints\":{\"currentArcadeLevel\":20,\"gold\":876},\"strings\":{\"dbMode\":\"mobile\"}}\n");
    EXPECT_EQ(ReadAll(dir.file("prefs.json")),
              "{\"ints\":{\"currentArcadeLevel\":21,\"gold\":880},\"strings\":{\"dbMode\":\"mobile\"}}\n");
    FilePrefs p(dir.path());
    EXPECT_EQ(p.recovery(), host::PrefsRecovery::None);
    EXPECT_EQ(p.getInt("gold"), 880);
}

// The store damaged from outside: the backup comes back whole, the last complete save,
// whatever the damaged file still holds (the log says what that was), so that no mix of
// two saves is ever played; and the damaged file itself never becomes the backup.
TEST(FilePrefs, ADamagedStoreIsRestoredFromItsBackup) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> damage;
        const char* held;  // what the log says the damaged file held, or null
    };
    const char* restored = R"({"currentArcadeLevel":20,"dbMode":"mobile","gold":876})";
    const Case cases[] = {
        {"one wrong-typed value",
         [](const std::string& d) {
             WriteAll(d + "/prefs.json", R"({"ints":{"currentArcadeLevel":21,"gold":"880"},"strings":{"dbMode":"mobile"}})");
         },
         R"(the damaged file held {"ints":{"currentArcadeLevel":21},"strings":{"dbMode":"mobile"}})"},
        // Within the level's value, "21": a number cut short is not taken for another one.
        {"cut short in a number", [](const std::string& d) { truncate((d + "/prefs.json").c_str(), 32); }, nullptr},
        // Just after the newer level: the older coins with it would be a record no save held.
        {"cut short", [](const std::string& d) { truncate((d + "/prefs.json").c_str(), 34); },
         R"(the damaged file held {"ints":{"currentArcadeLevel":21},"strings":{}})"},
        {"emptied", [](const std::string& d) { truncate((d + "/prefs.json").c_str(), 0); }, nullptr},
        {"removed", [](const std::string& d) { unlink((d + "/prefs.json").c_str()); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TwoSaves(dir.path());
        const std::string backup = ReadAll(dir.file("prefs.json.bak"));
        c.damage(dir.path());
        CapturedLog log;
        FilePrefs p(dir.path(), &log);
        EXPECT_EQ(p.recovery(), host::PrefsRecovery::Restored);
        EXPECT_EQ(p.dumpJson(), restored);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("restored from the backup"), std::string::npos) << log.lines[0];
        if (c.held) EXPECT_NE(log.lines[0].find(c.held), std::string::npos) << log.lines[0];
        else EXPECT_EQ(log.lines[0].find("held"), std::string::npos) << log.lines[0];
        EXPECT_EQ(ReadAll(dir.file("prefs.json.bak")), backup);  // the good backup stays
        // Already written back: a start killed right now loses nothing.
        EXPECT_EQ(FilePrefs(dir.path()).dumpJson(), restored);
        p.setInt("gold", 884);
        ASSERT_TRUE(p.flush());
        EXPECT_EQ(FilePrefs(dir.path()).getInt("gold"), 884);
        // Only now, with a good store on disk, does the backup move on.
        StoreReading moved = ReadStoreText(ReadAll(dir.file("prefs.json.bak")));
        EXPECT_TRUE(moved.whole);
        EXPECT_EQ(std::get<std::int32_t>(moved.values["gold"]), 876);  // the restored store
    }
    // Damaged store and damaged backup: no complete save is left, so what each still holds,
    // the store's over the backup's.
    TempDir dir;
    TwoSaves(dir.path());
    WriteAll(dir.file("prefs.json"), R"({"ints":{"gold":880,"x)");
    WriteAll(dir.file("prefs.json.bak"), R"({"ints":{"gold":876,"currentArcadeLevel":20,)");
    FilePrefs p(dir.path());
    EXPECT_EQ(p.recovery(), host::PrefsRecovery::Restored);
    EXPECT_EQ(p.dumpJson(), R"({"currentArcadeLevel":20,"gold":880})");
}

// What stands in the store's place may be no file at all. Start-up must neither hang (a
// pipe) nor read without end (a device), and a file past the size cap is not read.
TEST(FilePrefs, WhatIsNoStoreFileIsDamageNotAHang) {
    struct Case {
        const char* what;
        std::function<bool(const std::string& file)> put;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& f) { return mkdir(f.c_str(), 0700) == 0; }},
        {"a pipe", [](const std::string& f) { return mkfifo(f.c_str(), 0600) == 0; }},
        {"a device", [](const std::string& f) { return symlink("/dev/zero", f.c_str()) == 0; }},
        {"a huge file",
         [](const std::string& f) {
             int fd = open(f.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             bool ok = fd >= 0 && ftruncate(fd, off_t(1) << 32) == 0;  // sparse: 4 GiB of nothing
             if (fd >= 0) close(fd);
             return ok;
         }},
    };
    for (const Case& c : cases) {
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (withBackup ? ", with a backup" : ", no backup"));
            TempDir dir;
            TwoSaves(dir.path());
            if (!withBackup) unlink(dir.file("prefs.json.bak").c_str());
            unlink(dir.file("prefs.json").c_str());
            ASSERT_TRUE(c.put(dir.file("prefs.json")));
            // In a child with a deadline: a hang or a crash must fail this test, not stop it.
            const int status = InChild([&] {
                CapturedLog log;
                FilePrefs p(dir.path(), &log);
                if (withBackup)
                    return p.recovery() == host::PrefsRecovery::Restored && p.getInt("gold") == 876 ? 0 : 1;
                return p.recovery() == host::PrefsRecovery::Lost && p.dumpJson() == "{}" ? 0 : 2;
            });
            EXPECT_EQ(status, 0);
            FilePrefs p(dir.path());
            EXPECT_EQ(p.recovery(), host::PrefsRecovery::None);
            if (withBackup) {
                EXPECT_EQ(p.getInt("gold"), 876);
            }
            p.setInt("gold", 1);
            EXPECT_TRUE(p.flush());
        }
    }
}

// A write past the process's file-size limit once ended the game with SIGXFSZ at its
// first save. Now it is a failed save like any other, and the next one tries again.
TEST(FilePrefs, AFileSizeLimitFailsTheSaveAndTheGameGoesOn) {
    TempDir dir;
    TwoSaves(dir.path());
    const int status = InChild([&] {
        FilePrefs p(dir.path());
        rlimit small{16, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 10;
        p.setInt("gold", 884);
        if (p.flush() || !p.lastFlushFailed()) return 1;
        if (FilePrefs(dir.path()).getInt("gold") != 880) return 2;  // the old store is whole
        if (p.getInt("gold") != 884) return 3;                      // the game keeps its state
        rlimit none{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &none);
        if (!p.flush() || p.lastFlushFailed()) return 4;
        return FilePrefs(dir.path()).getInt("gold") == 884 ? 0 : 5;
    });
    EXPECT_EQ(status, 0) << "a negative status is the signal that ended the saving process";
}

// A full disk and a folder turned read-only: the save fails, the store on disk stays the
// one before, and once the disk takes writes again the next save goes through.
TEST(FilePrefs, FullAndReadOnlyDisksFailTheSaveAndKeepTheOldStore) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> fault;
        std::function<void(const std::string& dir)> clear;
    };
    const Case cases[] = {
        {"full disk",
         [](const std::string& d) {
             int fd = open((d + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
             char block[4096] = {};
             while (write(fd, block, sizeof block) > 0) {
             }
             close(fd);
         },
         [](const std::string& d) { unlink((d + "/filler").c_str()); }},
        {"read-only folder",
         [](const std::string& d) { mount(nullptr, d.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr); },
         [](const std::string& d) { mount(nullptr, d.c_str(), nullptr, MS_REMOUNT, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const int status = InChild([&] {
            if (!MountSmallTmpfs(dir.path(), "64k")) return kNoMount;
            {
                FilePrefs p(dir.path());
                p.setInt("gold", 876);
                p.flush();
                p.setInt("gold", 880);
                if (!p.flush()) return 1;
            }
            CapturedLog log;
            FilePrefs p(dir.path(), &log);
            c.fault(dir.path());
            p.setInt("gold", 884);
            // More than the page that letting go of the old backup frees.
            p.setString("name", std::string(9000, 'n'));
            if (p.flush() || !p.lastFlushFailed() || log.lines.empty()) return 2;
            if (p.flush()) return 3;  // every save tries again
            if (FilePrefs(dir.path()).getInt("gold") != 880) return 4;
            if (p.getInt("gold") != 884) return 5;
            c.clear(dir.path());
            if (!p.flush() || p.lastFlushFailed()) return 6;
            FilePrefs after(dir.path());
            return after.getInt("gold") == 884 && after.getString("name").size() == 9000 ? 0 : 7;
        });
        if (status == kNoMount) GTEST_SKIP() << "no tmpfs can be mounted here; the file-size limit test stands in";
        EXPECT_EQ(status, 0);
    }
}

TEST(FilePrefs, AStoreTooLargeToReadBackIsNotWritten) {
    TempDir dir;
    PrefsSettings small;
    small.maxFileBytes = 4096;
    CapturedLog log;
    FilePrefs p(dir.path(), &log, small);
    p.setInt("gold", 880);
    ASSERT_TRUE(p.flush());
    p.setString("name", std::string(5000, 'x'));
    EXPECT_FALSE(p.flush());
    EXPECT_TRUE(p.lastFlushFailed());
    EXPECT_EQ(FilePrefs(dir.path(), nullptr, small).dumpJson(), R"({"gold":880})");
    p.deleteKey("name");
    EXPECT_TRUE(p.flush());
    EXPECT_FALSE(p.lastFlushFailed());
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
