// What the renderer can get wrong without anyone seeing it in a screenshot of one frame:
// caches that fail to re-rasterise (or re-rasterise every frame), draw order, tints, and
// the mapping from the engine's y-up world to window pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <malloc.h>
#include <functional>

#include "doubles/fakes.h"
#include "doubles/scene.h"
#include "platform/render/renderer.h"

namespace mirabu {
namespace {

using host::Color;
using host::Node;
using host::Vec2;
using host::Vec3;

constexpr int kW = 400, kH = 400;

struct Rgb {
    int r, g, b;
};
// Drops the top byte and splits the rest: 0xFF336699 gives 51, 102, 153.
Rgb rgb(std::uint32_t p) { return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)}; }
::testing::AssertionResult near(std::uint32_t p, Rgb want, int tol = 3) {
    const Rgb got = rgb(p);
    // Each channel has to be within tol by itself. The default of 3 absorbs rounding, such as half
    // of 255 landing on 127 or 128.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << got.r << "," << got.g << "," << got.b << " wanted "
                                       << want.r << "," << want.g << "," << want.b;
}

class RendererTest : public ::testing::Test {
protected:
    fakes::FakeScene scene;
    fakes::FakeResources resources{MIRABU_CONTENT_DIR};
    render::SoftwareTarget target{resources, kW, kH};

    // A flat rectangle of a colour, at a world position (y up, origin at the centre).
    Node& box(Node& parent, const char* name, Vec3 pos, Vec2 size, Color c) {
        // A new child goes last among its siblings, so the order of box() calls is also the order
        // of painting.
        Node& n = parent.createChild(name);
        n.setLocalPosition(pos);
        n.setSize(size);
        n.addImage().setColor(c);
        return n;
    }
    // Opaque black over the whole window, so that a blended colour has a known value. Call it
    // before adding anything that should be seen, since later siblings cover earlier ones.
    Node& backdrop() { return box(scene.root(), "backdrop", {}, {kW, kH}, Color{0, 0, 0, 1}); }
    // World (100, 120) is window pixel (300, 80). There is no range check: keep x from -200 to
    // below 200, and y above -200 and up to 200.
    std::uint32_t at(float worldX, float worldY) const {
        return target.pixel(int(kW / 2 + worldX), int(kH / 2 - worldY));
    }
    // The counts are those of this one drawing, so read them before the next call.
    const render::RenderStats& frame() {
        target.draw(scene.root());
        return target.stats();
    }
};

TEST_F(RendererTest, WorldYUpMapsToWindowYDown) {
    backdrop();
    box(scene.root(), "green", {100, 120, 0}, {20, 20}, Color{0, 1, 0, 1});
    frame();
    EXPECT_TRUE(near(at(100, 120), {0, 255, 0}));
    // The mirrored spot has to stay black; with y not flipped, the square would show up here.
    EXPECT_TRUE(near(at(100, -120), {0, 0, 0}));
}

TEST_F(RendererTest, LaterSiblingsAndChildrenDrawOnTop) {
    backdrop();
    // The boxes span x -70 to 30 and -30 to 70, so the centre lies in both and shows whichever was
    // drawn last.
    Node& a = box(scene.root(), "a", {-20, 0, 0}, {100, 100}, Color{1, 0, 0, 1});
    Node& b = box(scene.root(), "b", {20, 0, 0}, {100, 100}, Color{0, 0, 1, 1});
    frame();
    EXPECT_TRUE(near(at(0, 0), {0, 0, 255}));
    a.moveToLast();
    frame();
    EXPECT_TRUE(near(at(0, 0), {255, 0, 0}));
    // Being a child of a, it sits at world (-20, 0), a spot that b covers too.
    box(a, "inner", {0, 0, 0}, {10, 10}, Color{0, 1, 0, 1});  // relative to a
    b.moveToLast();
    frame();
    EXPECT_TRUE(near(at(-20, 0), {0, 0, 255})) << "b covers a and a's child";
    // With b gone, the child shows above its parent at (-20, 0), while (10, 0) is past the child's
    // edge and still shows a.
    b.setActive(false);
    frame();
    EXPECT_TRUE(near(at(-20, 0), {0, 255, 0}));
    EXPECT_TRUE(near(at(10, 0), {255, 0, 0}));
}

