// The level catalogue: queries, the file's edge cases, replacement, and the online level
// file against a local game and content server.
#include <gtest/gtest.h>

#include "core/game_config.h"
#include "doubles/fakes.h"
#include "doubles/player_loopback.h"
#include "levels/level_file_loader.h"
#include "levels/web_level.h"

namespace mirabu {
namespace {

// Element 0 is written as null and element i as answer "L<i>" with the words "w<i>a" and "w<i>b",
// so n elements describe n - 1 levels. The digits in the answers are fine for the catalogue, which
// doesn't judge letters, but they fail the checks a downloaded file goes through. Tests that need
// a download to be accepted use PlayableFileWithLevels instead.
std::string FileWithLevels(int elements) {
    std::string text = R"({"version": 3, "levels": [)";
    for (int i = 0; i < elements; ++i) {
        // The comma goes before each element but the first, so a count of 1 gives a valid [null]
        // with no trailing comma.
        if (i) text += ",";
        text += i == 0 ? std::string("null")
                       : R"({"ans":"L)" + std::to_string(i) + R"(","avc":"abc","words":["w)" + std::to_string(i) +
                             R"(a","w)" + std::to_string(i) + R"(b"]})";
    }
    return text + "]}";
}

// A file of playable levels: level i's answer is QZ and the letters of i in base 26.
std::string Base26(int i) {
    // Digits come out lowest first, hence the insertion at the front. The do-while makes 0 give
    // "A" rather than an empty text: 2 gives "C", 26 gives "BA" and 30000 gives "BSJW".
    std::string out;
    do {
        out.insert(out.begin(), char('A' + i % 26));
        i /= 26;
    } while (i > 0);
    return out;
}
// Different i give different letters, so no two levels of a generated file share an answer, which
// the checks on a download would refuse.
std::string PlayableAnswer(int i) { return "QZ" + Base26(i); }
// The tiles are the answer plus "XY", and the two words are "QZ" and the letters of i. Level 2 is
// thus answer QZC, tiles QZCXY, words QZ and C. Even level 30000 has only 6 letters and 8 tiles,
// well inside the limits of 13 letters and 14 tiles.
std::string PlayableFileWithLevels(int elements) {
    std::string text = R"({"version": 3, "levels": [)";
    for (int i = 0; i < elements; ++i) {
        if (i) text += ",";
        text += i == 0 ? std::string("null")
                       : R"({"ans":")" + PlayableAnswer(i) + R"(","avc":")" + PlayableAnswer(i) + R"(XY","words":["QZ",")" +
                             Base26(i) + R"("]})";
    }
    return text + "]}";
}

// Element 0 holds a real-looking answer, so a lookup that is off by one shows up as "NEVER READ".
// The five levels after it cover each separator, a missing "words", a "words" that is too short,
// numbers in place of texts and a record with no members.
const char* kSample = R"({"levels": [
  {"ans": "NEVER READ"},
  {"ans": "SUN-FLOWER", "avc": "SUNFLOWERABCDE", "words": ["SUN", "FLOWER", "extra"]},
  {"ans": "ICE CREAM", "avc": "ICECREAMXYZ"},
  {"ans": "A|B-C D", "avc": "ABCD", "words": ["A"]},
  {"ans": 42, "avc": "24", "words": [7, "x"]},
  {}
]})";

