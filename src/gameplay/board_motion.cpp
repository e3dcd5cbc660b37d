/*
 * Plays short motions on nodes: flying letters, squashes, pops, shakes and slides. The calls that
 * create them fill a Motion and hand it to Start, which settles conflicts with motions already on
 * the node, shows the first frame and queues it. Update ages the queue, with Apply writing the
 * values in between and End the final ones; FinishAll jumps straight to End. Nodes are held by
 * handle, so one may disappear in mid-motion.
 */
#include "gameplay/board_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirabu {

namespace {

// t is not clamped here, so an ease that overshoots, such as EaseOutBack, carries the value past
// b.
host::Vec3 Lerp(host::Vec3 a, host::Vec3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The local scale that gives `n` the world scale `world` under its parent.
host::Vec3 LocalScaleFor(const host::Node& n, host::Vec3 world) {
    const host::Vec3 p = n.parent() ? n.parent()->worldScale() : host::Vec3{1, 1, 1};
    // A world scale of 1.5 under a parent of 0.5 needs a local 3. Under a parent scaled to almost
    // nothing the division is skipped and the world value is used as it is.
    auto over = [](float a, float b) { return std::abs(b) > 1e-6f ? a / b : a; };
    return {over(world.x, p.x), over(world.y, p.y), 1.0f};
}

}  // namespace

void BoardMotion::Start(Motion m) {
    // A new motion of a node takes over the values it moves from the motion already on
    // them; that one's "from" is where the node is now, so nothing jumps. What the new one
    // leaves alone (a glide's place under a press's squash) goes on as it was.
    const bool movesPlace = m.position || m.kind == Kind::Shake;
    for (auto it = motions_.begin(); it != motions_.end();) {
        // Flights stay out of this takeover, both as the old motion and as the new one.
        if (!(it->node == m.node) || it->kind == Kind::Fly || m.kind == Kind::Fly) {
            ++it;
            continue;
        }
        if (it->kind == Kind::Shake) {
            if (!movesPlace) {
                ++it;
                continue;
            }
            // Shake read its resting place from the row as it stands, which may be in mid-swing.
            // If the row rests at x 100 and is now at 106, taking over the older 100 keeps
            // repeated shakes from moving it for good.
            if (m.kind == Kind::Shake) m.toPosition = it->toPosition;
            else End(*it);
            it = motions_.erase(it);
            continue;
        }
        if (movesPlace) it->position = false;
        if (m.scale) it->scale = false;
        // A motion with nothing left to move goes without End, because its final values would
        // overwrite those of the new one.
        if (!it->position && !it->scale) it = motions_.erase(it);
        else ++it;
    }
    // Shows the starting values at once; otherwise the node would stay at its old ones until the
    // next Update.
    Apply(m, 0.0f);
    motions_.push_back(std::move(m));
}

// Builds a temporary copy of the tile under `layer`, which End destroys on arrival. The text of
// `hidden` is invisible during the flight, and `landing` pops when it is over; both may be null.
void BoardMotion::FlyLetter(host::Node& layer, const host::Node& from, const host::Node& to, const std::string& letter,
                            const host::Text& style, host::Node* hidden, host::Node* landing) {
    host::Node& flyer = layer.createChild("flyingLetter");
    flyer.setSize(from.size());
    host::Image& look = flyer.addImage();
    // Otherwise the flyer could catch presses meant for what lies beneath it.
    look.setRaycastTarget(false);
    if (const host::Image* source = from.image()) {
        look.setShape(source->shape());
        look.setColor(source->color());
    }
    host::Node& label = flyer.createChild("letter");
    label.setSize(from.size());
    host::Text& text = label.addText();
    text.setText(letter);
    text.setFontSize(style.fontSize());
    text.setColor(style.color());
    text.setBold(style.bold());
    text.setOutline(style.outlineColor(), style.outlineWidth());

    Motion m;
    m.kind = Kind::Fly;
    m.node = flyer.handle();
    m.hidden = hidden ? hidden->handle() : host::NodeHandle{};
    if (landing) {
        m.landing = landing->handle();
        m.landingRest = landing->localScale();
    }
    m.fromPosition = from.worldPosition();
    m.toPosition = to.worldPosition();
    // The flyer keeps `from`'s own size and is scaled into `to`'s rectangle.
    const host::Vec3 fs = from.worldScale(), ts = to.worldScale();
    const host::Vec2 fsz = from.size(), tsz = to.size();
    m.fromScale = {fs.x, fs.y, 1};
    // From a width of 100 to one of 60 at scale 1 the target is 0.6, which draws the flyer 60
    // wide. A source size of zero keeps the plain scale, to avoid dividing by it.
    m.toScale = {fsz.x > 0 ? ts.x * tsz.x / fsz.x : ts.x, fsz.y > 0 ? ts.y * tsz.y / fsz.y : ts.y, 1};
    m.duration = kFlySeconds;
    m.ease = host::Ease::EaseOutQuad;
    if (hidden && hidden->text()) hidden->text()->setFadeAlpha(0.0f);
    Start(std::move(m));
}

// The caller supplies the resting scale because the node's present one may belong to a motion
// still under way.
void BoardMotion::ScaleBack(host::Node& n, host::Vec3 from, host::Vec3 rest, float seconds, host::Ease ease) {
    Motion m;
    m.node = n.handle();
    m.scale = true;
    m.fromScale = from;
    m.toScale = rest;
    m.duration = seconds;
    m.ease = ease;
    Start(std::move(m));
}

// Starts wider and flatter: a rest of 1 by 1 begins at 1.1 by 0.86. The ease then overshoots the
// rest slightly before settling.
void BoardMotion::Squash(host::Node& n, host::Vec3 rest) {
    ScaleBack(n, {rest.x * 1.1f, rest.y * 0.86f, rest.z}, rest, kSquashSeconds, host::Ease::EaseOutBack);
}

void BoardMotion::Pop(host::Node& n, host::Vec3 rest) {
    ScaleBack(n, {rest.x * 1.15f, rest.y * 1.15f, rest.z}, rest, kPopSeconds, host::Ease::EaseOutQuad);
}

void BoardMotion::Shake(host::Node& row, float amplitude) {
    Motion m;
    m.kind = Kind::Shake;
    m.node = row.handle();
    m.toPosition = row.localPosition();
    m.amplitude = amplitude;
    m.duration = kShakeSeconds;
    Start(std::move(m));
}

// Expects the node to be at its final place and scale already, and runs it there from the given
// local values. What does not differ is left out, so an older motion of that part can go on.
void BoardMotion::Slide(host::Node& n, host::Vec3 fromPosition, host::Vec3 fromScale, float seconds, host::Ease ease) {
    Motion m;
    m.node = n.handle();
    m.fromPosition = fromPosition;
    m.toPosition = n.localPosition();
    m.fromScale = fromScale;
    m.toScale = n.localScale();
    m.position = !(m.fromPosition == m.toPosition);
    m.scale = !(m.fromScale == m.toScale);
    m.duration = seconds;
    m.ease = ease;
    if (!m.position && !m.scale) return;
    Start(std::move(m));
}

void BoardMotion::Apply(const Motion& m, float t) {
    host::Node* n = m.node.get();
    if (!n) return;
    const float e = host::Evaluate(m.ease, std::clamp(t, 0.0f, 1.0f));
    switch (m.kind) {
        case Kind::Transform:
            if (m.position) n->setLocalPosition(Lerp(m.fromPosition, m.toPosition, e));
            if (m.scale) n->setLocalScale(Lerp(m.fromScale, m.toScale, e));
            break;
        case Kind::Shake: {
            // Three swings, each smaller than the one before.
            const float swing = std::sin(2.0f * std::numbers::pi_v<float> * 3.0f * t) * (1.0f - t);
            host::Vec3 p = m.toPosition;
            // At t = 1/12 the sine is 1 and the row stands 11/12 of the amplitude to the side; at
            // t = 1 the factor is 0, so it comes back to rest.
            p.x += m.amplitude * swing;
            n->setLocalPosition(p);
            break;
        }
        case Kind::Fly:
            n->setWorldPosition(Lerp(m.fromPosition, m.toPosition, e));
            // The blend is in world scale and is converted at each step, so the flyer keeps the
            // right size if the layer's own scale changes.
            n->setLocalScale(LocalScaleFor(*n, Lerp(m.fromScale, m.toScale, e)));
            break;
    }
}

void BoardMotion::End(const Motion& m) {
    host::Node* n = m.node.get();
    switch (m.kind) {
        case Kind::Transform:
            if (n && m.position) n->setLocalPosition(m.toPosition);
            if (n && m.scale) n->setLocalScale(m.toScale);
            break;
        case Kind::Shake:
            if (n) n->setLocalPosition(m.toPosition);
            break;
        case Kind::Fly:
            if (n) n->destroy();
            // Runs even when the flyer is already gone, or the hidden text would stay invisible.
            if (host::Node* h = m.hidden.get(); h && h->text()) h->text()->setFadeAlpha(1.0f);
            break;
    }
}

void BoardMotion::Update(float dt) {
    // Ended motions leave the list before End runs, so End may start nothing new on it.
    std::vector<Motion> ended;
    for (auto it = motions_.begin(); it != motions_.end();) {
        it->elapsed += dt;
        const float t = it->duration > 0.0f ? it->elapsed / it->duration : 1.0f;
        // A motion whose node is gone ends at once, except a flight, which runs its full time so
        // that the hidden letter appears when due.
        if (t >= 1.0f || (!it->node.get() && it->kind != Kind::Fly)) {
            ended.push_back(std::move(*it));
            it = motions_.erase(it);
            continue;
        }
        Apply(*it, t);
        ++it;
    }
    for (const Motion& m : ended) {
        End(m);
        if (m.kind == Kind::Fly)
            if (host::Node* n = m.landing.get()) Pop(*n, m.landingRest);
    }
}

// Puts the nodes at their final values and removes the flyers, but gives no landing pop, so
// nothing is left moving.
void BoardMotion::FinishAll() {
    std::vector<Motion> all = std::move(motions_);
    motions_.clear();
    for (const Motion& m : all) End(m);
}

// A flight counts until Update or FinishAll ends it, even if its flyer node has been destroyed.
int BoardMotion::FlyingLetters() const {
    return int(std::count_if(motions_.begin(), motions_.end(), [](const Motion& m) { return m.kind == Kind::Fly; }));
}

}  // namespace mirabu
