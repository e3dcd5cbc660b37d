// The analytics catalogue against the real game: each event is sent once by the action
// that reports it, with its keys in order and the values from the right source (the
// player record's arcade values for menus and dialogs, the level on the board for
// gameplay events, in random mode too). With the service off the same actions leave the
// same footprint and send nothing; the menu events keep their place around the sound.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doubles/links.h"
#include "game/director_fixture.h"
#include "levels/web_level.h"

namespace mirabu {
namespace {

using director_test::DirectorHost;
using Payload = host::AnalyticsPayload;

// The record: arcade level 3 with slot 1 revealed and one remove-letters use, random
// level 2 with slot 0 revealed, 555 coins, a free-coin claim offered.
void Seed(fakes::FakeHost& f) {
    f.prefs.setString("dbMode", "mobile");
    f.prefs.setString("hasAdsCounter", "has");
    f.prefs.setString("revealMode", "selected");
    f.prefs.setString("gold800", "received");
    f.prefs.setInt("gold", 555);
    f.prefs.setInt("currentArcadeLevel", 3);
    f.prefs.setInt("currentArcadeRevealCount", 0b10);
    f.prefs.setInt("currentArcadeBombCount", 1);
    f.prefs.setInt("currentRandomLevel", 2);
    f.prefs.setInt("currentRandomRevealCount", 0b01);
    f.prefs.setInt("currentRandomBombCount", 0);
    f.prefs.setString("freeGoldRegenCounter", "1");
    f.prefs.setInt("rateMode", 1);
    f.hostAds.readyPlacements.insert("rewardedVideo");
}

const Payload kStandard{{"currentLevel", 3}, {"currentReveal", 2}, {"currentBomb", 1}, {"remainingGold", 555}};
const Payload kRandomGameplay{{"currentLevel", 2}, {"currentReveal", 1}, {"currentBomb", 0}, {"remainingGold", 555}};

Payload With(Payload p, const std::string& key, host::AnalyticsValue v) {
    p.emplace_back(key, std::move(v));
    return p;
}

std::string Describe(const Payload& p) {
    std::string s;
    for (auto& [k, v] : p)
        s += k + "=" + (std::holds_alternative<std::int32_t>(v) ? std::to_string(std::get<std::int32_t>(v)) : "\"" + std::get<std::string>(v) + "\"") + " ";
    return s;
}

void Settle(DirectorHost& h) { h.Seconds(1.5f); }  // enter animations and dialog slides done

void EnterArcade(DirectorHost& h) {
    Settle(h);
    h.Tap(h.Find("MainMenuScene/playButton"));
    Settle(h);
}
// The random button shows only from a later arcade level on; the director's entry is
// what it calls.
void EnterRandom(DirectorHost& h) {
    h.director().GoToGamePlayScene(kRandomMode);
    Settle(h);
}
void OpenRateDialog(DirectorHost& h) {
    h.director().OpenRateDialog();
    Settle(h);
}
void OpenSkipOffer(DirectorHost& h) {
    EnterRandom(h);
    ASSERT_TRUE(h.director().OpenSkipWatchAdsDialog());
    Settle(h);
}

struct Row {
    const char* event;
    std::function<void(DirectorHost&)> prepare;  // not counted
    std::function<void(DirectorHost&)> act;      // the action that reports the event
    Payload expected;
};

std::vector<Row> Catalogue() {
    auto tap = [](const char* path) { return [path](DirectorHost& h) { h.Tap(h.Find(path)); }; };
    auto none = [](DirectorHost&) {};
    return {
        // The entry at the end of loading; the fixture is built before the first frame.
        {"enterGame", none, [](DirectorHost& h) { h.Frames(2); }, kStandard},
        {"inviteButtonPressed", Settle, tap("MainMenuScene/inviteButton"), With(kStandard, "scene", "mainMenu")},
        {"rateButtonPressed", Settle, tap("MainMenuScene/rankingButton"), With(kStandard, "scene", "mainMenu")},
        {"ourGamesButtonPressed", Settle, tap("MainMenuScene/ourGamesButton"), With(kStandard, "scene", "mainMenu")},
        {"goToOurGame", Settle, tap("MainMenuScene/ourGamesButton"),
         With(kStandard, "destinationGame", "com.mirabu.wordcross")},
        // Level 3 won by typing the letters of its free slots: the level and the help
        // before the win, the balance before the win's 4 coins.
        {"passLevel", EnterArcade,
         [](DirectorHost& h) {
             const std::string answer = WebLevel::GetSingleton().getAnswerOfLevel(3);
             std::string letters;
             for (std::size_t i = 0; i < answer.size(); ++i)
                 if (i != 1 && answer[i] != ' ') letters += answer[i];
             h.Type(letters);
             h.Frames(2);
         },
         Payload{{"passedLevel", 3}, {"usedReveal", 2}, {"usedBomb", 1}, {"remainingGold", 555}}},
        {"RateDialogRate", OpenRateDialog, tap("RateDialog/rateButton"), kStandard},
        {"RateDialogRemind", OpenRateDialog, tap("RateDialog/remindButton"), kStandard},
        {"RateDialogNoRate", OpenRateDialog, tap("RateDialog/noButton"), kStandard},
        // Played in random mode, so the dialog's standard payload (arcade values) and the
        // board's gameplay payload (the random level) differ.
        {"noWatchAdsToSkipLevel", OpenSkipOffer, tap("SkipWatchAdsDialog/noButton"), kStandard},
        {"watchAdsToSkipLevel", OpenSkipOffer, tap("SkipWatchAdsDialog/watchAdsButton"), kRandomGameplay},
        {"watchRewardedVideo", EnterRandom, tap("GamePlayScene/freeCoinsButton"),
         Payload{{"currentLevel", 2}, {"currentReveal", 1}, {"currentBomb", 0}, {"watchRewardAdsCount", 1},
                 {"remainingGold", 555}}},
        // The boosters dialog hands its choice to the board; the board pays and reports
        // the counts after the booster: one more use, 80 coins less.
        {"useBooster",
         [](DirectorHost& h) {
             EnterRandom(h);
             h.Tap(h.Find("GamePlayScene/hintsButton"));
             Settle(h);
         },
         [](DirectorHost& h) {
             h.Tap(h.Find("BoostersDialog/bombButton"));
             h.Seconds(1.2f);
         },
         Payload{{"usedBooster", 2}, {"currentLevel", 2}, {"currentReveal", 1}, {"currentBomb", 1},
                 {"remainingGold", 475}}},
        {"rateButtonPressed", EnterRandom, tap("GamePlayScene/rateButton"), With(kRandomGameplay, "scene", "ingame")},
        {"shareLevelOnFacebook", EnterRandom, tap("GamePlayScene/shareButton"), kRandomGameplay},
    };
}

// What an action does outside analytics, to compare a run with the service on and off.
struct Footprint {
    std::vector<std::string> sounds, links, ads;
    std::int32_t gold = 0;
    std::string scene, dialog;
    friend bool operator==(const Footprint&, const Footprint&) = default;
};

Footprint Take(DirectorHost& h) {
    Footprint f;
    for (auto& [clip, w] : h.fake.audio.played) f.sounds.push_back(clip);
    f.links = h.fake.device.openedUrls;
    f.ads = h.fake.hostAds.shown;
    f.gold = h.player().gold();
    if (host::Node* n = h.director().CurrentSceneNode()) f.scene = n->name();
    if (host::Node* n = h.director().CurrentDialogNode()) f.dialog = n->name();
    return f;
}

TEST(AnalyticsCatalogue, EachActionSendsItsEventOnceWithItsPayload) {
    const std::vector<Row> rows = Catalogue();
    ASSERT_EQ(rows.size(), 15u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        Footprint footprints[2];
        for (bool enabled : {true, false}) {
            DirectorHost h(1080, 1920, [&](fakes::FakeHost& f) {
                Seed(f);
                f.analytics.isEnabled = enabled;
            });
            if (row.event != std::string("enterGame")) h.Frames(2);
            row.prepare(h);
            h.fake.analytics.events.clear();
            h.fake.audio.played.clear();
            h.fake.device.openedUrls.clear();
            h.fake.hostAds.shown.clear();
            row.act(h);
            footprints[enabled ? 0 : 1] = Take(h);
            if (!enabled) {
                EXPECT_TRUE(h.fake.analytics.events.empty());
                continue;
            }
            int sent = 0;
            for (const auto& e : h.fake.analytics.events) {
                if (e.name != row.event) continue;
                ++sent;
                EXPECT_EQ(e.payload, row.expected) << "sent " << Describe(e.payload) << "\nwanted " << Describe(row.expected);
            }
            EXPECT_EQ(sent, 1);
        }
        EXPECT_EQ(footprints[0], footprints[1]) << "the action changed with the service off";
    }
}

// The main menu's page and our-games events go out before the button's sound, its rate
// event after it.
TEST(AnalyticsCatalogue, MenuEventsAndTheirSoundsInOrder) {
    struct Case {
        const char* button;
        const char* event;
        bool eventFirst;
    };
    for (const Case& c : {Case{"MainMenuScene/inviteButton", "inviteButtonPressed", true},
                          Case{"MainMenuScene/rankingButton", "rateButtonPressed", false},
                          Case{"MainMenuScene/ourGamesButton", "ourGamesButtonPressed", true}}) {
        SCOPED_TRACE(c.event);
        DirectorHost h(1080, 1920, Seed);
        h.Frames(2);
        Settle(h);
        h.fake.analytics.events.clear();
        // The events already sent when the first sound plays.
        int sentAtSound = -1;
        MenuLinks& director = *MenuLinks::Current();
        test_links::TestMenuLinks links;  // over the director's, which take every call on
        links.calls.PlaySfx = [&h, &sentAtSound, &director](const std::string& name, float weight) {
            if (sentAtSound < 0) sentAtSound = int(h.fake.analytics.events.size());
            director.PlaySfx(name, weight);
        };
        h.Tap(h.Find(c.button));
        ASSERT_FALSE(h.fake.analytics.events.empty());
        EXPECT_EQ(h.fake.analytics.events.front().name, c.event);
        EXPECT_EQ(sentAtSound, c.eventFirst ? 1 : 0);
        EXPECT_EQ(h.fake.audio.played.size(), 1u);
    }
}

TEST(AnalyticsCatalogue, OnlyTheEntryAtTheEndOfLoadingSendsEnterGame) {
    DirectorHost h(1080, 1920, Seed);
    h.Frames(2);
    EnterArcade(h);
    h.KeyFrame({host::Key::Escape}, {});  // back to the menu with its enter animation
    h.KeyFrame({}, {host::Key::Escape});
    Settle(h);
    ASSERT_EQ(h.director().CurrentSceneNode(), &h.Find("MainMenuScene"));
    int entries = 0;
    for (const auto& e : h.fake.analytics.events) entries += e.name == "enterGame";
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace mirabu
