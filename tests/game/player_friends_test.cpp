// Friends list, own name and the friends' scores from the game server.
#include <gtest/gtest.h>

#include <malloc.h>

#include "core/game_config.h"
#include "doubles/fakes.h"
#include "player/player.h"

namespace mirabu {
namespace {

struct PlayerFriendsTest : ::testing::Test {
    fakes::FakeHost host;
    host::Services services = host.services();
    Player player;

    void SetUp() override {
        GameConfig::ResetToDefaults();
        player.Setup(services);
    }
    void AnswerScores(const std::string& body) {
        host.http.complete(host.http.lastId(), body);
        EXPECT_TRUE(player.PollFriendScores());
        EXPECT_FALSE(player.IsRequestingFriendScores());
    }
    void AnswerScoresAgain(const std::string& body) {
        player.RequestFriendScores();
        AnswerScores(body);
    }
};

TEST_F(PlayerFriendsTest, NoListYet) {
    EXPECT_EQ(player.GetNumberOfFacebookFriends(), -1);
    EXPECT_EQ(player.GetFacebookName("10"), "");
    EXPECT_FALSE(player.IsRequestingFriendScores());
    player.TakeFacebookFriendsReply(R"({"paging": {}})");  // no "data": nothing changes
    player.TakeFacebookFriendsReply("not json");
    EXPECT_EQ(player.GetNumberOfFacebookFriends(), -1);
    EXPECT_TRUE(host.http.requests.empty());
}

TEST_F(PlayerFriendsTest, ScoresArriveForTheFriendsTheServerKnows) {
    player.TakeFacebookFriendsReply(R"({"data": [{"id": "10", "name": "Ann"}, {"id": "20", "name": "Bo"}]})");
    ASSERT_EQ(player.GetNumberOfFacebookFriends(), 2);
    EXPECT_TRUE(player.IsRequestingFriendScores());
    ASSERT_EQ(host.http.requests.size(), 1u);
    EXPECT_EQ(host.http.requests[0].url, GameConfig::FriendScoresUrl());
    EXPECT_EQ(host.http.requests[0].fields, (host::FormFields{{"gid", "14"}, {"fuids", "[10,20]"}}));
    EXPECT_EQ(player.GetFriendScoreAtIndex(0), 0);  // zeros while the request is in flight
    EXPECT_EQ(player.GetFriendScoreAtIndex(1), 0);

    AnswerScores(R"({"mt": "gfsswg", "fss": {"20": 7}})");
    EXPECT_EQ(player.GetFriendScoreAtIndex(0), 0);
    EXPECT_EQ(player.GetFriendScoreAtIndex(1), 7);
    EXPECT_EQ(player.GetFriendUidAtIndex(1), "20");

    // A second request resets to zeros; a failed reply leaves them there.
    player.RequestFriendScores();
    EXPECT_EQ(player.GetFriendScoreAtIndex(1), 0);
    AnswerScores(R"({"mt": "GFSSWG", "fss": {"20": 9}})");
    EXPECT_EQ(player.GetFriendScoreAtIndex(1), 0);
}

TEST_F(PlayerFriendsTest, EmptyListAsksWithNoIds) {
    player.TakeFacebookFriendsReply(R"({"data": []})");
    EXPECT_EQ(player.GetNumberOfFacebookFriends(), 0);
    EXPECT_EQ(host.http.requests.at(0).fields.at(1).second, "[]");
    AnswerScores(R"({"mt": "gfsswg", "fss": {"5": 3}})");
    EXPECT_EQ(player.GetNumberOfFacebookFriends(), 0);
}

// One long score text and many friends of one id: the score is kept as the number it is
// read as, not as one copy of the text per friend.
TEST_F(PlayerFriendsTest, AScoreTakesTheRoomOfItsNumberWhateverItsText) {
    std::string friends = R"({"data": [)";
    for (int i = 0; i < 200; ++i) friends += std::string(i ? "," : "") + R"({"id": "7", "name": "Twin"})";
    player.TakeFacebookFriendsReply(friends + "]}");
    const std::string longScore = "12" + std::string(1 << 20, ' ');  // not a number at all
    const std::size_t before = mallinfo2().uordblks;
    AnswerScores(R"({"mt": "gfsswg", "fss": {"7": ")" + longScore + R"("}})");
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_LT(after > before ? after - before : 0, std::size_t(16) << 20);  // not 200 MB
    EXPECT_EQ(player.GetFriendScoreAtIndex(199), 0);
    AnswerScoresAgain(R"({"mt": "gfsswg", "fss": {"7": "41"}})");
    EXPECT_EQ(player.GetFriendScoreAtIndex(0), 41);
    EXPECT_EQ(player.GetFriendScoreAtIndex(199), 41);
}

TEST_F(PlayerFriendsTest, NamesByIdOwnFirstThenTheFirstFriend) {
    host.http.complete(0, "");
    player.TakeFacebookNameReply(R"({"name": "Me"})");
    player.TakeFacebookNameReply(R"({"id": "1"})");  // no "name": unchanged
    // The own id arrives with the login sync; here the record still has none, so the own
    // name answers for the empty id.
    EXPECT_EQ(player.GetFacebookName(""), "Me");
    player.TakeFacebookFriendsReply(
        R"({"data": [{"id": "", "name": "Shadow"}, {"id": "30", "name": "First"}, {"id": "30", "name": "Second"}]})");
    EXPECT_EQ(player.GetFacebookName(""), "Me");
    EXPECT_EQ(player.GetFacebookName("30"), "First");
    EXPECT_EQ(player.GetFacebookName("99"), "");
}

}  // namespace
}  // namespace mirabu
