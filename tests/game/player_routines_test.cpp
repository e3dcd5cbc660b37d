// The player record and the level catalogue as the run holds them on the real engine: the
// record's behaviour on a node, and the waiting routines that look once a second.
#include <gtest/gtest.h>

#include "core/game_config.h"
#include "core/game_run.h"
#include "doubles/fakes.h"
#include "engine/engine.h"
#include "game/scene_driver.h"
#include "levels/web_level.h"
#include "player/player.h"

namespace mirabu {
namespace {

// Runs the record inside a real engine whose backends are fakes. The members are declared in the
// order they depend on each other: the engine uses the fake host, and the run uses the engine's
// scene.
struct PlayerRoutinesTest : ::testing::Test {
    fakes::FakeHost fake;
    engine::Engine engine{scene_driver::BackendsOf(fake), MIRABU_CONTENT_DIR, GameRun::Behaviours()};
    GameRun run{engine.scene()};

    void SetUp() override { GameConfig::ResetToDefaults(); }
    // The configuration is static and outlives a test, so it is put back afterwards as well as
    // before.
    void TearDown() override { GameConfig::ResetToDefaults(); }
    void Seconds(float s) { scene_driver::Seconds(engine, s); }
    Player& AddPlayer() {
        host::Node& node = engine.scene().root().createChild("player");
        Player& p = node.addBehaviour<Player>();
        // Nothing here calls Setup: the record is set up by living on a node, and one frame passes
        // before a test uses it.
        Seconds(1.0f / 60.0f);
        return p;
    }
};

TEST_F(PlayerRoutinesTest, RecordOnTheSceneIsTheRunsInstance) {
    EXPECT_EQ(Player::Instance(), nullptr);
    Player& player = AddPlayer();
    EXPECT_EQ(Player::Instance(), &player);
    EXPECT_EQ(player.gold(), 800);  // set up when created
    player.node().destroy();
    Seconds(1.0f / 60.0f);
    EXPECT_EQ(Player::Instance(), nullptr);
}

TEST_F(PlayerRoutinesTest, LoginSyncLooksOnceASecond) {
    Player& player = AddPlayer();
    player.SyncPlayerInfos();
    Seconds(0.1f);  // the first look finds nothing; the next is a second later
    fake.http.complete(fake.http.lastId(), R"({"mt":"lf","id":3,"fbUid":"u","s":"","g":250,"cal":2,"casl":0,
        "cabc":0,"carc":0,"crl":-1,"crsl":0,"crbc":0,"crrc":0,"rm":1,"score":1})");
    // The reply came 0.1 s in, just after the first look. At 0.6 s no second look has happened, so
    // the sync is still open. At 1.2 s it has, and the server's 250 coins replace the 800.
    Seconds(0.5f);
    EXPECT_TRUE(player.IsSyncing());
    Seconds(0.6f);
    EXPECT_FALSE(player.IsSyncing());
    EXPECT_EQ(player.gold(), 250);
    EXPECT_EQ(fake.http.requests.at(0).url, GameConfig::LoginSyncUrl());
}

TEST_F(PlayerRoutinesTest, CatalogueLoadsTheBuiltInFileAndTheOnlineCheckRunsOnItsOwner) {
    WebLevel& catalogue = WebLevel::GetSingleton();
    EXPECT_EQ(&catalogue, &WebLevel::GetSingleton());
    const std::int32_t builtIn = catalogue.getNumberOfAvailableLevels();
    EXPECT_GT(builtIn, 0);

    host::Node& director = engine.scene().root().createChild("director");
    Player& owner = director.addBehaviour<Player>();  // any behaviour can own the routine
    Seconds(1.0f / 60.0f);
    int outstanding = 0;
    std::string version;
    // The first callback raises the count of open work, the second lowers it and the third
    // receives the version. They capture locals by reference, so the routine must finish before
    // this test returns.
    catalogue.GetFileVersion(owner, {[&] { ++outstanding; }, [&] { --outstanding; },
                                     [&](const std::string& v) { version = v; }});
    EXPECT_EQ(outstanding, 1);
    ASSERT_EQ(fake.http.requests.size(), 1u);
    EXPECT_EQ(fake.http.requests[0].url, GameConfig::LevelFileInfoUrl);
    EXPECT_EQ(fake.http.requests[0].fields, (host::FormFields{{"gid", "14"}}));

    // The version text goes straight into the name of the file asked for next, levels-37.json.
    fake.http.complete(fake.http.lastId(), R"({"mt":"flv","ver":"37"})");
    Seconds(1.1f);
    EXPECT_EQ(version, "37");
    ASSERT_EQ(fake.http.requests.size(), 2u);
    EXPECT_EQ(fake.http.requests[1].url, GameConfig::ContentBaseUrl + "/g14/levels/levels-37.json");
    EXPECT_EQ(outstanding, 1);  // not lowered until the download is handled

    // Levels are numbered from 1 and entry 0 is only a filler, so this array of two entries counts
    // as one level.
    fake.http.complete(fake.http.lastId(), R"({"levels":[null,{"ans":"NEW","avc":"NEWX","words":["N","EW"]}]})");
    Seconds(1.1f);
    EXPECT_EQ(outstanding, 0);
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 1);
    EXPECT_EQ(catalogue.getAnswerOfLevel(1), "NEW");
}

}  // namespace
}  // namespace mirabu
