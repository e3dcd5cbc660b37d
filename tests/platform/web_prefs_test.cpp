// The page's store: flushes are written at once and copied to the browser's storage one
// copy at a time; a flush counts as settled when its copy is done, and a copy that failed
// makes the next flush report the failure (the game tells the player), while trying again.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/files/file_prefs.h"
#include "platform/web/web_prefs.h"

namespace mirabu::platform {
namespace {

namespace fs = std::filesystem;

class WebPrefsTest : public ::testing::Test {
protected:
    WebPrefsTest() : dir_((fs::temp_directory_path() / ("mirabu-webprefs-" + std::to_string(::getpid()))).string()) {
        fs::create_directories(dir_);
    }
    ~WebPrefsTest() override { fs::remove_all(dir_); }
    std::string dir_;
    int copies_ = 0;  // copies started
};

TEST_F(WebPrefsTest, AFlushSettlesWhenItsCopyIsDoneAndOneCopyRunsAtATime) {
    WebPrefs prefs(dir_, nullptr, [this] { ++copies_; });
    EXPECT_EQ(prefs.settled(), std::optional<bool>(true)) << "nothing flushed, nothing owed";
    prefs.setInt("gold", 801);
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(copies_, 1);
    EXPECT_EQ(prefs.settled(), std::nullopt);
    EXPECT_EQ(FilePrefs(dir_).getInt("gold", 0), 801) << "written in the page's files at once";

    // Two more flushes while the copy runs: carried together by one more copy.
    prefs.setInt("gold", 802);
    ASSERT_TRUE(prefs.flush());
    prefs.setInt("gold", 803);
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(copies_, 1);
    prefs.synced(true);
    EXPECT_EQ(copies_, 2);
    EXPECT_EQ(prefs.settled(), std::nullopt) << "the first copy did not carry the last flush";
    prefs.synced(true);
    EXPECT_EQ(prefs.settled(), std::optional<bool>(true));
    EXPECT_EQ(copies_, 2);
}

TEST_F(WebPrefsTest, AFailedCopyIsToldByTheNextFlushWhichTriesAgain) {
    WebPrefs prefs(dir_, nullptr, [this] { ++copies_; });
    prefs.setInt("gold", 810);
    ASSERT_TRUE(prefs.flush());
    prefs.synced(false);
    EXPECT_EQ(prefs.settled(), std::optional<bool>(false));
    EXPECT_EQ(copies_, 1) << "no copy is retried on its own";

    prefs.setInt("gold", 811);
    EXPECT_FALSE(prefs.flush()) << "the store is not durable: the game must hear of it";
    EXPECT_TRUE(prefs.lastFlushFailed()) << "which is how the director hears of it";
    EXPECT_EQ(copies_, 2) << "but the flush tries again";
    prefs.synced(true);
    EXPECT_EQ(prefs.settled(), std::optional<bool>(true));
    prefs.setInt("gold", 812);
    EXPECT_TRUE(prefs.flush()) << "durable again";
    EXPECT_FALSE(prefs.lastFlushFailed());
}

TEST_F(WebPrefsTest, ADamagedStoreIsReportedAsTheFileStoreReportsIt) {
    {
        FilePrefs file(dir_, nullptr);
        file.setInt("gold", 876);
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.flush());  // the second save keeps the first as the backup
    }
    { std::ofstream(fs::path(dir_) / "prefs.json", std::ios::trunc) << "{\"gold\":"; }
    WebPrefs prefs(dir_, nullptr, [this] { ++copies_; });
    EXPECT_EQ(prefs.recovery(), host::PrefsRecovery::Restored);
    EXPECT_EQ(prefs.getInt("gold", 0), 876);
}

}  // namespace
}  // namespace mirabu::platform
