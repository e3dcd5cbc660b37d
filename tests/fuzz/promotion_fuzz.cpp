// Sibling-game promotion on any reply: the list is replaced or kept whole, and drawing an
// entry from it, as the main menu's button does, always finds a game id.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/json.h"
#include "server/game_server.h"
#include "server/our_games.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool amazon = in.ConsumeBool();
    const std::string ownAppId = amazon ? "com.mirabu.amazon.wordpics" : "com.mirabu.wordpics";
    const std::uint32_t draw = in.ConsumeIntegral<std::uint32_t>();
    const std::string reply = in.ConsumeRemainingBytesAsString();

    const mirabu::OurGameList before =
        mirabu::BuiltInOurGameIds({"com.mirabu.a", "com.mirabu.b", "com.mirabu.c", "com.mirabu.d"});
    mirabu::OurGameList ids = before;
    if (!mirabu::ApplyOurGamesReply(reply, ownAppId, amazon, ids)) {
        // A refused reply leaves the list whole.
        if (ids.size() != before.size() || ids.entries().size() != before.entries().size()) std::abort();
        for (std::size_t i = 0; i < ids.entries().size(); ++i)
            if (ids.entries()[i].id != before.entries()[i].id || ids.entries()[i].weight != before.entries()[i].weight)
                std::abort();
    } else if (!ids.empty()) {
        // The first, the last and one drawn position, as the main menu's button draws.
        for (std::int64_t at : {std::int64_t(0), ids.size() - 1, std::int64_t(draw % std::uint64_t(ids.size()))}) {
            const std::string& chosen = ids[at];
            if (chosen.empty() || chosen == ownAppId) std::abort();  // never itself, never no game
        }
    }

    const auto doc = mirabu::host::JsonDocument::Parse(reply);
    if (const auto list = mirabu::server::PromotionListFromReply(doc, ownAppId))
        for (const auto& entry : list->entries())
            if (entry.id == ownAppId || entry.weight < 1) std::abort();
    return 0;
}
