// The login sync ("lf") against a local game server, and the wire helpers of the
// game-server exchanges.
#include <gtest/gtest.h>

#include "core/game_config.h"
#include "doubles/fakes.h"
#include "doubles/player_loopback.h"
#include "player/player.h"
#include "server/game_server.h"

namespace mirabu {
namespace {

// Pins down the pieces of a login or score request without a server: the form fields that go out,
// then how a reply, a number in it and a version name are judged.
TEST(GameServerWire, FormFieldsAndReplyJudging) {
    struct Osg {
        std::int32_t gold, osg;
    };
    // The pairs fit gold less 50 with a floor of 350: 401 gives 351, while 0 and even -20 still
    // give 350.
    for (Osg c : {Osg{400, 350}, Osg{401, 351}, Osg{0, 350}, Osg{-20, 350}, Osg{1000, 950}})
        EXPECT_EQ(server::OsgForGold(c.gold), c.osg) << c.gold;
    EXPECT_EQ(server::FriendIdsField({"10", "20", "30"}), "[10,20,30]");
    EXPECT_EQ(server::FriendIdsField({}), "[]");
    // 800 gold sends 750, the same 50 less as in the pairs above; the gold itself is not sent.
    EXPECT_EQ(server::LoginSyncForm(800), (host::FormFields{{"osg", "750"}, {"gid", "14"}}));
    EXPECT_EQ(server::FriendScoresForm({"7"}), (host::FormFields{{"gid", "14"}, {"fuids", "[7]"}}));

    EXPECT_TRUE(server::ParseReply(R"({"mt":"lf"})", "lf"));
    // The tag has to match exactly. Another case, a trailing space, a null, an array or text that
    // is not JSON all count as no reply.
    for (const char* bad : {R"({"mt":"LF"})", R"({"mt":"lf "})", "{}", "", "[]", "not json", R"({"mt":null})"})
        EXPECT_FALSE(server::ParseReply(bad, "lf")) << bad;

    // A digit string reads like a number, but only when all of it is digits after an optional
    // minus: "12x" and the empty string give nothing. Neither does 1.5, nor 3000000000, which is
    // above the 32-bit maximum of 2147483647.
    auto doc = host::JsonDocument::Parse(R"({"a": 120, "b": "120", "c": "12x", "d": 1.5, "e": "", "f": "-7",
                                            "g": 3000000000})");
    EXPECT_EQ(server::ReadInt(doc["a"]), 120);
    EXPECT_EQ(server::ReadInt(doc["b"]), 120);
    EXPECT_EQ(server::ReadInt(doc["f"]), -7);
    for (const char* key : {"c", "d", "e", "g", "missing"}) EXPECT_FALSE(server::ReadInt(doc[key])) << key;

    for (const char* ok : {"37", "v1.2", "2024_05-b"}) EXPECT_TRUE(server::IsPlainVersionName(ok)) << ok;
    // A dot is fine inside a name, as in "v1.2", but "." and ".." alone are refused. So are
    // slashes, "?", "#", "%", spaces and a newline at the end, which would change a path or URL
    // built from the name.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "37?x", "37#", "a b", "%2e%2e", "37\n"})
        EXPECT_FALSE(server::IsPlainVersionName(bad)) << bad;
}

// The game's own id does two jobs: it picks which id column the list is filled from, and it leaves
// the game itself out. Entries with weight 0 or -3 are dropped.
TEST(GameServerWire, SiblingGamesByWeightAndVariant) {
    auto reply = host::JsonDocument::Parse(R"({"mt":"gog","ogs":[
        {"w": 2, "id_amz": "com.mirabu.amazon.a", "id_ggp": "com.mirabu.a"},
        {"w": "1", "id_amz": "com.mirabu.amazon.self", "id_ggp": "com.mirabu.self"},
        {"w": 0, "id_amz": "com.mirabu.amazon.c", "id_ggp": "com.mirabu.c"},
        {"w": -3, "id_amz": "com.mirabu.amazon.d", "id_ggp": "com.mirabu.d"},
        {"w": 1, "id_amz": "com.mirabu.amazon.e", "id_ggp": "com.mirabu.e"}]})");
    // Repeats each id as often as its weight, so one comparison covers ids, order and weights:
    // weight 2 puts "com.mirabu.a" in twice. A negative weight that got through would become a
    // huge count here. A missing list and an empty one both come out as an empty vector.
    auto ids = [](const std::optional<OurGameList>& list) {
        std::vector<std::string> out;
        if (list)
            for (const auto& e : list->entries()) out.insert(out.end(), std::size_t(e.weight), e.id);
        return out;
    };
    EXPECT_EQ(ids(server::PromotionListFromReply(reply, "com.mirabu.self")),
              (std::vector<std::string>{"com.mirabu.a", "com.mirabu.a", "com.mirabu.e"}));
    EXPECT_EQ(ids(server::PromotionListFromReply(reply, "com.mirabu.amazon.self")),
              (std::vector<std::string>{"com.mirabu.amazon.a", "com.mirabu.amazon.a", "com.mirabu.amazon.e"}));
}

