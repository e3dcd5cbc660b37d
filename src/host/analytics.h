// Usage analytics: named custom events with an ordered payload of integers and texts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mirabu::host {

using AnalyticsValue = std::variant<std::int32_t, std::string>;
using AnalyticsPayload = std::vector<std::pair<std::string, AnalyticsValue>>;

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual bool enabled() const = 0;
    virtual void customEvent(const std::string& name, const AnalyticsPayload& payload) = 0;
};

}  // namespace mirabu::host
