#include "core/game_config.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "host/device.h"
#include "host/json.h"
#include "host/resources.h"

namespace mirabu {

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
    SetGameServerBaseUrl("https://game.mirabu.example");
}

namespace {

// How a value was written, for an error message: its JSON text, cut short.
std::string Shown(const host::JsonRef& value) {
    std::string text = value.dump();
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

bool IsWebAddress(const std::string& text) {
    for (std::string_view scheme : {"http://", "https://"})
        if (text.size() > scheme.size() && text.compare(0, scheme.size(), scheme) == 0) return true;
    return false;
}

// Reads one key into a staged change; the changes are applied only once every key is good.
class ConfigReader {
public:
    explicit ConfigReader(const host::JsonRef& root) : root_(root) {}

    void Text(const char* key, std::string& field, bool address = false) {
        host::JsonRef v = Take(key);
        if (!v.exists() || failed()) return;
        if (!v.isString()) return Fail(key, address ? "an http:// or https:// address" : "a text", v);
        std::string text = v.text();
        if (address && !IsWebAddress(text)) return Fail(key, "an http:// or https:// address", v);
        staged_.push_back([&field, text] { field = text; });
    }
    void Integer(const char* key, std::int32_t& field) {
        host::JsonRef v = Take(key);
        if (!v.exists() || failed()) return;
        const std::string text = v.text();
        std::int32_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!v.isNumber() || ec != std::errc() || end != text.data() + text.size())
            return Fail(key, "a whole number from -2147483648 to 2147483647", v);
        staged_.push_back([&field, value] { field = value; });
    }
    void Boolean(const char* key, bool& field) {
        host::JsonRef v = Take(key);
        if (!v.exists() || failed()) return;
        if (!v.isBool()) return Fail(key, "true or false", v);
        const bool value = v.text() == "true";
        staged_.push_back([&field, value] { field = value; });
    }
    void TextList(host::JsonRef v, const std::string& key, std::vector<std::string>& field) {
        if (!v.exists() || failed()) return;
        if (!v.isArray()) return Fail(key, "a list of texts", v);
        std::vector<std::string> list;
        for (std::size_t i = 0; i < v.count(); ++i) {
            if (!v[i].isString()) return Fail(key, "a list of texts", v);
            list.push_back(v[i].text());
        }
        staged_.push_back([&field, list] { field = list; });
    }
    void TextList(const char* key, std::vector<std::string>& field) { TextList(Take(key), key, field); }
    // Staged to run after the keys read so far (the derived addresses follow the base).
    void Then(std::function<void()> change) {
        if (!failed()) staged_.push_back(std::move(change));
    }
    host::JsonRef Take(const char* key) {
        known_.push_back(key);
        return root_[key];
    }
    void Fail(const std::string& key, const char* kind, const host::JsonRef& v) {
        if (!failed()) error_ = "\"" + key + "\" must be " + kind + ", not " + Shown(v);
    }
    bool failed() const { return error_.has_value(); }

    // Every key of `object` must be one of `known`: a key the game does not know is most
    // likely a misspelt one that would otherwise keep its old value without a word.
    void OnlyKnownKeys(const host::JsonRef& object, const std::vector<std::string>& known, const std::string& prefix) {
        for (const std::string& key : object.keys()) {
            if (failed()) return;
            if (std::find(known.begin(), known.end(), key) == known.end())
                error_ = "\"" + prefix + key + "\" is not a key the game knows";
        }
    }
    std::optional<std::string> Finish() {
        OnlyKnownKeys(root_, known_, "");
        if (failed()) return error_;
        for (auto& change : staged_) change();
        return std::nullopt;
    }

private:
    host::JsonRef root_;
    std::vector<std::string> known_;  // keys read so far
    std::optional<std::string> error_;
    std::vector<std::function<void()>> staged_;
};

}  // namespace