TEST(LevelCatalogue, AnswersLettersAndWords) {
    WebLevel catalogue;
    ASSERT_TRUE(catalogue.LoadResourceFromJsonString(kSample));
    // Six array elements less element 0.
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 5);

    // The plain answer leaves out "|", "-" and the blank, while the full answer keeps them as
    // written. The same pair of calls is made on levels 1 to 3 so that each separator is covered.
    EXPECT_EQ(catalogue.getAnswerOfLevel(1), "SUNFLOWER");
    EXPECT_EQ(catalogue.getFullAnswerOfLevel(1), "SUN-FLOWER");
    EXPECT_EQ(catalogue.getAvailableCharactersOfLevel(1), "SUNFLOWERABCDE");
    EXPECT_EQ(catalogue.getWordOfLevelAtIndex(1, 0), "SUN");
    EXPECT_EQ(catalogue.getWordOfLevelAtIndex(1, 1), "FLOWER");

    EXPECT_EQ(catalogue.getAnswerOfLevel(2), "ICECREAM");
    EXPECT_EQ(catalogue.getFullAnswerOfLevel(2), "ICE CREAM");
    EXPECT_EQ(catalogue.getWordOfLevelAtIndex(2, 0), "");  // no "words"
    EXPECT_EQ(catalogue.getWordOfLevelAtIndex(2, 1), "");

    EXPECT_EQ(catalogue.getAnswerOfLevel(3), "ABCD");
    EXPECT_EQ(catalogue.getFullAnswerOfLevel(3), "A|B-C D");
    EXPECT_EQ(catalogue.getWordOfLevelAtIndex(3, 1), "");  // past the end of "words"

    // Numbers read as the text they are written with.
    EXPECT_EQ(catalogue.getAnswerOfLevel(4), "42");
    EXPECT_EQ(catalogue.getWordOfLevelAtIndex(4, 0), "7");

    // A record without members, and numbers outside 1..N, read as empty texts.
    for (int level : {5, 6, 100, -1}) {
        // Level 5 is the empty record, 6 lies one past the last level, and 100 and -1 are far
        // outside. A caller can't tell an empty record from a level that doesn't exist by these
        // texts; only the level count does that.
        EXPECT_EQ(catalogue.getAnswerOfLevel(level), "") << level;
        EXPECT_EQ(catalogue.getFullAnswerOfLevel(level), "") << level;
        EXPECT_EQ(catalogue.getAvailableCharactersOfLevel(level), "") << level;
        EXPECT_EQ(catalogue.getWordOfLevelAtIndex(level, 0), "") << level;
    }
    // A negative word index is refused even though level 1 itself exists and has words.
    EXPECT_EQ(catalogue.getWordOfLevelAtIndex(1, -1), "");
}

TEST(LevelCatalogue, LevelCountIsTheArrayLessItsUnusedFirstElement) {
    WebLevel catalogue;
    // 101 elements make levels 1 to 100. Both sides of the upper end are checked: level 100 has
    // its texts and level 101 reads as empty.
    ASSERT_TRUE(catalogue.LoadResourceFromJsonString(FileWithLevels(101)));
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 100);
    EXPECT_EQ(catalogue.getAnswerOfLevel(100), "L100");
    EXPECT_EQ(catalogue.getWordOfLevelAtIndex(100, 1), "w100b");
    EXPECT_EQ(catalogue.getAnswerOfLevel(101), "");

    // An array with only its unused element loads successfully and replaces the 100 levels with
    // none. The catalogue itself accepts an empty list; it is the check of a downloaded file that
    // refuses one.
    ASSERT_TRUE(catalogue.LoadResourceFromJsonString(FileWithLevels(1)));
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 0);
    EXPECT_EQ(catalogue.getAnswerOfLevel(1), "");
}

TEST(LevelCatalogue, UnusableReplacementsKeepTheCurrentList) {
    WebLevel catalogue;
    ASSERT_TRUE(catalogue.LoadResourceFromJsonString(kSample));
    // The texts cover empty input, valid JSON with no "levels", a "levels" of the wrong type,
    // broken or cut-off JSON and a root that is not an object. One catalogue takes them all in
    // turn, so a failed load that cleared or half-changed the list would also show in the rounds
    // after it.
    for (const char* text : {"", "{}", R"({"levels": 5})", R"({"levels": {"1": {}}})", R"({"levels": "[]"})",
                             "not json", R"({"levels": [)", "[1, 2, 3]", "null"}) {
        EXPECT_FALSE(catalogue.LoadResourceFromJsonString(text)) << text;
        EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 5) << text;
        EXPECT_EQ(catalogue.getAnswerOfLevel(1), "SUNFLOWER") << text;
    }
}

