// The settings dialog's sound switch: what it shows, what it stores under "mute" and how
// the next run starts from it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>
#include <variant>

#include "game/director_fixture.h"
#include "menus/settings_dialog.h"

namespace mirabu::director_test {
namespace {

// Opens the settings dialog and lets it slide in.
SettingsDialog& OpenSettings(DirectorHost& h) {
    h.director().OpenSettingsDialog();
    h.Seconds(0.5f);
    return *h.director().CurrentDialogNode()->behaviour<SettingsDialog>();
}

bool ShowsSoundOn(const SettingsDialog& d) { return d.onButton->activeSelf() && !d.offButton->activeSelf(); }
bool ShowsSoundOff(const SettingsDialog& d) { return !d.onButton->activeSelf() && d.offButton->activeSelf(); }

TEST(SettingsDialog, SoundSwitchSurvivesARestartOfTheRun) {
    std::map<std::string, fakes::MemoryPrefs::Value> disk;
    {
        DirectorHost h;
        h.Frames(2);
        SettingsDialog& d = OpenSettings(h);
        EXPECT_TRUE(ShowsSoundOn(d)) << "no \"mute\" stored: sound is on";
        EXPECT_EQ(h.fake.audio.master, 1.0f);
        EXPECT_EQ(d.versionText->text()->text(), "Version: 1.0.85");

        h.fake.audio.played.clear();
        h.Tap(*d.onButton);
        EXPECT_TRUE(ShowsSoundOff(d));
        EXPECT_EQ(h.fake.audio.master, 0.0f);
        EXPECT_EQ(std::get<std::int32_t>(h.fake.prefs.flushed().at("mute")), 1) << "durable at once";
        EXPECT_TRUE(h.fake.audio.played.empty()) << "turning sound off is silent";

        h.Tap(h.Find("SettingsDialog/closeButton"));
        EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
        EXPECT_TRUE(ShowsSoundOff(OpenSettings(h))) << "reopened in the same run";
        disk = h.fake.prefs.flushed();
    }

    // The next run: the director starts muted and the dialog offers to turn sound on.
    DirectorHost h(1080, 1920, [&](fakes::FakeHost& f) {
        for (auto& [key, value] : disk)
            std::visit([&, k = key](auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::int32_t>) f.prefs.setInt(k, v);
                else f.prefs.setString(k, v);
            }, value);
    });
    h.Frames(2);
    EXPECT_EQ(h.fake.audio.master, 0.0f);
    SettingsDialog& d = OpenSettings(h);
    EXPECT_TRUE(ShowsSoundOff(d));

    h.fake.audio.played.clear();
    h.Tap(*d.offButton);
    EXPECT_TRUE(ShowsSoundOn(d));
    EXPECT_EQ(h.fake.audio.master, 1.0f);
    EXPECT_EQ(std::get<std::int32_t>(h.fake.prefs.flushed().at("mute")), 0);
    ASSERT_EQ(h.fake.audio.played.size(), 1u);
    EXPECT_EQ(h.fake.audio.played[0].first, "sounds/place") << "played with the volume back";
}

TEST(SettingsDialog, SoundSwitchWorksWhileSlidingInAndAnyOtherStoredValueMeansSound) {
    DirectorHost h(1080, 1920, [](fakes::FakeHost& f) { f.prefs.setInt("mute", 7); });
    h.Frames(2);
    EXPECT_EQ(h.fake.audio.master, 1.0f);
    h.director().OpenSettingsDialog();
    ASSERT_FALSE(GlobalState::allowUserInput);
    auto& d = *h.director().CurrentDialogNode()->behaviour<SettingsDialog>();
    EXPECT_TRUE(ShowsSoundOn(d));
    d.OnSoundOnButtonPressed();  // the gate is closed: the switch works regardless
    EXPECT_TRUE(ShowsSoundOff(d));
    EXPECT_EQ(h.fake.audio.master, 0.0f);
    d.OnCloseButtonPressed();  // the close button waits for the slide to end
    EXPECT_NE(h.director().CurrentDialogNode(), nullptr);
}

}  // namespace
}  // namespace mirabu::director_test
