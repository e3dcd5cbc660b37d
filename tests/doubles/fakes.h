// Small in-memory stand-ins for the host services, for game tests that do not need a
// whole engine. Everything records what the game asked of it. Extend freely; keep it
// generic (no knowledge of any one subsystem).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/activity.h"
#include "host/ads.h"
#include "host/analytics.h"
#include "host/audio.h"
#include "host/clipboard.h"
#include "host/device.h"
#include "host/http.h"
#include "host/input.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/resources.h"
#include "host/routines.h"
#include "host/services.h"
#include "host/share.h"
#include "host/tweens.h"

namespace mirabu::fakes {

// Preferences held in memory. `flushed()` is what the last flush made durable; `writes`
// lists every set in order, `flushCount` the flushes.
class MemoryPrefs : public host::Prefs {
public:
    using Value = std::variant<std::int32_t, std::string>;

    bool hasKey(std::string_view key) const override { return live_.count(std::string(key)) > 0; }
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override {
        auto it = live_.find(std::string(key));
        if (it == live_.end()) return fallback;
        // A value of the other type counts as missing and is not converted: after setString("a",
        // "5"), getInt("a", 7) gives 7.
        if (auto* i = std::get_if<std::int32_t>(&it->second)) return *i;
        return fallback;
    }
    std::string getString(std::string_view key, std::string_view fallback = "") const override {
        auto it = live_.find(std::string(key));
        if (it == live_.end()) return std::string(fallback);
        if (auto* s = std::get_if<std::string>(&it->second)) return *s;
        return std::string(fallback);
    }
    void setInt(std::string_view key, std::int32_t value) override {
        live_[std::string(key)] = value;
        // The key alone is recorded, once for each set, even when the value did not change.
        // Deletions leave no entry here.
        writes.emplace_back(key);
    }
    void setString(std::string_view key, std::string_view value) override {
        live_[std::string(key)] = std::string(value);
        writes.emplace_back(key);
    }
    // Deletions touch the live map alone. Until a flush succeeds, restartFromDisk brings the key
    // back.
    void deleteKey(std::string_view key) override { live_.erase(std::string(key)); }
    void deleteAll() override { live_.clear(); }
    // A refused flush is still counted, and it leaves both maps as they were, so the game goes on
    // reading its unsaved values while flushed() shows the older ones.
    bool flush() override {
        ++flushCount;
        lastFlushFailed_ = refuseFlushes;
        if (refuseFlushes) return false;
        // The whole map is copied, so keys deleted since the last flush disappear from the durable
        // state as well.
        durable_ = live_;
        return true;
    }
    host::PrefsRecovery recovery() const override { return recoveryState; }
    bool lastFlushFailed() const override { return lastFlushFailed_; }
    // The map keeps its keys sorted, so the text does not depend on the order of the sets. Numbers
    // stand bare and strings in quotes: {"a":1,"b":"x"}.
    std::string dumpJson() const override {
        std::string out = "{";
        bool first = true;
        for (auto& [k, v] : live_) {
            if (!first) out += ",";
            first = false;
            out += "\"" + k + "\":";
            if (auto* i = std::get_if<std::int32_t>(&v)) out += std::to_string(*i);
            else out += "\"" + std::get<std::string>(v) + "\"";
        }
        return out + "}";
    }
    // What a crash right now would leave on disk.
    const std::map<std::string, Value>& flushed() const { return durable_; }
    // Puts the durable state back as the live one (a restart after a crash).
    void restartFromDisk() { live_ = durable_; }

    std::vector<std::string> writes;
    int flushCount = 0;
    host::PrefsRecovery recoveryState = host::PrefsRecovery::None;  // what the store says it found
    bool refuseFlushes = false;  // a full or read-only disk

private:
    // Tells of the latest flush only; the next one that succeeds resets it.
    bool lastFlushFailed_ = false;
    std::map<std::string, Value> live_;
    std::map<std::string, Value> durable_;
};

// HTTP with scripted replies: every request is recorded and stays pending until the test
// completes it.
class ScriptedHttp : public host::Http {
public:
    struct Request {
        std::string method;  // "GET" or "POST"
        std::string url;
        host::FormFields fields;
    };

