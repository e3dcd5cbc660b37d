// Build constants and configuration values of the game, and the few values that change at
// run time and are shared by every screen. Both are holders of static fields only.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirabu {

namespace host {
class Device;
class Resources;
}

// A content folder's config.json that cannot be used: the message names the key.
struct GameConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Filled before the run starts (defaults below, or the host's flags through the setters)
// and read-only afterwards. None of these values is a secret: the ad-unit ids and test
// devices are placeholders and every address lies under a reserved domain.
class GameConfig {
public:
    static inline std::int32_t GameId = 14;  // the game's number at the game server
    static inline std::string VersionString = "1.0.85";
    static inline std::string GameName = "Mirabu";
    static inline std::string FanPageId = "mirabu.game";

    static inline std::string AndroidAdmobInterstitialID = "test-std-interstitial-0000";
    static inline std::string AndroidAdmobRewardedID = "test-std-rewarded-0000";
    static inline std::string AmazonAdmobInterstitialID = "test-amz-interstitial-0000";
    static inline std::string AmazonAdmobRewardedID = "test-amz-rewarded-0000";
    // Test-device ids of the ad network (the "SIMULATOR" marker is added by the ad broker).
    static inline std::vector<std::string> AdTestDeviceIds = {"TEST-DEVICE-0001", "TEST-DEVICE-0002"};

    // Scheme and host of the online services; paths are appended by their users. Change the
    // game server's with SetGameServerBaseUrl, so that the three addresses below follow.
    static inline std::string GameServerBaseUrl = "https://game.mirabu.example";
    static inline std::string ContentBaseUrl = "https://content.mirabu.example";
    static inline std::string SocialSiteBaseUrl = "https://social.mirabu.example";
    static inline std::string SocialGraphBaseUrl = "https://graph.social.mirabu.example";
    static inline std::string WordLookupUrl = "https://search.mirabu.example";
    static inline std::string SupportEmailAddress = "support@mirabu.example";
    // The stores' web pages of an app, to which its id is appended: where a platform that
    // has no store app (the page, the desktop) sends a store link.
    static inline std::string StandardStoreWebUrl = "https://play.google.com/store/apps/details?id=";
    static inline std::string AmazonStoreWebUrl = "https://www.amazon.com/gp/mas/dl/android?p=";

    // Full addresses derived from GameServerBaseUrl; kept in step by SetGameServerBaseUrl.
    static inline std::string ShareLevelUrl = "https://game.mirabu.example/mirabu_level_og";
    static inline std::string LevelFileInfoUrl = "https://game.mirabu.example/mrb_levels_version";
    static inline std::string OurGamesInfoUrl = "https://game.mirabu.example/get_our_games";

    // Whether the start-up asks the game server for a newer level file.
    static inline bool NeedOnlineLevelFile = false;

    // Sibling games to promote, four per store variant (S1 to S4).
    static inline std::vector<std::string> SiblingAppIdsStandard = {
        "com.mirabu.wordcross", "com.mirabu.picturequiz", "com.mirabu.letterlink", "com.mirabu.riddles"};
    static inline std::vector<std::string> SiblingAppIdsAmazon = {
        "com.mirabu.amazon.wordcross", "com.mirabu.amazon.picturequiz", "com.mirabu.amazon.letterlink",
        "com.mirabu.amazon.riddles"};

    // Sets the game server's scheme and host and the three addresses derived from it.
    static void SetGameServerBaseUrl(std::string baseUrl);
    // Back to the built-in values (a new run in the same process, tests).
    static void ResetToDefaults();

    // An edition's configuration: the members of a JSON object named as the fields above
    // (GameId, GameName, GameServerBaseUrl, NeedOnlineLevelFile, SiblingAppIds, ...). A key
    // left out keeps its value; a key of the wrong kind, or one the game does not know,
    // is an error naming it, and then nothing is changed. Returns the error, or nullopt.
    static std::optional<std::string> LoadFromJson(std::string_view text);
    // Reads the content folder's "config" text resource (config.json) when there is one;
    // throws GameConfigError, whose message names the file and the key, when it is unusable.
    static void Load(host::Resources& resources);

    // Login-sync and friend-scores addresses (fixed paths under the game server).
    static std::string LoginSyncUrl();
    static std::string FriendScoresUrl();
    // ShareLevelUrl + "?lvl=" + level.
    static std::string ShareLinkForLevel(int level);
    // ContentBaseUrl + "/g" + GameId + "/levels/levels-" + version + ".json".
    static std::string LevelFileUrl(std::string_view version);

    // The running app is the Amazon-store build: its id contains "amazon" (case-sensitive).
    static bool IsAmazonVariant(std::string_view applicationId);
    static bool IsAmazonVariant(const host::Device& device);
    // Store page of an app: the Amazon store's link for an id containing "amazon".
    static std::string StoreLinkFor(std::string_view appId);
    // The store's web page for a store link of StoreLinkFor; any other link as it is.
    static std::string StoreWebPageFor(std::string_view link);
    // SocialSiteBaseUrl + "/" + FanPageId + "/".
    static std::string FanPageLink();
    // The sibling ids of the variant the running app belongs to.
    static const std::vector<std::string>& SiblingAppIds(std::string_view applicationId);
};

}  // namespace mirabu
