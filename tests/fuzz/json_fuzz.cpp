// The JSON reader on any text: parsing never fails loudly, every value of the tree can be
// read as text, and a valid document survives a round trip through its own dump.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/json.h"

namespace {

using mirabu::host::JsonRef;

// Reads every value the way the game does; the walk is bounded so that a wide tree costs
// what its size does, not more.
void Walk(const JsonRef& v, std::size_t& budget) {
    if (budget == 0) return;
    --budget;
    (void)v.text();
    (void)v.isString();
    (void)v.isNumber();
    const std::size_t n = v.count();
    if (v.isArray()) {
        for (std::size_t i = 0; i < n && budget > 0; ++i) Walk(v[i], budget);
        (void)v[n].exists();  // one past the end reads as missing
    } else if (v.isObject()) {
        (void)v["mt"].text();
        (void)v.has("levels");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto doc = mirabu::host::JsonDocument::Parse(text);
    if (!doc.valid()) {
        if (doc.root().exists()) std::abort();  // an invalid text has no root
        return 0;
    }
    std::size_t budget = 10000;
    Walk(doc.root(), budget);
    const std::string dumped = doc.root().dump();
    const auto again = mirabu::host::JsonDocument::Parse(dumped);
    if (!again.valid() || again.root().dump() != dumped) std::abort();
    if (doc.root().isObject()) doc.root().set("mt", "x");
    return 0;
}