TEST(LevelCatalogue, BuiltInFileIsTheJsonsResource) {
    fakes::FakeResources resources;
    resources.texts["Jsons/levels"] = kSample;
    // The name works with or without ".json", and the resource is looked up under "Jsons/" without
    // the extension. A missing resource gives an empty text, which the catalogue then refuses to
    // load.
    EXPECT_EQ(WebLevel::LoadResourceTextfile(resources, "levels"), kSample);
    EXPECT_EQ(WebLevel::LoadResourceTextfile(resources, "levels.json"), kSample);
    EXPECT_EQ(WebLevel::LoadResourceTextfile(resources, "missing"), "");
}

TEST(LevelCatalogue, ShippedLevelFileIsUsable) {
    fakes::FakeResources resources;
    std::FILE* f = std::fopen(MIRABU_CONTENT_DIR "/Jsons/levels.json", "rb");
    // A content folder without a level file skips the test instead of failing it.
    if (!f) GTEST_SKIP() << "no level file in content yet";
    std::string text;
    char buf[4096];
    // fread returns 0 at the end of the file, which ends the loop. Only the n bytes just read are
    // appended, as the last block is usually shorter than the buffer.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    WebLevel catalogue;
    ASSERT_TRUE(catalogue.LoadResourceFromJsonString(text));
    EXPECT_GT(catalogue.getNumberOfAvailableLevels(), 0);
    EXPECT_FALSE(catalogue.getAnswerOfLevel(1).empty());
}

// ---- The online level file ----

struct OnlineLevelFileTest : ::testing::Test {
    // Declared before http, so it is destroyed after it: the client goes away while the server it
    // talks to still exists.
    testing::LoopbackServer server;
    platform::CurlHttp http;
    WebLevel catalogue;
    // Raised by the first hook and lowered by the second, this stands for the start-up work still
    // being waited for. It must be back at 0 when a check ends.
    int outstanding = 0;
    // Counts the lowering calls on their own. A test that runs several checks has to set it back
    // to 0 before each one, since Run expects exactly 1.
    int lowered = 0;
    std::string version;
    // Read through a hook while the check runs. At 0 the file may have any number of levels from
    // one up.
    std::int32_t levelsNeeded = 0;
    std::vector<std::string> log;

    void SetUp() override {
        // GameConfig is shared by the whole process, so each test starts from the defaults and
        // then points both the game server and the content address at its own loopback server.
        GameConfig::ResetToDefaults();
        GameConfig::SetGameServerBaseUrl(server.base());
        GameConfig::ContentBaseUrl = server.base() + "/content";
        ASSERT_TRUE(catalogue.LoadResourceFromJsonString(kSample));
    }
    // Without this, later tests would inherit the address of a server that no longer exists.
    void TearDown() override { GameConfig::ResetToDefaults(); }

    void VersionReply(std::string body) {
        server.onPost("/mrb_levels_version", body);
    }
    // Runs one check to its end, looking as the director's routine does.
    void Run() {
        LevelFileCheck check(http, LevelFileCheckHooks{
                                       [this] { ++outstanding; },
                                       [this] {
                                           --outstanding;
                                           ++lowered;
                                       },
                                       [this](const std::string& v) { version = v; },
                                       [this] { return levelsNeeded; },
                                       [this](const std::string& line) { log.push_back(line); },
                                   });
        check.Start();
        // Start itself must raise the count, before any Poll, or the start-up could see nothing
        // outstanding and move on without the check.
        EXPECT_EQ(outstanding, 1);
        // Poll returns true once the check is over, whether or not the list was replaced, so this
        // wait also ends for failed downloads.
        EXPECT_TRUE(testing::PumpUntil(http, [&] { return check.Poll(catalogue); }));
        EXPECT_EQ(outstanding, 0);
        EXPECT_EQ(lowered, 1);  // exactly once, whatever the outcome

    }
    // The version request is a POST, so a GET among the requests seen means that the level file
    // was asked for.
    bool Downloaded() const {
        for (auto& s : server.seen())
            if (s.method == "GET") return true;
        return false;
    }
};

