// The headless host and the driver's commands, on the demo scene.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/game_config.h"
#include "core/global_state.h"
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
#include "host/routines.h"
#include "host/services.h"
#include "platform/headless/demo.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_host.h"

namespace mirabu::platform {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Records, for each frame it is updated in, the input edges and the clock it saw.
struct Probe : host::Behaviour {
    std::vector<std::string> input;
    std::vector<long long> utc;
    // Stays set once raised, so the update throws in each frame from then on.
    bool throwNext = false;
    void onUpdate() override {
        if (throwNext) throw std::runtime_error("probe broke");
        const host::Input& in = host().input;
        std::string f;
        // The order is fixed, space before escape and down before up, so the tests can compare
        // whole strings.
        for (auto [key, name] : {std::pair{host::Key::Space, "space"}, {host::Key::Escape, "escape"}}) {
            if (in.keyPressed(key)) f += std::string(name) + "-down ";
            if (in.keyReleased(key)) f += std::string(name) + "-up ";
        }
        // Code points are written in decimal: "a" becomes "U+97 ".
        for (char32_t c : in.typedCharacters()) f += "U+" + std::to_string(std::uint32_t(c)) + " ";
        // A quiet frame adds an empty string, which keeps the index equal to the number of frames
        // since the probe was added.
        input.push_back(f);
        utc.push_back(host().device.utcNowMillis());
    }
};

// Gives each test its own temporary folder, options and output. The host is built at the first
// call of host(), so a test sets options_ before it touches host(), run(), one() or probe(); a
// later change has no effect on the host already built.
class DriverTest : public ::testing::Test {
protected:
    DriverTest() {
        std::string pattern = (fs::temp_directory_path() / "mirabu-driver-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs the writable buffer of a
        // string.
        dir_ = ::mkdtemp(pattern.data());
        options_.headless = true;
        options_.scene = "DemoScene";
        options_.contentRoot = MIRABU_CONTENT_DIR;
        options_.dataDir = dir_ + "/data";
        // The positions in the tap and dump tests depend on this size, at which the demo scene
        // scales itself by 0.5.
        options_.width = 540;
        options_.height = 960;
    }
    ~DriverTest() override {
        // The driver refers to the host, so it goes first, and the folder is deleted once the host
        // has let go of it.
        driver_.reset();
        host_.reset();
        fs::remove_all(dir_);
    }
    HeadlessHost& host() {
        if (!host_) {
            host_ = std::make_unique<HeadlessHost>(options_);
            driver_ = std::make_unique<Driver>(*host_, out_);
        }
        return *host_;
    }
    // Runs the lines and returns the replies they printed.
    std::vector<Json> run(const std::vector<std::string>& lines) {
        // Makes sure driver_ exists before it is used below.
        host();
        // Drops earlier output, so the replies are those of this call alone.
        out_.str("");
        // Numbering starts at 1 in each call, which is what the "line" checks in error replies
        // count on.
        for (std::size_t i = 0; i < lines.size(); ++i) driver_->execute(lines[i], int(i + 1));
        std::vector<Json> replies;
        std::istringstream in(out_.str());
        // The driver prints one JSON object per line. Blank lines and comments print nothing, so
        // there can be fewer replies than lines.
        for (std::string l; std::getline(in, l);) replies.push_back(Json::parse(l));
        return replies;
    }
    // For commands that give a single reply. A wrong count is noted as a failure, and with no
    // reply a null Json comes back so the test can go on.
    Json one(const std::string& line) {
        auto r = run({line});
        EXPECT_EQ(r.size(), 1u) << line;
        return r.empty() ? Json() : r[0];
    }
    // Looked up in the live tree each time, so it also works after a restart has replaced the
    // scene.
    std::string title() { return FindByPath(host().root(), "titleText").node->text()->text(); }
    Probe& probe() {
        // The scene owns the probe and probe_ isn't reset by a restart, so it is good for one run
        // only.
        if (!probe_) probe_ = &host().root().createChild("probe").addBehaviour<Probe>();
        return *probe_;
    }

    std::string dir_;
    HostOptions options_;
    std::ostringstream out_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<Driver> driver_;
    Probe* probe_ = nullptr;
};

// A path part matches a descendant at any depth, and [n] counts matches from 0, depth first. From
// the root the order is ab0, deep, ab1, cb, so "b[3]" is cb. Below `a` the count starts again with
// ab0, deep, ab1, so "a/b[2]" is ab1.
TEST_F(DriverTest, PathsSearchDepthFirstAndSkipTheDead) {
    host::Node& root = host().root();
    host::Node& a = root.createChild("a");
    host::Node& ab0 = a.createChild("b");
    host::Node& ab1 = a.createChild("b");
    host::Node& c = root.createChild("c");
    host::Node& cb = c.createChild("b");
    host::Node& deep = ab0.createChild("x").createChild("b");  // under the first b: found before ab1

    struct Case {
        const char* path;
        host::Node* node;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a/b", &ab0, ""},           {"b", &ab0, ""},       {"b[1]", &deep, ""},
        {"b[2]", &ab1, ""},          {"b[3]", &cb, ""},     {"c/b", &cb, ""},
        {"a/b[2]", &ab1, ""},        {"a//b/", &ab0, ""},   {"a/b/x/b", &deep, ""},
        {"zz", nullptr, "no 'zz' under the root"},          {"a/b/zz", nullptr, "no 'zz' under 'a/b'"},
        {"b[4]", nullptr, "no 'b[4]'"},                     {"b[x]", nullptr, "bad index"},
        {"b[-1]", nullptr, "bad index"},                    {"", nullptr, "empty path"},
    };
    for (const Case& k : cases) {
        const PathLookup found = FindByPath(root, k.path);
        EXPECT_EQ(found.node, k.node) << k.path;
        EXPECT_NE(found.error.find(k.error), std::string::npos) << k.path << " -> " << found.error;
    }
    ab0.destroy();  // dead until the end of the frame, and no longer found
    EXPECT_EQ(FindByPath(root, "a/b").node, &ab1);
    // The node `deep` went with its parent ab0, which leaves ab1 as b[0] and cb as b[1].
    EXPECT_EQ(FindByPath(root, "b[1]").node, &cb);
}

TEST_F(DriverTest, TapsGoThroughHitTesting) {
    EXPECT_EQ(one("tap helloButton"), Json::parse(R"({"ok":true})"));
    EXPECT_EQ(title(), "Hello!");
    // A cover over everything takes the tap: the button under it is not pressed.
    host::Node& cover = host().root().createChild("cover");
    // Far larger than the 540 x 960 window, so it lies over the button wherever that is drawn.
    cover.setSize({5000, 5000});
    cover.addImage();
    // The reply is still ok: the tap was delivered, just not to the button. The unchanged title is
    // what shows that the cover took it.
    EXPECT_EQ(one("tap countButton"), Json::parse(R"({"ok":true})"));
    EXPECT_EQ(title(), "Hello!");
    cover.setActive(false);
    // The covered tap wasn't counted, so these two bring the count to exactly 2.
    run({"tap countButton", "tap countButton/label"});
    EXPECT_EQ(title(), "Pressed 2 times") << "a tap on a label reaches the button behind it";
    // tapxy: window pixels from the top-left. The count button's centre in a 540 x 960
    // window scaled 0.5: (270, 480 + 480 * 0.5).
    run({"tapxy 270 720"});
    EXPECT_EQ(title(), "Pressed 3 times");
}

TEST_F(DriverTest, UnknownOrHiddenTargetsAreErrorsAndTheScriptGoesOn) {
    // Hides the button but leaves its label's own flag alone. The label then reports "active" true
    // and "shown" false, because "shown" takes its ancestors into account.
    FindByPath(host().root(), "countButton").node->setActive(false);
    const auto replies = run({"tap nowhere", "tap countButton/label", "dump countButton/label", "tap helloButton"});
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0]["line"], 1);
    EXPECT_NE(replies[0]["error"].get<std::string>().find("'nowhere'"), std::string::npos);
    EXPECT_NE(replies[1]["error"].get<std::string>().find("hidden"), std::string::npos);
    EXPECT_EQ(replies[2]["dump"]["shown"], false) << "a hidden node can still be dumped";
    EXPECT_EQ(replies[2]["dump"]["active"], true);
    EXPECT_EQ(replies[3], Json::parse(R"({"ok":true})"));
    EXPECT_EQ(title(), "Hello!");
    // The last command succeeded, so this shows that an earlier failure is remembered.
    EXPECT_TRUE(driver_->anyCommandFailed());
}

