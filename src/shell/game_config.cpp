/*
 * Fills in the game's identifiers and service addresses and builds request URLs and store links
 * from them. ResetToDefaults loads the whole set, and the other methods read whatever values are
 * current. Three server URLs are stored ready-made, while the remaining links are put together on
 * each call. An application id containing "amazon" selects the Amazon form of store links and
 * sibling lists.
 */
#include "shell/game_config.h"

#include "host/device.h"

namespace mirabu {

// Change the server through this method: the three URLs below are stored copies, so assigning
// GameServerBaseUrl alone would leave them on the old host. The base must not end in a slash,
// since each path starts with one.
void GameConfig::SetGameServerBaseUrl(std::string baseUrl) {
    GameServerBaseUrl = std::move(baseUrl);
    ShareLevelUrl = GameServerBaseUrl + "/mirabu_level_og";
    LevelFileInfoUrl = GameServerBaseUrl + "/mrb_levels_version";
    OurGamesInfoUrl = GameServerBaseUrl + "/get_our_games";
}

void GameConfig::ResetToDefaults() {
    GameId = 14;
    VersionString = "1.0.85";
    GameName = "Mirabu";
    FanPageId = "mirabu.game";
    AndroidAdmobInterstitialID = "test-std-interstitial-0000";
    AndroidAdmobRewardedID = "test-std-rewarded-0000";
    AmazonAdmobInterstitialID = "test-amz-interstitial-0000";
    AmazonAdmobRewardedID = "test-amz-rewarded-0000";
    AdTestDeviceIds = {"TEST-DEVICE-0001", "TEST-DEVICE-0002"};
    ContentBaseUrl = "https://content.mirabu.example";
    SocialSiteBaseUrl = "https://social.mirabu.example";
    SocialGraphBaseUrl = "https://graph.social.mirabu.example";
    WordLookupUrl = "https://search.mirabu.example";
    SupportEmailAddress = "support@mirabu.example";
    NeedOnlineLevelFile = false;
    SiblingAppIdsStandard = {"com.mirabu.wordcross", "com.mirabu.picturequiz", "com.mirabu.letterlink",
                             "com.mirabu.riddles"};
    SiblingAppIdsAmazon = {"com.mirabu.amazon.wordcross", "com.mirabu.amazon.picturequiz",
                           "com.mirabu.amazon.letterlink", "com.mirabu.amazon.riddles"};
    // Goes through the setter so that the stored URLs are reset along with the base.
    SetGameServerBaseUrl("https://game.mirabu.example");
}

std::string GameConfig::LoginSyncUrl() { return GameServerBaseUrl + "/login_facebook_wordgame"; }

std::string GameConfig::FriendScoresUrl() { return GameServerBaseUrl + "/get_friends_scores_wordgame"; }

std::string GameConfig::ShareLinkForLevel(int level) { return ShareLevelUrl + "?lvl=" + std::to_string(level); }

// With GameId 14, version "7" gives the path /g14/levels/levels-7.json. The version is inserted as
// it stands, without URL escaping.
std::string GameConfig::LevelFileUrl(std::string_view version) {
    return ContentBaseUrl + "/g" + std::to_string(GameId) + "/levels/levels-" + std::string(version) + ".json";
}

// Case-sensitive match anywhere in the id; an empty id counts as standard.
bool GameConfig::IsAmazonVariant(std::string_view applicationId) {
    return applicationId.find("amazon") != std::string_view::npos;
}

bool GameConfig::IsAmazonVariant(const host::Device& device) { return IsAmazonVariant(device.applicationId()); }

// The scheme follows the id of the app being linked to, not that of the running game, so ids in
// SiblingAppIdsAmazon need "amazon" in them.
std::string GameConfig::StoreLinkFor(std::string_view appId) {
    if (IsAmazonVariant(appId)) return "amzn://apps/android?p=" + std::string(appId);
    return "market://details?id=" + std::string(appId);
}

std::string GameConfig::FanPageLink() { return SocialSiteBaseUrl + "/" + FanPageId + "/"; }

// Returns a reference to the stored list, so a later ResetToDefaults changes what the caller sees
// and invalidates its iterators.
const std::vector<std::string>& GameConfig::SiblingAppIds(std::string_view applicationId) {
    return IsAmazonVariant(applicationId) ? SiblingAppIdsAmazon : SiblingAppIdsStandard;
}

}  // namespace mirabu
