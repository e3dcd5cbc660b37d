// Reference size, scale ratios, the input gate, the store-variant rule and the links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "core/global_state.h"

namespace mirabu {
namespace {

// The settings and the global state are static and outlive a test. Resetting them before each test
// gives it a known start, and resetting them afterwards keeps its changes from other suites in the
// same program.
struct ConfigTest : ::testing::Test {
    void SetUp() override {
        GlobalState::ResetForNewRun();
        GameConfig::ResetToDefaults();
    }
    void TearDown() override {
        GlobalState::ResetForNewRun();
        GameConfig::ResetToDefaults();
    }
};

TEST_F(ConfigTest, RatiosAreOneBeforeTheFirstLayoutPass) {
    EXPECT_EQ(GlobalState::WidthRatio, 1.0f);
    EXPECT_EQ(GlobalState::HeightRatio, 1.0f);
    EXPECT_EQ(GlobalState::MinRatio, 1.0f);
    EXPECT_FALSE(GlobalState::CheckedAspectRatio);
}

TEST_F(ConfigTest, ReferenceSizeFollowsTheStartWindowOnly) {
    struct Case {
        int w, h;
        bool vertical;
        float refW, refH;
    };
    // The reference size has two forms, 1242 x 2208 and the same turned. Portrait needs a height
    // greater than the width, so the square window counts as landscape.
    for (Case c : {Case{1080, 1920, true, 1242, 2208}, Case{1920, 1080, false, 2208, 1242},
                   Case{1000, 1000, false, 2208, 1242}}) {
        // The size is fixed once per run, so without this reset the second and third windows would
        // keep the portrait size of the first.
        GlobalState::ResetForNewRun();
        GlobalState::FixReferenceSize(c.w, c.h);
        EXPECT_EQ(GlobalState::IsVertical, c.vertical) << c.w << "x" << c.h;
        EXPECT_EQ(GlobalState::OriginalWidth, c.refW);
        EXPECT_EQ(GlobalState::OriginalHeight, c.refH);
        EXPECT_TRUE(GlobalState::CheckedAspectRatio);
    }
    // A second director in the same run does not fix it again.
    GlobalState::FixReferenceSize(1080, 1920);
    // The last window in the loop was the square one, so the landscape size has to survive this
    // portrait call.
    EXPECT_FALSE(GlobalState::IsVertical);
    EXPECT_EQ(GlobalState::OriginalWidth, 2208.0f);
}

TEST_F(ConfigTest, RatiosOfCommonScreens) {
    struct Case {
        int startW, startH, w, h;
        float width, height, min;
    };
    // A ratio is the current size divided by the reference size. For 1080 x 1920 both come to
    // 0.8696. In the turned case the width gives 1920 / 1242 = 1.5459 and the height 1080 / 2208 =
    // 0.4891, and the smaller of the two is the minimum.
    for (Case c : {Case{1080, 1920, 1080, 1920, 0.8696f, 0.8696f, 0.8696f},
                   Case{1200, 1920, 1200, 1920, 0.9662f, 0.8696f, 0.8696f},
                   Case{1536, 2048, 1536, 2048, 1.2367f, 0.9275f, 0.9275f},
                   // portrait start, then turned: the reference size stays portrait
                   Case{1080, 1920, 1920, 1080, 1.5459f, 0.4891f, 0.4891f}}) {
        GlobalState::ResetForNewRun();
        GlobalState::FixReferenceSize(c.startW, c.startH);
        GlobalState::UpdateRatios(c.w, c.h);
        // The expected values are rounded to four places, hence the tolerance.
        EXPECT_NEAR(GlobalState::WidthRatio, c.width, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(GlobalState::HeightRatio, c.height, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(GlobalState::MinRatio, c.min, 1e-4) << c.w << "x" << c.h;
    }
    // Still holds the turned screen from the end of the loop. The ratio is not held at a lower
    // limit, so layout code has to cope with values below one half.
    EXPECT_LT(GlobalState::MinRatio, 0.5f);
}

TEST_F(ConfigTest, InputGateIsAFlagNotACounter) {
    // Closing twice and opening once leaves the gate open. Code that closes it must therefore not
    // rely on nesting, as the first one to finish opens it for all.
    GlobalState::allowUserInput = false;
    GlobalState::allowUserInput = false;
    GlobalState::allowUserInput = true;
    EXPECT_TRUE(GlobalState::allowUserInput);
    GlobalState::allowUserInput = false;
    // A new run starts with the gate open, even if the previous one ended while it was closed.
    GlobalState::ResetForNewRun();
    EXPECT_TRUE(GlobalState::allowUserInput);
}

TEST_F(ConfigTest, StoreVariantAndStoreLinks) {
    struct Case {
        const char* appId;
        bool amazon;
        const char* link;
    };
    // The rule looks for "amazon" in lower case anywhere in the id, also inside a longer part such
    // as "gameamazon". Other spellings count as the standard store. The same rule picks the link
    // form and the list of sibling ids.
    for (Case c : {Case{"com.mirabu.game", false, "market://details?id=com.mirabu.game"},
                   Case{"com.mirabu.amazon.game", true, "amzn://apps/android?p=com.mirabu.amazon.game"},
                   Case{"com.mirabu.gameamazon", true, "amzn://apps/android?p=com.mirabu.gameamazon"},
                   Case{"com.mirabu.AMAZON", false, "market://details?id=com.mirabu.AMAZON"},
                   Case{"com.mirabu.Amazon", false, "market://details?id=com.mirabu.Amazon"}}) {
        EXPECT_EQ(GameConfig::IsAmazonVariant(c.appId), c.amazon) << c.appId;
        EXPECT_EQ(GameConfig::StoreLinkFor(c.appId), c.link);
    }
    EXPECT_EQ(GameConfig::SiblingAppIds("com.mirabu.amazon.game"), GameConfig::SiblingAppIdsAmazon);
    EXPECT_EQ(GameConfig::SiblingAppIds("com.mirabu.game"), GameConfig::SiblingAppIdsStandard);
    EXPECT_EQ(GameConfig::SiblingAppIdsStandard.size(), 4u);
    EXPECT_EQ(GameConfig::SiblingAppIdsAmazon.size(), 4u);
}

TEST_F(ConfigTest, AStoreLinkBecomesTheStoresWebPageAndAnyOtherLinkStays) {
    struct Case {
        const char* link;
        const char* web;
    };
    // The store's prefix is exchanged for its web address and the id behind it is kept. A store
    // link without an id, or one to another page such as a search, comes back unchanged, as do
    // ordinary web and mail links.
    for (const Case& c : {Case{"market://details?id=com.mirabu.game", "https://play.google.com/store/apps/details?id=com.mirabu.game"},
                          Case{"amzn://apps/android?p=com.mirabu.amazon.game", "https://www.amazon.com/gp/mas/dl/android?p=com.mirabu.amazon.game"},
                          Case{"market://details?id=", "market://details?id="},
                          Case{"market://search?q=x", "market://search?q=x"},
                          Case{"https://social.mirabu.example/mirabu.game/", "https://social.mirabu.example/mirabu.game/"},
                          Case{"mailto:support@mirabu.example", "mailto:support@mirabu.example"}})
        EXPECT_EQ(GameConfig::StoreWebPageFor(c.link), c.web) << c.link;
    // The loader returns an optional error, so false means success. The web prefixes belong to the
    // settings, and the conversion has to use the loaded ones and not fixed text.
    ASSERT_FALSE(GameConfig::LoadFromJson(R"({"StandardStoreWebUrl": "https://store.example/app?id=",
                                              "AmazonStoreWebUrl": "https://amz.example/app?p="})"));
    EXPECT_EQ(GameConfig::StoreWebPageFor("market://details?id=a.b"), "https://store.example/app?id=a.b");
    EXPECT_EQ(GameConfig::StoreWebPageFor("amzn://apps/android?p=a.amazon.b"), "https://amz.example/app?p=a.amazon.b");
}

TEST_F(ConfigTest, AddressesFollowTheGameServerBase) {
    // The setter also rebuilds the addresses derived from the base. Assigning the base field
    // directly would leave them on the old server.
    GameConfig::SetGameServerBaseUrl("http://127.0.0.1:8080");
    EXPECT_EQ(GameConfig::LevelFileInfoUrl, "http://127.0.0.1:8080/mrb_levels_version");
    EXPECT_EQ(GameConfig::OurGamesInfoUrl, "http://127.0.0.1:8080/get_our_games");
    EXPECT_EQ(GameConfig::ShareLevelUrl, "http://127.0.0.1:8080/mirabu_level_og");
    EXPECT_EQ(GameConfig::ShareLinkForLevel(3), "http://127.0.0.1:8080/mirabu_level_og?lvl=3");
    EXPECT_EQ(GameConfig::LoginSyncUrl(), "http://127.0.0.1:8080/login_facebook_wordgame");

    // This field can be assigned directly because the level file's address is put together when
    // asked for. The same goes for the fan page link below.
    GameConfig::ContentBaseUrl = "http://content.test";
    EXPECT_EQ(GameConfig::LevelFileUrl("37"), "http://content.test/g14/levels/levels-37.json");

    GameConfig::SocialSiteBaseUrl = "https://social.test";
    GameConfig::FanPageId = "page42";
    EXPECT_EQ(GameConfig::FanPageLink(), "https://social.test/page42/");

    // The reset has to bring back the derived addresses along with the base, or they would still
    // name the test server.
    GameConfig::ResetToDefaults();
    EXPECT_EQ(GameConfig::LevelFileInfoUrl, GameConfig::GameServerBaseUrl + "/mrb_levels_version");
    EXPECT_FALSE(GameConfig::NeedOnlineLevelFile);
    EXPECT_EQ(GameConfig::GameId, 14);
    EXPECT_EQ(GameConfig::VersionString, "1.0.85");
}

TEST_F(ConfigTest, AnEditionSetsTheKeysItGivesAndKeepsTheRest) {
    // The file gives a new server base and one of the addresses derived from it. The given address
    // wins, while the others are rebuilt from the new base.
    const auto error = GameConfig::LoadFromJson(R"({
        "GameName": "Wordy Pics", "GameId": 77, "NeedOnlineLevelFile": true,
        "GameServerBaseUrl": "https://game.wordy.example", "OurGamesInfoUrl": "https://other.wordy.example/ours",
        "AndroidAdmobRewardedID": "wordy-rewarded", "AdTestDeviceIds": [],
        "SiblingAppIds": {"amazon": ["org.wordy.amazon.one"]}})");
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(GameConfig::GameName, "Wordy Pics");
    EXPECT_EQ(GameConfig::GameId, 77);
    EXPECT_TRUE(GameConfig::NeedOnlineLevelFile);
    EXPECT_EQ(GameConfig::GameServerBaseUrl, "https://game.wordy.example");
    EXPECT_EQ(GameConfig::LevelFileInfoUrl, "https://game.wordy.example/mrb_levels_version") << "follows the base";
    EXPECT_EQ(GameConfig::ShareLevelUrl, "https://game.wordy.example/mirabu_level_og");
    EXPECT_EQ(GameConfig::OurGamesInfoUrl, "https://other.wordy.example/ours") << "given, so not derived";
    EXPECT_EQ(GameConfig::LoginSyncUrl(), "https://game.wordy.example/login_facebook_wordgame");
    EXPECT_EQ(GameConfig::AndroidAdmobRewardedID, "wordy-rewarded");
    // An empty list that is given replaces the default list. It is not treated like a key that was
    // left out.
    EXPECT_TRUE(GameConfig::AdTestDeviceIds.empty());
    // The lists of sibling ids are replaced one by one. This edition gives the Amazon list alone,
    // so the standard list checked below keeps its four ids.
    EXPECT_EQ(GameConfig::SiblingAppIds("org.wordy.amazon"), std::vector<std::string>{"org.wordy.amazon.one"});
    // Left out: today's values.
    EXPECT_EQ(GameConfig::VersionString, "1.0.85");
    EXPECT_EQ(GameConfig::AmazonAdmobRewardedID, "test-amz-rewarded-0000");
    EXPECT_EQ(GameConfig::SiblingAppIds("com.mirabu.wordpics").size(), 4u);
    EXPECT_FALSE(GameConfig::LoadFromJson("{}"));
}

TEST_F(ConfigTest, AValueOfTheWrongKindNamesItsKeyAndChangesNothing) {
    struct Case {
        std::string json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"GameName": "Wordy", "GameId": "fourteen"})", R"("GameId" must be a whole number)"},
        {R"({"GameId": 14.5})", R"("GameId" must be a whole number)"},
        {R"({"GameId": 4294967296})", R"("GameId" must be a whole number)"},
        {R"({"GameName": 7})", R"("GameName" must be a text, not 7)"},
        {R"({"NeedOnlineLevelFile": "true"})", R"("NeedOnlineLevelFile" must be true or false, not "true")"},
        {R"({"NeedOnlineLevelFile": 1})", R"("NeedOnlineLevelFile" must be true or false)"},
        {R"({"GameServerBaseUrl": "game.wordy.example"})", R"("GameServerBaseUrl" must be an http:// or https://)"},
        {R"({"WordLookupUrl": null})", R"("WordLookupUrl" must be an http:// or https://)"},
        {R"({"AdTestDeviceIds": "DEVICE"})", R"("AdTestDeviceIds" must be a list of texts)"},
        {R"({"SiblingAppIds": ["a"]})", R"("SiblingAppIds" must be an object)"},
        {R"({"SiblingAppIds": {"standard": ["a", 2]}})", R"("SiblingAppIds.standard" must be a list of texts)"},
        {R"({"SiblingAppIds": {"kindle": []}})", R"("SiblingAppIds.kindle" is not a key the game knows)"},
        {R"({"GameName": "Wordy", "GameNmae": "Wordy"})", R"("GameNmae" is not a key the game knows)"},
        {R"(["GameName"])", "it must be a JSON object"},
        {R"({"GameName": "Wordy",)", "it is not JSON"},
        // What is wrong, in which member, and where.
        {"{\"GameName\": \"Wor\xff" "dy\"}", R"(it is not JSON: "GameName" holds text that is not UTF-8 (line 1, column 18, byte 17))"},
        {"{\"GameId\": 14,\n \"GameName\": \"\\ud800x\"}",
         R"(it is not JSON: "GameName" holds a lone surrogate (a \u escape of U+D800 to U+DFFF without its pair) (line 2, column 21, byte 35))"},
        {"{\"GameId\": 1" + std::string(5000, '0') + "}", "it is not JSON: \"GameId\" holds a number too large to read (line 1, column 5012, byte 5011)"},
        {R"({"GameName": "Wordy" "GameId": 14})", R"(it is not JSON: after "GameName": unexpected string literal; expected '}' (line 1, column 29, byte 28))"},
    };
    for (const Case& c : cases) {
        const auto error = GameConfig::LoadFromJson(c.json);
        // Ends the test on a missing error, since the next line dereferences it.
        ASSERT_TRUE(error) << c.json;
        // Searching backwards from position 0 can match at the start alone, so this is a test for
        // a prefix. The table may leave out the end of a long message.
        EXPECT_EQ(error->rfind(c.error, 0), 0u) << c.json << " gave: " << *error;
        // No reset is needed between the rows: a rejected file leaves the settings as they were,
        // and this check would show if it did not.
        EXPECT_EQ(GameConfig::GameName, "Mirabu") << c.json << ": nothing changes on an error";
        EXPECT_EQ(GameConfig::GameId, 14) << c.json;
    }
}

// Every text key has a bound that fits its use; the name is drawn on every screen.
TEST_F(ConfigTest, TextKeysOutsideTheirBoundsNameTheKeyAndChangeNothing) {
    struct Case {
        std::string json;
        const char* error;  // "" when the value is taken
    };
    // 11 characters of "Wordy Pics ", 25 x, a space and 3 accented letters make 40. In UTF-8 the
    // accented letters take two bytes each, so the text is 43 bytes long and a limit counted in
    // bytes would refuse it.
    const std::string forty = "Wordy Pics " + std::string(25, 'x') + " \xc3\xa9\xc3\xa9\xc3\xa9";  // 40 code points
    // Rows come in pairs around a limit where there is one: 40 characters are taken and 41
    // refused. Characters count from 1, so the line break after "Wordy" is number 6. The long
    // address has 8 characters of scheme and 2000 more, 2008 in all. Entries of a list are named
    // by their index from 0, as in "AdTestDeviceIds[1]".
    const Case cases[] = {
        {R"({"GameName": ""})", R"("GameName" is empty)"},
        {R"({"GameName": ")" + forty + R"("})", ""},
        {R"({"GameName": ")" + forty + R"(!"})", R"("GameName" is 41 characters long, more than 40)"},
        {R"({"GameName": ")" + std::string(100000, 'W') + R"("})", R"("GameName" is 100000 characters long)"},
        {R"({"GameName": "Wordy\nPics"})", R"("GameName" holds the control character U+000A at character 6)"},
        {R"({"GameName": "Wor\u0000dy"})", R"("GameName" holds the control character U+0000 at character 4)"},
        {R"({"GameName": "Wordy\u0085"})", R"("GameName" holds the control character U+0085)"},
        {R"({"GameName": "Wordy Pics \u00e9"})", ""},
        {R"({"VersionString": "1.0.85 beta"})", ""},
        {R"({"VersionString": "1.0.85-beta-build-12345"})", R"("VersionString" is 23 characters long, more than 20)"},
        {R"({"FanPageId": "wordy/../x"})", R"("FanPageId" may hold only the letters A-Z)"},
        {R"({"FanPageId": "wordy.pics-1"})", ""},
        {R"({"AndroidAdmobRewardedID": "ca-app-pub-1/2"})", ""},
        {R"({"AndroidAdmobRewardedID": "two words"})", R"("AndroidAdmobRewardedID" may hold only printable ASCII)"},
        {R"({"AdTestDeviceIds": ["A", ""]})", R"("AdTestDeviceIds[1]" is empty)"},
        {R"({"SiblingAppIds": {"standard": ["org.wordy one"]}})", R"("SiblingAppIds.standard[0]" may hold only the letters)"},
        {R"({"SupportEmailAddress": "support"})", R"("SupportEmailAddress" is not a mail address)"},
        {R"({"SupportEmailAddress": "help@wordy.example"})", ""},
        {R"({"ContentBaseUrl": "https://content.wordy.example/a b"})", R"("ContentBaseUrl" may hold only printable ASCII)"},
        {R"({"ContentBaseUrl": "https://)" + std::string(2000, 'c') + R"("})", R"("ContentBaseUrl" is 2008 characters long, more than 2000)"},
    };
    for (const Case& c : cases) {
        // Some rows are accepted and change the settings, so each row needs a fresh start for the
        // check of the name at the end.
        GameConfig::ResetToDefaults();
        const auto error = GameConfig::LoadFromJson(c.json);
        if (!*c.error) {
            // The error in the message is read just when the check fails, which means that there
            // is one to read.
            EXPECT_FALSE(error) << c.json.substr(0, 80) << " gave: " << *error;
            continue;
        }
        ASSERT_TRUE(error) << c.json.substr(0, 80);
        EXPECT_EQ(error->rfind(c.error, 0), 0u) << c.json.substr(0, 80) << " gave: " << *error;
        // The name of 100,000 characters is the case that matters here: the message gives its
        // length and must not quote the value.
        EXPECT_LT(error->size(), 200u) << "the message stays short";
        EXPECT_EQ(GameConfig::GameName, "Mirabu") << "nothing changes on an error";
    }
}

}  // namespace
}  // namespace mirabu
