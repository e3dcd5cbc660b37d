// Sibling-game promotion on any reply: the list is replaced or kept whole, and drawing an
// entry from it, as the main menu's button does, always finds a game id.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/json.h"
#include "player/game_server.h"
#include "shell/our_games.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool amazon = in.ConsumeBool();
    const std::string ownAppId = amazon ? "com.mirabu.amazon.wordpics" : "com.mirabu.wordpics";
    const std::uint32_t draw = in.ConsumeIntegral<std::uint32_t>();
    const std::string reply = in.ConsumeRemainingBytesAsString();

    const std::vector<std::string> before =
        mirabu::BuiltInOurGameIds({"com.mirabu.a", "com.mirabu.b", "com.mirabu.c", "com.mirabu.d"});
    std::vector<std::string> ids = before;
    if (!mirabu::ApplyOurGamesReply(reply, ownAppId, amazon, ids)) {
        if (ids != before) std::abort();  // a refused reply leaves the list whole
    } else if (!ids.empty()) {
        const std::string& chosen = ids[draw % ids.size()];
        if (chosen == ownAppId) std::abort();  // the running game never promotes itself
    }

    const auto doc = mirabu::host::JsonDocument::Parse(reply);
    for (const std::string& id : mirabu::server::PromotionListFromReply(doc, ownAppId))
        if (id == ownAppId) std::abort();
    return 0;
}
