#include "engine/engine.h"

#include <functional>
#include <map>
#include <vector>

#include "engine/clock.h"
#include "engine/file_resources.h"
#include "engine/particle_sim.h"
#include "engine/scene_impl.h"
#include "engine/tween_runner.h"
#include "host/clipboard.h"
#include "host/device.h"
#include "host/http.h"
#include "host/input.h"
#include "host/log.h"
#include "host/particles.h"
#include "host/share.h"

namespace mirabu::engine {

namespace {

bool StopsPointer(const host::Node& n) {
    return n.button() || n.textInput() || (n.image() && n.image()->raycastTarget()) ||
           (n.text() && n.text()->raycastTarget());
}

// Topmost first: later children and their subtrees lie above earlier ones and above the parent.
host::Node* HitIn(host::Node& n, float x, float y) {
    if (!n.activeSelf() || n.destroyed()) return nullptr;
    const auto& children = n.children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (host::Node* hit = HitIn(*children[i], x, y)) return hit;
    if (StopsPointer(n) && n.worldRect().contains(x, y)) return &n;
    return nullptr;
}

// The node that answers a pointer on `hit`: the first from it upwards with a button or behaviours.
host::Node* PointerTarget(host::Node* hit) {
    for (host::Node* n = hit; n; n = n->parent())
        if (n->button() || !n->behaviours().empty()) return n;
    return nullptr;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

struct Engine::Impl {
    Impl(Backends b, std::string contentRoot, host::BehaviourRegistry reg)
        : backends(b),
          resources(std::move(contentRoot), b.lateContent),
          tweens(clock),
          registry(std::move(reg)),
          services{b.prefs, b.http, b.audio, b.input, b.device, b.activity, b.analytics, b.hostAds,
                   b.adNetwork, b.log, resources, clock, tweens, b.share ? *b.share : noShare, b.clipboard ? *b.clipboard : noClipboard},
          scene(services, registry) {}

    ~Impl() {
        // Tween callbacks may hold what the tree owns; drop them before the tree goes.
        tweens.clear();
    }

    void pointers(std::span<const PointerEvent> events);
    void behaviours(host::NodeId newerThan);
    void looks(float scaledDt, float realDt);
    void typing();

    Backends backends;
    host::NoShare noShare;  // stands in when the backend has no share service
    host::NoClipboard noClipboard;
    FileResources resources;
    Clock clock;
    TweenRunner tweens;
    host::BehaviourRegistry registry;
    host::Services services;
    ParticleSimulator particles;
    // finger -> button held down by it, and where the button was when the finger went down
    struct Held {
        host::NodeHandle button;
        host::Rect downRect;
    };
    std::map<int, Held> held;
    host::NodeHandle focused;              // the text input that takes typed characters
    SceneImpl scene;                       // last: destroyed first
};

Engine::Engine(Backends backends, std::string contentRoot, host::BehaviourRegistry registry)
    : impl_(std::make_unique<Impl>(backends, std::move(contentRoot), std::move(registry))) {}

Engine::~Engine() = default;

host::Scene& Engine::scene() { return impl_->scene; }
host::Services& Engine::services() { return impl_->services; }
const host::BehaviourRegistry& Engine::registry() const { return impl_->registry; }

host::Node* Engine::hitTest(float windowX, float windowY) {
    const float w = float(impl_->backends.device.screenWidth());
    const float h = float(impl_->backends.device.screenHeight());
    // Window pixels from the top-left corner to world pixels from the centre, y up.
    return HitIn(impl_->scene.root(), windowX - w * 0.5f, h * 0.5f - windowY);
}

host::Node* Engine::textInputAt(float windowX, float windowY) {
    host::Node* input = hitTest(windowX, windowY);
    while (input && !input->textInput()) input = input->parent();
    return input;
}

host::Node* Engine::focusedTextInput() {
    host::Node* node = impl_->focused.get();
    if (node && node->textInput() && node->textInput()->focused() && node->activeInHierarchy()) return node;
    return nullptr;
}

void Engine::Impl::pointers(std::span<const PointerEvent> events) {
    const float w = float(backends.device.screenWidth());
    const float h = float(backends.device.screenHeight());
    for (const PointerEvent& e : events) {
        if (e.finger != 0 && !backends.input.multiTouch()) continue;  // single touch: extra fingers ignored
        host::Node* hit = HitIn(scene.root(), e.x - w * 0.5f, h * 0.5f - e.y);
        host::Node* target = PointerTarget(hit);
        if (e.type == PointerEvent::Type::Down) {
            // Focus follows taps: onto a text input, or away from the one that had it.
            host::Node* input = hit;
            while (input && !input->textInput()) input = input->parent();
            if (host::Node* old = focused.get(); old && old != input && old->textInput()) old->textInput()->setFocused(false);
            focused = {};
            if (input) {
                input->textInput()->setFocused(true);
                focused = input->handle();
            }
            if (!target) continue;
            if (auto it = held.find(e.finger); it != held.end())
                if (host::Node* prev = it->second.button.get(); prev && prev->button()) prev->button()->setHeld(false);
            held.erase(e.finger);
            // A disabled button keeps the pointer from what lies under it, and does nothing.
            if (target->button() && !target->button()->interactable()) continue;
            if (target->button()) {
                target->button()->setHeld(true);
                held[e.finger] = Held{target->handle(), target->worldRect()};
            }
            host::NodeHandle alive = target->handle();
            std::vector<host::Behaviour*> list;
            for (auto& b : target->behaviours()) list.push_back(b.get());
            for (host::Behaviour* b : list) {
                if (!alive.get()) break;  // a handler destroyed the node
                b->pointerDown();
            }
        } else {
            auto it = held.find(e.finger);
            if (it == held.end()) continue;
            const Held was = it->second;
            held.erase(it);
            host::Node* button = was.button.get();
            if (!button || !button->button()) continue;
            button->button()->setHeld(false);
            // A button the game moved while it was held (a tile gliding to its new place)
            // still takes a finger that came up where it had pressed it.
            const host::Rect now = button->worldRect();
            const bool moved = now.cx != was.downRect.cx || now.cy != was.downRect.cy || now.w != was.downRect.w ||
                               now.h != was.downRect.h;
            const float x = e.x - w * 0.5f, y = h * 0.5f - e.y;
            const bool onIt = target == button || (moved && was.downRect.contains(x, y));
            if (onIt && button->button()->interactable() && button->activeInHierarchy()) button->button()->press();
        }
    }
}

void Engine::Impl::typing() {
    const bool backspace = backends.input.keyPressed(host::Key::Backspace);
    if (backends.input.typedCharacters().empty() && !backspace) return;
    host::Node* node = focused.get();
    if (!node || !node->textInput() || !node->textInput()->focused()) {
        // The game may have focused an input itself: take the first shown one that says so.
        std::function<host::Node*(host::Node&)> search = [&](host::Node& n) -> host::Node* {
            if (!n.activeSelf() || n.destroyed()) return nullptr;
            if (n.textInput() && n.textInput()->focused()) return &n;
            for (auto& c : n.children())
                if (host::Node* f = search(*c)) return f;
            return nullptr;
        };
        node = search(scene.root());
        focused = node ? node->handle() : host::NodeHandle{};
    }
    if (!node || !node->activeInHierarchy()) return;
    host::TextInput& input = *node->textInput();
    for (char32_t c : backends.input.typedCharacters()) {
        if (c < 0x20 || c == 0x7F) continue;  // control keys arrive as key events
        std::string utf8;
        AppendUtf8(utf8, c);
        input.type(utf8);
    }
    if (backspace) input.erase();
}

void Engine::Impl::behaviours(host::NodeId newerThan) {
    // Walk over a snapshot of ids so that anything may change the tree during the calls;
    // nodes made during this frame wait for the next one.
    struct Entry {
        host::NodeId id;
        std::size_t behaviours;
    };
    std::vector<Entry> order;
    std::function<void(host::Node&)> collect = [&](host::Node& n) {
        if (!n.activeSelf() || n.destroyed()) return;
        if (n.id() < newerThan && !n.behaviours().empty()) order.push_back({n.id(), n.behaviours().size()});
        for (auto& c : n.children()) collect(*c);
    };
    collect(scene.root());
    host::Node* root = &scene.root();
    for (const Entry& e : order) {
        for (std::size_t i = 0; i < e.behaviours; ++i) {
            host::Node* n = scene.resolve(e.id);
            if (!n) break;
            // Still shown, and still in this scene's tree?
            const host::Node* top = n;
            bool shown = true;
            for (; top->parent(); top = top->parent())
                if (!top->activeSelf()) {
                    shown = false;
                    break;
                }
            if (!shown || top != root || !root->activeSelf()) break;
            host::Behaviour& b = *n->behaviours()[i];
            b.startIfNeeded();
            if (!scene.resolve(e.id) || !n->activeInHierarchy()) break;
            b.update();
        }
    }
}

void Engine::Impl::looks(float scaledDt, float realDt) {
    std::vector<host::NodeHandle> emitting;
    // Fades go on while hidden, so a layer shown later has its final look; hidden effects
    // hold still, as hidden objects do.
    std::function<void(host::Node&, bool)> walk = [&](host::Node& n, bool shown) {
        if (n.destroyed()) return;
        if (n.text()) n.text()->advanceFade(scaledDt, realDt);
        if (n.image()) n.image()->advanceFade(scaledDt, realDt);
        shown = shown && n.activeSelf();
        if (shown && n.particles()) emitting.push_back(n.handle());
        for (auto& c : n.children()) walk(*c, shown);
    };
    walk(scene.root(), true);
    for (auto& h : emitting)
        if (host::Node* n = h.get()) particles.simulate(*n->particles(), scaledDt);
}

void Engine::frame(float realDt, std::span<const PointerEvent> pointers) {
    Impl& m = *impl_;
    const host::NodeId newerThan = m.scene.nextId();
    m.clock.advance(realDt);
    const float dt = m.clock.deltaTime();
    const float rdt = m.clock.unscaledDeltaTime();
    m.backends.http.poll();
    m.pointers(pointers);
    m.typing();
    m.behaviours(newerThan);
    m.scene.routines().step(m.scene, dt, rdt);
    m.tweens.advance(dt, rdt);
    m.looks(dt, rdt);
    m.scene.flushDestroyed();
    m.tweens.collect();
}

FrameStats Engine::stats() const {
    FrameStats s;
    s.frames = impl_->clock.frameCount();
    s.liveNodes = impl_->scene.liveNodes();
    s.liveRoutines = impl_->scene.routines().count();
    s.liveTweens = impl_->tweens.count();
    return s;
}

}  // namespace mirabu::engine
