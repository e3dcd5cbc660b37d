// The least of the host services that an engine needs, for engine tests: no platform
// layer, no files but the test content folder, no network.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "host/activity.h"
#include "host/ads.h"
#include "host/analytics.h"
#include "host/audio.h"
#include "host/device.h"
#include "host/http.h"
#include "host/input.h"
#include "host/log.h"
#include "host/prefs.h"

namespace mirabu::enginetest {

// Preferences that forget: a read answers with the caller's fallback even right after a set of the
// same key, while flush reports success. A test that needs a stored value cannot use this class.
class NullPrefs : public host::Prefs {
public:
    bool hasKey(std::string_view) const override { return false; }
    std::int32_t getInt(std::string_view, std::int32_t fallback) const override { return fallback; }
    std::string getString(std::string_view, std::string_view fallback) const override { return std::string(fallback); }
    void setInt(std::string_view, std::int32_t) override {}
    void setString(std::string_view, std::string_view) override {}
    void deleteKey(std::string_view) override {}
    void deleteAll() override {}
    bool flush() override { return true; }
    std::string dumpJson() const override { return "{}"; }
};

// Requests all share id 0, and their result is done and failed from the start, so code that waits
// for a reply takes its failure path without a poll.
class NullHttp : public host::Http {
public:
    host::HttpRequestId get(const std::string&) override { return 0; }
    host::HttpRequestId postForm(const std::string&, const host::FormFields&) override { return 0; }
    const host::HttpResult& result(host::HttpRequestId) const override { return failed_; }
    void release(host::HttpRequestId) override {}
    // Counted so that a test can tell how often the client was polled.
    void poll() override { ++polls; }
    int polls = 0;

private:
    host::HttpResult failed_{true, false, 0, "", "no network in engine tests"};
};

// Sounds are dropped, but the master volume is kept, so a read after a set gives the value just
// set.
class NullAudio : public host::Audio {
public:
    void playOneShot(std::string_view, float) override {}
    void setMasterVolume(float v) override { volume_ = v; }
    float masterVolume() const override { return volume_; }

private:
    float volume_ = 1.0f;
};

// Keys and typed characters set by the test for the next frame, cleared after it.
class TestInput : public host::Input {
public:
    bool keyPressed(host::Key key) const override { return pressed.count(key) > 0; }
    bool keyReleased(host::Key) const override { return false; }
    const std::u32string& typedCharacters() const override { return typed; }
    void setMultiTouch(bool on) override { multi = on; }
    bool multiTouch() const override { return multi; }
    // TestHost::frame empties this set and the typed text after its step. A key inserted before
    // frames(3) is therefore seen by the first of the three frames and not by the other two.
    std::set<host::Key> pressed;
    std::u32string typed;
    bool multi = false;
};

// A device whose answers do not vary from run to run: fixed random numbers, a clock that stands at
// 0 and a window size that changes only when the test sets it.
class TestDevice : public host::Device {
public:
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    host::Platform platform() const override { return host::Platform::Desktop; }
    std::string applicationId() const override { return "com.example.enginetest"; }
    float randomValue() override { return 0.5f; }
    // The upper bound plays no part: randomRange(3, 9) is 3.
    int randomRange(int lo, int) override { return lo; }
    std::int64_t utcNowMillis() const override { return 0; }
    host::LocalDate localDate() const override { return {}; }
    bool openUrl(const std::string&) override { return true; }
    int width = 800;
    int height = 600;
};

class NullActivity : public host::Activity {
public:
    void moveTaskToBack(bool) override {}
};

class NullAnalytics : public host::Analytics {
public:
    bool enabled() const override { return false; }
    void customEvent(const std::string&, const host::AnalyticsPayload&) override {}
};

class NullHostAds : public host::HostAds {
public:
    bool isSupported() const override { return false; }
    bool isReady(const std::string&) const override { return false; }
    // The callback runs inside show, before it returns, so the caller must have its own state
    // ready by then. An empty callback is skipped, since calling an empty std::function throws.
    void show(const std::string&, std::function<void(host::ShowResult)> done) override {
        if (done) done(host::ShowResult::Failed);
    }
};

// No ad ever loads here and the handlers are dropped, so neither a reward nor a close is reported.
class NullRewarded : public host::RewardedVideoAd {
public:
    void load(const host::AdRequest&, const std::string&) override {}
    bool isLoaded() const override { return false; }
    void show() override {}
    void onRewarded(host::AdEventHandler) override {}
    void onClosed(host::AdEventHandler) override {}
};

class NullAdNetwork : public host::AdNetwork {
public:
    // The result is null, so code run against this network must test the pointer before using it.
    std::unique_ptr<host::InterstitialAd> createInterstitial(const std::string&) override { return nullptr; }
    host::RewardedVideoAd& rewardedVideo() override { return rewarded_; }

private:
    NullRewarded rewarded_;
};

class TestLog : public host::Log {
public:
    void line(std::string_view message) override { lines.emplace_back(message); }
    // The text must lie within a single line; a match is not sought across two of them.
    bool contains(std::string_view part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// The fakes and an engine over the test content folder, stepping 1/60 s frames.
struct TestHost {
    // With no arguments the engine starts with an empty behaviour registry, so templates that name
    // behaviours need a registry passed in. The initialiser can use the fakes because members are
    // built in the order of their declaration, not in the order written here.
    explicit TestHost(host::BehaviourRegistry registry = {}, std::string content = MIRABU_TEST_DATA_DIR)
        : engine(engine::Backends{prefs, http, audio, input, device, activity, analytics, hostAds, adNetwork, log},
                 std::move(content), std::move(registry)) {}

    host::Scene& scene() { return engine.scene(); }
    host::Node& root() { return engine.scene().root(); }

    // The input is cleared after the engine's step, not before it, so that keys and characters set
    // by the test reach exactly one frame.
    void frame(std::vector<engine::PointerEvent> pointers = {}, float dt = 1.0f / 60.0f) {
        engine.frame(dt, pointers);
        input.pressed.clear();
        input.typed.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // World point to window pixels (origin top-left, y down).
    engine::PointerEvent at(engine::PointerEvent::Type type, float worldX, float worldY) const {
        // The world's origin is the middle of the window and its y axis points up, hence the
        // minus. In the 800 by 600 window, world point (100, 50) becomes pixel (500, 250). The
        // size is read at each call, so change it before making the event.
        return {type, worldX + device.width * 0.5f, device.height * 0.5f - worldY, 0};
    }
    // A pointer down and up at a world point, in one frame.
    void tap(float worldX, float worldY) {
        // Down stands before Up in the list, so the engine is handed the press ahead of its
        // release.
        frame({at(engine::PointerEvent::Type::Down, worldX, worldY), at(engine::PointerEvent::Type::Up, worldX, worldY)});
    }

    NullPrefs prefs;
    NullHttp http;
    NullAudio audio;
    TestInput input;
    TestDevice device;
    NullActivity activity;
    NullAnalytics analytics;
    NullHostAds hostAds;
    NullAdNetwork adNetwork;
    TestLog log;
    engine::Engine engine;  // last: built over the fakes, destroyed before them
};

}  // namespace mirabu::enginetest