TEST_F(OnlineLevelFileTest, NewerFileReplacesTheBuiltInList) {
    VersionReply(R"({"mt": "flv", "ver": 37})");
    server.onGet("/content/g14/levels/levels-37.json", PlayableFileWithLevels(4));
    Run();
    // The reply gives the version as a number, but the hook receives text, and the same text
    // becomes part of the file name levels-37.json.
    EXPECT_EQ(version, "37");
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 3);
    EXPECT_EQ(catalogue.getAnswerOfLevel(2), "QZC");
    auto seen = server.seen();
    // Exactly two requests in this order: the version is asked for first because the address of
    // the download depends on the answer.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "gid=14");
    EXPECT_EQ(seen[1].path, "/content/g14/levels/levels-37.json");
}

// The version reply is judged by its "mt" code, not by the status line; the level file
// itself has no such code, so there an error status stays a failed download.
TEST_F(OnlineLevelFileTest, VersionReplyWithAnErrorStatusIsStillUsed) {
    server.onPost("/mrb_levels_version", R"({"mt": "flv", "ver": 37})", 500);
    server.onGet("/content/g14/levels/levels-37.json", PlayableFileWithLevels(4));
    Run();
    EXPECT_EQ(version, "37");
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 3);
}

TEST_F(OnlineLevelFileTest, UnusableVersionRepliesStartNoDownload) {
    // The replies fall into three groups: an "mt" that is not exactly "flv" (wrong case, a
    // trailing blank, missing), bodies that are not JSON, and a "ver" that can't be part of a file
    // name. Slashes, "?" and a bare ".." are refused, while "v1.2_b-3" is accepted in the next
    // test.
    for (const char* reply : {R"({"mt": "FLV", "ver": "37"})", R"({"mt": "flv "})", "{}", "", "<html>oops</html>",
                              R"({"mt": "flv", "ver": ""})", R"({"mt": "flv", "ver": "../../secret"})",
                              R"({"mt": "flv", "ver": "37/../../x"})", R"({"mt": "flv", "ver": "37?x=1"})",
                              R"({"mt": "flv", "ver": ".."})"}) {
        // A new server for each reply keeps the list of seen requests to that reply alone, so the
        // search for a GET below can't pick up an earlier round.
        testing::LoopbackServer local;
        GameConfig::SetGameServerBaseUrl(local.base());
        local.onPost("/mrb_levels_version", reply);
        local.onGet("*", FileWithLevels(3));
        lowered = 0;
        version.clear();
        // The last two hooks are left out here, so a check has to work without a needed level
        // count and without a log.
        LevelFileCheck check(http, LevelFileCheckHooks{[this] { ++outstanding; },
                                                       [this] {
                                                           --outstanding;
                                                           ++lowered;
                                                       },
                                                       [this](const std::string& v) { version = v; }});
        check.Start();
        ASSERT_TRUE(testing::PumpUntil(http, [&] { return check.Poll(catalogue); })) << reply;
        EXPECT_EQ(lowered, 1) << reply;
        EXPECT_EQ(version, "") << reply;
        EXPECT_EQ(check.levelFileUrl(), "") << reply;
        for (auto& s : local.seen()) EXPECT_NE(s.method, "GET") << reply;
        EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 5) << reply;
    }
}

