// Sibling-game promotion: the built-in weights, the server's reply, and the pick.
#include <gtest/gtest.h>

#include <malloc.h>

#include <map>

#include "game/director_fixture.h"
#include "server/game_server.h"
#include "server/our_games.h"

namespace mirabu::director_test {
namespace {

const std::vector<std::string>& Standard() { return GameConfig::SiblingAppIdsStandard; }

// The list as the ids it stands for, each repeated by its weight (small lists only).
std::vector<std::string> Expand(const OurGameList& list) {
    std::vector<std::string> out;
    for (const auto& e : list.entries()) out.insert(out.end(), std::size_t(e.weight), e.id);
    return out;
}

TEST(OurGames, BuiltInListDrawsByWeight) {
    DirectorHost h;
    h.Frames(1);
    const auto& s = Standard();
    EXPECT_EQ(Expand(h.director().ourGameIds),
              (std::vector<std::string>{s[0], s[0], s[0], s[0], s[1], s[1], s[2], s[2], s[3], s[3], s[0]}));
    // 1000 presses with evenly spread random numbers.
    for (int i = 0; i < 1000; ++i) h.fake.device.randoms.push_back((float(i) + 0.5f) / 1000.0f);
    for (int i = 0; i < 1000; ++i) h.director().GoToOurGameRandomly();
    std::map<std::string, int> opened;
    for (const std::string& url : h.fake.device.openedUrls) ++opened[url];
    EXPECT_NEAR(opened[GameConfig::StoreLinkFor(s[0])], 455, 2);
    for (int k = 1; k < 4; ++k) EXPECT_NEAR(opened[GameConfig::StoreLinkFor(s[k])], 182, 2) << s[k];
    ASSERT_FALSE(h.fake.analytics.events.empty());
    const auto& last = h.fake.analytics.events.back();
    EXPECT_EQ(last.name, "goToOurGame");
    EXPECT_EQ(last.payload.back().first, "destinationGame");
}

TEST(OurGames, ServerReplies) {
    const std::string own = "com.mirabu.game";
    struct Case {
        const char* what;
        std::string reply;
        bool amazon;
        bool used;
        std::vector<std::string> list;  // after the reply, from {"old"}
    };
    const Case cases[] = {
        {"weights 3 and 1",
         R"({"mt":"gog","ogs":[{"w":"3","id_ggp":"a.one","id_amz":"amazon.one"},{"w":1,"id_ggp":"a.two","id_amz":"amazon.two"}]})",
         false, true, {"a.one", "a.one", "a.one", "a.two"}},
        {"amazon ids",
         R"({"mt":"gog","ogs":[{"w":2,"id_ggp":"a.one","id_amz":"com.amazon.one"}]})", true, true,
         {"com.amazon.one", "com.amazon.one"}},
        {"own id, zero, negative and broken weights skipped",
         R"({"mt":"gog","ogs":[{"w":5,"id_ggp":"com.mirabu.game"},{"w":0,"id_ggp":"z"},{"w":-2,"id_ggp":"n"},
            {"w":"2.5","id_ggp":"f"},{"id_ggp":"m"},{"w":1,"id_ggp":"ok"}]})",
         false, true, {"ok"}},
        {"empty list empties", R"({"mt":"gog","ogs":[]})", false, true, {}},
        {"other reply", R"({"mt":"lvv","ogs":[{"w":1,"id_ggp":"x"}]})", false, false, {"old"}},
        {"not json", "<html>502</html>", false, false, {"old"}},
        {"empty text", "", false, false, {"old"}},
        {"array", R"([{"mt":"gog"}])", false, false, {"old"}},
    };
    for (const Case& c : cases) {
        OurGameList list = {"old"};
        EXPECT_EQ(ApplyOurGamesReply(c.reply, own, c.amazon, list), c.used) << c.what;
        EXPECT_EQ(Expand(list), c.list) << c.what;
    }
}

// A weight is a count of chances, not of copies: huge weights keep their exact share of
// the draw, and a list whose weights one draw cannot span is refused whole.
TEST(OurGames, WeightsAreKeptWholeWithoutCopies) {
    const std::string own = "com.mirabu.game";
    OurGameList list = {"old"};
    ASSERT_TRUE(ApplyOurGamesReply(
        R"({"mt":"gog","ogs":[{"w":1,"id_ggp":"small"},{"w":2000000000,"id_ggp":"big"},{"w":"5","id_ggp":"last"}]})",
        own, false, list));
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.size(), 2000000006);
    EXPECT_EQ(list[0], "small");
    EXPECT_EQ(list[1], "big");
    EXPECT_EQ(list[2000000000], "big");
    EXPECT_EQ(list[2000000001], "last");
    EXPECT_EQ(list[2000000005], "last");

    // Two weights of two thousand million pass what one draw spans: the old list stays.
    const std::string over =
        R"({"mt":"gog","ogs":[{"w":9,"id_ggp":"a"},{"w":2000000000,"id_ggp":"b"},{"w":2000000000,"id_ggp":"c"}]})";
    EXPECT_FALSE(ApplyOurGamesReply(over, own, false, list));
    EXPECT_EQ(list.size(), 2000000006);
    EXPECT_EQ(list.entries().size(), 3u);
    // A weight beyond 32 bits is not a weight at all.
    ASSERT_TRUE(ApplyOurGamesReply(R"({"mt":"gog","ogs":[{"w":3000000000,"id_ggp":"x"},{"w":2,"id_ggp":"y"}]})",
                                   own, false, list));
    EXPECT_EQ(Expand(list), (std::vector<std::string>{"y", "y"}));

    // The game server's own reading follows the same rules.
    auto doc = host::JsonDocument::Parse(over);
    EXPECT_FALSE(server::PromotionListFromReply(doc, own));
}

