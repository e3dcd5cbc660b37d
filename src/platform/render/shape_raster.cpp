/*
 * Rasterises a rounded rectangle or ellipse on the CPU, asking for each pixel centre how far it
 * lies from the outline. That signed distance becomes edge coverage, stroke weight and shadow
 * strength. The layers are blended with premultiplied alpha, stroke over fill and then both over
 * shadow, and stored as straight-alpha 0xAARRGGBB. The picture is larger than the requested size,
 * so the returned margins tell where the shape's own box begins in it.
 */
#include "platform/render/shape_raster.h"

#include <algorithm>
#include <cmath>

namespace mirabu::render {
namespace {

// Colour already multiplied by its alpha, which lets over() blend all channels with one factor.
struct Premul {
    float r, g, b, a;
};

Premul premul(const host::Color& c, float coverage) {
    const float a = std::clamp(c.a, 0.0f, 1.0f) * coverage;
    return {c.r * a, c.g * a, c.b * a, a};
}

Premul over(const Premul& top, const Premul& under) {
    const float k = 1.0f - top.a;
    return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

host::Color lerp(const host::Color& a, const host::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Signed distance in pixels from the outline (negative inside).
float roundRectDistance(float px, float py, float hx, float hy, float r) {
    // Needs r no larger than hx or hy. With hx = 50, r = 10 and a point at (50, 0) on a tall
    // enough box, qx is 10 and the result is 10 - 10 = 0, on the outline.
    const float qx = std::fabs(px) - (hx - r);
    const float qy = std::fabs(py) - (hy - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A close approximation of the distance to an ellipse, exact enough for a 1-pixel edge.
float ellipseDistance(float px, float py, float a, float b) {
    if (a <= 0.0f || b <= 0.0f) return 1.0f;
    const float k0 = std::sqrt((px / a) * (px / a) + (py / b) * (py / b));
    const float k1 = std::sqrt((px / (a * a)) * (px / (a * a)) + (py / (b * b)) * (py / (b * b)));
    // At the centre k0 and k1 both reach zero, so the depth there is returned instead of dividing.
    if (k1 <= 1e-6f) return -std::min(a, b);
    return k0 * (k0 - 1.0f) / k1;
}

std::uint8_t toByte(float v) {
    // +0.5 and truncation is lround for values that cannot be negative, without its call.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

ShapeRaster RasteriseShape(const host::Shape& shape, int pixelW, int pixelH, float unitsToPixels) {
    ShapeRaster out;
    pixelW = std::max(pixelW, 1);
    pixelH = std::max(pixelH, 1);
    const float hx = pixelW * 0.5f, hy = pixelH * 0.5f;
    // Limited to half the shorter side: a 100 × 40 box asking for 30 gets 20.
    const float radius = std::clamp(shape.radius * unitsToPixels, 0.0f, std::min(hx, hy));
    const float strokeW = std::max(0.0f, shape.strokeWidth * unitsToPixels);
    const bool hasShadow = shape.shadowOffset > 0.0f && shape.shadowColor.a > 0.0f;
    const float shadowOff = hasShadow ? shape.shadowOffset * unitsToPixels : 0.0f;
    // The shadow's softness grows with its distance, as a real one does.
    const float blur = hasShadow ? std::max(1.5f, shadowOff * 1.1f) : 0.0f;

    // Room for the soft edge on every side, and for the downward shift at the bottom. A shadowOff
    // of 4 gives blur 4.4, side 7 and bottom 11.
    const int side = hasShadow ? static_cast<int>(std::ceil(blur)) + 2 : 1;
    out.marginLeft = side;
    out.marginTop = side;
    const int bottom = hasShadow ? static_cast<int>(std::ceil(blur + shadowOff)) + 2 : 1;
    out.width = pixelW + 2 * side;
    out.height = pixelH + side + bottom;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0u);

    auto distance = [&](float px, float py) {
        return shape.kind == host::Shape::Kind::Ellipse ? ellipseDistance(px, py, hx, hy)
                                                         : roundRectDistance(px, py, hx, hy, radius);
    };

    for (int y = 0; y < out.height; ++y) {
        const float py = y + 0.5f - out.marginTop - hy;  // y grows downwards here
        const float gradT = std::clamp((py + hy) / (2.0f * hy), 0.0f, 1.0f);
        const host::Color fill = lerp(shape.fill, shape.fillBottom, gradT);
        for (int x = 0; x < out.width; ++x) {
            const float px = x + 0.5f - out.marginLeft - hx;
            Premul result{0, 0, 0, 0};
            const float d = distance(px, py);
            // A one-pixel ramp centred on the outline: d = -0.5 is full, 0 is half, 0.5 is none.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f) {
                Premul inner = premul(fill, 1.0f);
                if (strokeW > 0.0f) {
                    // The stroke lies wholly inside the outline. For strokeW = 2, w is 1 at d =
                    // -1, 0.5 at -2 and 0 at -2.5.
                    const float w = std::clamp(0.5f + d + strokeW, 0.0f, 1.0f);
                    inner = over(premul(shape.stroke, w), inner);
                }
                // Coverage is applied once, after stroke and fill are merged, so the fill does not
                // show through at the outer edge.
                result = {inner.r * coverage, inner.g * coverage, inner.b * coverage, inner.a * coverage};
            }
            if (hasShadow && result.a < 1.0f) {
                // Sampling higher up moves the shadow down.
                const float ds = distance(px, py - shadowOff);
                // Half strength on the shadow's outline, fading to zero at blur pixels outside it;
                // blur is at least 1.5 here, so the division holds.
                float t = std::clamp((blur - ds) / (2.0f * blur), 0.0f, 1.0f);
                t = t * t * (3.0f - 2.0f * t);
                if (t > 0.0f) result = over(result, premul(shape.shadowColor, t));
            }
            // Pixels left at zero stay transparent, and the division below never sees a zero
            // alpha.
            if (result.a <= 0.0f) continue;
            const float inv = 1.0f / result.a;
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                (std::uint32_t(toByte(result.a)) << 24) | (std::uint32_t(toByte(result.r * inv)) << 16) |
                (std::uint32_t(toByte(result.g * inv)) << 8) | std::uint32_t(toByte(result.b * inv));
        }
    }
    return out;
}

}  // namespace mirabu::render
