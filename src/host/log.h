// Debug log: one line per message.
#pragma once

#include <string_view>

namespace mirabu::host {

class Log {
public:
    virtual ~Log() = default;
    virtual void line(std::string_view message) = 0;
};

}  // namespace mirabu::host
