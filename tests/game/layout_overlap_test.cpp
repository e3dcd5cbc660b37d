// No button lies over another button or over a picture, on any screen or dialog, in any
// window shape a player may have: tall and short phones, wide and square-ish landscape
// screens, and small desktop windows. The rectangles come from the tree itself, so a new
// button joins the check without naming it here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/director_fixture.h"
#include "player/progress_code.h"

namespace mirabu::director_test {
namespace {

struct Shape {
    int width, height;
};

// 9:16 to 3:4 standing, 16:9 to 4:3 lying, and small windows.
const Shape kShapes[] = {{1080, 1920}, {1080, 1728}, {1080, 1620}, {1080, 1440}, {1920, 1080}, {1728, 1080},
                         {1620, 1080}, {1440, 1080}, {900, 600},   {800, 600},   {600, 900}};

struct Box {
    std::string path;
    host::Rect rect;
};

std::string PathOf(const host::Node& n, const host::Node& root) {
    std::string p = n.name();
    for (const host::Node* a = n.parent(); a && a != &root; a = a->parent()) p = a->name() + "/" + p;
    return p;
}

bool Shown(const host::Node& n) {
    if (!n.activeInHierarchy() || n.destroyed()) return false;
    const host::Vec3 s = n.worldScale();
    return std::abs(s.x) > 1e-4f && std::abs(s.y) > 1e-4f;
}

bool Inside(const host::Rect& inner, const host::Rect& outer) {
    return std::abs(inner.cx - outer.cx) * 2 <= outer.w - inner.w + 1.0f &&
           std::abs(inner.cy - outer.cy) * 2 <= outer.h - inner.h + 1.0f;
}

// Every shown button in draw order, the picture frames (a frame stands for the picture
// inside it) and the dialogs' title banners. What a later image hides is dropped: a veil over the whole window
// (the won screen's) hides everything drawn before it, and a panel that stops taps (the
// won panel, the reveal panel) hides the buttons lying wholly under it.
void Collect(const host::Node& n, const host::Node& root, const host::Rect& window, std::vector<Box>& out) {
    if (!Shown(n)) return;
    const host::Rect r = n.worldRect();
    if (const host::Image* img = n.image(); img && !n.button()) {
        const float opacity = img->color().a * img->fadeAlpha();
        if (opacity > 0.3f && Inside(window, r)) out.clear();
        else if (img->raycastTarget() && !Inside(window, r))
            std::erase_if(out, [&](const Box& b) { return Inside(b.rect, r); });
    }
    // A dialog's title banner and the first-run help count as pictures: no button may
    // cover them either.
    const bool picture = n.name() == "pictureBorder1" || n.name() == "pictureBorder2" || n.name() == "header" ||
                         n.name() == "firstRunHelp";
    if ((n.button() || picture) && r.w > 0.5f && r.h > 0.5f) out.push_back({PathOf(n, root), r});
    if (picture) return;
    for (auto& c : n.children()) Collect(*c, root, window, out);
}

// Overlap by more than a pixel each way; touching edges are fine.
bool Overlap(const host::Rect& a, const host::Rect& b) {
    return std::abs(a.cx - b.cx) * 2 < a.w + b.w - 2.0f && std::abs(a.cy - b.cy) * 2 < a.h + b.h - 2.0f;
}

// What a player can reach now: the open dialog alone (its cover stops the rest), else
// the screen and the top bar.
std::vector<Box> Reachable(DirectorHost& h) {
    std::vector<Box> boxes;
    host::Node& root = h.director().node();
    const host::Rect window{0, 0, float(h.fake.device.width), float(h.fake.device.height)};
    if (host::Node* dialog = h.director().CurrentDialogNode()) {
        Collect(*dialog, root, window, boxes);
        return boxes;
    }
    if (host::Node* screen = h.director().CurrentSceneNode()) Collect(*screen, root, window, boxes);
    if (host::Node* bar = h.director().topBar.get()) Collect(*bar, root, window, boxes);
    return boxes;
}

std::string Overlaps(const std::vector<Box>& boxes) {
    std::string found;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (Overlap(boxes[i].rect, boxes[j].rect)) found += "\n  " + boxes[i].path + " x " + boxes[j].path;
    return found;
}

struct State {
    const char* name;
    std::function<void(DirectorHost&)> reach;
};

void OnLevel(DirectorHost& h) {
    h.director().GoToGamePlayScene(kArcadeMode);
    h.Seconds(1.0f);
}

const State kStates[] = {
    {"main menu", [](DirectorHost& h) { h.Seconds(1.5f); }},
    {"level", OnLevel},
    {"level with letters", [](DirectorHost& h) {
         OnLevel(h);
         h.Type("cews");
         h.Seconds(0.5f);
     }},
    {"wrong answer", [](DirectorHost& h) {
         OnLevel(h);
         h.Type("cewsrp");
         h.Seconds(0.5f);
     }},
    {"reveal panel", [](DirectorHost& h) {
         OnLevel(h);
         h.game().OpenRevealDialog();
         h.Seconds(0.5f);
     }},
    {"won panel", [](DirectorHost& h) {
         OnLevel(h);
         h.Type("cowboy");
         h.Seconds(4.0f);
     }},
    {"daily", [](DirectorHost& h) {
         h.director().GoToGamePlayScene(kDailyMode);
         h.Seconds(1.0f);
     }},
    {"daily won panel", [](DirectorHost& h) {
         h.director().GoToGamePlayScene(kDailyMode);  // the fake device's date: Daily #1, MAIL BAG
         h.Seconds(1.0f);
         h.Type("mailbag");
         h.Seconds(4.0f);
     }},
    {"ranking", [](DirectorHost& h) {
         h.director().GoToRankingScene();
         h.Seconds(1.0f);
     }},
    {"boosters dialog", [](DirectorHost& h) {
         OnLevel(h);
         h.director().OpenHintsDialog(3, true, true);
         h.Seconds(1.0f);
     }},
    {"skip offer", [](DirectorHost& h) {
         OnLevel(h);
         h.director().OpenSkipWatchAdsDialog();
         h.Seconds(1.0f);
     }},
    {"gift dialog", [](DirectorHost& h) {
         h.director().OpenGiftFeedbackDialog(60);
         h.Seconds(1.0f);
     }},
    {"settings dialog", [](DirectorHost& h) {
         h.director().OpenSettingsDialog();
         h.Seconds(1.0f);
     }},
    {"move progress dialog", [](DirectorHost& h) {
         h.director().OpenMoveProgressDialog();
         h.Seconds(1.0f);
     }},
    {"move progress confirmation", [](DirectorHost& h) {
         h.director().OpenMoveProgressDialog();
         h.Seconds(1.0f);
         host::Node* dialog = h.director().CurrentDialogNode();
         PlayerProgress elsewhere = h.player().Progress();
         elsewhere.gold += 100;  // another device's progress, so there is something to confirm
         dialog->findPath("importCodeInput")->textInput()->setText(EncodeProgressCode(elsewhere));
         h.Tap(*dialog->findPath("importButton"));
         EXPECT_TRUE(dialog->findPath("confirmPanel")->activeSelf());
     }},
    {"confirm reset dialog", [](DirectorHost& h) {
         h.director().OpenConfirmResetDialog();
         h.Seconds(1.0f);
     }},
    {"last level dialog", [](DirectorHost& h) {
         h.director().OpenLastLevelDialog();
         h.Seconds(1.0f);
     }},
    {"rate dialog", [](DirectorHost& h) {
         h.director().OpenRateDialog();
         h.Seconds(1.0f);
     }},
    {"star dialog", [](DirectorHost& h) {
         h.director().OpenStarDialog();
         h.Seconds(1.0f);
     }},
};

TEST(LayoutOverlap, NoButtonCoversAnotherButtonOrAPictureOnAnyScreenInAnyShape) {
    for (const Shape& shape : kShapes) {
        for (const State& state : kStates) {
            DirectorHost h(shape.width, shape.height);
            h.Frames(2);
            state.reach(h);
            const std::vector<Box> boxes = Reachable(h);
            EXPECT_GE(boxes.size(), 1u) << state.name;
            const std::string found = Overlaps(boxes);
            EXPECT_TRUE(found.empty()) << state.name << " in " << shape.width << "x" << shape.height << ":" << found;
        }
    }
}

bool InsideWindow(const host::Rect& r, const host::Rect& window) { return Inside(r, window); }

// The desktop window and the page can be resized or turned at any time: whatever shape the
// game started in, the screen after a resize lays out as the shape at hand, with nothing
// over anything else and the board's buttons inside the window.
TEST(LayoutOverlap, AResizedDesktopWindowLaysOutInTheShapeAtHand) {
    const Shape shapes[] = {{1080, 1920}, {1920, 1080}, {800, 600}, {540, 960}};
    const State states[] = {kStates[0], kStates[2]};  // the main menu, a level with letters
    for (const Shape& from : shapes)
        for (const Shape& to : shapes) {
            if (from.width == to.width && from.height == to.height) continue;
            for (const State& state : states) {
                DirectorHost h(from.width, from.height,
                               [](fakes::FakeHost& f) { f.device.platformKind = host::Platform::Desktop; });
                h.Frames(2);
                state.reach(h);
                h.fake.device.width = to.width;
                h.fake.device.height = to.height;
                h.Frames(3);
                EXPECT_EQ(GlobalState::IsVertical, to.width < to.height);
                const std::vector<Box> boxes = Reachable(h);
                const std::string where = std::string(state.name) + " from " + std::to_string(from.width) + "x" +
                                          std::to_string(from.height) + " to " + std::to_string(to.width) + "x" +
                                          std::to_string(to.height);
                EXPECT_TRUE(Overlaps(boxes).empty()) << where << ":" << Overlaps(boxes);
                const host::Rect window{0, 0, float(to.width), float(to.height)};
                if (state.name == kStates[0].name) continue;  // the menu may park a button off-window
                for (const Box& b : boxes)
                    EXPECT_TRUE(InsideWindow(b.rect, window)) << where << ": " << b.path << " leaves the window";
            }
        }
}

}  // namespace
}  // namespace mirabu::director_test
