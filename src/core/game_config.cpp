/*
 * Keeps the game's settings in static fields, replaces them from an edition's JSON, and builds
 * service and store addresses from them. LoadFromJson hands each key to a ConfigReader, which
 * checks the value and stages an assignment; Finish runs the assignments in the order they were
 * staged, and only when no key failed. That order matters for the game server's address, because
 * setting it rewrites three other fields. The functions that build addresses read the fields at
 * each call, so they follow a later change.
 */
#include "core/game_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <functional>

#include "host/device.h"
#include "host/json.h"
#include "host/resources.h"

namespace mirabu {

// Overwrites the three derived addresses even if they were set on their own before, so such
// overrides must come after this call. The paths bring their own leading slash, so the base is
// expected without one at its end.
void GameConfig::SetGameServerBaseUrl(std::string baseUrl) {
    GameServerBaseUrl = std::move(baseUrl);
    ShareLevelUrl = GameServerBaseUrl + "/mirabu_level_og";
    LevelFileInfoUrl = GameServerBaseUrl + "/mrb_levels_version";
    OurGamesInfoUrl = GameServerBaseUrl + "/get_our_games";
}

// Repeats the initial values of the header's fields; a default changed in one place must be
// changed in the other, or a reset would differ from a fresh start.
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
    StandardStoreWebUrl = "https://play.google.com/store/apps/details?id=";
    AmazonStoreWebUrl = "https://www.amazon.com/gp/mas/dl/android?p=";
    NeedOnlineLevelFile = false;
    SiblingAppIdsStandard = {"com.mirabu.wordcross", "com.mirabu.picturequiz", "com.mirabu.letterlink",
                             "com.mirabu.riddles"};
    SiblingAppIdsAmazon = {"com.mirabu.amazon.wordcross", "com.mirabu.amazon.picturequiz",
                           "com.mirabu.amazon.letterlink", "com.mirabu.amazon.riddles"};
    // Sets the base and the three addresses derived from it in one step, which is why none of the
    // four is assigned above.
    SetGameServerBaseUrl("https://game.mirabu.example");
}

namespace {

// How a value was written, for an error message: its JSON text, cut short.
std::string Shown(const host::JsonRef& value) {
    // Sizes are in bytes: a text of 60 stays whole, one of 61 becomes 57 plus three dots, so the
    // result is at most 60 long.
    std::string text = value.dump();
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// What a text key may hold, by its use: a name shown on screen, a token inside an
// address (letters, digits, ".", "-", "_"), a plain id handed to a service (printable
// ASCII without blanks), an address, a mail address.
enum class TextUse { Shown, Token, Plain, Address, Mail };

struct TextBound {
    TextUse use;
    std::size_t maxLength;  // code points
};

// "" when the text fits its use, else what is wrong with it, as the rest of a sentence
// that starts with the key ("is empty").
std::string BoundProblem(std::string_view text, TextBound bound) {
    // Counts code points, while `i` moves by bytes. Forty two-byte letters are 80 bytes but count
    // as 40, and so still fit a bound of 40.
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++length) {
        // The JSON reader has checked the UTF-8 already.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence and its low bits start the code point.
        // For the bytes C3 A9, C3 means two bytes and leaves 3; adding the low six bits of A9
        // gives (3 << 6) | 0x29 = 0xE9.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : 4;
        unsigned cp = len == 1 ? c : len == 2 ? (c & 0x1fu) : len == 3 ? (c & 0x0fu) : (c & 0x07u);
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3fu);
        // `length` is the number of characters already passed, so adding 1 makes the reported
        // position count from 1.
        const std::string at = " at character " + std::to_string(length + 1);
        // Applies to every use, names on screen included, and comes before the narrower tests, so
        // a tab inside a token is reported as a control character. U+2028 and U+2029 are the
        // Unicode line and paragraph separators.
        if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", cp);
            return "holds the control character " + std::string(buf) + at;
        }
        const bool plain = cp > 0x20 && cp < 0x7f;
        // `plain` is tested first, so isalnum sees only ASCII values, which are within the range
        // it accepts.
        const bool token = plain && (std::isalnum(int(cp)) || cp == '.' || cp == '-' || cp == '_');
        if (bound.use == TextUse::Token && !token)
            return "may hold only the letters A-Z and a-z, the digits, \".\", \"-\" and \"_\", not what it holds" + at;
        if (bound.use != TextUse::Shown && bound.use != TextUse::Token && !plain)
            return "may hold only printable ASCII without blanks, not what it holds" + at;
        i += len;
    }
    // The length is judged after the loop, so a text that is both too long and holds a bad
    // character is reported for the character.
    if (length == 0) return "is empty";
    if (length > bound.maxLength)
        return "is " + std::to_string(length) + " characters long, more than " + std::to_string(bound.maxLength);
    if (bound.use == TextUse::Mail) {
        const std::size_t at = text.find('@');
        // Asks for exactly one "@" with something on both sides: "a@b" passes, while "@b", "a@"
        // and "a@b@c" do not.
        if (at == std::string_view::npos || at == 0 || at + 1 == text.size() || text.find('@', at + 1) != std::string_view::npos)
            return "is not a mail address (name@host)";
    }
    return "";
}

