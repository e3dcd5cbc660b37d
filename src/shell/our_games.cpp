/*
 * Weights the promoted sibling games by repetition: an id that fills more entries of the list
 * takes a larger share of it. The server's reply is checked for its type before the caller's list
 * is touched, then its entries are filtered and expanded one by one.
 */
#include "shell/our_games.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "host/json.h"

namespace mirabu {

namespace {

// A whole decimal number, or nothing for any other text ("", "2.5", "x").
bool ReadWholeNumber(const std::string& text, std::int64_t& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars may already have stored a number when the text is refused: "2.5" leaves 2 in out,
    // but end stops at the dot. Use out only after true.
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last;
}

}  // namespace

std::vector<std::string> BuiltInOurGameIds(const std::vector<std::string>& s) {
    if (s.size() < 4) return {};
    return {s[0], s[0], s[0], s[0], s[1], s[1], s[2], s[2], s[3], s[3], s[0]};
}

bool ApplyOurGamesReply(std::string_view replyText, std::string_view ownAppId, bool amazonVariant,
                        std::vector<std::string>& ourGameIds) {
    host::JsonDocument doc = host::JsonDocument::Parse(replyText);
    host::JsonRef root = doc.root();
    if (!root.isObject() || root["mt"].text() != "gog") return false;
    // From here the old list is gone, so a matching reply without one usable entry leaves it empty
    // and still returns true.
    ourGameIds.clear();
    host::JsonRef ogs = root["ogs"];
    for (std::size_t i = 0; i < ogs.count(); ++i) {
        host::JsonRef entry = ogs[i];
        std::int64_t w = 0;
        if (!ReadWholeNumber(entry["w"].text(), w) || w < 1) continue;
        std::string id = entry[amazonVariant ? "id_amz" : "id_ggp"].text();
        if (id.empty() || id == ownAppId) continue;  // an empty id makes no store link
        // A weight of 5000 adds 1000 copies.
        const std::int64_t copies = std::min<std::int64_t>(w, kMaxOurGameWeight);
        ourGameIds.insert(ourGameIds.end(), std::size_t(copies), id);
    }
    return true;
}

}  // namespace mirabu