// Keeps each announced gold value in order, so a test can tell one announcement from several, or
// from none.
struct RecordingListener : GoldListener {
    void UpdateGold(std::int32_t newGold) override { told.push_back(newGold); }
    std::vector<std::int32_t> told;
};

// Real HTTP against a loopback server, with the fake host for the other services. Members are
// initialised in the order they are declared, so services has to stay below both http and host,
// from which it is built.
struct LoginSyncTest : ::testing::Test {
    testing::LoopbackServer server;
    platform::CurlHttp http;
    fakes::FakeHost host;
    host::Services services = host.servicesWith(http);
    Player player;
    RecordingListener listener;

    void SetUp() override {
        GameConfig::ResetToDefaults();
        GameConfig::SetGameServerBaseUrl(server.base());
        player.Setup(services);
        player.SetLevelCountSource([] { return 200; });  // no game run: no catalogue to ask
        player.AddGoldListener(listener);
    }
    // The base URL is shared by the whole program. Left alone, it would still point at this
    // fixture's server after that is gone.
    void TearDown() override { GameConfig::ResetToDefaults(); }
    // Sets the answer of the fixture's own server; call it before Sync. Tests that make a local
    // server do not go through here.
    void Reply(std::string body) {
        server.onPost("/login_facebook_wordgame", body);
    }
    // Runs one sync to its end, good or bad; the caller then asks GotSyncError which it was. A
    // failed ASSERT in here leaves only this helper, so the calling test carries on.
    void Sync() {
        player.SyncPlayerInfos();
        EXPECT_TRUE(player.IsSyncing());
        // Checked before any polling, so an error from an earlier sync must be cleared when the
        // new one starts.
        EXPECT_FALSE(player.GotSyncError());
        ASSERT_TRUE(testing::PumpUntil(http, [&] { return player.PollLoginSync(); }));
        EXPECT_FALSE(player.IsSyncing());
    }
};

TEST_F(LoginSyncTest, SuccessfulSyncTakesTheServerRecordWithoutSaving) {
    Reply(R"({"mt":"lf","id":77,"fbUid":"1234567","s":"s3cr3t","g":"250","cal":12,"casl":1,"cabc":2,"carc":5,
              "crl":4,"crsl":2,"crbc":1,"crrc":3,"rm":0,"score":"11"})");
    Sync();
    EXPECT_FALSE(player.GotSyncError());
    EXPECT_EQ(player.playerId(), 77);
    EXPECT_EQ(player.facebookUid(), "1234567");
    EXPECT_EQ(player.gold(), 250);  // a digit string reads like the number
    EXPECT_EQ(player.currentArcadeLevel(), 12);
    EXPECT_EQ(player.currentArcadeSubLevel(), 1);
    EXPECT_EQ(player.currentArcadeBombCount(), 2);
    EXPECT_EQ(player.currentArcadeRevealCount(), 5);
    EXPECT_EQ(player.currentRandomLevel(), 4);
    EXPECT_EQ(player.currentRandomSubLevel(), 2);
    EXPECT_EQ(player.currentRandomBombCount(), 1);
    EXPECT_EQ(player.currentRandomRevealCount(), 3);
    EXPECT_EQ(player.rateMode(), 0);
    EXPECT_EQ(player.score(), 11);
    EXPECT_EQ(listener.told, std::vector<std::int32_t>{250});  // shown at once ...
    EXPECT_EQ(host.prefs.getInt("gold"), 800);                 // ... stored with the next save
    // The rate mode is saved with the value it already has; the point is that this save writes the
    // synced gold along with it.
    player.SaveRateMode(0);
    EXPECT_EQ(host.prefs.getInt("gold"), 250);
    // The secret stays in memory.
    EXPECT_EQ(host.prefs.dumpJson().find("s3cr3t"), std::string::npos);

    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    // The form was built from the 800 gold held before the reply, hence 750 and not a figure based
    // on 250.
    EXPECT_EQ(seen[0].body, "osg=750&gid=14");
}