// Something must follow the scheme, and the comparison is case-sensitive, so a scheme in capitals
// is refused.
bool IsWebAddress(const std::string& text) {
    for (std::string_view scheme : {"http://", "https://"})
        if (text.size() > scheme.size() && text.compare(0, scheme.size(), scheme) == 0) return true;
    return false;
}

// The bounds of the text keys (docs/editions.md lists them). A name is drawn on the menu,
// the top bar and in the rating texts: 40 code points fit the top bar. Tokens and ids go
// into addresses and to the ad and store services, which take short plain names.
constexpr TextBound kNameBound{TextUse::Shown, 40};
constexpr TextBound kVersionBound{TextUse::Shown, 20};
constexpr TextBound kPageIdBound{TextUse::Token, 100};
constexpr TextBound kAdUnitBound{TextUse::Plain, 100};
constexpr TextBound kAppIdBound{TextUse::Token, 150};
constexpr TextBound kAddressBound{TextUse::Address, 2000};
constexpr TextBound kMailBound{TextUse::Mail, 254};

// Reads one key into a staged change; the changes are applied only once every key is good.
class ConfigReader {
public:
    // The first error found is the one kept: after it the reading methods stage nothing more, and
    // Finish returns it. Call Finish once, after all keys have been read.
    explicit ConfigReader(const host::JsonRef& root) : root_(root) {}