// A 600 KB reply of 20,000 entries at weight 1,000 once took a gigabyte (one copy of the
// id per unit of weight). What the list keeps now grows with the entries only.
TEST(OurGames, ABigReplyKeepsLittleMemory) {
    std::string reply = R"({"mt":"gog","ogs":[)";
    for (int i = 0; i < 20000; ++i) {
        if (i) reply += ',';
        reply += R"({"w":1000,"id_ggp":"com.sibling.game)" + std::to_string(i) + R"("})";
    }
    reply += "]}";
    DirectorHost h;
    h.Frames(1);
    const std::size_t before = mallinfo2().uordblks;
    h.fake.http.complete(h.fake.http.lastId(), reply);
    h.Seconds(1.5f);
    const std::size_t after = mallinfo2().uordblks;
    const OurGameList& list = h.director().ourGameIds;
    ASSERT_EQ(list.entries().size(), 20000u);
    EXPECT_EQ(list.size(), 20000000);
    EXPECT_EQ(list[19999999], "com.sibling.game19999");
    // Generous: the entries themselves are about 2 MB. (Sanitizer builds keep their own
    // heap, which this count does not see.)
    EXPECT_LT(after > before ? after - before : 0, std::size_t(32) << 20);
    h.fake.device.randoms.push_back(0.99999999f);
    h.director().GoToOurGameRandomly();
    ASSERT_EQ(h.fake.device.openedUrls.size(), 1u);
    EXPECT_EQ(h.fake.device.openedUrls[0], GameConfig::StoreLinkFor("com.sibling.game19999"));
}

TEST(OurGames, ReplyArrivesThroughTheRoutineAndAnEmptyListOpensNothing) {
    DirectorHost h;
    h.Frames(1);
    const auto id = h.fake.http.lastId();
    h.fake.http.complete(id, R"({"mt":"gog","ogs":[{"w":1,"id_ggp":"com.other.game"}]})");
    h.Seconds(1.5f);
    EXPECT_EQ(Expand(h.director().ourGameIds), (std::vector<std::string>{"com.other.game"}));
    h.director().GoToOurGameRandomly();
    EXPECT_EQ(h.fake.device.openedUrls, (std::vector<std::string>{"market://details?id=com.other.game"}));

    h.director().ourGameIds.clear();
    h.director().GoToOurGameRandomly();
    EXPECT_EQ(h.fake.device.openedUrls.size(), 1u);
}

// The status line is not looked at: a good "gog" body under status 500 is used, an error
// page under it is not.
TEST(OurGames, ReplyIsJudgedByItsBodyNotItsStatus) {
    for (bool good : {true, false}) {
        SCOPED_TRACE(good);
        DirectorHost h;
        h.Frames(1);
        const std::vector<std::string> builtIn = Expand(h.director().ourGameIds);
        h.fake.http.complete(h.fake.http.lastId(),
                             good ? R"({"mt":"gog","ogs":[{"w":1,"id_ggp":"com.other.game"}]})" : "<html>500</html>", 500);
        h.Seconds(1.5f);
        EXPECT_EQ(Expand(h.director().ourGameIds), good ? std::vector<std::string>{"com.other.game"} : builtIn);
    }
}

TEST(OurGames, FailedRequestKeepsTheBuiltInListAndAmazonOpensAmazonLinks) {
    DirectorHost h(1080, 1920, [](fakes::FakeHost& f) { f.device.appId = "com.mirabu.amazon.game"; });
    h.Frames(1);
    h.fake.http.fail(h.fake.http.lastId());
    h.Seconds(1.5f);
    ASSERT_EQ(h.director().ourGameIds.size(), 11u);
    EXPECT_EQ(h.director().ourGameIds[0], GameConfig::SiblingAppIdsAmazon[0]);
    h.director().GoToOurGameRandomly();
    EXPECT_EQ(h.fake.device.openedUrls, (std::vector<std::string>{"amzn://apps/android?p=" +
                                                                   GameConfig::SiblingAppIdsAmazon[0]}));
}

}  // namespace
}  // namespace mirabu::director_test
