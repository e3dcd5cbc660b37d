/*
 * Checks two ways of making pictures in memory by reading single pixels of the results. The shape
 * tests build a host::Shape, three of them from one shared panel, have RasteriseShape turn it into
 * 32-bit pixels and read those through a helper that allows for the margins round the shape. The
 * SVG test stretches a small square into a wide box, has SDL_image draw it and looks near both
 * ends.
 */
#include <gtest/gtest.h>

#include "platform/render/shape_raster.h"

namespace mirabu {
namespace {

struct Px {
    int a, r, g, b;
};
// The raster includes the margins, so a y below zero or past the shape's height reads the shadow.
// Nothing is clamped.
Px px(const render::ShapeRaster& s, int x, int y) {  // x, y relative to the shape's rectangle
    const std::uint32_t v = s.pixels[std::size_t(y + s.marginTop) * s.width + (x + s.marginLeft)];
    return {int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
}

host::Shape panel() {
    host::Shape s;
    s.kind = host::Shape::Kind::RoundRect;
    s.radius = 20;
    s.fill = host::Color{1, 0, 0, 1};
    s.fillBottom = host::Color{0, 0, 1, 1};
    return s;
}

TEST(ShapeRaster, RoundedCornersGradientAndStroke) {
    host::Shape s = panel();
    s.stroke = host::Color{1, 1, 1, 1};
    s.strokeWidth = 4;
    const auto r = render::RasteriseShape(s, 100, 60, 1.0f);
    // The pixel is about 26 from the arc's centre at (20, 20), beyond the radius of 20.
    EXPECT_EQ(px(r, 1, 1).a, 0) << "the corner is cut round";
    EXPECT_EQ(px(r, 50, 30).a, 255);
    EXPECT_GT(px(r, 50, 8).r, px(r, 50, 52).r) << "red at the top";
    EXPECT_LT(px(r, 50, 8).b, px(r, 50, 52).b) << "blue at the bottom";
    const Px edge = px(r, 50, 1);
    EXPECT_GT(edge.g, 240) << "the stroke lies inside the edge";
    EXPECT_EQ(px(r, 50, 30).g, 0);
}

TEST(ShapeRaster, UnitsScaleRadiusAndStroke) {
    host::Shape s = panel();
    s.stroke = host::Color{0, 1, 0, 1};
    s.strokeWidth = 2;
    const auto big = render::RasteriseShape(s, 200, 120, 2.0f);
    EXPECT_GT(px(big, 100, 3).g, 200) << "a 2-unit stroke is 4 pixels at scale 2";
    // This pixel is outside a 40-pixel arc but would be inside a 20-pixel one, so a radius left
    // unscaled fails here.
    EXPECT_EQ(px(big, 6, 6).a, 0) << "a 20-unit radius is 40 pixels at scale 2";
}

TEST(ShapeRaster, SoftShadowFallsBelowOnly) {
    host::Shape s = panel();
    s.shadowOffset = 8;
    s.shadowColor = host::Color{0, 0, 0, 0.5f};
    const auto r = render::RasteriseShape(s, 100, 60, 1.0f);
    EXPECT_GT(r.height, 60 + 8);
    // Halfway into the 8-pixel drop, where a hard copy at alpha 0.5 would read about 128.
    const int below = px(r, 50, 60 + 4).a;
    EXPECT_GT(below, 20);
    EXPECT_LT(below, 128) << "soft, not a hard copy";
    EXPECT_LT(px(r, 50, -4).a, below / 2) << "little or none above";
}

TEST(ShapeRaster, EllipseLeavesTheCornersEmpty) {
    host::Shape s;
    s.kind = host::Shape::Kind::Ellipse;
    const auto r = render::RasteriseShape(s, 80, 40, 1.0f);
    EXPECT_EQ(px(r, 3, 3).a, 0);
    EXPECT_EQ(px(r, 40, 20).a, 255);
    EXPECT_EQ(px(r, 1, 20).a, 255);  // the ends of the long axis are filled
}

}  // namespace
}  // namespace mirabu

#include <SDL_image.h>

#include "platform/render/svg_stretch.h"

namespace mirabu {
namespace {

// A square drawn into a wide box must fill the box, not sit in its middle.
TEST(SvgStretch, FillsTheBoxOnBothAxes) {
    const char* square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">)"
                         R"(<rect width="32" height="32" fill="#ff0000"/></svg>)";
    for (const char* svg : {square, R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
                                    R"(<rect width="32" height="32" fill="#ff0000"/></svg>)"}) {
        const std::string text = render::StretchedSvg(svg, 200, 50);
        // The stream reads text's own bytes, so text must live until the picture is loaded.
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
        SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 200, 50);
        SDL_RWclose(rw);
        ASSERT_NE(s, nullptr) << text;
        EXPECT_EQ(s->w, 200);
        EXPECT_EQ(s->h, 50);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        const auto* px = static_cast<const std::uint32_t*>(argb->pixels);
        // Kept square, the picture would span only x 75 to 125, leaving both probes empty. The
        // pitch is in bytes, hence the division by 4.
        EXPECT_EQ(px[25 * (argb->pitch / 4) + 195], 0xFFFF0000u) << "the right end is filled";
        EXPECT_EQ(px[25 * (argb->pitch / 4) + 4], 0xFFFF0000u) << "the left end is filled";
        SDL_FreeSurface(argb);
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(render::StretchedSvg("not an svg", 10, 10), "not an svg");
}

}  // namespace
}  // namespace mirabu
