// The weighted list of sibling games that the main menu promotes: the built-in list and
// the game server's reply that replaces it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirabu {

// The most entries one reply element may add. The weight comes from the network, and a
// huge one would otherwise fill memory with copies of one id.
inline constexpr int kMaxOurGameWeight = 1000;

// S1 four times, S2 twice, S3 twice, S4 twice, S1 again: 11 entries from the four sibling
// ids of the running variant.
std::vector<std::string> BuiltInOurGameIds(const std::vector<std::string>& siblingIds);

// Replaces `ourGameIds` from a reply of the game server ({"mt":"gog","ogs":[{"w":..,
// "id_ggp":..,"id_amz":..}]}) and returns true; any other text leaves the list as it is
// and returns false. Entries naming the running app, and weights below 1 or not whole
// numbers, are skipped.
bool ApplyOurGamesReply(std::string_view replyText, std::string_view ownAppId, bool amazonVariant,
                        std::vector<std::string>& ourGameIds);

}  // namespace mirabu