    host::HttpRequestId get(const std::string& url) override { return add({"GET", url, {}}); }
    host::HttpRequestId postForm(const std::string& url, const host::FormFields& fields) override {
        return add({"POST", url, fields});
    }
    const host::HttpResult& result(host::HttpRequestId id) const override {
        // An id that was released or never given out reads as done and failed instead of pending,
        // so a caller that polls it does not wait for ever. It is static because the function
        // returns a reference.
        static const host::HttpResult unknown{true, false, 0, "", "unknown request"};
        auto it = results_.find(id);
        return it == results_.end() ? unknown : it->second;
    }
    void release(host::HttpRequestId id) override {
        // Once erased, the id reads as the unknown request. It is listed below even if it was
        // already gone, so a double release shows up as two entries.
        results_.erase(id);
        released.push_back(id);
    }
    void poll() override {}

    // The test calls this to deliver a reply. Any status outside 200 to 299 is done but not ok:
    // 404 with a body gives ok false and still keeps the text. An id that was already released
    // gets a fresh result entry.
    void complete(host::HttpRequestId id, std::string body, int status = 200) {
        auto& r = results_[id];
        r.done = true;
        r.ok = status >= 200 && status < 300;
        r.status = status;
        r.text = std::move(body);  // as the real client: the body of any status
    }
    // Stands for a request that got no answer at all: status 0, no text, and the reason in error.
    // For a server that answers with an error status, use complete.
    void fail(host::HttpRequestId id, std::string reason = "connection refused") {
        auto& r = results_[id];
        r.done = true;
        r.ok = false;
        r.status = 0;
        r.text.clear();
        r.error = std::move(reason);
    }
    // Ids count up from 1 with each request, so the request with id n is requests[n - 1]. Before
    // the first request this is 0, which is no valid id.
    host::HttpRequestId lastId() const { return nextId_ - 1; }

    std::vector<Request> requests;  // in the order they were sent
    std::vector<host::HttpRequestId> released;

private:
    host::HttpRequestId add(Request r) {
        requests.push_back(std::move(r));
        // The empty result is entered together with the request; without it, result() would report
        // the new id as unknown and already failed.
        results_[nextId_] = host::HttpResult{};
        return nextId_++;
    }
    // A map keeps references to its other elements valid when one is added, so a result a caller
    // holds survives later requests, until its own release.
    std::map<host::HttpRequestId, host::HttpResult> results_;
    host::HttpRequestId nextId_ = 1;
};

// Plays are listed in order with the scale the game passed; the master volume is not multiplied
// in.
class RecordingAudio : public host::Audio {
public:
    void playOneShot(std::string_view clip, float volumeScale) override { played.emplace_back(clip, volumeScale); }
    void setMasterVolume(float volume) override { master = volume; }
    float masterVolume() const override { return master; }
    std::vector<std::pair<std::string, float>> played;
    float master = 1.0f;
};

// Nothing here is cleared between frames. The test removes keys and characters itself, or the game
// sees them again at its next look. Keys are stored as plain ints, so insert int(key).
class ScriptedInput : public host::Input {
public:
    bool keyPressed(host::Key key) const override { return pressed.count(int(key)) > 0; }
    bool keyReleased(host::Key key) const override { return released.count(int(key)) > 0; }
    const std::u32string& typedCharacters() const override { return typed; }
    void setMultiTouch(bool on) override { multi = on; }
    bool multiTouch() const override { return multi; }
    std::set<int> pressed;
    std::set<int> released;
    std::u32string typed;
    bool multi = true;
};

// A device with a settable clock and random numbers from a queue (0 when it is empty).
class FakeDevice : public host::Device {
public:
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    host::Platform platform() const override { return platformKind; }
    // Android counts as a touch screen whatever the flag says; the flag matters on the other
    // platforms.
    bool touchScreen() const override { return touch || platformKind == host::Platform::Android; }
    std::string applicationId() const override { return appId; }
    // Each call uses up one queued number, so the queue must follow the order in which the game
    // asks, randomRange included.
    float randomValue() override {
        if (randoms.empty()) return 0.0f;
        float r = randoms.front();
        randoms.erase(randoms.begin());
        return r;
    }
    int randomRange(int minInclusive, int maxExclusive) override {
        // An empty range answers without taking a number from the queue, so later draws do not
        // shift.
        if (maxExclusive <= minInclusive) return minInclusive;
        // With 0.5 queued, randomRange(2, 6) gives 2 + int(0.5 * 4) = 4.
        int v = minInclusive + int(randomValue() * float(maxExclusive - minInclusive));
        // Keeps the upper bound exclusive even for a queued 1.0, which would otherwise make
        // randomRange(2, 6) return 6 instead of 5.
        return std::min(v, maxExclusive - 1);
    }
    std::int64_t utcNowMillis() const override { return nowMillis; }
    host::LocalDate localDate() const override { return today; }
    bool openUrl(const std::string& url) override {
        // Recorded before the answer, so an attempt that fails for want of a browser is listed
        // too.
        openedUrls.push_back(url);
        return opensLinks;
    }

