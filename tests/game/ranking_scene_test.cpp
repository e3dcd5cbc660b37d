// The friends ranking on the real game: rows appear once the friends and their scores
// are known, sorted by the heap sort with its own order of ties, refreshed on each entry,
// laid out between the strips and paged by its arrows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/director_fixture.h"
#include "ranking/ranking_record.h"
#include "ranking/ranking_scene.h"
#include "ranking/ranking_sort.h"

namespace mirabu {
namespace {

using director_test::DirectorHost;

// --- The sort on its own: the order of ties is what a player sees. ---

struct Person {
    char who;
    int score;
};

std::string Order(const std::vector<Person>& people) {
    std::string s;
    for (const Person& p : people) s += p.who;
    return s;
}

TEST(RankingSortTest, HighestFirstWithTheHeapSortsOrderOfTies) {
    struct Case {
        std::vector<Person> before;
        std::string afterOne, afterTwo;
    };
    const Case cases[] = {
        {{{'P', 5}, {'A', 5}, {'B', 5}}, "PBA", "PAB"},
        {{{'P', 10}, {'A', 30}, {'B', 20}, {'C', 30}}, "ACBP", "ACBP"},
        {{{'P', 0}, {'A', 7}, {'B', 0}, {'C', 7}, {'D', 0}}, "ACPBD", "ACBPD"},
        {{{'P', 3}, {'A', 1}}, "PA", "PA"},
        {{{'P', 1}, {'A', 3}}, "AP", "AP"},
        {{{'P', 4}}, "P", "P"},
        {{}, "", ""},
    };
    const auto score = [](const Person& p) { return p.score; };
    for (const Case& c : cases) {
        std::vector<Person> list = c.before;
        ranking::SortByScore(list, score);
        EXPECT_EQ(Order(list), c.afterOne) << Order(c.before);
        ranking::SortByScore(list, score);
        EXPECT_EQ(Order(list), c.afterTwo) << Order(c.before);
    }
}

// --- The screen in the running game. ---

struct RankingSceneTest : ::testing::Test {
    DirectorHost h;

    void SetUp() override { h.Frames(2); }  // start-up done, main menu shown

    RankingScene& ranking() { return *h.Find("RankingScene").behaviour<RankingScene>(); }
    void Enter() {
        h.director().GoToRankingScene();
        h.Frames(1);
    }
    // The friends list arrives and the game server answers the score request.
    void FriendsArrive(const std::string& data) { h.player().TakeFacebookFriendsReply(R"({"data": )" + data + "}"); }
    void ScoresArrive(const std::string& fss) {
        h.fake.http.complete(h.fake.http.lastId(), R"({"mt": "gfsswg", "fss": )" + fss + "}");
        h.Seconds(1.1f);  // the record looks once a second
    }
    // "name:score:rank" per row, in list order.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (std::size_t i = 0; RankingRecord* r = ranking().RecordAt(i); ++i)
            out.push_back(r->nameText->text()->text() + ":" + r->scoreText->text()->text() + ":" +
                          r->rankText->text()->text());
        return out;
    }
    void Win(int times) {
        for (int i = 0; i < times; ++i) h.player().wonArcade();
    }
};

TEST_F(RankingSceneTest, WaitsForTheListAndTheScoresThenBuildsSortedRows) {
    Enter();
    EXPECT_TRUE(h.Find("RankingScene/loadingText").activeInHierarchy());
    EXPECT_TRUE(ranking().rankingRecords.empty());

    FriendsArrive(R"([{"id": "10", "name": "Ann"}, {"id": "20", "name": "Bo"}, {"id": "30", "name": "Zoë"}])");
    ASSERT_TRUE(h.player().IsRequestingFriendScores());
    h.Frames(5);
    Enter();  // entering again while the scores are out changes nothing
    EXPECT_TRUE(h.Find("RankingScene/loadingText").activeInHierarchy());
    EXPECT_TRUE(ranking().rankingRecords.empty());

    Win(2);
    ScoresArrive(R"({"10": 1, "30": 9})");  // Bo has no score on the server: 0
    EXPECT_FALSE(h.Find("RankingScene/loadingText").activeInHierarchy());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Zoë:9:1", "You:2:2", "Ann:1:3", "Bo:0:4"}));
    EXPECT_TRUE(ranking().RecordAt(1)->IsPlayer());
    EXPECT_EQ(ranking().RecordAt(0)->facebookUid, "30");
    for (std::size_t i = 0; i < 4; ++i) {
        const host::Vec3 p = ranking().RecordAt(i)->node().localPosition();
        EXPECT_FLOAT_EQ(p.x, 0.0f);
        EXPECT_FLOAT_EQ(p.y, -180.0f * float(i));
    }
    EXPECT_EQ(h.Find("RankingScene/rankingRecordLayer").size().y, 720.0f);
    EXPECT_EQ(h.Find("RankingScene/rankingRecordLayer").childCount(), 4u);
}

TEST_F(RankingSceneTest, AFailedScoreReplyListsEveryFriendAtZero) {
    Enter();
    // Names that would run into the score are cut after whole characters.
    FriendsArrive(R"([{"id": "10", "name": "Ann"}, {"id": "11", "name": "Émilie-Françoise Dûbois"},
                      {"id": "12", "name": "Exactly18Character"}])");
    h.fake.http.complete(h.fake.http.lastId(), "", 500);
    h.Seconds(1.1f);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"You:0:1", "Exactly18Character:0:2", "Émilie-Françoise...:0:3",
                                                "Ann:0:4"}));
}