TEST_F(DriverTest, BadCommandsAnswerWithTheirLine) {
    // Covers wrong signs, fractions, missing or extra arguments and unknown words. 2147483648 is
    // one more than a 32-bit int can hold.
    const std::vector<std::string> lines = {
        "frames -1", "frames 1.5", "wait -1", "wait x", "resize 0 10", "resize 10", "key shift press",
        "key space hold", "tapxy 1", "setpref int gold lots", "setpref int gold 2147483648", "setpref float a 1",
        "setpref int", "prefs now", "restart please", "screenshot", "type", "tap", "jump 3"};
    const auto replies = run(lines);
    ASSERT_EQ(replies.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(replies[i].contains("error")) << lines[i] << " -> " << replies[i].dump();
        // Line numbers count from 1 while i counts from 0.
        EXPECT_EQ(replies[i]["line"], i + 1) << lines[i];
    }
    EXPECT_EQ(host().frameCount(), 0) << "a rejected command runs no frame";
    // Blank lines and comments, indented ones included, give neither a reply nor an error.
    EXPECT_TRUE(run({"", "   ", "# a comment", "  # indented"}).empty());
}

TEST_F(DriverTest, KeysAndTypingLandInTheirFrames) {
    // Added before the commands so that it sees their first frame.
    Probe& p = probe();
    // A press takes two frames, down and then up, while "down", "up" and "type" take one each,
    // which makes the five entries expected below. Typing keeps the space inside the text (32),
    // and é arrives as one code point, 233, although it is two bytes in UTF-8.
    run({"key space press", "key escape down", "key escape up", "type aZ é1"});
    const std::vector<std::string> expected = {"space-down ", "space-up ", "escape-down ", "escape-up ",
                                               "U+97 U+90 U+32 U+233 U+49 "};
    EXPECT_EQ(p.input, expected);
}

