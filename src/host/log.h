// Debug log: one line per message.
#pragma once

#include <string_view>

namespace mirabu::host {

class Log {
public:
    virtual ~Log() = default;
    virtual void line(std::string_view message) = 0;
    // A developer's trace of what the game did (not a problem): kept in the debug log, but
    // a host may keep it off a console the player can see.
    virtual void trace(std::string_view message) { line(message); }
};

}  // namespace mirabu::host