    // A missing key is no error and stages nothing, so the field keeps its value. For an address
    // the scheme is tested before the characters, so a text that is no address at all gets the
    // plainer message.
    void Text(const char* key, std::string& field, TextBound bound) {
        const bool address = bound.use == TextUse::Address;
        host::JsonRef v = Take(key);
        if (!v.exists() || failed()) return;
        if (!v.isString()) return Fail(key, address ? "an http:// or https:// address" : "a text", v);
        std::string text = v.text();
        if (address && !IsWebAddress(text)) return Fail(key, "an http:// or https:// address", v);
        if (const std::string problem = BoundProblem(text, bound); !problem.empty())
            return FailWith(key, problem);
        // The text is copied into the change, but the field is held by reference and must live
        // until Finish has run. The static fields do, and so does the local `base` in
        // LoadFromJson.
        staged_.push_back([&field, text] { field = text; });
    }
    void Integer(const char* key, std::int32_t& field) {
        host::JsonRef v = Take(key);
        if (!v.exists() || failed()) return;
        const std::string text = v.text();
        std::int32_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // All three tests are needed. The quoted text "14" would parse but is no number;
        // 2147483648 sets `ec` because it is out of range; and for 14.5 parsing stops at the dot,
        // leaving `end` short of the text's end.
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
    // Takes a value already looked up, so it can read a list inside another object; `key` then
    // serves only the messages. The list replaces the field's content and is not added to it, so
    // an empty list clears the field.
    void TextList(host::JsonRef v, const std::string& key, std::vector<std::string>& field, TextBound bound) {
        if (!v.exists() || failed()) return;
        if (!v.isArray()) return Fail(key, "a list of texts", v);
        if (v.count() > kMaxListLength)
            return Fail(key, ("a list of at most " + std::to_string(kMaxListLength) + " texts").c_str(), v);
        std::vector<std::string> list;
        for (std::size_t i = 0; i < v.count(); ++i) {
            if (!v[i].isString()) return Fail(key, "a list of texts", v);
            // The index in the message counts from 0, unlike the character position: a bad second
            // entry is reported as "AdTestDeviceIds[1]".
            if (const std::string problem = BoundProblem(v[i].text(), bound); !problem.empty())
                return FailWith(key + "[" + std::to_string(i) + "]", problem);
            list.push_back(v[i].text());
        }
        staged_.push_back([&field, list] { field = list; });
    }
    void TextList(const char* key, std::vector<std::string>& field, TextBound bound) {
        TextList(Take(key), key, field, bound);
    }
    static constexpr std::size_t kMaxListLength = 32;
    // Staged to run after the keys read so far (the derived addresses follow the base).
    void Then(std::function<void()> change) {
        if (!failed()) staged_.push_back(std::move(change));
    }
    // Each top-level key has to be fetched through here, even one that holds an object, because
    // Finish rejects any key of the root that was not recorded.
    host::JsonRef Take(const char* key) {
        known_.push_back(key);
        return root_[key];
    }
    // Keeps an earlier error, so the message names the first problem in reading order.
    void FailWith(const std::string& key, const std::string& problem) {
        if (!failed()) error_ = "\"" + key + "\" " + problem;
    }
    void Fail(const std::string& key, const char* kind, const host::JsonRef& v) {
        if (!failed()) error_ = "\"" + key + "\" must be " + kind + ", not " + Shown(v);
    }
    bool failed() const { return error_.has_value(); }

    // Every key of `object` must be one of `known`: a key the game does not know is most
    // likely a misspelt one that would otherwise keep its old value without a word.
    void OnlyKnownKeys(const host::JsonRef& object, const std::vector<std::string>& known, const std::string& prefix) {
        // `prefix` puts the path in front of a nested key, so a stray "other" in the sibling lists
        // is reported as "SiblingAppIds.other".
        for (const std::string& key : object.keys()) {
            if (failed()) return;
            if (std::find(known.begin(), known.end(), key) == known.end())
                error_ = "\"" + prefix + key + "\" is not a key the game knows";
        }
    }
    std::optional<std::string> Finish() {
        // Can run only now, when every read has recorded its key. A wrong value is therefore
        // reported before a misspelt key.
        OnlyKnownKeys(root_, known_, "");
        if (failed()) return error_;
        // Nothing has been written to the fields up to this point, which is what makes a load all
        // or nothing.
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
    // Valid JSON may also be a list or a single value, which has no keys to read.
    if (!doc.root().isObject()) return std::string("it must be a JSON object of keys and values");
    ConfigReader r(doc.root());
    r.Integer("GameId", GameId);
    r.Text("VersionString", VersionString, kVersionBound);
    r.Text("GameName", GameName, kNameBound);
    r.Text("FanPageId", FanPageId, kPageIdBound);
    r.Text("AndroidAdmobInterstitialID", AndroidAdmobInterstitialID, kAdUnitBound);
    r.Text("AndroidAdmobRewardedID", AndroidAdmobRewardedID, kAdUnitBound);
    r.Text("AmazonAdmobInterstitialID", AmazonAdmobInterstitialID, kAdUnitBound);
    r.Text("AmazonAdmobRewardedID", AmazonAdmobRewardedID, kAdUnitBound);
    r.TextList("AdTestDeviceIds", AdTestDeviceIds, kAdUnitBound);
    // The base is staged into this local first, and the next change passes it to
    // SetGameServerBaseUrl. Staging straight into the field would leave the three derived
    // addresses on the old server.
    std::string base = GameServerBaseUrl;
    r.Text("GameServerBaseUrl", base, kAddressBound);
    // The derived addresses follow the base, unless they are given themselves below.
    if (doc.root().has("GameServerBaseUrl")) r.Then([&base] { SetGameServerBaseUrl(base); });
    // These three must be read after the base, since changes run in reading order. With both
    // GameServerBaseUrl and ShareLevelUrl given, the setter rewrites all three addresses and then
    // ShareLevelUrl gets its own value, while the other two keep following the base.
    r.Text("ShareLevelUrl", ShareLevelUrl, kAddressBound);
    r.Text("LevelFileInfoUrl", LevelFileInfoUrl, kAddressBound);
    r.Text("OurGamesInfoUrl", OurGamesInfoUrl, kAddressBound);
    r.Text("ContentBaseUrl", ContentBaseUrl, kAddressBound);
    r.Text("SocialSiteBaseUrl", SocialSiteBaseUrl, kAddressBound);
    r.Text("SocialGraphBaseUrl", SocialGraphBaseUrl, kAddressBound);
    r.Text("WordLookupUrl", WordLookupUrl, kAddressBound);
    r.Text("SupportEmailAddress", SupportEmailAddress, kMailBound);
    r.Text("StandardStoreWebUrl", StandardStoreWebUrl, kAddressBound);
    r.Text("AmazonStoreWebUrl", AmazonStoreWebUrl, kAddressBound);
    r.Boolean("NeedOnlineLevelFile", NeedOnlineLevelFile);
    // Fetched by hand because it is an object and not a plain value. Either list may be left out
    // and then keeps its content; the object's own keys are checked separately, as the check in
    // Finish sees only the root.
    host::JsonRef siblings = r.Take("SiblingAppIds");
    if (siblings.exists() && !siblings.isObject()) {
        r.Fail("SiblingAppIds", "an object with the lists \"standard\" and \"amazon\"", siblings);
    } else if (siblings.exists()) {
        r.TextList(siblings["standard"], "SiblingAppIds.standard", SiblingAppIdsStandard, kAppIdBound);
        r.TextList(siblings["amazon"], "SiblingAppIds.amazon", SiblingAppIdsAmazon, kAppIdBound);
        r.OnlyKnownKeys(siblings, {"standard", "amazon"}, "SiblingAppIds.");
    }
    return r.Finish();
}

void GameConfig::Load(host::Resources& resources) {
    std::optional<std::string> text = resources.loadText("config");
    if (!text) return;  // no config.json: the built-in values
    // LoadFromJson has changed no field when it returns an error, so a caller that catches this
    // still has the earlier configuration.
    if (auto error = LoadFromJson(*text)) throw GameConfigError("config.json: " + *error);
}

// Built on demand from the base, so unlike the three stored addresses it needs no update when the
// base changes.
std::string GameConfig::LoginSyncUrl() { return GameServerBaseUrl + "/login_facebook_wordgame"; }

std::string GameConfig::FriendScoresUrl() { return GameServerBaseUrl + "/get_friends_scores_wordgame"; }

std::string GameConfig::ShareLinkForLevel(int level) { return ShareLevelUrl + "?lvl=" + std::to_string(level); }

// With GameId 14 and version "3" the part after the content base is "/g14/levels/levels-3.json".
std::string GameConfig::LevelFileUrl(std::string_view version) {
    return ContentBaseUrl + "/g" + std::to_string(GameId) + "/levels/levels-" + std::string(version) + ".json";
}

// The one test behind both the store link and the sibling list, so the two agree on which variant
// an id belongs to.
bool GameConfig::IsAmazonVariant(std::string_view applicationId) {
    return applicationId.find("amazon") != std::string_view::npos;
}

bool GameConfig::IsAmazonVariant(const host::Device& device) { return IsAmazonVariant(device.applicationId()); }

// StoreWebPageFor recognises these two prefixes by their exact text; a prefix changed here must be
// changed there too, or the link would come back unconverted.
std::string GameConfig::StoreLinkFor(std::string_view appId) {
    if (IsAmazonVariant(appId)) return "amzn://apps/android?p=" + std::string(appId);
    return "market://details?id=" + std::string(appId);
}

// Swaps the store prefix for the matching web address and keeps the id: a market link for
// com.mirabu.riddles becomes StandardStoreWebUrl followed by com.mirabu.riddles. A prefix with no
// id after it is returned unchanged.
std::string GameConfig::StoreWebPageFor(std::string_view link) {
    // The table points at the address fields instead of copying them. A link shorter than a prefix
    // is no problem, as substr from 0 just returns what there is.
    for (auto [scheme, web] : {std::pair<std::string_view, const std::string*>{"market://details?id=", &StandardStoreWebUrl},
                               std::pair<std::string_view, const std::string*>{"amzn://apps/android?p=", &AmazonStoreWebUrl}})
        if (link.substr(0, scheme.size()) == scheme && link.size() > scheme.size())
            return *web + std::string(link.substr(scheme.size()));
    return std::string(link);
}

std::string GameConfig::FanPageLink() { return SocialSiteBaseUrl + "/" + FanPageId + "/"; }

// Returns a reference to the static list itself, so a caller that holds on to it sees later
// changes to the configuration; copy it to keep a fixed list.
const std::vector<std::string>& GameConfig::SiblingAppIds(std::string_view applicationId) {
    return IsAmazonVariant(applicationId) ? SiblingAppIdsAmazon : SiblingAppIdsStandard;
}

}  // namespace mirabu