TEST_F(DriverTest, VirtualClockStepsWholeFramesFromItsStart) {
    // Set before probe(), which builds the host and fixes the clock's start.
    options_.clockStartMillis = 1'000'000;
    Probe& p = probe();
    run({"frames 1", "wait 1", "wait 0.05"});
    // At 60 frames a second, "wait 1" is 60 frames and "wait 0.05" is 3; with the single frame
    // before them that makes 64.
    ASSERT_EQ(p.utc.size(), 1u + 60u + 3u);
    EXPECT_EQ(p.utc[0], 1'000'000);
    EXPECT_EQ(p.utc[60], 1'000'000 + 1000) << "60 frames are exactly one second";
    // 64 * 1000 / 60 is 1066 in whole milliseconds. Adding a rounded 16 ms step per frame would
    // give 1024, so this catches a clock that drifts.
    EXPECT_EQ(host().utcNowMillis(), 1'000'000 + 64 * 1000 / 60);
    EXPECT_EQ(host().engine().scene().time().frameCount(), 64);
}

TEST_F(DriverTest, DumpReportsLocalAndWorldValues) {
    // The demo scales itself to the window: 0.5 for 540 x 960.
    const Json d = one("dump helloButton")["dump"];
    EXPECT_EQ(d["name"], "helloButton");
    EXPECT_EQ(d["pos"], Json::parse("[0,-260,0]"));
    // The local y of -260 times the scene's 0.5 is -130. "world" has two numbers where "pos" has
    // three.
    EXPECT_EQ(d["world"], Json::parse("[0,-130]"));
    // The size is the node's own, before the scene's scale.
    EXPECT_EQ(d["size"], Json::parse("[640,170]"));
    EXPECT_EQ(d["interactable"], true);
    ASSERT_EQ(d["children"].size(), 1u);
    const Json& label = d["children"][0];
    EXPECT_EQ(label["text"], "Say hello");
    EXPECT_EQ(label["fontSize"], 64);
    EXPECT_EQ(label["color"], Json::parse("[255,255,255,255]"));
    // The key is left out for a node that isn't a button, not written as false.
    EXPECT_FALSE(label.contains("interactable"));
    // Without a path the dump starts at the root.
    const Json root = one("dump")["dump"];
    EXPECT_EQ(root["name"], "root");
    EXPECT_EQ(root["children"][0]["name"], "DemoScene");
    EXPECT_EQ(root["children"][0]["scale"], Json::parse("[0.5,0.5,1]"));
    EXPECT_EQ(root["children"][0]["children"][0]["sprite"], "ui/light-bulb");
}