std::optional<std::string> GameConfig::LoadFromJson(std::string_view text) {
    host::JsonDocument doc = host::JsonDocument::Parse(text);
    if (!doc.valid()) {
        if (doc.failure() == host::JsonFailure::TooDeep) return std::string("it is nested too deep");
        const std::string why = doc.failureText();
        return "it is not JSON" + (why.empty() ? std::string() : ": " + why);
    }
    if (!doc.root().isObject()) return std::string("it must be a JSON object of keys and values");
    ConfigReader r(doc.root());
    r.Integer("GameId", GameId);
    r.Text("VersionString", VersionString);
    r.Text("GameName", GameName);
    r.Text("FanPageId", FanPageId);
    r.Text("AndroidAdmobInterstitialID", AndroidAdmobInterstitialID);
    r.Text("AndroidAdmobRewardedID", AndroidAdmobRewardedID);
    r.Text("AmazonAdmobInterstitialID", AmazonAdmobInterstitialID);
    r.Text("AmazonAdmobRewardedID", AmazonAdmobRewardedID);
    r.TextList("AdTestDeviceIds", AdTestDeviceIds);
    std::string base = GameServerBaseUrl;
    r.Text("GameServerBaseUrl", base, true);
    // The derived addresses follow the base, unless they are given themselves below.
    if (doc.root().has("GameServerBaseUrl")) r.Then([&base] { SetGameServerBaseUrl(base); });
    r.Text("ShareLevelUrl", ShareLevelUrl, true);
    r.Text("LevelFileInfoUrl", LevelFileInfoUrl, true);
    r.Text("OurGamesInfoUrl", OurGamesInfoUrl, true);
    r.Text("ContentBaseUrl", ContentBaseUrl, true);
    r.Text("SocialSiteBaseUrl", SocialSiteBaseUrl, true);
    r.Text("SocialGraphBaseUrl", SocialGraphBaseUrl, true);
    r.Text("WordLookupUrl", WordLookupUrl, true);
    r.Text("SupportEmailAddress", SupportEmailAddress);
    r.Boolean("NeedOnlineLevelFile", NeedOnlineLevelFile);
    host::JsonRef siblings = r.Take("SiblingAppIds");
    if (siblings.exists() && !siblings.isObject()) {
        r.Fail("SiblingAppIds", "an object with the lists \"standard\" and \"amazon\"", siblings);
    } else if (siblings.exists()) {
        r.TextList(siblings["standard"], "SiblingAppIds.standard", SiblingAppIdsStandard);
        r.TextList(siblings["amazon"], "SiblingAppIds.amazon", SiblingAppIdsAmazon);
        r.OnlyKnownKeys(siblings, {"standard", "amazon"}, "SiblingAppIds.");
    }
    return r.Finish();
}

void GameConfig::Load(host::Resources& resources) {
    std::optional<std::string> text = resources.loadText("config");
    if (!text) return;  // no config.json: the built-in values
    if (auto error = LoadFromJson(*text)) throw GameConfigError("config.json: " + *error);
}

std::string GameConfig::LoginSyncUrl() { return GameServerBaseUrl + "/login_facebook_wordgame"; }

std::string GameConfig::FriendScoresUrl() { return GameServerBaseUrl + "/get_friends_scores_wordgame"; }

std::string GameConfig::ShareLinkForLevel(int level) { return ShareLevelUrl + "?lvl=" + std::to_string(level); }

std::string GameConfig::LevelFileUrl(std::string_view version) {
    return ContentBaseUrl + "/g" + std::to_string(GameId) + "/levels/levels-" + std::string(version) + ".json";
}

bool GameConfig::IsAmazonVariant(std::string_view applicationId) {
    return applicationId.find("amazon") != std::string_view::npos;
}

bool GameConfig::IsAmazonVariant(const host::Device& device) { return IsAmazonVariant(device.applicationId()); }

std::string GameConfig::StoreLinkFor(std::string_view appId) {
    if (IsAmazonVariant(appId)) return "amzn://apps/android?p=" + std::string(appId);
    return "market://details?id=" + std::string(appId);
}

std::string GameConfig::FanPageLink() { return SocialSiteBaseUrl + "/" + FanPageId + "/"; }

const std::vector<std::string>& GameConfig::SiblingAppIds(std::string_view applicationId) {
    return IsAmazonVariant(applicationId) ? SiblingAppIdsAmazon : SiblingAppIdsStandard;
}

}  // namespace mirabu
