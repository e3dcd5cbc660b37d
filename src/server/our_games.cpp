/*
 * Keeps weighted ids beside their running totals, so a position is found by binary search. A
 * server reply is collected in a separate list first and moved over the caller's list only once
 * each entry has been accepted or skipped.
 */
#include "server/our_games.h"

#include <algorithm>
#include <utility>

#include "server/game_server.h"

namespace mirabu {

OurGameList::OurGameList(std::initializer_list<std::string> ids) {
    for (const std::string& id : ids) add(id, 1);
}

bool OurGameList::add(std::string id, std::int32_t weight) {
    // The sum is made in 64 bits, so it cannot overflow before it is compared with the limit.
    if (weight < 1 || total_ + weight > kMaxTotalWeight) return false;
    entries_.push_back({std::move(id), weight});
    total_ += weight;
    ends_.push_back(total_);
    return true;
}

void OurGameList::clear() {
    entries_.clear();
    ends_.clear();
    total_ = 0;
}

// Weights 2, 1, 3 give totals 2, 3, 6: position 1 finds the first entry and position 2 the second.
// The position must be below size(), as nothing is checked here.
const std::string& OurGameList::operator[](std::int64_t position) const {
    // The first entry whose running total passes the position holds it.
    auto it = std::upper_bound(ends_.begin(), ends_.end(), position);
    return entries_[std::size_t(it - ends_.begin())].id;
}

OurGameList BuiltInOurGameIds(const std::vector<std::string>& s) {
    if (s.size() < 4) return {};
    return {s[0], s[0], s[0], s[0], s[1], s[1], s[2], s[2], s[3], s[3], s[0]};
}

bool OurGameListFromReply(const host::JsonRef& ogs, std::string_view ownAppId, bool amazonVariant,
                          OurGameList& out) {
    OurGameList list;
    const char* idKey = amazonVariant ? "id_amz" : "id_ggp";
    for (std::size_t i = 0; i < ogs.count(); ++i) {
        host::JsonRef entry = ogs[i];
        // A missing or unreadable weight becomes 0 and is skipped by the next test.
        const std::int32_t w = server::ReadInt(entry["w"]).value_or(0);
        if (w < 1) continue;
        std::string id = entry[idKey].text();
        if (id.empty() || id == ownAppId) continue;  // an empty id makes no store link
        if (!list.add(std::move(id), w)) return false;
    }
    out = std::move(list);
    return true;
}

bool ApplyOurGamesReply(std::string_view replyText, std::string_view ownAppId, bool amazonVariant,
                        OurGameList& ourGameIds) {
    host::JsonDocument doc = host::JsonDocument::Parse(replyText);
    host::JsonRef root = doc.root();
    if (!root.isObject() || root["mt"].text() != "gog") return false;
    return OurGameListFromReply(root["ogs"], ownAppId, amazonVariant, ourGameIds);
}

}  // namespace mirabu