// Acts on the services directly, with no frames in between, then asks for each kind of record.
// "links" is asked twice because reading a record also empties it: the first reply has the
// address, the second has none.
TEST_F(DriverTest, CapturesAreReportedOnceEach) {
    host::Services& s = host().engine().services();
    s.device.openUrl("https://example.org/a");
    s.analytics.customEvent("enterGame", {{"level", 3}, {"scene", std::string("menu")}});
    s.activity.moveTaskToBack(true);
    s.log.line("Have fun");
    // Muted on purpose: the sound is still recorded, with its own weight and the master volume of
    // 0 side by side.
    s.audio.setMasterVolume(0.0f);
    s.audio.playOneShot("sounds/victory", 0.25f);
    // Nothing needs to answer at this address. The record holds what was sent, with the form
    // already encoded as "gid=14".
    host::HttpRequest request(s.http, s.http.postForm("http://127.0.0.1:9/get_our_games", {{"gid", "14"}}));
    const auto r = run({"links", "links", "events", "activity", "log", "sounds", "requests"});
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0], Json::parse(R"({"links":["https://example.org/a"]})"));
    EXPECT_EQ(r[1], Json::parse(R"({"links":[]})"));
    EXPECT_EQ(r[2], Json::parse(R"({"events":[{"name":"enterGame","payload":{"level":3,"scene":"menu"}}]})"));
    EXPECT_EQ(r[3], Json::parse(R"({"activity":[{"moveTaskToBack":true}]})"));
    EXPECT_EQ(r[4], Json::parse(R"({"log":["Have fun"]})"));
    EXPECT_EQ(r[5], Json::parse(R"({"sounds":[{"clip":"sounds/victory","weight":0.25,"master":0}]})"));
    EXPECT_EQ(r[6], Json::parse(R"({"requests":[{"method":"POST","url":"http://127.0.0.1:9/get_our_games","body":"gid=14"}]})"));
}

TEST_F(DriverTest, ClipboardAnswersTheLastCopiedTextAcrossRestarts) {
    EXPECT_EQ(one("clipboard"), Json::parse(R"({"clipboard":""})"));
    host().engine().services().clipboard.copyText("first");
    host().engine().services().clipboard.copyText("Mirabu Daily #3 \u00b7 2-day streak");
    const auto r = run({"clipboard", "restart", "clipboard", "clipboard now"});
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], Json::parse(R"({"clipboard":"Mirabu Daily #3 \u00b7 2-day streak"})"));
    // Reading doesn't empty the clipboard, unlike the captures, and a restart doesn't clear it.
    EXPECT_EQ(r[2], r[0]);
    EXPECT_TRUE(r[3].contains("error"));
}

TEST_F(DriverTest, RestartKeepsOnlyWhatWasFlushed) {
    // setpref flushes what it sets, which is why both values survive the restart below. The name
    // also shows that a string value may contain spaces.
    run({"setpref int gold 900", "setpref string name Ann Lee", "tap helloButton"});
    host().prefs().setInt("unsaved", 1);  // changed but never flushed: lost with the process
    // Changed from its starting value so that the check after the restart can tell a reset from a
    // leftover.
    GlobalState::allowUserInput = false;
    // Taken after the commands above, so any frame run by the restart itself would show up as a
    // difference.
    const long long frames = host().frameCount();
    const auto r = run({"restart", "prefs", "sounds"});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], Json::parse(R"({"ok":true})"));
    EXPECT_EQ(r[1], Json::parse(R"({"prefs":{"gold":900,"name":"Ann Lee"}})"));
    // The single sound comes from the tap before the restart; captures outlive the run that made
    // them.
    EXPECT_EQ(r[2]["sounds"].size(), 1u) << "what the first run did is still reported";
    EXPECT_EQ(title(), "Mirabu demo") << "a new run starts from its template";
    EXPECT_TRUE(GlobalState::allowUserInput) << "a new process starts with fresh global state";
    EXPECT_EQ(host().frameCount(), frames) << "the virtual clock goes on";
    EXPECT_EQ(host().engine().scene().time().frameCount(), 0) << "but the new engine starts its own count";
}

