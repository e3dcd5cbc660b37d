// The web host: the game in a page. The browser calls frame() once per displayed frame
// (emscripten's main loop over requestAnimationFrame); nothing here ever waits. The store
// lives in IndexedDB (web_prefs.h), HTTP goes through the browser (web_http.h), sound
// starts after the player's first touch, click or key (browsers allow no sound before),
// links open in a new tab, and the canvas fills the page at the device's pixel ratio.
//
// The page's driver, window.mirabu.drive(line), runs the headless driver's commands
// against this host in real frames and resolves with the same one-line JSON reply.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/common/host_options.h"
#include "platform/headless/driver.h"

namespace mirabu::platform {

class WebHost final : public DriverTarget {
public:
    // Opens the window; the game starts with storeLoaded(), once the page has read the
    // store from IndexedDB (false: it could not, and nothing of this visit will be kept).
    explicit WebHost(HostOptions options);
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // The browser's calls, through the page's glue.
    void storeLoaded(bool ok);
    void storeSynced(bool ok);
    void frame();
    // A driver line; the reply resolves the page's promise `token`.
    void drive(int token, std::string line);

    // DriverTarget
    host::Node& root() override;
    host::Resources& resources() override;
    host::Prefs& prefs() override;
    Captures& captures() override { return captures_; }
    InputState& input() override;
    int width() const override { return pixelW_; }
    int height() const override { return pixelH_; }
    bool realTimeFrames() const override { return true; }
    std::string resizeWindow(int width, int height) override;
    std::string restartRun() override;
    std::string screenshotTo(const std::string& pngPath) override;
    std::optional<bool> flushSettled() override;

private:
    struct Window;
    struct Game;
    void startGame();
    void pumpDriver();

    HostOptions options_;
    Captures captures_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Game> game_;
    int pixelW_ = 1;
    int pixelH_ = 1;
    double lastMs_ = 0;
    long long frames_ = 0;
    bool stopped_ = false;   // the game raised an exception: nothing more runs
    bool storeUnread_ = false;  // IndexedDB could not be read: nothing is copied back
    bool gestured_ = false;  // the player has touched, clicked or pressed a key

    struct Line {
        int token = 0;
        std::string text;
    };
    std::deque<Line> lines_;   // waiting for the driver
    int running_ = 0;          // the token whose line runs; 0 = none
    bool replied_ = false;
    int lineNumber_ = 0;
    std::unique_ptr<Driver> driver_;
};

}  // namespace mirabu::platform
