// The tween facility: animations of a node's world position, local scale or colours.
#pragma once

#include <memory>
#include <vector>

#include "host/routines.h"
#include "host/tweens.h"
#include "host/ui.h"

namespace mirabu::engine {

class TweenRunner final : public host::Tweens {
public:
    explicit TweenRunner(const host::Time& time) : time_(time) {}

    host::TweenId moveTo(host::Node& node, host::Vec3 worldTarget, host::TweenParams params) override;
    host::TweenId scaleTo(host::Node& node, host::Vec3 target, host::TweenParams params) override;
    host::TweenId colorTo(host::Node& node, host::Color target, host::TweenParams params,
                          bool includeChildren = true) override;
    void stop(host::TweenId id) override;
    void stopByName(std::string_view name) override;
    void stopAll(host::Node& node) override;
    bool running(host::TweenId id) const override;
    int runningCount() const override;

    // One frame. Tweens created in this frame begin with the next one, so a tween of d
    // seconds ends d seconds after the frame that started it.
    void advance(float scaledDt, float realDt);
    // Drops tweens that were stopped or whose node is gone.
    void collect();
    void clear();
    int count() const { return int(tweens_.size()); }

private:
    enum class Kind { Move, Scale, Color };
    struct Painted {  // one graphic of a colour tween, with its colour at the start
        host::NodeHandle node;
        bool image = false;
        host::Color from;
    };
    struct Tween {
        host::TweenId id = 0;
        Kind kind = Kind::Move;
        host::NodeHandle target;
        host::TweenParams params;
        host::Vec3 from{}, to{};
        host::Color colorTo{};
        bool includeChildren = true;
        std::vector<Painted> painted;
        long long createdFrame = 0;
        float elapsed = 0.0f;  // seconds since creation, delay included
        bool started = false;
        bool stopped = false;
    };
    host::TweenId add(std::unique_ptr<Tween> t, host::Node& node);
    void begin(Tween& t, host::Node& node);
    void apply(Tween& t, host::Node& node, float eased);
    bool alive(const Tween& t) const { return !t.stopped && t.target.get() != nullptr; }

    const host::Time& time_;  // borrowed
    std::vector<std::unique_ptr<Tween>> tweens_;
    host::TweenId nextId_ = 0;
    int busy_ = 0;  // > 0 while callbacks may run
};

}  // namespace mirabu::engine