// Makes the same checks in the first run and after a restart, which shows that the options are
// applied again to each new run and not just when the host is built.
TEST_F(DriverTest, OptionsReachEveryRun) {
    options_.platform = host::Platform::Android;
    options_.applicationId = "com.mirabu.amazon.test";
    options_.seed = 42;
    options_.ads = "host=ready";
    options_.server = "http://127.0.0.1:9";
    std::vector<float> first;  // the first run's draws
    for (int runNumber = 0; runNumber < 2; ++runNumber) {
        SCOPED_TRACE(runNumber == 0 ? "first run" : "after restart");
        // Fetched again in each round, because a restart replaces the engine that owns the
        // services.
        host::Services& s = host().engine().services();
        EXPECT_EQ(s.device.platform(), host::Platform::Android);
        EXPECT_EQ(s.device.applicationId(), "com.mirabu.amazon.test");
        EXPECT_EQ(s.device.screenWidth(), 540);
        EXPECT_TRUE(s.hostAds.isReady("rewardedVideo"));
        EXPECT_EQ(GameConfig::GameServerBaseUrl, "http://127.0.0.1:9");
        EXPECT_EQ(GameConfig::ContentBaseUrl, "http://127.0.0.1:9");
        EXPECT_EQ(GameConfig::OurGamesInfoUrl, "http://127.0.0.1:9/get_our_games");
        // Braces evaluate from left to right, so the two draws are stored in the order they were
        // made.
        std::vector<float> draws = {s.device.randomValue(), s.device.randomValue()};
        if (runNumber == 0) first = draws;
        else EXPECT_EQ(draws, first) << "a new process with the same seed draws the same numbers";
        // Spoils the address so that the second round can pass only if the restart sets it again.
        GameConfig::ContentBaseUrl = "changed by the run";
        run({"restart"});
    }
    driver_.reset();
    host_.reset();
    // GameConfig is global to the test program, so addresses left behind here would reach later
    // tests.
    EXPECT_NE(GameConfig::GameServerBaseUrl, "http://127.0.0.1:9") << "the built-in addresses are back";
}

TEST_F(DriverTest, TheEndOfARunSavesNothingUnflushed) {
    host().prefs().setInt("unsaved", 1);
    host_.reset();
    // Opens the same data folder, so it sees just what had been written to disk.
    HeadlessHost again(options_);
    EXPECT_FALSE(again.prefs().hasKey("unsaved"));
}