TEST_F(OnlineLevelFileTest, FailedOrUnusableDownloadKeepsTheList) {
    VersionReply(R"({"mt": "flv", "ver": "v1.2_b-3"})");
    // The body does have a "levels" array, but the 404 status must be enough to leave it unused.
    server.onGet("/content/g14/levels/levels-v1.2_b-3.json", R"({"levels": [null, {"ans": "WRONG"}]})", 404);
    Run();
    // The version is reported as soon as the reply is accepted, so it is set even though the
    // download then fails.
    EXPECT_EQ(version, "v1.2_b-3");
    EXPECT_TRUE(Downloaded());
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 5);
    EXPECT_EQ(catalogue.getAnswerOfLevel(1), "SUNFLOWER");
}

TEST_F(OnlineLevelFileTest, DownloadWithoutALevelsArrayKeepsTheList) {
    VersionReply(R"({"mt": "flv", "ver": "38"})");
    server.onGet("/content/g14/levels/levels-38.json", R"({"levels": 12})");
    Run();
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 5);
}

TEST(OnlineLevelFile, UnreachableServerStillFinishesTheStartUp) {
    GameConfig::ResetToDefaults();
    fakes::ScriptedHttp http;
    WebLevel catalogue;
    int lowered = 0;
    // The raising hook and the version hook are empty, so the check has to do without them. Only
    // the lowering is counted.
    LevelFileCheck check(http, LevelFileCheckHooks{{}, [&] { ++lowered; }, {}});
    check.Start();
    EXPECT_FALSE(check.Poll(catalogue));  // still on its way
    http.fail(http.lastId());
    EXPECT_TRUE(check.Poll(catalogue));
    EXPECT_EQ(lowered, 1);
    EXPECT_TRUE(check.Poll(catalogue));  // later looks change nothing
    EXPECT_EQ(lowered, 1);
    // A failed version request is not repeated, and no download follows it.
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, GameConfig::LevelFileInfoUrl);
}

// A downloaded file is used only if it passes what the shipped file passes and holds the
// levels the player has reached; otherwise the list stays and the debug log says why.
TEST_F(OnlineLevelFileTest, AFileThatFailsTheChecksKeepsTheListAndTheLogSaysWhy) {
    // body is the downloaded file, needed is the level count the player has reached, and why is a
    // piece of the expected log line rather than the whole of it.
    struct Case {
        std::string body;
        std::int32_t needed;
        const char* why;
    };
    // 70 KiB, just above the 64 KiB that a single record, or a member beside "levels", may take.
    const std::string big(70 * 1024, 'x');
    const Case cases[] = {
        {R"({"levels":[]})", 0, "the file has no levels"},
        {R"({"levels":[null]})", 0, "the file has no levels"},
        {R"({"other": 1})", 0, "the file has no \"levels\" array"},
        {R"({"levels": 12})", 0, "\"levels\" is not an array"},
        {FileWithLevels(4), 0, "level 1: the answer has '1'"},
        {R"({"levels":[null, {"ans":"CAT","avc":"CATXY","words":["CA","T"]}, {"ans":"C-A-T","avc":"CATXY","words":["C","AT"]}]})",
         0, "level 2: the answer CAT is also the answer of level 1"},
        {R"({"levels":[null, {"ans":"CAT","avc":"CATXY"}]})", 0, "level 1: the record has no \"words\""},
        {PlayableFileWithLevels(4), 4, "it has 3 levels, fewer than the 4 this player has reached"},
        {R"({"levels":[null], "levels":[null, {"ans":"CAT","avc":"CATXY","words":["CA","T"]}]})", 0,
         "the file has more than one member \"levels\""},
        {PlayableFileWithLevels(4) + " x", 0, "the file is not JSON (something follows it"},
        {PlayableFileWithLevels(4).substr(0, 60), 0, "the file is not JSON"},
        {R"({"levels":[null, {"ans":"CAT","avc":"CATXY","words":["CA","T"],}]})", 0, "the file is not JSON"},
        {R"({"levels":[null, {"ans":"CAT","avc":"CATXY","words":["CA","T"], "pad": ")" + big + R"("}]})", 0,
         "the record of level 1 is larger than 64 KiB"},
        {R"({"pad": ")" + big + R"(", "levels":[null, {"ans":"CAT","avc":"CATXY","words":["CA","T"]}]})", 0,
         "a member beside \"levels\" is larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testing::LoopbackServer local;
        GameConfig::SetGameServerBaseUrl(local.base());
        GameConfig::ContentBaseUrl = local.base() + "/content";
        local.onPost("/mrb_levels_version", R"({"mt": "flv", "ver": "40"})");
        local.onGet("/content/g14/levels/levels-40.json", c.body);
        // Run reads these fixture fields and expects one lowering and one log line, so all three
        // are set afresh for every case.
        levelsNeeded = c.needed;
        log.clear();
        lowered = 0;
        Run();
        // All cases share the catalogue loaded in SetUp, so a file wrongly accepted in one case
        // would also break those after it.
        EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 5) << "the shipped list stays";
        EXPECT_EQ(catalogue.getAnswerOfLevel(1), "SUNFLOWER");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(" not used: "), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(c.why), std::string::npos) << log[0];
    }
    // Exactly enough levels is enough.
    testing::LoopbackServer local;
    GameConfig::SetGameServerBaseUrl(local.base());
    GameConfig::ContentBaseUrl = local.base() + "/content";
    local.onPost("/mrb_levels_version", R"({"mt": "flv", "ver": "41"})");
    local.onGet("/content/g14/levels/levels-41.json", PlayableFileWithLevels(4));
    // The file with 3 levels was refused above when 4 were needed; with 3 needed it is taken, so
    // the limit itself counts as enough.
    levelsNeeded = 3;
    log.clear();
    lowered = 0;
    Run();
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 3);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(": 3 levels in use"), std::string::npos) << log[0];
}