    int width = 1080;
    int height = 1920;
    host::Platform platformKind = host::Platform::Android;
    bool touch = false;  // the page on a phone: a desktop platform with a finger for a pointer
    std::string appId = "com.mirabu.game";
    std::vector<float> randoms;
    // The clock and the local date are separate values. A test that moves the time past midnight
    // must set today as well.
    std::int64_t nowMillis = 1'700'000'000'000;
    host::LocalDate today{2023, 11, 14};  // the date of nowMillis in UTC
    std::vector<std::string> openedUrls;
    bool opensLinks = true;  // what openUrl answers: false stands for no browser at all
};

class RecordingActivity : public host::Activity {
public:
    void moveTaskToBack(bool nonRoot) override { moves.push_back(nonRoot); }
    std::vector<bool> moves;
};

class RecordingAnalytics : public host::Analytics {
public:
    struct Event {
        std::string name;
        host::AnalyticsPayload payload;
    };
    bool enabled() const override { return isEnabled; }
    // Records even while isEnabled is false, so a test can prove that the game itself holds back
    // its events.
    void customEvent(const std::string& name, const host::AnalyticsPayload& payload) override {
        events.push_back({name, payload});
    }
    bool isEnabled = true;
    std::vector<Event> events;
};

class RecordingLog : public host::Log {
public:
    void line(std::string_view message) override { lines.emplace_back(message); }
    bool contains(std::string_view text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::vector<std::string> lines;
};

// An ad in three steps: the test marks a placement as ready, the game calls show, and the test
// ends the ad by calling pending with a result.
class FakeHostAds : public host::HostAds {
public:
    bool isSupported() const override { return supported; }
    // Placements match exactly, and the default one is the empty string, which must be in the set
    // like any other name.
    bool isReady(const std::string& placement = "") const override { return readyPlacements.count(placement) > 0; }
    void show(const std::string& placement = "", std::function<void(host::ShowResult)> onResult = {}) override {
        // Thrown before anything is recorded, so shown and pending keep what the previous ad left
        // in them.
        if (failToShow) throw std::runtime_error("the ad service failed");
        shown.push_back(placement);
        // One callback is held at a time, and a second show replaces the first. It is empty when
        // the game passed none, so check it before the call.
        pending = std::move(onResult);
    }
    bool supported = true;
    bool failToShow = false;  // show() raises a failure
    std::set<std::string> readyPlacements;
    std::vector<std::string> shown;
    std::function<void(host::ShowResult)> pending;  // call it to end the ad
};

// Neither load nor show changes loaded or runs a handler. The test sets the flag and calls the
// stored handlers itself, in whatever order it wants to try.
class FakeRewardedVideo : public host::RewardedVideoAd {
public:
    void load(const host::AdRequest&, const std::string& adUnitId) override { loads.push_back(adUnitId); }
    bool isLoaded() const override { return loaded; }
    void show() override { ++shows; }
    void onRewarded(host::AdEventHandler handler) override { rewarded.push_back(std::move(handler)); }
    void onClosed(host::AdEventHandler handler) override { closed.push_back(std::move(handler)); }
    bool loaded = false;
    int shows = 0;
    std::vector<std::string> loads;
    // Handlers add up and none is ever replaced, so a game that registers twice leaves two entries
    // here.
    std::vector<host::AdEventHandler> rewarded;
    std::vector<host::AdEventHandler> closed;
};

// As with the rewarded video, load only counts; the ad becomes ready when the test sets loaded.
class FakeInterstitial : public host::InterstitialAd {
public:
    void load(const host::AdRequest&) override { ++loads; }
    bool isLoaded() const override { return loaded; }
    void show() override { ++shows; }
    void onClosed(host::AdEventHandler handler) override { closed.push_back(std::move(handler)); }
    bool loaded = false;
    int loads = 0;
    int shows = 0;
    std::vector<host::AdEventHandler> closed;
};

class FakeAdNetwork : public host::AdNetwork {
public:
    std::unique_ptr<host::InterstitialAd> createInterstitial(const std::string& adUnitId) override {
        createdFor.push_back(adUnitId);
        // The caller owns the ad, and the network keeps just the unit id. A test that wants to
        // drive the ad must reach it through its owner.
        return std::make_unique<FakeInterstitial>();
    }
    // The same object at every call, so its counts and handlers last as long as the network.
    host::RewardedVideoAd& rewardedVideo() override { return video; }
    std::vector<std::string> createdFor;
    FakeRewardedVideo video;
};

// Resources from maps: texts by name, textures by name with a size. Sprites are counted.
// Made over a content folder, a texture missing from the map is also found as that
// folder's file (name + ".svg" or ".png"), at its own size, as the renderer's tests need.
class FakeResources : public host::Resources {
public:
    FakeResources() = default;
    explicit FakeResources(std::string contentFolder) : root(std::move(contentFolder)), files_(true) {}

