// The renderer's draw list: what one frame draws, as plain operations over rasters. A frame
// first collects its list, then the executor runs it; comparing two frames' lists tells
// which pixels changed.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/ui.h"

namespace mirabu::render {

// A texture made by one of the caches. The nominal size is what it was made for (pixels of
// the node's rectangle, or font pixels × wrap width for a text); the texture may be larger
// by its margins (a shape's shadow) or another size (a text's lines).
struct Raster {
    SDL_Texture* texture = nullptr;  // owned
    int nominalW = 0;
    int nominalH = 0;
    int texW = 0;
    int texH = 0;
    int marginLeft = 0;
    int marginTop = 0;
    long lastUsed = 0;
    long long bytes = 0;
    bool opaque = false;  // every pixel fully opaque: copied without blending when untinted
    std::uint64_t id = 0; // never reused, so that draw lists of two frames compare safely
    // Large rasters are classified in square tiles, so that drawing skips what is fully
    // transparent and copies what is fully opaque without blending (the backdrop's
    // bubbles, a panel's inside). Empty unless the raster is large.
    std::vector<std::uint8_t> tiles;  // kTileEmpty / kTileOpaque / kTileMixed, row-major
    int tilesX = 0;
    int tilesY = 0;
};

constexpr int kTile = 64;  // pixels
constexpr std::uint8_t kTileEmpty = 0, kTileOpaque = 1, kTileMixed = 2;

// Maps world pixels (origin at the window centre, y up) to window pixels (top-left, y down).
// A held button scales its subtree about its centre, so the map carries a scale.
struct View {
    float s = 1.0f;
    float ox = 0.0f;
    float oy = 0.0f;
    float x(float wx) const { return ox + s * wx; }
    float y(float wy) const { return oy - s * wy; }
    View scaledAbout(float wx, float wy, float k) const {
        const float cx = x(wx), cy = y(wy);
        return View{s * k, cx + k * (ox - cx), cy + k * (oy - cy)};
    }
};

struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
    Tint operator*(const host::Color& c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
};

// +0.5 and truncation is lround for values that cannot be negative, without its call.
inline Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

inline void appendColor(std::string& s, const host::Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    s += buf;
}

inline std::string sizedKey(const std::string& look, int w, int h) {
    return look + '@' + std::to_string(w) + 'x' + std::to_string(h);
}

inline int roundPx(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

// One drawing operation. A frame first collects its list, then runs it; comparing two
// frames' lists tells which pixels changed.
struct Op {
    enum class Kind : std::uint8_t { Clear, Fill, Copy, CopyRotated };
    Kind kind = Kind::Fill;
    bool blend = true;
    bool hasSrc = false;
    bool hasClip = false;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    std::uint64_t raster = 0;         // Raster::id
    SDL_Texture* texture = nullptr;   // borrowed from the cache, valid this frame
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_Rect clip{};
    float angle = 0.0f;               // degrees, clockwise on screen

    bool sameAs(const Op& o) const {
        return kind == o.kind && blend == o.blend && hasSrc == o.hasSrc && hasClip == o.hasClip && r == o.r &&
               g == o.g && b == o.b && a == o.a && raster == o.raster && (!hasSrc || SDL_RectEquals(&src, &o.src)) &&
               dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
               (!hasClip || SDL_RectEquals(&clip, &o.clip)) && angle == o.angle;
    }
    std::size_t hash() const {
        std::size_t h = std::size_t(kind) * 1000003u ^ raster * 7919u;
        auto mix = [&](float v) { h = h * 31u + std::hash<float>{}(v); };
        mix(dst.x);
        mix(dst.y);
        mix(dst.w);
        mix(dst.h);
        h = h * 31u + (std::size_t(r) << 24 | std::size_t(g) << 16 | std::size_t(b) << 8 | a);
        if (hasSrc) h = h * 31u + std::size_t(src.x * 8191 + src.y);
        return h;
    }
    // Pixels it may touch, rounded out.
    SDL_Rect bounds() const {
        float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
        if (kind == Kind::CopyRotated) {
            const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
            const float rad = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h);
            x0 = cx - rad, x1 = cx + rad, y0 = cy - rad, y1 = cy + rad;
        }
        SDL_Rect out{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, 0, 0};
        out.w = int(std::ceil(x1)) + 1 - out.x;
        out.h = int(std::ceil(y1)) + 1 - out.y;
        if (hasClip) {
            SDL_Rect cut;
            if (!SDL_IntersectRect(&out, &clip, &cut)) return SDL_Rect{0, 0, 0, 0};
            out = cut;
        }
        return out;
    }
};

// Adds a rectangle to a short list of dirty regions, merging those that touch; past a few
// regions, everything becomes one.
void addDirty(std::vector<SDL_Rect>& list, SDL_Rect r);

}  // namespace mirabu::render
