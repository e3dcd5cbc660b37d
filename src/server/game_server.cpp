/*
 * Builds the form fields for the game server and turns its replies into checked values. A caller
 * waits with WaitForDone, hands the body to ParseReply with the code it expects, and reads numbers
 * through ReadInt. Unusable input comes back as an empty optional, so each result has to be tested
 * before use.
 */
#include "server/game_server.h"

#include <charconv>
#include <limits>

#include "core/game_config.h"

namespace mirabu::server {

// The request is held by reference, so it must outlive this routine.
host::Task WaitForDone(const host::HttpRequest& request) {
    while (!request.done()) co_await host::WaitSeconds{1.0f};
}

std::optional<host::JsonDocument> ParseReply(std::string_view body, std::string_view mt) {
    if (body.empty()) return std::nullopt;
    host::JsonDocument doc = host::JsonDocument::Parse(body);
    if (!doc.valid()) return std::nullopt;
    host::JsonRef root = doc.root();
    if (!root.exists() || !root.has("mt")) return std::nullopt;
    if (root["mt"].text() != mt) return std::nullopt;
    return doc;
}

std::optional<std::int32_t> ReadInt(const host::JsonRef& value) {
    if (!value.exists()) return std::nullopt;
    std::string text = value.text();
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') return std::nullopt;
    std::int32_t out = 0;
    auto [ptr, ec] = std::from_chars(first, last, out, 10);
    // Both tests are needed: "12a" parses as 12 but stops before the end, and 2147483648 uses all
    // its digits but is out of range.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return out;
}

// 401 gives 351, while 400 and anything lower gives 350, so the result does not fall below 350.
std::int32_t OsgForGold(std::int32_t gold) { return gold > 400 ? gold - 50 : 350; }

host::FormFields LevelFileVersionForm() { return {{"gid", std::to_string(GameConfig::GameId)}}; }

host::FormFields LoginSyncForm(std::int32_t gold) {
    return {{"osg", std::to_string(OsgForGold(gold))}, {"gid", std::to_string(GameConfig::GameId)}};
}

host::FormFields FriendScoresForm(const std::vector<std::string>& friendIds) {
    return {{"gid", std::to_string(GameConfig::GameId)}, {"fuids", FriendIdsField(friendIds)}};
}

std::string FriendIdsField(const std::vector<std::string>& friendIds) {
    std::string out = "[";
    for (std::size_t i = 0; i < friendIds.size(); ++i) {
        if (i) out += ',';
        out += friendIds[i];
    }
    out += ']';
    return out;
}

bool IsPlainVersionName(std::string_view version) {
    if (version.empty() || version == "." || version == "..") return false;
    // Compares with fixed ASCII ranges, so the locale has no say: "1.2_b" passes, "1/2" fails at
    // the slash.
    for (char c : version) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<OurGameList> PromotionListFromReply(const host::JsonDocument& reply, std::string_view ownAppId) {
    OurGameList out;
    if (!OurGameListFromReply(reply["ogs"], ownAppId, GameConfig::IsAmazonVariant(ownAppId), out))
        return std::nullopt;
    return out;
}

}  // namespace mirabu::server