TEST_F(LoginSyncTest, UnusableRepliesAreFailuresThatChangeNothing) {
    for (const char* reply : {R"({"mt":"LF","g":5})", R"({"mt":"lf ","g":5})", "{}", "", "garbage",
                              // a number that is not one: nothing is half-taken
                              R"({"mt":"lf","id":77,"fbUid":"9","s":"x","g":5,"cal":"twelve","casl":0,"cabc":0,
                                  "carc":0,"crl":1,"crsl":0,"crbc":0,"crrc":0,"rm":1,"score":0})"}) {
        // Each reply gets its own server, gone at the end of the round, so the base URL has to be
        // set again before every sync.
        testing::LoopbackServer local;
        GameConfig::SetGameServerBaseUrl(local.base());
        local.onPost("/login_facebook_wordgame", reply);
        // Without this, the log line of an earlier round would satisfy the check below.
        host.log.lines.clear();
        listener.told.clear();
        player.SyncPlayerInfos();
        ASSERT_TRUE(testing::PumpUntil(http, [&] { return player.PollLoginSync(); })) << reply;
        EXPECT_FALSE(player.IsSyncing());
        EXPECT_TRUE(player.GotSyncError()) << reply;
        EXPECT_TRUE(host.log.contains("Log In to server failed")) << reply;
        // 800, -1 and the empty uid are the values from before any sync. In the last reply id,
        // fbUid and g are good and come before the bad "cal", so taking fields one by one would
        // show up here as 77, "9" and 5.
        EXPECT_EQ(player.gold(), 800) << reply;
        EXPECT_EQ(player.playerId(), -1) << reply;
        EXPECT_EQ(player.facebookUid(), "") << reply;
        EXPECT_TRUE(listener.told.empty()) << reply;
    }
}

// The status line is not looked at: the body decides, and the "mt" check is what keeps
// error pages out.
TEST_F(LoginSyncTest, TheBodyDecidesWhateverTheStatus) {
    const std::string good = R"({"mt":"lf","id":77,"fbUid":"9","s":"x","g":250,"cal":3,"casl":0,"cabc":0,"carc":0,
                                 "crl":-1,"crsl":0,"crbc":0,"crrc":0,"rm":1,"score":2})";
    struct Case {
        int status;
        std::string body;
        bool used;
    };
    // The good body is used even with 500 and 404. The last case is valid JSON with a "g" of 5,
    // and only its "mt" keeps it out.
    for (const Case& c : {Case{500, good, true}, Case{404, good, true}, Case{500, "<html>Internal error</html>", false},
                          Case{503, R"({"mt":"error","g":5})", false}}) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        testing::LoopbackServer local;
        GameConfig::SetGameServerBaseUrl(local.base());
        local.onPost("/login_facebook_wordgame", c.body, c.status);
        player.SyncPlayerInfos();
        ASSERT_TRUE(testing::PumpUntil(http, [&] { return player.PollLoginSync(); }));
        EXPECT_EQ(player.GotSyncError(), !c.used);
        EXPECT_EQ(player.gold(), c.used ? 250 : 800);
        EXPECT_EQ(player.currentArcadeLevel(), c.used ? 3 : 1);
        player.Setup(services);  // back to the stored record for the next case
    }
}