TEST_F(RankingSceneTest, AnEmptyFriendsListGivesTheOwnRowRankOne) {
    FriendsArrive("[]");
    ScoresArrive("{}");
    EXPECT_TRUE(ranking().rankingRecords.empty());  // built on the first shown frame only
    Enter();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"You:0:1"}));
    EXPECT_FALSE(h.Find("RankingScene/scrollUpButton").activeSelf());  // nothing to scroll
}

TEST_F(RankingSceneTest, EachEntryRefreshesTheOwnScoreAndReSorts) {
    Enter();
    FriendsArrive(R"([{"id": "1", "name": "A"}, {"id": "2", "name": "B"}])");
    ScoresArrive(R"({"1": 0, "2": 0})");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"You:0:1", "B:0:2", "A:0:3"}));

    // Back through the close button and in again: ties swap as the heap sort has them.
    h.fake.audio.played.clear();
    h.Tap(h.Find("RankingScene/closeButton"));
    EXPECT_EQ(h.director().CurrentSceneNode(), &h.Find("MainMenuScene"));
    ASSERT_FALSE(h.fake.audio.played.empty());
    EXPECT_EQ(h.fake.audio.played.front().first, h.director().pullBackSound);
    Enter();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"You:0:1", "A:0:2", "B:0:3"}));

    // Friends' rows stay as built; a better own score moves the player's row only.
    h.player().RequestFriendScores();
    ScoresArrive(R"({"1": 5, "2": 3})");
    Win(4);
    Enter();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"You:4:1", "B:0:2", "A:0:3"}));
    EXPECT_EQ(ranking().RecordAt(2)->facebookUid, "1");
    EXPECT_FLOAT_EQ(ranking().RecordAt(2)->node().localPosition().y, -360.0f);
}

TEST_F(RankingSceneTest, InviteOpensTheFanPage) {
    Enter();
    h.fake.audio.played.clear();
    h.Tap(h.Find("RankingScene/inviteButton"));
    EXPECT_EQ(h.fake.device.openedUrls, (std::vector<std::string>{GameConfig::FanPageLink()}));
    ASSERT_FALSE(h.fake.audio.played.empty());
    EXPECT_EQ(h.fake.audio.played.front().first, h.director().placeSound);
    EXPECT_EQ(h.director().CurrentSceneNode(), &h.Find("RankingScene"));
}

