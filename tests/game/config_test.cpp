// Reference size, scale ratios, the input gate, the store-variant rule and the links.
#include <gtest/gtest.h>

#include "shell/game_config.h"
#include "shell/global_state.h"

namespace mirabu {
namespace {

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
    for (Case c : {Case{1080, 1920, true, 1242, 2208}, Case{1920, 1080, false, 2208, 1242},
                   Case{1000, 1000, false, 2208, 1242}}) {
        GlobalState::ResetForNewRun();
        GlobalState::FixReferenceSize(c.w, c.h);
        EXPECT_EQ(GlobalState::IsVertical, c.vertical) << c.w << "x" << c.h;
        EXPECT_EQ(GlobalState::OriginalWidth, c.refW);
        EXPECT_EQ(GlobalState::OriginalHeight, c.refH);
        EXPECT_TRUE(GlobalState::CheckedAspectRatio);
    }
    // A second director in the same run does not fix it again.
    GlobalState::FixReferenceSize(1080, 1920);
    EXPECT_FALSE(GlobalState::IsVertical);
    EXPECT_EQ(GlobalState::OriginalWidth, 2208.0f);
}

TEST_F(ConfigTest, RatiosOfCommonScreens) {
    struct Case {
        int startW, startH, w, h;
        float width, height, min;
    };
    for (Case c : {Case{1080, 1920, 1080, 1920, 0.8696f, 0.8696f, 0.8696f},
                   Case{1200, 1920, 1200, 1920, 0.9662f, 0.8696f, 0.8696f},
                   Case{1536, 2048, 1536, 2048, 1.2367f, 0.9275f, 0.9275f},
                   // portrait start, then turned: the reference size stays portrait
                   Case{1080, 1920, 1920, 1080, 1.5459f, 0.4891f, 0.4891f}}) {
        GlobalState::ResetForNewRun();
        GlobalState::FixReferenceSize(c.startW, c.startH);
        GlobalState::UpdateRatios(c.w, c.h);
        EXPECT_NEAR(GlobalState::WidthRatio, c.width, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(GlobalState::HeightRatio, c.height, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(GlobalState::MinRatio, c.min, 1e-4) << c.w << "x" << c.h;
    }
    EXPECT_LT(GlobalState::MinRatio, 0.5f);
}

TEST_F(ConfigTest, InputGateIsAFlagNotACounter) {
    GlobalState::allowUserInput = false;
    GlobalState::allowUserInput = false;
    GlobalState::allowUserInput = true;
    EXPECT_TRUE(GlobalState::allowUserInput);
    GlobalState::allowUserInput = false;
    GlobalState::ResetForNewRun();
    EXPECT_TRUE(GlobalState::allowUserInput);
}

TEST_F(ConfigTest, StoreVariantAndStoreLinks) {
    struct Case {
        const char* appId;
        bool amazon;
        const char* link;
    };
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

TEST_F(ConfigTest, AddressesFollowTheGameServerBase) {
    GameConfig::SetGameServerBaseUrl("http://127.0.0.1:8080");
    EXPECT_EQ(GameConfig::LevelFileInfoUrl, "http://127.0.0.1:8080/mrb_levels_version");
    EXPECT_EQ(GameConfig::OurGamesInfoUrl, "http://127.0.0.1:8080/get_our_games");
    EXPECT_EQ(GameConfig::ShareLevelUrl, "http://127.0.0.1:8080/mirabu_level_og");
    EXPECT_EQ(GameConfig::ShareLinkForLevel(3), "http://127.0.0.1:8080/mirabu_level_og?lvl=3");
    EXPECT_EQ(GameConfig::LoginSyncUrl(), "http://127.0.0.1:8080/login_facebook_wordgame");

    GameConfig::ContentBaseUrl = "http://content.test";
    EXPECT_EQ(GameConfig::LevelFileUrl("37"), "http://content.test/g14/levels/levels-37.json");

    GameConfig::SocialSiteBaseUrl = "https://social.test";
    GameConfig::FanPageId = "page42";
    EXPECT_EQ(GameConfig::FanPageLink(), "https://social.test/page42/");

    GameConfig::ResetToDefaults();
    EXPECT_EQ(GameConfig::LevelFileInfoUrl, GameConfig::GameServerBaseUrl + "/mrb_levels_version");
    EXPECT_FALSE(GameConfig::NeedOnlineLevelFile);
    EXPECT_EQ(GameConfig::GameId, 14);
    EXPECT_EQ(GameConfig::VersionString, "1.0.85");
}

}  // namespace
}  // namespace mirabu
