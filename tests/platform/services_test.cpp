// The small services: input state, debug log, analytics log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/common/debug_log.h"
#include "platform/common/input_state.h"
#include "platform/files/analytics_log.h"
#include "test_support.h"

namespace mirabu::platform {
namespace {

using host::Key;
using testing::TempDir;

// A file that cannot be opened gives an empty vector, so a missing log shows up as a failed
// comparison in the caller. The newline that ends the last line adds no extra entry, but an empty
// line counts: "a\n\n" reads back as "a" and "".
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(InputState, PerFrameSetsClearAtTheStartOfTheNextFrame) {
    InputState in;
    in.beginFrame();
    in.press(Key::Backspace);
    in.type(U'S');
    in.type(U'\u00e9');
    EXPECT_TRUE(in.keyPressed(Key::Backspace));
    EXPECT_FALSE(in.keyPressed(Key::Space));
    EXPECT_EQ(in.typedCharacters(), U"S\u00e9");

    // Backspace was not released in the first frame, so it is still held here; that is what turns
    // the next press into a repeat. The new frame drops the pressed mark and the typed text but
    // keeps the held state.
    in.beginFrame();
    in.press(Key::Backspace);  // key repeat while held: not a new press
    EXPECT_FALSE(in.keyPressed(Key::Backspace));
    EXPECT_TRUE(in.keyHeld(Key::Backspace));
    EXPECT_TRUE(in.typedCharacters().empty());
    in.release(Key::Backspace);
    EXPECT_TRUE(in.keyReleased(Key::Backspace));

    // Down and up within one frame count as both.
    in.beginFrame();
    // Pressed and released are remembered apart from held, so a tap shorter than a frame is still
    // seen although the key is already up when the frame is read.
    in.press(Key::Escape);
    in.release(Key::Escape);
    EXPECT_TRUE(in.keyPressed(Key::Escape));
    EXPECT_TRUE(in.keyReleased(Key::Escape));
    EXPECT_FALSE(in.keyHeld(Key::Escape));
    EXPECT_FALSE(in.keyReleased(Key::Backspace));

    // Multi-touch is on without being set, and the three frame starts above have not changed it:
    // it is a setting, not a per-frame mark.
    EXPECT_TRUE(in.multiTouch());
    in.setMultiTouch(false);
    EXPECT_FALSE(in.multiTouch());
}

TEST(DebugLog, OneLinePerMessageToFileAndCapture) {
    TempDir dir;
    std::vector<std::string> captured;
    LogSettings s;
    s.toStderr = false;
    s.filePath = dir.file("debug.log");
    s.capture = [&](const std::string& l) { captured.push_back(l); };
    {
        // The inner block ends the log before its file is read back, so the check does not depend
        // on when lines reach the disk.
        DebugLog log(s);
        log.line("Log In to server failed");
        // A "\r\n" pair becomes one separator, not two, and the message stays a single line in the
        // file.
        log.line("two\nlines\r\nhere");
        log.line("");
    }
    std::vector<std::string> expected{"Log In to server failed", "two | lines | here", ""};
    EXPECT_EQ(captured, expected);
    EXPECT_EQ(Lines(dir.file("debug.log")), expected);
}

TEST(DebugLog, TracesCanStayOffTheConsoleButKeepTheirPlaceInTheLog) {
    for (bool tracesToStderr : {true, false}) {
        TempDir dir;
        std::vector<std::string> captured;
        LogSettings s;
        s.tracesToStderr = tracesToStderr;
        s.filePath = dir.file("debug.log");
        s.capture = [&](const std::string& l) { captured.push_back(l); };
        ::testing::internal::CaptureStderr();
        {
            DebugLog log(s);
            log.line("a problem");
            log.trace("sumOfBombed: 3");
        }
        const std::string console = ::testing::internal::GetCapturedStderr();
        // Only the trace depends on the setting; the plain line reaches the console in both
        // rounds.
        EXPECT_EQ(console, tracesToStderr ? "a problem\nsumOfBombed: 3\n" : "a problem\n");
        const std::vector<std::string> both{"a problem", "sumOfBombed: 3"};
        EXPECT_EQ(captured, both);
        EXPECT_EQ(Lines(dir.file("debug.log")), both);
    }
}

TEST(DebugLog, TheFileGrowsAcrossRunsAndTheOldPartIsSetAsideWhenItPassesItsLimit) {
    TempDir dir;
    LogSettings s;
    s.toStderr = false;
    s.filePath = dir.file("debug.log");
    // The first run leaves 10 bytes ("first run" and its newline), under 64, so the second run
    // appends. Its 66 bytes bring the file to 76, and the third run finds it past the limit. The
    // line that crosses the limit still stays in the file with the earlier one.
    s.rotateBytes = 64;
    {
        DebugLog log(s);
        log.line("first run");
    }
    {
        DebugLog log(s);  // a small log is appended to
        log.line("second run, with a line long enough to pass the limit of the file");
    }
    EXPECT_EQ(Lines(dir.file("debug.log")),
              (std::vector<std::string>{"first run", "second run, with a line long enough to pass the limit of the file"}));
    {
        DebugLog log(s);  // past the limit: the old lines move aside, replacing older ones
        log.line("third run");
    }
    EXPECT_EQ(Lines(dir.file("debug.log")), std::vector<std::string>{"third run"});
    EXPECT_EQ(Lines(dir.file("debug.log.1")),
              (std::vector<std::string>{"first run", "second run, with a line long enough to pass the limit of the file"}));
}

TEST(AnalyticsLog, EventsBecomeOrderedJsonLines) {
    TempDir dir;
    std::vector<std::string> captured;
    // The "data" folder does not exist yet; the log has to create it.
    AnalyticsLog a(dir.file("data"));
    a.setCapture([&](const std::string& name, const host::AnalyticsPayload& payload, const std::string& line) {
        captured.push_back(name + " " + std::to_string(payload.size()) + " " + line);
    });
    EXPECT_TRUE(a.enabled());
    // The keys must come out in the order given here. Sorted by name, remainingGold would come
    // second instead of last.
    a.customEvent("passLevel", {{"passedLevel", 3}, {"usedReveal", 0}, {"usedBomb", -1}, {"remainingGold", 804}});
    a.customEvent("rateButtonPressed", {{"currentLevel", 2}, {"scene", "main\"Menu\""}});
    // An event sent while disabled is dropped, not held back: neither the file nor the capture
    // gets it, even after enabling again. Hence three entries below from four calls.
    a.setEnabled(false);
    a.customEvent("enterGame", {});
    a.setEnabled(true);
    a.customEvent("enterGame", {});

    std::vector<std::string> expected{
        R"({"name":"passLevel","payload":{"passedLevel":3,"usedReveal":0,"usedBomb":-1,"remainingGold":804}})",
        R"({"name":"rateButtonPressed","payload":{"currentLevel":2,"scene":"main\"Menu\""}})",
        R"({"name":"enterGame","payload":{}})",
    };
    EXPECT_EQ(Lines(dir.file("data/analytics.jsonl")), expected);
    ASSERT_EQ(captured.size(), 3u);
    EXPECT_EQ(captured[0], "passLevel 4 " + expected[0]);

    // A second run appends to the same log.
    AnalyticsLog again(dir.file("data"));
    again.customEvent("enterGame", {});
    EXPECT_EQ(Lines(dir.file("data/analytics.jsonl")).size(), 4u);
}

TEST(AnalyticsLog, UnwritableFolderIsLoggedOnceAndEventsStillReachTheCapture) {
    TempDir dir;
    // A plain file stands where a parent folder is needed, so "blocker/data" cannot be created
    // whatever rights the test runs with.
    std::ofstream(dir.file("blocker")) << "x";
    testing::CapturedLog log;
    int captured = 0;
    AnalyticsLog a(dir.file("blocker/data"), &log);
    a.setCapture([&](const std::string&, const host::AnalyticsPayload&, const std::string&) { ++captured; });
    a.customEvent("enterGame", {});
    a.customEvent("enterGame", {});
    EXPECT_EQ(captured, 2);
    // Two events failed to reach the file but only one line is logged, so a lasting failure does
    // not fill the log.
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace mirabu::platform