// Values the game cannot play make the whole reply a failed sync, as a value that is not
// a number does.
TEST_F(LoginSyncTest, ValuesOutsideWhatTheGameCanPlayAreAFailedSync) {
    struct Case {
        const char* member;
        const char* value;
        bool used;
    };
    // With the fixture's 200 levels, "cal" needs at least 1 and has no upper limit, while "crl"
    // may be anything up to 200. The accepted edges are 3 for "casl", 0 to 2 for "rm", 5 for
    // "cabc" and 8191 for "carc"; gold may be 0 but not negative.
    const Case cases[] = {
        {"cal", "0", false},     {"cal", "-3", false},  {"cal", "1", true},      {"cal", "201", true},  // 201: all done
        {"cal", "202", true},    {"cal", "2147483647", true},                   // past the last: all done too
        {"crl", "0", true},      {"crl", "-2", true},   {"crl", "-1", true},     // 0 or less: none chosen yet
        {"crl", "-2147483648", true},
        {"crl", "200", true},    {"crl", "201", false}, {"casl", "-1", false},   {"casl", "3", true},
        {"rm", "0", true},       {"rm", "2", true},     {"rm", "3", false},      {"rm", "-1", false},
        {"casl", "4", false},    {"crsl", "4", false},  {"crsl", "-1", false},   {"cabc", "-1", false},
        {"cabc", "5", true},     {"cabc", "6", false},  {"crbc", "-1", false},   {"crbc", "99", false},
        {"carc", "-1", false},   {"carc", "8191", true},  {"carc", "8192", false}, {"crrc", "-5", false},
        {"crrc", "65536", false}, {"g", "-50", false},  {"g", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + "=" + c.value);
        std::string body = R"({"mt":"lf","id":77,"fbUid":"9","s":"x","g":250,"cal":3,"casl":0,"cabc":0,"carc":0,
                               "crl":2,"crsl":0,"crbc":0,"crrc":0,"rm":1,"score":2})";
        // The quotes and colon make the search hit the member name only, so "g" cannot match
        // inside another name.
        const std::string key = std::string("\"") + c.member + "\":";
        // Points at the first character of the value. Each member in the table must occur in the
        // body: a failed find gives npos, and adding the key's length wraps round to a wrong place
        // near the start.
        const std::size_t at = body.find(key) + key.size();
        // Replaces up to the next comma or brace. For cal=202 the single character 3 goes, leaving
        // "cal":202 and the rest of the body as it was.
        body.replace(at, body.find_first_of(",}", at) - at, c.value);
        testing::LoopbackServer local;
        GameConfig::SetGameServerBaseUrl(local.base());
        local.onPost("/login_facebook_wordgame", body);
        player.SyncPlayerInfos();
        ASSERT_TRUE(testing::PumpUntil(http, [&] { return player.PollLoginSync(); }));
        EXPECT_EQ(player.GotSyncError(), !c.used);
        if (!c.used) {
            EXPECT_EQ(player.gold(), 800) << "nothing of the reply is taken";
            EXPECT_EQ(player.currentArcadeLevel(), 1);
        }
        // A used reply changes only the values in memory, so this brings back the stored 800 gold
        // and level 1. Otherwise crl=201, which follows the accepted crl=200, would find 250 gold
        // and fail.
        player.Setup(services);
    }
}

TEST_F(LoginSyncTest, UnreachableServerIsAFailureAndTheNextSyncClearsIt) {
    GameConfig::SetGameServerBaseUrl("http://127.0.0.1:1");  // nothing listens there
    // A refused connection also ends the polling, so Sync returns normally and the failure shows
    // only in GotSyncError.
    Sync();
    EXPECT_TRUE(player.GotSyncError());

    GameConfig::SetGameServerBaseUrl(server.base());
    // An empty "s" does not make the reply unusable.
    Reply(R"({"mt":"lf","id":5,"fbUid":"u","s":"","g":900,"cal":1,"casl":0,"cabc":0,"carc":0,"crl":-1,"crsl":0,
              "crbc":0,"crrc":0,"rm":1,"score":0})");
    Sync();
    EXPECT_FALSE(player.GotSyncError());
    EXPECT_EQ(player.gold(), 900);
}

}  // namespace
}  // namespace mirabu