// The arrows page through a list longer than the window and stop at both ends.
TEST_F(RankingSceneTest, ArrowsPageThroughALongList) {
    std::string data = "[";
    for (int i = 0; i < 20; ++i) data += std::string(i ? "," : "") + R"({"id": ")" + std::to_string(i) + R"(", "name": "F)" + std::to_string(i) + R"("})";
    FriendsArrive(data + "]");
    ScoresArrive("{}");
    Enter();
    host::Node& up = h.Find("RankingScene/scrollUpButton");
    host::Node& down = h.Find("RankingScene/scrollDownButton");
    ASSERT_TRUE(down.activeInHierarchy());
    EXPECT_FALSE(up.button()->interactable());
    const float max = ranking().MaxScrollOffset();
    EXPECT_FLOAT_EQ(max, 21 * 180.0f + 2 * RankingScene::kListMargin - (2208.0f - 268.0f));

    int pages = 0;
    while (down.button()->interactable() && pages < 10) {
        h.Tap(down);
        ++pages;
    }
    EXPECT_EQ(pages, 2);
    EXPECT_FLOAT_EQ(ranking().ScrollOffset(), max);
    // The last row ends just above the bottom strip.
    const float m = GlobalState::MinRatio;
    const host::Rect last = ranking().RecordAt(20)->node().worldRect();
    EXPECT_NEAR(last.cy - last.h / 2, -1920.0f / 2 + (134 + RankingScene::kListMargin) * m, 0.5f);
    EXPECT_TRUE(up.button()->interactable());
    h.Tap(up);
    h.Tap(up);
    EXPECT_FLOAT_EQ(ranking().ScrollOffset(), 0.0f);
}

// Strips hug the window edges and the list sits centred between them, in both orientations.
TEST(RankingLayoutTest, StripsAtTheEdgesListCentredBetweenThem) {
    for (auto [w, hgt] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{1242, 2208}}) {
        DirectorHost h(w, hgt);
        h.Frames(2);
        h.player().TakeFacebookFriendsReply(R"({"data": [{"id": "1", "name": "A"}]})");
        h.fake.http.complete(h.fake.http.lastId(), R"({"mt": "gfsswg", "fss": {"1": 3}})");
        h.Seconds(1.1f);
        h.director().GoToRankingScene();
        h.Frames(1);
        const float W = float(w), H = float(hgt), m = GlobalState::MinRatio;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        const host::Vec3 close = h.Find("RankingScene/closeButton").worldPosition();
        EXPECT_NEAR(close.x, W / 2 - 67 * m, 0.01f);
        EXPECT_NEAR(close.y, H / 2 - 67 * m, 0.01f);
        const host::Rect top = h.Find("RankingScene/topBar/strip").worldRect();
        EXPECT_NEAR(top.cy + top.h / 2, H / 2, 0.01f);
        EXPECT_NEAR(top.w, W, 0.01f);
        const host::Rect bottom = h.Find("RankingScene/bottomBar/strip").worldRect();
        EXPECT_NEAR(bottom.cy - bottom.h / 2, -H / 2, 0.01f);
        const host::Vec3 invite = h.Find("RankingScene/inviteButton").worldPosition();
        EXPECT_NEAR(invite.x, 0.0f, 0.01f);
        EXPECT_NEAR(invite.y, -H / 2 + 67 * m, 0.01f);
        EXPECT_NEAR(h.Find("RankingScene/titleText").worldPosition().x, 0.0f, 0.01f);
        // Row 0 (A, 3 points) starts just under the title strip, centred across.
        auto& ranking = *h.Find("RankingScene").behaviour<RankingScene>();
        const host::Rect first = ranking.RecordAt(0)->node().find("card")->worldRect();
        EXPECT_NEAR(first.cx, 0.0f, 0.01f);
        EXPECT_NEAR(ranking.RecordAt(0)->node().worldPosition().y, H / 2 - (134 + 12 + 90) * m, 0.01f);
        EXPECT_LE(first.w, W);
        EXPECT_EQ(ranking.RecordAt(0)->facebookUid, "1");
    }
}

}  // namespace
}  // namespace mirabu