    // A missing text gives nullopt, which differs from a text that is present but empty.
    std::optional<std::string> loadText(std::string_view name) override {
        auto it = texts.find(std::string(name));
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    host::TextureId loadTexture(std::string_view name) override {
        // An id is the position in textures_ plus one, which leaves 0 free for no texture. Loading
        // a name again finds the earlier entry, so the first texture stays 1 however often it is
        // asked for.
        for (std::size_t i = 0; i < textures_.size(); ++i)
            if (textures_[i].name == name) return host::TextureId(i + 1);
        // Sizes given by the test win over the content folder. The path made here is only a label;
        // no file is looked for.
        auto it = textureSizes.find(std::string(name));
        if (it != textureSizes.end()) {
            textures_.push_back({std::string(name), std::string(name) + ".png", it->second.first, it->second.second});
            return host::TextureId(textures_.size());
        }
        if (files_) {
            // With both files present the .svg is taken, as it is tried first.
            for (const char* ext : {".svg", ".png"}) {
                const std::string path = root + "/" + std::string(name) + ext;
                if (std::filesystem::exists(path)) {
                    // Only the file's existence is checked, so width and height are stored as 0
                    // and not read from the image.
                    textures_.push_back({std::string(name), path, 0, 0});
                    return host::TextureId(textures_.size());
                }
            }
        }
        // A failed lookup is not remembered, so a texture the test adds afterwards is found by the
        // next call.
        return 0;
    }
    const host::TextureInfo* texture(host::TextureId id) const override {
        // The pointer leads into a vector that may move when it grows. Do not keep it across a
        // call that adds a texture.
        return id >= 1 && id <= textures_.size() ? &textures_[id - 1] : nullptr;
    }
    // Every call with a known texture makes a new sprite, even for a texture that already has one,
    // and each needs its own release. An unknown texture gives 0 and is not counted.
    host::SpriteId createSprite(host::TextureId texture) override {
        if (!this->texture(texture)) return 0;
        sprites_[nextSprite_] = texture;
        return nextSprite_++;
    }
    void releaseSprite(host::SpriteId sprite) override {
        // Erasing nothing means the sprite was not live. It is noted instead of thrown, so the
        // test can check the list at its end; releasing 0 lands here too.
        if (sprites_.erase(sprite) == 0) doubleReleases.push_back(sprite);
    }
    host::TextureId spriteTexture(host::SpriteId sprite) const override {
        auto it = sprites_.find(sprite);
        return it == sprites_.end() ? 0 : it->second;
    }
    int liveSpriteCount() const override { return int(sprites_.size()); }
    bool hasTemplate(std::string_view name) const override { return templates.count(std::string(name)) > 0; }
    const std::string& contentRoot() const override { return root; }

    // A sprite of the named texture (0 when there is none).
    host::SpriteId sprite(std::string_view name) { return createSprite(loadTexture(name)); }
    // A sprite over a texture whose file is whatever `path` names, present or not.
    host::SpriteId spriteAt(std::string path) {
        // Goes around the lookup by name, so each call adds a texture of its own even though they
        // share one name. The new one is last, which makes the vector's size its id.
        textures_.push_back({"broken", std::move(path), 0, 0});
        return createSprite(host::TextureId(textures_.size()));
    }

    std::map<std::string, std::string> texts;                       // "Jsons/levels" -> text
    std::map<std::string, std::pair<int, int>> textureSizes;        // name -> width, height
    std::set<std::string> templates;
    std::vector<host::SpriteId> doubleReleases;                     // released twice or never made
    std::string root = "content";

private:
    bool files_ = false;  // textures also from the files under root
    std::vector<host::TextureInfo> textures_;
    std::map<host::SpriteId, host::TextureId> sprites_;
    host::SpriteId nextSprite_ = 1;
};

// Time stands still until the test calls advance. Scaled time serves the game's motion, real time
// ignores the scale.
class ManualTime : public host::Time {
public:
    // Worked out from the scale of the moment, so setTimeScale changes this at once, without
    // waiting for the next advance.
    float deltaTime() const override { return dt * scale; }
    float unscaledDeltaTime() const override { return dt; }
    double time() const override { return scaledTime; }
    double realTime() const override { return real; }
    float timeScale() const override { return scale; }
    void setTimeScale(float s) override { scale = s; }
    long long frameCount() const override { return frames; }
    // At scale 2, advance(0.5) adds 0.5 to the real time and 1.0 to the scaled one. At scale 0 the
    // scaled time stops, while real time and the frame count go on.
    void advance(float seconds) {
        dt = seconds;
        real += seconds;
        scaledTime += double(seconds * scale);
        ++frames;
    }
    float dt = 1.0f / 60.0f;
    float scale = 1.0f;
    double scaledTime = 0.0;
    double real = 0.0;
    long long frames = 0;
};

// Tweens that only record what was asked; nothing moves.
class RecordingTweens : public host::Tweens {
public:
    host::TweenId moveTo(host::Node&, host::Vec3, host::TweenParams params) override { return record("move", params); }
    host::TweenId scaleTo(host::Node&, host::Vec3, host::TweenParams params) override { return record("scale", params); }
    host::TweenId colorTo(host::Node&, host::Color, host::TweenParams params, bool) override {
        return record("color", params);
    }
    void stop(host::TweenId id) override { running_.erase(id); }
    // Notes the name and stops nothing: tweens started under it still count as running.
    void stopByName(std::string_view name) override { stoppedNames.emplace_back(name); }
    // Clears the tweens of all nodes, since the node of each one is not recorded.
    void stopAll(host::Node&) override { running_.clear(); }
    bool running(host::TweenId id) const override { return running_.count(id) > 0; }
    int runningCount() const override { return int(running_.size()); }
    std::vector<std::pair<std::string, std::string>> started;  // kind, name
    std::vector<std::string> stoppedNames;

private:
    host::TweenId record(const char* kind, const host::TweenParams& params) {
        started.emplace_back(kind, params.name);
        // A tween runs from here until stop or stopAll; it does not end by itself, however much
        // time passes.
        running_.insert(next_);
        return next_++;
    }
    std::set<host::TweenId> running_;
    host::TweenId next_ = 1;
};

// Keeps every copied text; `works` is what copyText answers.
class RecordingClipboard : public host::Clipboard {
public:
    bool copyText(const std::string& text) override {
        // The text is kept even when works is false, so a test sees what the game tried to copy.
        copied.push_back(text);
        return works;
    }
    std::vector<std::string> copied;
    bool works = true;
};

// Every fake together, with the Services view the game borrows.
struct FakeHost {
    MemoryPrefs prefs;
    ScriptedHttp http;
    RecordingAudio audio;
    ScriptedInput input;
    FakeDevice device;
    RecordingActivity activity;
    RecordingAnalytics analytics;
    FakeHostAds hostAds;
    FakeAdNetwork adNetwork;
    RecordingLog log;
    FakeResources resources;
    ManualTime time;
    RecordingTweens tweens;
    host::NoShare share;
    RecordingClipboard clipboard;

    // The view refers to the members above, so this FakeHost must outlive whatever uses it. The
    // order of the list is that of the fields in Services.
    host::Services services() {
        return host::Services{prefs,     http,      audio, input,     device, activity, analytics,
                              hostAds,   adNetwork, log,   resources, time,   tweens, share, clipboard};
    }
    // Services with another HTTP client (a loopback client against a local test server).
    host::Services servicesWith(host::Http& otherHttp) {
        // The scripted client is left out of this view, so its requests list stays empty for a
        // game that runs on it.
        return host::Services{prefs,     otherHttp, audio, input,     device, activity, analytics,
                              hostAds,   adNetwork, log,   resources, time,   tweens, share, clipboard};
    }
};

}  // namespace mirabu::fakes
