// The level file on any text: the catalogue takes it or keeps the list it had, every query
// of every level answers, and the checker reports faults instead of failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "levels/level_checker.h"
#include "levels/web_level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    mirabu::WebLevel catalogue;
    const bool taken = catalogue.LoadResourceFromJsonString(text);
    const std::int32_t n = catalogue.getNumberOfAvailableLevels();
    if (!taken && n > 0) std::abort();  // a refused text leaves the empty list
    // Levels 1..N, and the ones just outside that the game must not trip over.
    for (std::int32_t level = -1; level <= n + 1 && level <= 200; ++level) {
        (void)catalogue.getAnswerOfLevel(level);
        (void)catalogue.getFullAnswerOfLevel(level);
        (void)catalogue.getAvailableCharactersOfLevel(level);
        for (std::int32_t word = -1; word <= 2; ++word) (void)catalogue.getWordOfLevelAtIndex(level, word);
    }

    // Pictures exist for odd levels only, so both answers of the picture check are taken.
    const auto faults = mirabu::CheckLevelFile(text, [](const std::string& name) { return name.size() % 2 == 1; });
    for (const auto& fault : faults) {
        if (fault.message.empty()) std::abort();
        (void)mirabu::FormatLevelFault(fault);
    }
    return 0;
}
