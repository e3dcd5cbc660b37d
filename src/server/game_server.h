// The client side of the game server's exchanges: form fields, the judging of a reply by
// its "mt" member, the members read back, and the once-a-second wait for a reply.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/http.h"
#include "host/json.h"
#include "host/routines.h"
#include "server/our_games.h"

namespace mirabu::server {

// Success codes of the replies.
inline constexpr std::string_view kOurGamesReply = "gog";
inline constexpr std::string_view kLevelFileVersionReply = "flv";
inline constexpr std::string_view kLoginSyncReply = "lf";
inline constexpr std::string_view kFriendScoresReply = "gfsswg";

// Paths under GameConfig::GameServerBaseUrl.
inline constexpr std::string_view kLoginSyncPath = "/login_facebook_wordgame";
inline constexpr std::string_view kFriendScoresPath = "/get_friends_scores_wordgame";

// Waits until the request is done, looking once a second (scaled game time), with no
// time limit. The first look is immediate.
host::Task WaitForDone(const host::HttpRequest& request);

// Parses a reply body and judges it: a node with member "mt" whose text equals `mt`
// exactly. nullopt for anything else (empty body, not JSON, another code).
std::optional<host::JsonDocument> ParseReply(std::string_view body, std::string_view mt);

// A member read as a decimal 32-bit signed integer (a JSON number or a string of digits);
// nullopt when missing or not such a number.
std::optional<std::int32_t> ReadInt(const host::JsonRef& value);

// "osg": g − 50 when g > 400, otherwise 350.
std::int32_t OsgForGold(std::int32_t gold);

// The forms of the POST exchanges, fields in order.
host::FormFields LevelFileVersionForm();                 // "gid"
host::FormFields LoginSyncForm(std::int32_t gold);      // "osg", "gid"
host::FormFields FriendScoresForm(const std::vector<std::string>& friendIds);  // "gid", "fuids"

// "[10,20,30]"; "[]" for no friends.
std::string FriendIdsField(const std::vector<std::string>& friendIds);

// A version name that may be put into the level file's address: letters, digits, dot,
// dash and underscore only, not empty, and not "." or "..".
bool IsPlainVersionName(std::string_view version);

// The sibling games of a "gog" reply as promotion entries: "id_amz" for the Amazon
// variant, "id_ggp" otherwise; the running app's own id skipped; each id entered with
// weight "w", in array order (the rules of OurGameListFromReply). nullopt when the
// weights add up to more than one draw can span.
std::optional<OurGameList> PromotionListFromReply(const host::JsonDocument& reply, std::string_view ownAppId);

}  // namespace mirabu::server