TEST_F(RendererTest, ColourFadeAndButtonStatesTintTheSubtree) {
    struct Case {
        const char* what;
        Color color;
        float fade;
        int button;  // 0 none, 1 disabled, 2 held
        Rgb centre;
        Rgb nearEdge;  // 49 px from the centre of a 100 px box
    };
    const Case cases[] = {
        {"colour", Color{1, 0.5f, 0, 1}, 1, 0, {255, 128, 0}, {255, 128, 0}},
        {"fade over black", Color{1, 1, 1, 1}, 0.5f, 0, {128, 128, 128}, {128, 128, 128}},
        {"alpha times fade", Color{1, 1, 1, 0.5f}, 0.5f, 0, {64, 64, 64}, {64, 64, 64}},
        {"disabled tint", Color{1, 1, 1, 1}, 1, 1, {128, 128, 128}, {128, 128, 128}},
        {"held is darker and smaller", Color{1, 1, 1, 1}, 1, 2, {217, 217, 217}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakes::FakeScene local;
        Node& root = local.root();
        box(root, "backdrop", {}, {kW, kH}, Color{0, 0, 0, 1});
        Node& b = box(root, "button", {}, {100, 100}, c.color);
        b.image()->setFadeAlpha(c.fade);
        // A child look proves the tint reaches the whole subtree.
        Node& label = box(b, "label", {0, 80, 0}, {20, 20}, c.color);  // beside, not over
        label.image()->setFadeAlpha(c.fade);
        if (c.button) {
            host::Button& button = b.addButton();
            button.setDisabledTint(Color{0.5f, 0.5f, 0.5f, 1});
            if (c.button == 1) button.setInteractable(false);
            if (c.button == 2) button.setHeld(true);
        }
        target.draw(root);
        EXPECT_TRUE(near(at(0, 0), c.centre));
        EXPECT_TRUE(near(at(0, 80), c.centre));
        EXPECT_TRUE(near(at(49, 0), c.nearEdge));
    }
}

class TextCacheTest : public RendererTest {
protected:
    // Large and bold, so that the stem of an "I" covers the centre pixel the tests read.
    host::Text& label(const char* s) {
        backdrop();
        Node& n = scene.root().createChild("label");
        n.setSize({300, 200});
        host::Text& t = n.addText();
        t.setText(s);
        t.setFontSize(160);
        t.setBold(true);
        t.setColor(Color{1, 1, 1, 1});
        return t;
    }
};

TEST_F(TextCacheTest, RasterisesOnlyWhatChanged) {
    host::Text& t = label("I");
    EXPECT_EQ(frame().textsRasterised, 1);
    EXPECT_EQ(frame().textsRasterised, 0) << "a steady frame rasterises nothing";
    EXPECT_TRUE(near(at(0, 0), {255, 255, 255}, 40)) << "the bar of the I sits at the centre";

    t.setText("II");
    EXPECT_EQ(frame().textsRasterised, 1);
    // The raster for "I" has to outlive the frame that showed "II", so the cache cannot hold just
    // the latest text of each node.
    t.setText("I");
    EXPECT_EQ(frame().textsRasterised, 0) << "text seen a moment ago is still cached";
    t.setFontSize(120);
    EXPECT_EQ(frame().textsRasterised, 1);

    // The colour is part of the raster, with or without an outline, so changing it costs a new
    // one. The fade further down does not.
    t.setColor(Color{1, 0, 0, 1});
    EXPECT_EQ(frame().textsRasterised, 1);
    EXPECT_TRUE(near(at(0, 0), {255, 0, 0}, 40));
    t.setOutline(Color{0, 0, 1, 1}, 4);
    EXPECT_EQ(frame().textsRasterised, 1);
    t.setColor(Color{0, 1, 0, 1});
    EXPECT_EQ(frame().textsRasterised, 1);
    EXPECT_TRUE(near(at(0, 0), {0, 255, 0}, 40));
    // A fade is applied when drawing.
    t.setFadeAlpha(0.5f);
    EXPECT_EQ(frame().textsRasterised, 0);
    EXPECT_TRUE(near(at(0, 0), {0, 128, 0}, 40));
    EXPECT_EQ(frame().textsRasterised, 0);
}

TEST_F(TextCacheTest, ScaleTweenReusesTheRasterThenSettlesSharp) {
    label("Play");
    Node& n = *scene.root().find("label");
    // Makes the raster at scale 1.0 that the growing frames can then stretch.
    frame();
    int during = 0;
    for (int i = 1; i <= 30; ++i) {  // a half-second pop from 1.0 to 1.3
        const float s = 1.0f + 0.01f * i;
        n.setLocalScale({s, s, 1});
        during += frame().textsRasterised;
    }
    EXPECT_LE(during, 3) << "a growing text is not rasterised every frame";
    // Nothing in the tree has changed since the last step at 1.3, yet this frame must still draw,
    // because only now can the renderer tell that the size has held.
    EXPECT_EQ(frame().textsRasterised, 1) << "once the size holds, it is rasterised at that size";
    EXPECT_EQ(frame().textsRasterised, 0);
}

TEST_F(RendererTest, SvgSpriteKeepsAspectWhenAsked) {
    backdrop();
    Node& coin = scene.root().createChild("coin");
    coin.setSize({200, 100});
    host::Image& img = coin.addImage();
    img.setSprite(resources.sprite("ui/coin"));
    EXPECT_EQ(frame().imagesRasterised, 1);
    EXPECT_EQ(frame().imagesRasterised, 0);
    const Rgb gold = rgb(at(0, 0));
    EXPECT_GT(gold.r, 200);
    // The stretched coin reaches 100 px to each side, so 80 is inside it. Kept round in a box 100
    // high, it reaches only 50.
    EXPECT_TRUE(near(at(80, 0), rgb(at(0, 0)), 60)) << "stretched, the coin reaches far to the side";
    img.setPreserveAspect(true);
    frame();
    EXPECT_TRUE(near(at(80, 0), {0, 0, 0})) << "kept round, it leaves the side empty";
}

// The software target redraws only what changed. After each kind of change its pixels
// must equal a full drawing of the same tree by a fresh target.
TEST_F(RendererTest, PartialRedrawMatchesAFullDrawing) {
    backdrop();
    Node& panel = box(scene.root(), "panel", {0, 60, 0}, {220, 140}, Color{1, 1, 1, 1});
    host::Shape sh;
    sh.kind = host::Shape::Kind::RoundRect;
    sh.radius = 30;
    sh.fill = Color{1, 0.8f, 0.2f, 1};
    sh.fillBottom = Color{1, 0.4f, 0.1f, 1};
    // The shadow falls outside the panel's rectangle, so a redraw limited to that rectangle would
    // leave stale pixels when the panel scales.
    sh.shadowOffset = 8;
    panel.image()->setShape(sh);
    Node& label = panel.createChild("label");
    label.setSize({200, 80});
    label.addText().setText("Play");
    label.text()->setFontSize(60);
    Node& chip = box(scene.root(), "chip", {-100, -100, 0}, {60, 60}, Color{0, 0.6f, 1, 1});
    Node& other = box(scene.root(), "other", {100, -100, 0}, {60, 60}, Color{1, 0, 0.5f, 1});

    // The changes add up, each starting from the tree the last one left. Moving the chip to first
    // puts it under the backdrop, so it must vanish. The closing empty step repeats a frame, which
    // the check for zero draw calls relies on.
    const std::function<void()> changes[] = {
        [] {},
        [&] { chip.setLocalPosition({-60, -80, 0}); },
        [&] { label.text()->setText("Go on"); },
        [&] { other.setActive(false); },
        [&] { other.setActive(true); chip.setLocalPosition({60, -100, 0}); },
        [&] { chip.moveToFirst(); },
        [&] { panel.setLocalScale({1.1f, 1.1f, 1}); label.text()->setFadeAlpha(0.4f); },
        [] {},
    };
    int step = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(step++);
        change();
        target.draw(scene.root());
        // A new target has no earlier frame to build on, so it draws everything; the comparison is
        // exact, with no tolerance.
        render::SoftwareTarget fresh(resources, kW, kH);
        fresh.draw(scene.root());
        int differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differing += target.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
    EXPECT_EQ(target.stats().drawCalls, 0) << "an unchanged frame draws nothing";
}

// An SVG far larger than the window is rasterised only where it shows, and that part
// looks as it does in the whole image.
TEST_F(RendererTest, LargeSvgCutToTheWindowMatchesTheWholeImage) {
    constexpr int kBig = 1600;
    auto coin = [&](Node& parent) -> Node& {
        Node& n = parent.createChild("coin");
        n.setSize({kBig, kBig});
        n.setLocalPosition({300, 0, 0});  // the window shows part of its left half
        n.addImage().setSprite(resources.sprite("ui/coin"));
        return n;
    };
    coin(scene.root());
    target.draw(scene.root());
    EXPECT_LT(target.stats().cachedBytes, 4LL * kW * kH + 65536) << "no bigger than the window";

    fakes::FakeScene whole;
    coin(whole.root());
    render::SoftwareTarget big(resources, kBig, kBig);
    big.setPartialRedraw(false);
    whole.root().child(0).setLocalPosition({0, 0, 0});
    big.draw(whole.root());
    // Window pixel (x, y) shows image pixel (x + 800 - 300 - 200, y + 800 - 200).
    int far = 0;
    for (int y = 0; y < kH; y += 7)
        for (int x = 0; x < kW; x += 7) {
            const Rgb a = rgb(target.pixel(x, y)), b = rgb(big.pixel(x + kBig / 2 - 300 - kW / 2, y + kBig / 2 - kH / 2));
            far += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
        }
    EXPECT_EQ(far, 0);
}

// A picture marked to be rasterised at half its drawn size keeps a quarter of the pixels,
// on both the whole-image and the cut-to-the-window paths, and still looks the same.
TEST_F(RendererTest, HalfScaleRasterIsAQuarterOfThePixelsAndLooksTheSame) {
    struct Case {
        const char* name;
        float side;  // drawn size, square
        float x;     // position: the big one reaches past the window
    };
    for (const Case c : {Case{"whole", 300, 0}, Case{"cut to the window", 1600, 300}}) {
        SCOPED_TRACE(c.name);
        auto coin = [&](fakes::FakeScene& into, float k) {
            Node& n = into.root().createChild("coin");
            n.setSize({c.side, c.side});
            n.setLocalPosition({c.x, 0, 0});
            n.addImage().setSprite(resources.sprite("ui/coin"));
            n.image()->setRasterScale(k);
        };
        fakes::FakeScene sharp, soft;
        coin(sharp, 1.0f);
        coin(soft, 0.5f);
        render::SoftwareTarget a(resources, kW, kH), b(resources, kW, kH);
        a.draw(sharp.root());
        b.draw(soft.root());
        EXPECT_EQ(b.stats().imagesRasterised, 1);
        EXPECT_LT(b.stats().cachedBytes, a.stats().cachedBytes / 4 + 4096);
        EXPECT_GT(b.stats().cachedBytes, a.stats().cachedBytes / 5);
        long lit = 0, difference = 0;
        for (int y = 0; y < kH; y += 5)
            for (int x = 0; x < kW; x += 5) {
                const Rgb p = rgb(a.pixel(x, y)), q = rgb(b.pixel(x, y));
                lit += p.r > 100;
                difference += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
        EXPECT_GT(lit, 100) << "the coin is drawn";
        // Softer edges only: on average a few levels per pixel of the coin.
        EXPECT_LT(difference / lit, 3 * 8);
        b.draw(soft.root());
        EXPECT_EQ(b.stats().imagesRasterised, 0) << "made once";
    }
}

TEST_F(RendererTest, ImageThatCannotBeReadIsTriedOnce) {
    backdrop();
    Node& n = scene.root().createChild("broken");
    n.setSize({100, 100});
    n.addImage().setSprite(resources.spriteAt(std::string(MIRABU_CONTENT_DIR) + "/ui/no-such-image.svg"));
    // The failed attempt counts as one, and the zero on the next frame shows that the failure is
    // remembered.
    EXPECT_EQ(frame().imagesRasterised, 1);
    EXPECT_EQ(frame().imagesRasterised, 0);
    EXPECT_TRUE(near(at(0, 0), {0, 0, 0})) << "nothing drawn in its place";
}

// Every level brings two new pictures. What the renderer keeps of their files must not grow
// with them: the heap in use after 30 levels' pictures and after 90 is nearly the same
// (each picture's raster here is 16 x 16, a kilobyte), and no file's bytes are held.
TEST_F(RendererTest, PictureFilesAreNotKeptOncePlayed) {
    backdrop();
    Node& picture = scene.root().createChild("picture");
    picture.setSize({16, 16});
    host::Image& image = picture.addImage();
    std::size_t heapAt30 = 0;
    for (int level = 1; level <= 90; ++level) {
        for (int side = 1; side <= 2; ++side) {
            image.setSprite(resources.sprite("Pictures/mrb-lvl-" + std::to_string(level) + "-" + std::to_string(side)));
            ASSERT_EQ(frame().imagesRasterised, 1) << level;
        }
        if (level == 30) heapAt30 = mallinfo2().uordblks;
    }
    const long long grown = static_cast<long long>(mallinfo2().uordblks) - static_cast<long long>(heapAt30);
    EXPECT_LT(grown, 1 << 20) << "bytes of heap for 120 more pictures";
    EXPECT_EQ(target.stats().fileBytes, 0) << "no text was drawn: no font file either";
}

// A window's renderer draws nothing for a frame identical to the last, and says so; any
// change, or an invalidation, draws the whole frame again.
TEST_F(RendererTest, WindowSkipsUnchangedFrames) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // This block ends the renderer before the SDL renderer it draws with is destroyed.
        render::Renderer r(sdl, resources);
        r.setSkipUnchanged(true);
        backdrop();
        Node& chip = box(scene.root(), "chip", {0, 0, 0}, {50, 50}, Color{1, 0, 0, 1});
        auto draw = [&] {
            r.draw(scene.root(), kW, kH);
            // Returns a copy, so same and moved keep their values through later draws.
            return r.stats();
        };
        EXPECT_FALSE(draw().unchanged);
        const auto same = draw();
        EXPECT_TRUE(same.unchanged);
        EXPECT_EQ(same.drawCalls, 0);
        chip.setLocalPosition({10, 0, 0});
        const auto moved = draw();
        EXPECT_FALSE(moved.unchanged);
        EXPECT_GE(moved.drawCalls, 2) << "the whole frame, backdrop included";
        // The tree is as it was in the last frame, so only the invalidation can cause this
        // drawing.
        r.invalidate();
        EXPECT_FALSE(draw().unchanged);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST_F(RendererTest, HiddenBranchIsNotDrawnNorRasterised) {
    backdrop();
    Node& branch = scene.root().createChild("branch");
    // Switched off before the text is added, so the raster is first made on the frame that shows
    // the branch.
    branch.setActive(false);
    branch.createChild("text").addText().setText("hidden");
    EXPECT_EQ(frame().textsRasterised, 0);
    branch.setActive(true);
    EXPECT_EQ(frame().textsRasterised, 1);
}

}  // namespace
}  // namespace mirabu