// A large file is read a slice a look, and the list changes in one step at the end.
TEST_F(OnlineLevelFileTest, ALargeFileIsReadInSlicesAndTakesEffectInOneStep) {
    const std::string body = PlayableFileWithLevels(30001);
    // Guards the test's own premise: with fewer than ten slices the count of looks below would
    // fail because of the data, not the loader.
    ASSERT_GT(body.size(), 10 * LevelFileLoader::kSliceBytes);
    VersionReply(R"({"mt": "flv", "ver": "50"})");
    server.onGet("/content/g14/levels/levels-50.json", body);
    // Run isn't used here because it polls straight to the end, and this test has to look at the
    // catalogue between polls. The file's 30000 levels are above the 20000 needed.
    LevelFileCheck check(http, LevelFileCheckHooks{[this] { ++outstanding; }, [this] { --outstanding; }, {},
                                                   [] { return 20000; },
                                                   [this](const std::string& line) { log.push_back(line); }});
    check.Start();
    // Waits only until the download has arrived and reading has begun. finished() is in the
    // condition so that a check that fails early ends the wait too.
    ASSERT_TRUE(testing::PumpUntil(http, [&] {
        check.Poll(catalogue);
        return check.checking() || check.finished();
    }));
    int looks = 0;
    // The network is no longer pumped from here on: the body is already in memory, and each Poll
    // that returns false has read one more part of it.
    while (!check.Poll(catalogue)) {
        ++looks;
        EXPECT_TRUE(check.checking());
        ASSERT_EQ(catalogue.getNumberOfAvailableLevels(), 5) << "no reader sees a half-read list";
        EXPECT_EQ(outstanding, 1) << "the start-up waits for the check";
    }
    EXPECT_GE(looks, 10);
    EXPECT_EQ(outstanding, 0);
    EXPECT_EQ(catalogue.getNumberOfAvailableLevels(), 30000);
    EXPECT_EQ(catalogue.getAnswerOfLevel(30000), PlayableAnswer(30000));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("30000 levels in use"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace mirabu
