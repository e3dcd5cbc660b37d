// The player hears of what the store on disk could not do: the damage it found at start
// and saves that fail, each once per run, while the game goes on from memory.
#include <gtest/gtest.h>

#include <string>

#include "core/toast.h"
#include "game/director_fixture.h"

namespace mirabu::director_test {
namespace {

bool ToastUp(DirectorHost& h) { return h.Find("Toast").activeSelf(); }
std::string ToastText(DirectorHost& h) { return h.Find("Toast/toastText").text()->text(); }
constexpr float kToastSeconds = Toast::kFadeInSeconds + Toast::kStaySeconds + Toast::kFadeOutSeconds + 0.1f;

TEST(StoreNotices, DamageFoundAtStartIsToldOnceWhenTheMenuShows) {
    struct Case {
        host::PrefsRecovery recovery;
        const char* text;  // nullptr: nothing to tell
    };
    const Case cases[] = {
        {host::PrefsRecovery::None, nullptr},
        {host::PrefsRecovery::Restored, "Your progress was restored from a backup."},
        {host::PrefsRecovery::Partial, "Some of your progress could not be read."},
        {host::PrefsRecovery::Lost, "Your progress could not be read; starting fresh."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "none");
        DirectorHost h(1080, 1920, [&](fakes::FakeHost& f) { f.prefs.recoveryState = c.recovery; });
        h.Frames(2);
        ASSERT_TRUE(h.director().finishedMobileLoading);
        EXPECT_EQ(ToastUp(h), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(ToastText(h), c.text);
        }
        h.Seconds(kToastSeconds);
        EXPECT_FALSE(ToastUp(h));
        h.Seconds(2.0f);
        EXPECT_FALSE(ToastUp(h)) << "told a second time";
    }
}

TEST(StoreNotices, AFailedSaveIsToldOnceAndEverySaveTriesAgain) {
    DirectorHost h;
    h.Frames(2);
    EXPECT_FALSE(ToastUp(h));
    h.fake.prefs.refuseFlushes = true;  // the disk fills up
    const int flushes = h.fake.prefs.flushCount;
    h.player().saveStates();
    h.Frames(1);
    ASSERT_TRUE(ToastUp(h));
    EXPECT_EQ(ToastText(h), "Progress can't be saved right now: check the disk.");
    h.Seconds(kToastSeconds);
    EXPECT_FALSE(ToastUp(h));
    h.player().saveStates();
    h.Frames(1);
    EXPECT_FALSE(ToastUp(h)) << "once per run is enough";
    EXPECT_EQ(h.fake.prefs.flushCount, flushes + 2);
    // The disk takes writes again: the next save reaches it.
    h.fake.prefs.refuseFlushes = false;
    h.player().saveStates();
    EXPECT_FALSE(h.fake.prefs.lastFlushFailed());
    EXPECT_EQ(h.fake.prefs.flushed().count("gold"), 1u);
}

// A store restored at start on a disk that takes no writes: both are told, one after the
// other, rather than the second message hiding the first.
TEST(StoreNotices, RestoredAndUnsavableAreToldOneAfterTheOther) {
    DirectorHost h(1080, 1920, [](fakes::FakeHost& f) {
        f.prefs.recoveryState = host::PrefsRecovery::Restored;
        f.prefs.refuseFlushes = true;  // set-up's own saves fail
    });
    h.Frames(2);
    ASSERT_TRUE(ToastUp(h));
    EXPECT_EQ(ToastText(h), "Your progress was restored from a backup.");
    h.Seconds(Toast::kStaySeconds);
    EXPECT_EQ(ToastText(h), "Your progress was restored from a backup.");
    h.Seconds(kToastSeconds - Toast::kStaySeconds + 0.1f);
    ASSERT_TRUE(ToastUp(h));
    EXPECT_EQ(ToastText(h), "Progress can't be saved right now: check the disk.");
}

}  // namespace
}  // namespace mirabu::director_test