TEST_F(DriverTest, ScreenshotsAreWrittenAsPng) {
    const std::string file = dir_ + "/shot.png";
    EXPECT_EQ(one("screenshot " + file), Json({{"screenshot", file}, {"width", 540}, {"height", 960}}));
    std::ifstream in(file, std::ios::binary);
    // Zeroed, so a missing or short file fails the comparison instead of reading leftover bytes.
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG starts with a byte outside ASCII, followed by these three letters, so the comparison
    // starts at index 1.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // A folder that doesn't exist is an error of the command; it isn't created.
    EXPECT_TRUE(one("screenshot " + dir_ + "/no/such/folder/x.png").contains("error"));
}

TEST_F(DriverTest, ALevelFileReplacesTheBuiltInOneOnly) {
    const std::string levels = dir_ + "/levels.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the host reads it.
    std::ofstream(levels) << R"({"levels":[{"ans":"SANDWICH","avc":"","words":"SAND WITCH"}]})";
    options_.levelsFile = levels;
    host::Resources& res = host().engine().scene().resources();
    EXPECT_EQ(res.loadText("Jsons/levels"), R"({"levels":[{"ans":"SANDWICH","avc":"","words":"SAND WITCH"}]})");
    // The template and the picture come from the usual content, which shows that the overlay
    // replaces the level file and leaves the rest reachable.
    EXPECT_TRUE(res.hasTemplate("DemoScene"));
    EXPECT_NE(res.loadTexture("Pictures/mrb-lvl-1-1"), 0u);
    // Copied into a string of its own, because the host is gone when the path is checked again.
    const std::string overlay = host().contentRoot();
    EXPECT_NE(overlay, MIRABU_CONTENT_DIR);
    driver_.reset();
    host_.reset();
    EXPECT_FALSE(fs::exists(overlay)) << "the overlay folder is removed at the end";
    EXPECT_TRUE(fs::exists(levels)) << "and the files it pointed at are not";

    options_.levelsFile = dir_ + "/missing.json";
    // A missing level file is refused while the host is being built, before any command could run.
    EXPECT_THROW(HeadlessHost bad(options_), std::runtime_error);
}

// A host that runs its own frames (the page): the same commands over the headless host,
// with the frames, their lengths and the store's durability in the test's hands.
class SelfRunTarget final : public DriverTarget {
public:
    // The host is borrowed and must outlive the target.
    explicit SelfRunTarget(HeadlessHost& h) : h_(h) {}
    host::Node& root() override { return h_.root(); }
    host::Resources& resources() override { return h_.resources(); }
    host::Prefs& prefs() override { return h_.prefs(); }
    Captures& captures() override { return h_.captures(); }
    InputState& input() override { return h_.input(); }
    int width() const override { return h_.width(); }
    int height() const override { return h_.height(); }
    // Tells the driver that frames differ in length, so "wait" goes by the seconds passed to
    // frameDone instead of a fixed count.
    bool realTimeFrames() const override { return true; }
    std::string resizeWindow(int, int) override { return "no"; }
    // Any text returned here is the reason for failure; the driver puts the command's name before
    // it, giving "restart: no".
    std::string restartRun() override { return "no"; }
    std::string screenshotTo(const std::string&) override { return "no"; }
    std::optional<bool> flushSettled() override { return settled; }

    // No value means the flush is still on its way, true that it is durable, false that it failed.
    std::optional<bool> settled = true;

private:
    HeadlessHost& h_;
};

