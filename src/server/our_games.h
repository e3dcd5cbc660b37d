// The weighted list of sibling games that the main menu promotes: the built-in list and
// the game server's reply that replaces it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "host/json.h"

namespace mirabu {

// The promotion list: ids with weights, read as one list in which an id of weight k
// stands k times in a row. The weights come from the network, so an id is kept once with
// its weight rather than copied: memory grows with the number of entries, never with the
// weights. The total weight is what one draw spans.
class OurGameList {
public:
    struct Entry {
        std::string id;
        std::int32_t weight = 0;  // at least 1
    };
    // A draw is one number in [0, size()) from the device's int range.
    static constexpr std::int64_t kMaxTotalWeight = std::numeric_limits<int>::max();

    OurGameList() = default;
    // One entry per element, each of weight 1, in order.
    OurGameList(std::initializer_list<std::string> ids);

    // Appends `id` with `weight` (at least 1). Returns false, and adds nothing, when the
    // weight is below 1 or the total would pass kMaxTotalWeight.
    bool add(std::string id, std::int32_t weight);

    std::int64_t size() const { return total_; }  // the total weight
    bool empty() const { return total_ == 0; }
    void clear();
    // The id at `position` (0 ≤ position < size()) of the list as if each id were repeated
    // by its weight.
    const std::string& operator[](std::int64_t position) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::vector<std::int64_t> ends_;  // running total of the weights, one per entry
    std::int64_t total_ = 0;
};

// S1 four times, S2 twice, S3 twice, S4 twice, S1 again: 11 entries from the four sibling
// ids of the running variant.
OurGameList BuiltInOurGameIds(const std::vector<std::string>& siblingIds);

// The list that the array "ogs" of a "gog" reply gives: "id_amz" when `amazonVariant`,
// "id_ggp" otherwise; entries naming the running app, with an empty id, or whose "w" is
// not a 32-bit whole number of at least 1 are skipped. False when the weights add up to
// more than one draw can span: such a reply is unusable as a whole.
bool OurGameListFromReply(const host::JsonRef& ogs, std::string_view ownAppId, bool amazonVariant,
                          OurGameList& out);

// Replaces `ourGameIds` from a reply of the game server ({"mt":"gog","ogs":[{"w":..,
// "id_ggp":..,"id_amz":..}]}) and returns true; any other text, or a list that
// OurGameListFromReply refuses, leaves the list as it was and returns false.
bool ApplyOurGamesReply(std::string_view replyText, std::string_view ownAppId, bool amazonVariant,
                        OurGameList& ourGameIds);

}  // namespace mirabu
