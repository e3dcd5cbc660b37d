// The stored form of the preferences as text, apart from where the text lives (a file here,
// any other byte store elsewhere):
//
//   {"ints":{"gold":800,"score":3},"strings":{"dbMode":"mobile"}}
//
// Integers and strings are kept apart so that the type of every key survives a restart.
// Other top-level members are ignored, so that a later version may add some.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace mirabu::platform {

using StoreValue = std::variant<std::int32_t, std::string>;
using StoreValues = std::map<std::string, StoreValue, std::less<>>;

struct StoreReading {
    StoreValues values;   // every key that could be read
    bool whole = false;   // the text is a store without a fault: nothing was left out
    std::string problem;  // what was wrong when not whole, for the log
};

// Reads a stored text. A damaged text still gives every key that can be read: the keys
// before the place where a cut-short or garbled text stops making sense, and every key of
// the right type when some others have the wrong one. A key under both sections is left
// out (which type would be right?). Never throws.
StoreReading ReadStoreText(std::string_view text);

// The text of `values`, one line ending in a newline. Invalid UTF-8 in a string is stored
// as U+FFFD.
std::string StoreText(const StoreValues& values);

}  // namespace mirabu::platform
