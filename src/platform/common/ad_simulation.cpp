/*
 * Plays pretend ads from three sources, the host service, interstitials and the rewarded video,
 * over one shared Core. An accepted show() puts a Show in the single slot `current` and draws its
 * overlay; from then on update() moves it forward. A frame of update() first hands out queued
 * results, then counts down network loads, then ends or advances the ad. finish() empties the slot
 * before it tells the listeners, so they can start the next ad. Interstitials belong to the caller
 * and hold Core weakly, while the rewarded video belongs to Core.
 */
#include "platform/common/ad_simulation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "host/device.h"
#include "host/log.h"
#include "host/ui.h"

namespace mirabu::platform {

const char* ToString(host::ShowResult result) {
    switch (result) {
    case host::ShowResult::Finished: return "finished";
    case host::ShowResult::Skipped: return "skipped";
    case host::ShowResult::Failed: return "failed";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

namespace {

// Returns a view into the caller's buffer, so the buffer must outlive it. The casts are needed
// because std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Accepts only text that strtod consumes to its last character: "0.5" and "1e3" pass, while "2s",
// "-1", "nan" and "1e400" (infinite) do not. `out` may be overwritten even when the result is
// false.
bool ParseNumber(std::string_view text, double& out) {
    // strtod needs a terminated string, which a view does not promise.
    std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out) && out >= 0.0;
}

}  // namespace

// Starts from the defaults and overwrites one field per item, which is how a later item wins. The
// first bad item ends the parse and the fields read so far are dropped. `error` is written only on
// failure.
std::optional<AdSettings> AdSettings::Parse(std::string_view text, std::string* error) {
    AdSettings s;
    auto fail = [error](std::string why) -> std::optional<AdSettings> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The test is on what is left after the last comma, so "host=ready," is accepted, while
    // "host=ready,,load=5" fails on its empty middle item.
    while (!Trim(text).empty()) {
        auto comma = text.find(',');
        std::string_view item = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Splits at the first '=', so "load==5" gives the value "=5", which is then refused as a
        // number.
        auto eq = item.find('=');
        if (eq == std::string_view::npos) return fail("ad states: '" + std::string(item) + "' is not KEY=VALUE");
        std::string_view key = Trim(item.substr(0, eq));
        std::string_view value = Trim(item.substr(eq + 1));
        auto bad = [&] { return fail("ad states: unknown value '" + std::string(value) + "' for " + std::string(key)); };
        if (key == "host") {
            if (value == "ready") s.host = Host::Ready;
            else if (value == "notready") s.host = Host::NotReady;
            else if (value == "unsupported") s.host = Host::Unsupported;
            else return bad();
        } else if (key == "network") {
            if (value == "ready") s.network = Network::Ready;
            else if (value == "fail") s.network = Network::Fail;
            else if (value == "none") s.network = Network::None;
            else return bad();
        } else if (key == "result") {
            if (value == "finished") s.result = host::ShowResult::Finished;
            else if (value == "skipped") s.result = host::ShowResult::Skipped;
            else if (value == "failed") s.result = host::ShowResult::Failed;
            else return bad();
        } else if (key == "seconds") {
            double v = 0;
            if (!ParseNumber(value, v)) return bad();
            s.seconds = float(v);
        } else if (key == "load") {
            double v = 0;
            // Frames must be whole, so "1.5" is refused. The upper bound also keeps the conversion
            // to int in range.
            if (!ParseNumber(value, v) || v != std::floor(v) || v > 1e6) return bad();
            s.loadFrames = int(v);
        } else {
            return fail("ad states: unknown key '" + std::string(key) + "'");
        }
    }
    return s;
}

// Core holds pointers to both classes and both use Core's members, so they are declared here and
// defined after it.
class SimInterstitial;
class SimRewarded;

// State behind AdSimulation and its ad objects. It is shared so that update() can hold itself
// alive through callbacks and the overlay's button can hold it weakly.
struct AdSimulation::Core : std::enable_shared_from_this<AdSimulation::Core> {
    // Who asked for the ad; it selects the event names in startShow() and the listeners in
    // finish().
    enum class Source { Host, Interstitial, Rewarded };
    // One ad from startShow() to finish(). The placement and `onResult` are filled for host ads
    // only.
    struct Show {
        Source source = Source::Host;
        std::string placement;
        bool rewarded = false;
        float remaining = 0.0f;  // seconds
        // Set by the close button or pressSkip() and read by update(), so a press by itself does
        // not end the ad.
        bool skipRequested = false;
        std::function<void(host::ShowResult)> onResult;
        SimInterstitial* interstitial = nullptr;  // checked against `interstitials` before use
        // Empty when the ad plays without an overlay: no scene, or a result of failed.
        host::NodeHandle overlay;
    };
    struct Load {
        SimInterstitial* interstitial = nullptr;  // nullptr = the rewarded video
        int framesLeft = 0;
    };

    AdSettings settings;
    host::Log* log = nullptr;        // borrowed
    host::Scene* scene = nullptr;    // borrowed
    host::Device* device = nullptr;  // borrowed
    Observer observer;
    // One slot for all three sources, so an interstitial blocks a host ad and the other way round.
    std::optional<Show> current;
    std::vector<Load> loads;
    // Filled by createInterstitial() and emptied by the interstitial's destructor. Raw pointers in
    // Show and Load are looked up here before they are followed.
    std::set<SimInterstitial*> interstitials;  // alive ones
    std::unique_ptr<SimRewarded> rewarded;
    std::vector<std::function<void()>> due;    // deliveries for the next update()

    void note(const std::string& event) {
        if (observer) observer(event);
    }
    void logLine(const std::string& message) {
        if (log) log->line(message);
    }

    void startShow(Show show);
    void finish(host::ShowResult result);
    void buildOverlay(Show& show);
    void destroyOverlay(Show& show);
    void update(float dt);
    void queueLoad(SimInterstitial* target);
    void completeLoad(const Load& load);
};

// Owned by the caller, so it may die while it loads or plays, or live on after Core. Every use of
// Core therefore goes through lock().
class SimInterstitial : public host::InterstitialAd {
public:
    SimInterstitial(std::weak_ptr<AdSimulation::Core> core, std::string unitId)
        : core_(std::move(core)), unitId_(std::move(unitId)) {}
    ~SimInterstitial() override {
        // Unregisters, so a pending load or a playing show that still names this object is
        // recognised as stale.
        if (auto core = core_.lock()) core->interstitials.erase(this);
    }
    void load(const host::AdRequest&) override {
        if (auto core = core_.lock()) {
            // The request is noted even when the ad is already loaded and nothing gets queued.
            core->note("network.interstitial.load " + unitId_);
            if (!loaded_) core->queueLoad(this);
        }
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        auto core = core_.lock();
        if (!core) return;
        // A refused show leaves `loaded_` as it was, so an ad blocked by another one can still be
        // shown later.
        if (!loaded_ || core->current) {
            core->logLine("ads: interstitial show ignored (" + std::string(loaded_ ? "another ad is playing" : "not loaded") + ")");
            return;
        }
        loaded_ = false;  // an interstitial is shown once
        AdSimulation::Core::Show s;
        s.source = AdSimulation::Core::Source::Interstitial;
        s.interstitial = this;
        core->startShow(std::move(s));
    }
    // Handlers add up: each one registered is called at every close, in order of registration.
    void onClosed(host::AdEventHandler handler) override { closed_.push_back(std::move(handler)); }

    // Public because completeLoad() writes the flag and finish() reads the handlers.
    bool loaded_ = false;
    std::vector<host::AdEventHandler> closed_;

private:
    std::weak_ptr<AdSimulation::Core> core_;
    std::string unitId_;
};

// The single rewarded video. Core owns it, so a plain reference back is enough.
class SimRewarded : public host::RewardedVideoAd {
public:
    explicit SimRewarded(AdSimulation::Core& core) : core_(core) {}
    void load(const host::AdRequest&, const std::string& adUnitId) override {
        core_.note("network.rewarded.load " + adUnitId);
        // nullptr stands for the rewarded video in the load list. The unit id goes no further than
        // the event text.
        if (!loaded_) core_.queueLoad(nullptr);
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        if (!loaded_ || core_.current) {
            core_.logLine("ads: rewarded video show ignored (" + std::string(loaded_ ? "another ad is playing" : "not loaded") + ")");
            return;
        }
        loaded_ = false;  // must be loaded again for the next show
        AdSimulation::Core::Show s;
        s.source = AdSimulation::Core::Source::Rewarded;
        s.rewarded = true;
        core_.startShow(std::move(s));
    }
    void onRewarded(host::AdEventHandler handler) override { rewardedHandlers_.push_back(std::move(handler)); }
    void onClosed(host::AdEventHandler handler) override { closed_.push_back(std::move(handler)); }

    bool loaded_ = false;
    std::vector<host::AdEventHandler> rewardedHandlers_;
    std::vector<host::AdEventHandler> closed_;

private:
    AdSimulation::Core& core_;  // owns this object
};

// Keeps at most one pending load per target; a repeated request does not restart the count.
void AdSimulation::Core::queueLoad(SimInterstitial* target) {
    if (settings.network == AdSettings::Network::None) return;  // no inventory: never completes
    for (auto& l : loads)
        if (l.interstitial == target) return;  // already loading
    // update() counts down before it tests, so 30 completes in the 30th update from now, and 0 and
    // 1 both complete in the next one.
    loads.push_back({target, settings.loadFrames});
}

// Turns a finished countdown into a loaded or failed ad. No handler is called either way; the game
// learns the outcome from isLoaded().
void AdSimulation::Core::completeLoad(const Load& load) {
    bool ok = settings.network == AdSettings::Network::Ready;
    if (load.interstitial) {
        if (!interstitials.count(load.interstitial)) return;  // destroyed while loading
        load.interstitial->loaded_ = ok;
        note(ok ? "network.interstitial.loaded" : "network.interstitial.failed");
    } else {
        rewarded->loaded_ = ok;
        note(ok ? "network.rewarded.loaded" : "network.rewarded.failed");
    }
    if (!ok) logLine("ads: ad network load failed (no fill)");
}

// Callers must have checked that `current` is empty, since it is overwritten here. A host ad is
// noted as "host.show rewardedVideo"; network shows have no placement, so nothing follows their
// event name.
void AdSimulation::Core::startShow(Show show) {
    const char* what = show.source == Source::Host ? "host.show" :
                       show.source == Source::Interstitial ? "network.interstitial.show" : "network.rewarded.show";
    note(std::string(what) + (show.placement.empty() ? "" : " " + show.placement));
    // Must come before buildOverlay(), which writes this time into the countdown.
    show.remaining = settings.seconds;
    // Stored first and drawn second, so that the overlay handle lands in the Show that update()
    // and finish() will use.
    current = std::move(show);
    // A failing ad does not play; it ends in the next update.
    if (settings.result != host::ShowResult::Failed) buildOverlay(*current);
}

namespace {

// The fill runs from `top` to `bottom`; passing the same colour twice gives a plain one.
host::Shape Rounded(float radius, host::Color top, host::Color bottom) {
    host::Shape shape;
    shape.kind = host::Shape::Kind::RoundRect;
    shape.radius = radius;
    shape.fill = top;
    shape.fillBottom = bottom;
    return shape;
}

// Adds a named child with a text and returns the text, leaving the wording to the caller.
host::Text& AddLabel(host::Node& parent, const char* name, host::Vec2 size, host::Vec3 at, float fontSize,
                     host::Color color, bool bold) {
    host::Node& n = parent.createChild(name);
    n.setSize(size);
    n.setLocalPosition(at);
    host::Text& t = n.addText();
    t.setFontSize(fontSize);
    t.setColor(color);
    t.setBold(bold);
    return t;
}

}  // namespace

// What a desktop player sees of an ad: a dimmed break screen with a card in the middle,
// titled "Advertisement", with a stand-in creative, the seconds left and a bar that fills
// up, and for a rewarded video a close button with what closing costs.
void AdSimulation::Core::buildOverlay(Show& show) {
    // The ad still runs its time; with an empty handle update() just skips the drawing.
    if (!scene) return;
    host::Node& root = scene->root();
    host::Vec3 rootScale = root.worldScale();
    float w = float(device ? device->screenWidth() : 0);
    float h = float(device ? device->screenHeight() : 0);
    // Without a device, or with a window of no size, the root's own extent is used.
    if (w <= 0 || h <= 0) {
        w = root.size().x * rootScale.x;
        h = root.size().y * rootScale.y;
    }
    // Sizes below are in the root's units, so the overlay covers the window whatever the
    // root's scale.
    float sx = rootScale.x != 0 ? rootScale.x : 1.0f;
    float sy = rootScale.y != 0 ? rootScale.y : 1.0f;
    // A 1280 by 720 window under a root scaled by 2 becomes 640 by 360 here, which the root's
    // scale brings back to full size.
    w /= sx;
    h /= sy;
    // Measuring by the shorter side keeps the card in proportion in both portrait and landscape.
    const float unit = std::min(w, h);

    host::Node& overlay = root.createChild("AdOverlay");
    overlay.setLocalPosition({0, 0, 0});
    overlay.setSize({w, h});
    host::Image& back = overlay.addImage();
    back.setShape(Rounded(0, host::Color::Rgb(0x141233, 0.97f), host::Color::Rgb(0x07060f, 0.97f)));
    back.setRaycastTarget(true);  // nothing under the ad can be tapped

    // For 640 by 360, `unit` is 360 and the card is min(563.2, 432) = 432 wide and min(288, 342) =
    // 288 high.
    const float cw = std::min(w * 0.88f, unit * 1.2f);
    const float ch = std::min(h * 0.8f, unit * 0.95f);
    host::Node& card = overlay.createChild("card");
    card.setSize({cw, ch});
    host::Image& cardLook = card.addImage();
    host::Shape cardShape = Rounded(ch * 0.06f, host::Color::Rgb(0xffffff), host::Color::Rgb(0xeeeaf8));
    cardShape.shadowOffset = ch * 0.015f;
    cardShape.shadowColor = host::Color::Rgb(0x000000, 0.5f);
    cardLook.setShape(cardShape);

    // Header: the title, and the seconds left in a badge at its left.
    const float headerH = ch * 0.15f;
    // Offsets run from the parent's centre with y upwards. On a card 288 high the header is 43.2
    // high and sits at 144 - 21.6 = 122.4, flush with the top edge.
    const float headerY = ch * 0.5f - headerH * 0.5f;
    host::Node& header = card.createChild("header");
    header.setSize({cw, headerH});
    header.setLocalPosition({0, headerY, 0});
    header.addImage().setShape(Rounded(ch * 0.06f, host::Color::Rgb(0x2e2266), host::Color::Rgb(0x231a52)));
    AddLabel(card, "title", {cw * 0.6f, headerH}, {0, headerY, 0}, headerH * 0.45f, host::Color::Rgb(0xffffff), true)
        .setText("Advertisement");

    const float badge = headerH * 0.72f;
    host::Node& countBadge = card.createChild("countdownBadge");
    countBadge.setSize({badge, badge});
    countBadge.setLocalPosition({-cw * 0.5f + headerH * 0.6f, headerY, 0});
    host::Shape ring;
    ring.kind = host::Shape::Kind::Ellipse;
    ring.fill = ring.fillBottom = host::Color::Rgb(0xffc83d);
    ring.stroke = host::Color::Rgb(0xffffff);
    ring.strokeWidth = badge * 0.06f;
    countBadge.addImage().setShape(ring);
    // update() finds this node and the two progress nodes by name, so a rename here must be made
    // there too.
    host::Node& countdown = countBadge.createChild("countdown");
    countdown.setSize({badge, badge});
    host::Text& countText = countdown.addText();
    countText.setFontSize(badge * 0.6f);
    countText.setBold(true);
    countText.setColor(host::Color::Rgb(0x3b2e00));
    // Rounded up, so half a second left still shows "1".
    countText.setText(std::to_string(int(std::ceil(show.remaining))));

    // The stand-in creative.
    const float creativeW = cw * 0.86f, creativeH = ch * 0.5f;
    // Stacks downwards: header centre, half the header, a gap, half the creative. With a height of
    // 288 that is 122.4 - 21.6 - 14.4 - 72 = 14.4. The bar and the note continue from there the
    // same way.
    const float creativeY = headerY - headerH * 0.5f - ch * 0.05f - creativeH * 0.5f;
    host::Node& creative = card.createChild("creative");
    creative.setSize({creativeW, creativeH});
    creative.setLocalPosition({0, creativeY, 0});
    creative.addImage().setShape(Rounded(ch * 0.04f, host::Color::Rgb(0x5bc8f5), host::Color::Rgb(0x7a5cf0)));
    AddLabel(creative, "headline", {creativeW * 0.9f, creativeH * 0.3f}, {0, creativeH * 0.12f, 0}, creativeH * 0.2f,
             host::Color::Rgb(0xffffff), true)
        .setText("Ad break");
    // The font is capped by width as well as height, so the line fits a narrow creative. At 371.5
    // by 144 the height decides (12.2); at 544.9 by 342 the width does (27.2).
    AddLabel(creative, "tagline", {creativeW * 0.95f, creativeH * 0.2f}, {0, -creativeH * 0.18f, 0},
             std::min(creativeH * 0.085f, creativeW * 0.05f), host::Color::Rgb(0xffffff), false)
        .setText(device && device->touchScreen() ? "A short ad plays here" : "On phones a short ad plays here");

    // How long is left, as a bar that fills up.
    const float barW = creativeW, barH = ch * 0.035f;
    const float barY = creativeY - creativeH * 0.5f - ch * 0.06f;
    host::Node& bar = card.createChild("progressBar");
    bar.setSize({barW, barH});
    bar.setLocalPosition({0, barY, 0});
    bar.addImage().setShape(Rounded(barH * 0.5f, host::Color::Rgb(0xd9d3ee), host::Color::Rgb(0xd9d3ee)));
    host::Node& fill = bar.createChild("progressFill");
    fill.setSize({0, barH});
    // Starts with no width at the bar's left end; update() widens it from there.
    fill.setLocalPosition({-barW * 0.5f, 0, 0});
    fill.addImage().setShape(Rounded(barH * 0.5f, host::Color::Rgb(0xffb21f), host::Color::Rgb(0xff8a3d)));

    AddLabel(card, "note", {cw * 0.9f, ch * 0.1f}, {0, barY - ch * 0.09f, 0}, ch * 0.048f,
             host::Color::Rgb(0x3b2e7e), false)
        .setText(show.rewarded ? "Watch to the end for your reward. Closing now gives none."
                               : "The game goes on when the ad ends.");

    if (show.rewarded) {
        const float side = headerH * 0.72f;
        host::Node& skip = card.createChild("skipButton");
        skip.setSize({side, side});
        // Mirrors the countdown badge: the same inset from the opposite edge.
        skip.setLocalPosition({cw * 0.5f - headerH * 0.6f, headerY, 0});
        host::Image& disc = skip.addImage();
        host::Shape shape;
        shape.kind = host::Shape::Kind::Ellipse;
        shape.fill = shape.fillBottom = host::Color::Rgb(0xffffff, 0.18f);
        shape.stroke = host::Color::Rgb(0xffffff);
        shape.strokeWidth = side * 0.06f;
        disc.setShape(shape);
        // The button lives in the scene tree, which can outlast Core, so the listener must neither
        // keep Core alive nor assume it is there.
        std::weak_ptr<Core> weak = weak_from_this();
        // Only raises the flag. Ending the ad here would destroy the overlay, and this button with
        // it, while its own listener is running.
        skip.addButton().addListener([weak] {
            if (auto core = weak.lock(); core && core->current) core->current->skipRequested = true;
        });
        host::Node& label = skip.createChild("label");
        label.setSize({side, side});
        host::Text& x = label.addText();
        x.setText("X");
        x.setFontSize(side * 0.55f);
        x.setBold(true);
        x.setColor(host::Color::Rgb(0xffffff));
    }
    // A handle rather than a reference, because the scene's nodes can go before the ad ends.
    show.overlay = overlay.handle();
}

void AdSimulation::Core::destroyOverlay(Show& show) {
    if (host::Node* n = show.overlay.get()) n->destroy();
    show.overlay = {};
}

// Ends the ad and tells whoever asked for it. `current` must be set.
void AdSimulation::Core::finish(host::ShowResult result) {
    Show show = std::move(*current);
    // The slot is free and the overlay gone before any callback runs; otherwise an ad started from
    // a callback would be refused as "another ad is playing".
    current.reset();
    destroyOverlay(show);
    switch (show.source) {
    case Source::Host:
        note(std::string("host.result ") + ToString(result));
        if (show.onResult) show.onResult(result);
        break;
    case Source::Interstitial: {
        // The listeners died with the interstitial, so nobody is told and no close is noted.
        if (!interstitials.count(show.interstitial)) break;  // destroyed while it played
        note("network.interstitial.closed");
        // A copy, so that a handler may register another one, or destroy the ad, without upsetting
        // the loop. Close handlers run whatever the result was.
        auto handlers = show.interstitial->closed_;
        for (auto& h : handlers) h(show.interstitial, "");
        break;
    }
    case Source::Rewarded: {
        SimRewarded* r = rewarded.get();
        // Reward handlers run only for a video played to its end, and before the close handlers,
        // so on close the game already knows whether a reward came.
        if (result == host::ShowResult::Finished) {
            note("network.rewarded.rewarded");
            auto handlers = r->rewardedHandlers_;
            for (auto& h : handlers) h(r, "coins 1");
        }
        note("network.rewarded.closed");
        auto handlers = r->closed_;
        for (auto& h : handlers) h(r, "");
        break;
    }
    }
}

// Order matters: an ad started by a delivery is already in `current` further down and loses this
// frame's `dt`.
void AdSimulation::Core::update(float dt) {
    auto self = shared_from_this();  // alive to the end, even if a handler destroys the simulation
    // Takes the list out first, so a callback that queues another failure adds to a fresh list,
    // delivered next frame, and not to the one being walked.
    auto deliveries = std::exchange(due, {});
    for (auto& d : deliveries) d();

    // Counts each load down by one frame and moves those that reach zero to the back. They are
    // copied out and erased before completeLoad() runs, because its events may lead to new loads.
    // The order among loads finishing together is not fixed.
    auto ready = std::partition(loads.begin(), loads.end(), [](Load& l) { return --l.framesLeft > 0; });
    std::vector<Load> completed(ready, loads.end());
    loads.erase(ready, loads.end());
    for (auto& l : completed) completeLoad(l);

    if (!current) return;
    // Tested before the skip request, so with this setting a failure wins over a press.
    if (settings.result == host::ShowResult::Failed) {
        finish(host::ShowResult::Failed);
        return;
    }
    if (current->skipRequested) {
        finish(host::ShowResult::Skipped);
        return;
    }
    current->remaining -= dt;
    if (current->remaining <= 0.0f) {
        // Finished or skipped, as failed was handled above. With skipped, a rewarded video plays
        // its full time and still gives no reward.
        finish(settings.result);
        return;
    }
    if (host::Node* overlay = current->overlay.get()) {
        // Stay above whatever the game added since (a dialog opened under the ad).
        if (overlay->parent() && overlay->siblingIndex() + 1 != overlay->parent()->childCount())
            overlay->moveToLast();
        // The checks let the ad go on if parts of the overlay are missing.
        if (host::Node* c = overlay->find("countdown"); c && c->text())
            c->text()->setText(std::to_string(int(std::ceil(current->remaining))));
        if (host::Node* bar = overlay->find("progressBar"))
            if (host::Node* fill = bar->find("progressFill")) {
                const float total = std::max(settings.seconds, 1e-3f);
                // Whole seconds, as the counter counts them: the bar is full only when the
                // counter has nothing left to show, never while it still says "1".
                const float left = std::ceil(current->remaining);
                // With 5 seconds in total and 3.2 left, `left` is 4 and `done` is 1 - 4/5 = 0.2.
                // The lower limits on the total keep the division valid for a length of 0.
                const float done = std::clamp(1.0f - left / std::max(std::ceil(total), 1.0f), 0.0f, 1.0f);
                const float barW = bar->size().x;
                fill->setSize({barW * done, fill->size().y});
                // Moves the centre by half the width so that the left end stays put: a bar of 100
                // at 0.2 has a fill 20 wide centred at -40, which starts at -50.
                fill->setLocalPosition({-barW * 0.5f + barW * done * 0.5f, 0, 0});
            }
    }
}

// The rewarded video comes last because it needs a reference to the finished Core.
AdSimulation::AdSimulation(AdSettings settings, host::Log* log) : core_(std::make_shared<Core>()) {
    core_->settings = settings;
    core_->log = log;
    core_->rewarded = std::make_unique<SimRewarded>(*core_);
}

// The overlay belongs to the scene and would stay on screen, catching taps, if it were not removed
// here.
AdSimulation::~AdSimulation() {
    if (core_->current) core_->destroyOverlay(*core_->current);
}

void AdSimulation::attachScene(host::Scene* scene, host::Device* device) {
    core_->scene = scene;
    core_->device = device;
    // Only the handle is dropped; the ad keeps counting and still reports its result.
    if (!scene && core_->current) core_->current->overlay = {};  // its nodes die with the scene
}

void AdSimulation::update(float dt) { core_->update(dt); }
void AdSimulation::setObserver(Observer observer) { core_->observer = std::move(observer); }
bool AdSimulation::showing() const { return core_->current.has_value(); }
// Ignored for ads without a close button, which would otherwise end early.
void AdSimulation::pressSkip() {
    if (core_->current && core_->current->rewarded) core_->current->skipRequested = true;
}
const AdSettings& AdSimulation::settings() const { return core_->settings; }

bool AdSimulation::isSupported() const { return core_->settings.host != AdSettings::Host::Unsupported; }

// The placement plays no part: one answer holds for all, and it is false while an ad from any
// source is showing.
bool AdSimulation::isReady(const std::string&) const {
    return core_->settings.host == AdSettings::Host::Ready && !core_->current;
}

// Starts a host ad, or reports failure if isReady() says no. In both cases `onResult` waits for
// update().
void AdSimulation::show(const std::string& placement, std::function<void(host::ShowResult)> onResult) {
    if (!isReady(placement)) {
        core_->logLine("ads: host ad '" + placement + "' not ready; reporting failed");
        // Noted at once, so a captured run lists the failure before the callback has run.
        core_->note("host.result failed");
        if (onResult) core_->due.push_back([cb = std::move(onResult)] { cb(host::ShowResult::Failed); });
        return;
    }
    Core::Show s;
    s.source = Core::Source::Host;
    s.placement = placement;
    // This exact placement name is what gives a host ad the close button and the reward note.
    s.rewarded = placement == "rewardedVideo";
    s.onResult = std::move(onResult);
    core_->startShow(std::move(s));
}

std::unique_ptr<host::InterstitialAd> AdSimulation::createInterstitial(const std::string& adUnitId) {
    auto ad = std::make_unique<SimInterstitial>(core_, adUnitId);
    // Registered at once, since finish() and completeLoad() ignore interstitials that are not in
    // the set.
    core_->interstitials.insert(ad.get());
    core_->note("network.interstitial.create " + adUnitId);
    return ad;
}

// The same object on each call, valid as long as Core lives.
host::RewardedVideoAd& AdSimulation::rewardedVideo() { return *core_->rewarded; }

}  // namespace mirabu::platform
