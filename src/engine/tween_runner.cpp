/*
 * Animates nodes from a list of tween records. moveTo, scaleTo and colorTo fill a record and pass
 * it to add, which numbers it and appends it. Once a frame advance ages the records, lets begin
 * read the start values when the delay has run out, and writes blended values through apply.
 * Stopping a tween marks its record; collect takes out the marked ones and those whose node is
 * gone. While busy_ is above zero a callback may be running, so the stop calls leave the removal
 * to the end of the pass.
 */
#include "engine/tween_runner.h"

#include <cmath>

namespace mirabu::engine {

namespace {

// Frame times summed in float land a hair short of the end; this much counts as there.
constexpr float kEndEpsilon = 1e-5f;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Records the starting colour of each graphic, so children of different colours each fade from
// their own. A node with both a text and an image gives two entries; a destroyed node cuts off its
// whole branch.
void CollectPainted(host::Node& n, bool deep, auto& out) {
    if (n.destroyed()) return;
    if (n.text()) out.push_back({n.handle(), false, n.text()->color()});
    if (n.image()) out.push_back({n.handle(), true, n.image()->color()});
    if (!deep) return;
    for (auto& c : n.children()) CollectPainted(*c, true, out);
}

}  // namespace

host::TweenId TweenRunner::add(std::unique_ptr<Tween> t, host::Node& node) {
    if (node.destroyed()) return 0;  // a dead node takes no new tweens
    // The first id is 1, which leaves the 0 returned above free to mean that no tween was made.
    t->id = ++nextId_;
    t->target = node.handle();
    t->createdFrame = time_.frameCount();
    host::TweenId id = t->id;
    tweens_.push_back(std::move(t));
    return id;
}

host::TweenId TweenRunner::moveTo(host::Node& node, host::Vec3 worldTarget, host::TweenParams params) {
    auto t = std::make_unique<Tween>();
    t->kind = Kind::Move;
    t->to = worldTarget;
    t->params = std::move(params);
    return add(std::move(t), node);
}

host::TweenId TweenRunner::scaleTo(host::Node& node, host::Vec3 target, host::TweenParams params) {
    auto t = std::make_unique<Tween>();
    t->kind = Kind::Scale;
    t->to = target;
    t->params = std::move(params);
    return add(std::move(t), node);
}

host::TweenId TweenRunner::colorTo(host::Node& node, host::Color target, host::TweenParams params,
                                   bool includeChildren) {
    auto t = std::make_unique<Tween>();
    t->kind = Kind::Color;
    t->colorTo = target;
    t->includeChildren = includeChildren;
    t->params = std::move(params);
    return add(std::move(t), node);
}

// Marks the record instead of erasing it, because a callback may call this while advance holds a
// pointer into the list. Neither an end value nor onComplete follows.
void TweenRunner::stop(host::TweenId id) {
    for (auto& t : tweens_)
        if (t->id == id) t->stopped = true;
    if (busy_ == 0) collect();
}

// The match is exact, so an empty name stops the tweens whose own name is empty.
void TweenRunner::stopByName(std::string_view name) {
    for (auto& t : tweens_)
        if (t->params.name == name) t->stopped = true;
    if (busy_ == 0) collect();
}

// Compares the target itself, so tweens started on the node's children go on.
void TweenRunner::stopAll(host::Node& node) {
    for (auto& t : tweens_)
        if (t->target.id() == node.id()) t->stopped = true;
    if (busy_ == 0) collect();
}

// A stopped tween answers false even while its record still waits for collect.
bool TweenRunner::running(host::TweenId id) const {
    for (auto& t : tweens_)
        if (t->id == id) return alive(*t);
    return false;
}

int TweenRunner::runningCount() const {
    int n = 0;
    for (auto& t : tweens_)
        if (alive(*t)) ++n;
    return n;
}

// Start values are read here and not at creation, so a delayed tween sets off from where the node
// is when the delay ends.
void TweenRunner::begin(Tween& t, host::Node& node) {
    switch (t.kind) {
        case Kind::Move: t.from = node.worldPosition(); break;
        case Kind::Scale: t.from = node.localScale(); break;
        case Kind::Color: CollectPainted(node, t.includeChildren, t.painted); break;
    }
}

void TweenRunner::apply(Tween& t, host::Node& node, float e) {
    switch (t.kind) {
        case Kind::Move:
            node.setWorldPosition({Lerp(t.from.x, t.to.x, e), Lerp(t.from.y, t.to.y, e), Lerp(t.from.z, t.to.z, e)});
            break;
        case Kind::Scale:
            node.setLocalScale({Lerp(t.from.x, t.to.x, e), Lerp(t.from.y, t.to.y, e), Lerp(t.from.z, t.to.z, e)});
            break;
        case Kind::Color:
            for (auto& p : t.painted) {
                host::Node* n = p.node.get();
                // A child may be destroyed while the target lives on; its entry is skipped and the
                // others keep fading.
                if (!n) continue;
                host::Color c{Lerp(p.from.r, t.colorTo.r, e), Lerp(p.from.g, t.colorTo.g, e),
                              Lerp(p.from.b, t.colorTo.b, e), Lerp(p.from.a, t.colorTo.a, e)};
                if (p.image) {
                    if (n->image()) n->image()->setColor(c);
                } else if (n->text()) {
                    n->text()->setColor(c);
                }
            }
            break;
    }
}

void TweenRunner::advance(float scaledDt, float realDt) {
    ++busy_;
    const long long frame = time_.frameCount();
    const std::size_t count = tweens_.size();  // tweens added by callbacks wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();  // stable: the list only grows during the pass
        if (!alive(*t) || t->createdFrame == frame) continue;
        t->elapsed += t->params.ignoreTimeScale ? realDt : scaledDt;
        if (!t->started) {
            if (t->elapsed + kEndEpsilon < t->params.delay) continue;
            begin(*t, *t->target.get());
            t->started = true;
            if (t->params.onStart) {
                auto onStart = t->params.onStart;  // the callback may stop this very tween
                onStart();
            }
            // onStart may have stopped the tween or destroyed its node, so the node pointer is
            // fetched after this check.
            if (!alive(*t)) continue;
        }
        host::Node* node = t->target.get();
        const float duration = t->params.duration;
        // Time past the delay counts: with a delay of 0.5, a duration of 1 and 0.6 elapsed, u is
        // 0.1. A duration of zero goes straight to the end value.
        float u = duration > 0.0f ? (t->elapsed - t->params.delay) / duration : 1.0f;
        // The epsilon can start a tween slightly before its delay is over, which makes u slightly
        // negative.
        if (u < 0.0f) u = 0.0f;
        bool finished = false;
        switch (t->params.loop) {
            case host::LoopType::None:
                if (u >= 1.0f - kEndEpsilon) {
                    u = 1.0f;
                    finished = true;
                }
                break;
            case host::LoopType::Loop:
                // Keeps the fraction, so 2.3 becomes 0.3 and the value jumps back to the start of
                // each round. Looping tweens do not finish by themselves.
                u = duration > 0.0f ? std::fmod(u, 1.0f) : 1.0f;
                break;
            case host::LoopType::PingPong: {
                // One cycle is there and back, two durations long: u of 1.3 turns into 0.7 on the
                // way back, and 2.4 into 0.4 on the way out.
                float cycle = duration > 0.0f ? std::fmod(u, 2.0f) : 1.0f;
                u = cycle <= 1.0f ? cycle : 2.0f - cycle;
                break;
            }
        }
        apply(*t, *node, finished ? 1.0f : host::Evaluate(t->params.ease, u));
        if (finished) {
            // Set before onComplete runs, so running() already answers false for this tween inside
            // the callback.
            t->stopped = true;
            if (t->params.onComplete) {
                auto onComplete = t->params.onComplete;
                onComplete();
            }
        }
    }
    --busy_;
    if (busy_ == 0) collect();
}

void TweenRunner::collect() {
    std::vector<std::unique_ptr<Tween>> kept, doomed;
    kept.reserve(tweens_.size());
    for (auto& t : tweens_) (alive(*t) ? kept : doomed).push_back(std::move(t));
    tweens_ = std::move(kept);
    // Callbacks' captures are destroyed once the list is consistent again.
    ++busy_;
    // The destructor of a capture may call stop; the raised busy_ keeps that from starting a
    // second collect inside this one.
    doomed.clear();
    --busy_;
}

// Drops the tweens where they stand, without end values or onComplete. The list is emptied first,
// so a destructor that calls back finds no tweens.
void TweenRunner::clear() {
    auto doomed = std::move(tweens_);
    tweens_.clear();
    doomed.clear();
}

}  // namespace mirabu::engine