TEST_F(DriverTest, AHostThatRunsItsOwnFramesGetsTheSameCommandsAndReplies) {
    SelfRunTarget target(host());
    std::vector<std::string> replies;
    // The replies go to a function, one line per call, instead of the fixture's stream. The
    // fixture's own driver_ stays idle in this test.
    Driver driver(target, [&](const std::string& line) { replies.push_back(line); });
    Probe& p = probe();
    // Runs the line through the host's own frames of `seconds` each; returns the frames run.
    auto drive = [&](const std::string& line, float seconds = 1.0f / 60.0f, int limit = 1000) {
        int frames = 0;
        EXPECT_TRUE(driver.begin(line, int(replies.size()) + 1));
        std::vector<engine::PointerEvent> pointers;
        // The limit ends the loop for a command that never finishes, so a failure doesn't hang the
        // test.
        while (driver.busy() && frames < limit) {
            pointers.clear();
            // Input must be fed before the frame that is to see it, and frameDone follows the
            // frame so that the driver can count it and move on.
            driver.feed(pointers);
            host().frame(pointers);
            driver.frameDone(seconds);
            ++frames;
        }
        return frames;
    };

    EXPECT_EQ(drive("tap helloButton"), 2) << "down in one frame, up in the next";
    EXPECT_EQ(title(), "Hello!");
    EXPECT_EQ(drive("key space press"), 2);
    EXPECT_EQ(drive("type ab"), 1);
    // The tap used frames 0 and 1, so the key press is in frames 2 and 3 and the typing in frame
    // 4.
    EXPECT_EQ(p.input[2], "space-down ");
    EXPECT_EQ(p.input[3], "space-up ");
    EXPECT_EQ(p.input[4], "U+97 U+98 ");
    EXPECT_EQ(drive("frames 7"), 7);
    EXPECT_EQ(drive("dump titleText"), 0) << "a report needs no frame";
    // `wait` lasts that much frame time, however long the frames are.
    EXPECT_EQ(drive("wait 1", 0.1f), 10);
    EXPECT_EQ(drive("wait 0.5", 1.0f / 30.0f), 15);
    EXPECT_EQ(drive("wait 0"), 0);

    // setpref answers once the store says the flush is durable, and with an error when
    // the flush did not make it.
    target.settled = std::nullopt;
    const std::size_t before = replies.size();
    // The store never settles here, so the command uses up the whole limit of 5 frames and stays
    // busy.
    EXPECT_EQ(drive("setpref int gold 901", 1.0f / 60.0f, 5), 5);
    EXPECT_TRUE(driver.busy());
    EXPECT_EQ(replies.size(), before) << "no reply while the flush is on its way";
    target.settled = true;
    // The driver asks about the flush again when a frame is done, so this one call is enough to
    // finish the command.
    driver.frameDone(1.0f / 60.0f);
    EXPECT_FALSE(driver.busy());
    target.settled = false;
    drive("setpref int gold 902");

    ASSERT_EQ(replies.size(), 10u);
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(replies[i], R"({"ok":true})") << i;
    EXPECT_EQ(Json::parse(replies[4])["dump"]["text"], "Hello!");
    EXPECT_EQ(Json::parse(replies[9])["error"], "setpref: the store could not be written");
    EXPECT_EQ(Json::parse(replies[9])["line"], 10);
    // The new value is in memory even though the flush failed; the error is about the disk alone.
    EXPECT_EQ(host().prefs().getInt("gold", 0), 902);

    // What the host cannot do is an error of that command.
    drive("restart");
    EXPECT_EQ(Json::parse(replies.back())["error"], "restart: no");
}

TEST_F(DriverTest, AGameFaultStopsTheScript) {
    probe().throwNext = true;
    // A bad command lets the script continue, but an exception from the game's own code makes
    // execute return false. The probe() call above has already built driver_, so it can be used
    // directly here.
    EXPECT_FALSE(driver_->execute("frames 1", 7)) << "the caller is told to stop";
    const Json reply = Json::parse(out_.str());
    EXPECT_NE(reply["error"].get<std::string>().find("probe broke"), std::string::npos);
    // The line is the number given to execute, not a count kept by the driver.
    EXPECT_EQ(reply["line"], 7);
}

}  // namespace
}  // namespace mirabu::platform
