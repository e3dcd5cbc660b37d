#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/read_file.h"
#include "host/particles.h"
#include "platform/render/shape_raster.h"
#include "platform/render/svg_stretch.h"

namespace mirabu::render {
namespace {

constexpr long kEvictAfterFrames = 240;              // unused rasters live about 4 s at 60 Hz
constexpr long long kCacheBudgetBytes = 160LL << 20;  // beyond this, least recently used go first
constexpr float kHeldDarken = 0.85f;
constexpr float kHeldScale = 0.96f;
constexpr float kPartialSvgPixels = 1.5e6f;  // SVGs drawn larger than this may be cut to the window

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

// What one node drew last frame, so that a size that changes every frame (a scale tween)
// reuses the previous raster instead of making a new one each frame.
struct Slot {
    std::string look;
    std::string key;
    int w = 0;
    int h = 0;
    bool resized = false;  // the size changed in the frame this slot was last drawn
};

struct Memo {
    Slot image;
    Slot text;
    Slot input;
    long lastFrame = 0;
};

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
Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void appendColor(std::string& s, const host::Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    s += buf;
}

std::string shapeLook(const host::Shape& sh, host::Vec2 ownSize) {
    std::string s = sh.kind == host::Shape::Kind::Ellipse ? "E" : "R";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g,%g,%g,%g,%g|", sh.radius, sh.strokeWidth, sh.shadowOffset,
                  ownSize.x, ownSize.y);
    s += buf;
    appendColor(s, sh.fill);
    appendColor(s, sh.fillBottom);
    appendColor(s, sh.stroke);
    appendColor(s, sh.shadowColor);
    return s;
}

std::string sizedKey(const std::string& look, int w, int h) {
    return look + '@' + std::to_string(w) + 'x' + std::to_string(h);
}

bool closeEnough(int want, int have) {
    if (have <= 0) return false;
    const float r = float(want) / float(have);
    return r >= 0.5f && r <= 1.25f;
}

int roundPx(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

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
void addDirty(std::vector<SDL_Rect>& list, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            SDL_Rect grown{list[i].x - 8, list[i].y - 8, list[i].w + 16, list[i].h + 16};
            if (SDL_HasIntersection(&grown, &r)) {
                SDL_UnionRect(&list[i], &r, &r);
                list.erase(list.begin() + long(i));
                merged = true;
                break;
            }
        }
    }
    list.push_back(r);
    if (list.size() > 6) {
        SDL_Rect all = list[0];
        for (const auto& d : list) SDL_UnionRect(&all, &d, &all);
        list.assign(1, all);
    }
}

}  // namespace

struct Renderer::Impl {
    SDL_Renderer* sdl;        // borrowed
    host::Resources& resources;
    bool ttfReady = false;
    // A software renderer gains from knowing which pixels are opaque or empty (copies
    // without blending, skipped tiles); a GPU renderer blends for free, so the scan of
    // every new raster's pixels is not worth its time there.
    bool software = true;
    std::unordered_map<std::string, Raster> cache;
    std::unordered_map<host::NodeId, Memo> memos;
    std::map<std::tuple<bool, int, int>, TTF_Font*> fonts;  // (bold, pixels, outline) → owned
    // Font files by path: a font opened over memory reads its glyphs from these bytes for
    // as long as it lives. A picture's source is read for each raster and dropped, since
    // every level brings new pictures and keeping them all would grow without end.
    std::unordered_map<std::string, std::string> fontFiles;
    std::unordered_map<std::string, std::pair<int, int>> naturalSizes;
    std::unordered_map<std::string, std::string> resolved;  // texture path → file to read
    RenderStats stats;
    long frame = 0;
    int frameW = 0, frameH = 0;
    std::uint64_t nextRasterId = 0;
    bool partial = false;        // redraw only what changed (the target keeps its pixels)
    bool skipUnchanged = false;  // draw nothing when the list equals the last one
    bool invalid = true;         // the next frame is drawn whole
    std::vector<Op> ops;         // this frame's draw list
    std::vector<Op> previous;    // the last executed frame's
    int previousW = 0, previousH = 0;
    bool clipping = false;       // ops made now are limited to clipRect (a text input)
    SDL_Rect clipRect{};

    Impl(SDL_Renderer* r, host::Resources& res) : sdl(r), resources(res) {
        SDL_RendererInfo info{};
        software = SDL_GetRendererInfo(sdl, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        ttfReady = TTF_Init() == 0;
        if (!ttfReady) SDL_Log("renderer: the font library did not start: %s", TTF_GetError());
    }

    ~Impl() {
        for (auto& [key, r] : cache)
            if (r.texture) SDL_DestroyTexture(r.texture);
        for (auto& [key, f] : fonts)
            if (f) TTF_CloseFont(f);
        if (ttfReady) TTF_Quit();
    }

    // ---- resources -------------------------------------------------------------------

    // A texture's file: as the resources name it, or under the content folder. Found once.
    const std::string& resolvePath(const std::string& path) {
        auto it = resolved.find(path);
        if (it != resolved.end()) return it->second;
        std::string found = path;
        if (!path.empty() && path.front() != '/' && !std::ifstream(path, std::ios::binary))
            found = resources.contentRoot() + "/" + path;
        return resolved.emplace(path, std::move(found)).first->second;
    }

    const std::string* fontBytes(const std::string& path) {
        auto it = fontFiles.find(path);
        if (it == fontFiles.end()) {
            it = fontFiles.emplace(path, engine::ReadWholeFile(path).value_or(std::string())).first;
            stats.fileBytes += static_cast<long long>(it->second.size());
        }
        return it->second.empty() ? nullptr : &it->second;
    }

    static bool isSvg(const std::string& path) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    }

    // The texture's own size, for keeping its aspect.
    std::pair<int, int> naturalSize(const host::TextureInfo& info, const std::string& path) {
        if (info.width > 0 && info.height > 0) return {info.width, info.height};
        auto it = naturalSizes.find(path);
        if (it != naturalSizes.end()) return it->second;
        std::pair<int, int> size{1, 1};
        if (SDL_Surface* s = loadSurface(path, 0, 0)) {
            size = {s->w, s->h};
            SDL_FreeSurface(s);
        }
        naturalSizes.emplace(path, size);
        return size;
    }

    // An SVG is rasterised at w × h (0 × 0: its own size), keeping its aspect inside that
    // box, or filling it exactly when `stretch`.
    SDL_Surface* loadSurface(const std::string& path, int w, int h, bool stretch = false) {
        if (isSvg(path)) {
            const std::optional<std::string> source = engine::ReadWholeFile(path);
            if (!source || source->empty()) return nullptr;
            const std::string* bytes = &*source;
            std::string stretched;
            if (stretch && w > 0 && h > 0) {
                stretched = StretchedSvg(*bytes, w, h);
                bytes = &stretched;
            }
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
            return s;
        }
        return IMG_Load(path.c_str());
    }

    SDL_Surface* loadSvgPart(const std::string& path, int w, int h, const SvgPart& part) {
        const std::optional<std::string> source = engine::ReadWholeFile(path);
        if (!source || source->empty()) return nullptr;
        const std::string text = StretchedSvg(*source, w, h, &part);
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        return s;
    }

    TTF_Font* font(bool bold, int px, int outline) {
        px = std::clamp(px, 4, 512);
        const auto key = std::make_tuple(bold, px, outline);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        const std::string path =
            resources.contentRoot() + (bold ? "/fonts/Comfortaa-Bold.ttf" : "/fonts/Comfortaa-Regular.ttf");
        // Opened over the file's bytes in memory: every glyph the font loads is then a
        // read of memory rather than a call through the file system.
        const std::string* bytes = ttfReady ? fontBytes(path) : nullptr;
        TTF_Font* f = bytes ? TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1, px) : nullptr;
        if (f) {
            TTF_SetFontOutline(f, outline);
            // Hinting sharpens small letters; at large sizes it changes nothing one can
            // see, and the auto-hinter's analysis of each new size is most of the time of
            // a big title's first raster.
            TTF_SetFontHinting(f, px >= 40 ? TTF_HINTING_NONE : TTF_HINTING_LIGHT);
        } else {
            SDL_Log("renderer: cannot open font %s: %s", path.c_str(), TTF_GetError());
        }
        fonts.emplace(key, f);
        return f;
    }

    // ---- caches ----------------------------------------------------------------------

    Raster makeRaster(SDL_Surface* surface, int nominalW, int nominalH, int marginL, int marginT) {
        Raster r;
        if (!surface) return r;
        r.texture = SDL_CreateTextureFromSurface(sdl, surface);
        if (r.texture) {
            SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(r.texture, SDL_ScaleModeLinear);
        }
        r.id = ++nextRasterId;
        r.nominalW = nominalW;
        r.nominalH = nominalH;
        r.texW = surface->w;
        r.texH = surface->h;
        r.marginLeft = marginL;
        r.marginTop = marginT;
        r.bytes = 4LL * surface->w * surface->h;
        if (software) classify(surface, r);
        SDL_FreeSurface(surface);
        return r;
    }

    // Sets r.opaque, and the tiles of a large raster. The surface is 32-bit with alpha.
    static void classify(SDL_Surface* s, Raster& r) {
        const Uint32 amask = s->format->Amask;
        if (!amask) {
            r.opaque = true;
            return;
        }
        if (SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4) return;
        const bool tiled = s->w * s->h >= 4 * kTile * kTile;
        if (tiled) {
            r.tilesX = (s->w + kTile - 1) / kTile;
            r.tilesY = (s->h + kTile - 1) / kTile;
            r.tiles.assign(std::size_t(r.tilesX) * r.tilesY, 0);
        }
        // Per tile: bit 0 = some pixel not transparent, bit 1 = some pixel not opaque.
        std::vector<std::uint8_t> seen(tiled ? r.tiles.size() : 1, 0);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            const int ty = tiled ? y / kTile : 0;
            for (int x = 0; x < s->w; ++x) {
                const Uint32 a = row[x] & amask;
                const std::uint8_t bits = (a != 0 ? 1 : 0) | (a != amask ? 2 : 0);
                seen[tiled ? std::size_t(ty) * r.tilesX + x / kTile : 0] |= bits;
            }
        }
        bool opaque = true;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (seen[i] & 2) opaque = false;
            if (tiled) r.tiles[i] = !(seen[i] & 1) ? kTileEmpty : (seen[i] & 2) ? kTileMixed : kTileOpaque;
        }
        r.opaque = opaque;
        if (opaque) r.tiles.clear();
    }

    // The raster of `look` at `w` × `h`, made by `make` when missing. While the node's size
    // keeps changing frame after frame (an animation), its previous raster is drawn scaled
    // instead, within a modest factor, and the exact one is made once the size settles. A
    // single change (a new font size) gets its exact raster at once.
    template <class Make>
    Raster* acquire(Slot& slot, const std::string& look, int w, int h, int& counter, Make&& make) {
        std::string key = sizedKey(look, w, h);
        auto it = cache.find(key);
        if (it == cache.end()) {
            const bool resized = slot.look == look && (slot.w != w || slot.h != h);
            if (resized && slot.resized) {
                auto prev = cache.find(slot.key);
                if (prev != cache.end() && prev->second.texture && closeEnough(w, prev->second.nominalW) &&
                    closeEnough(h, prev->second.nominalH)) {
                    slot.w = w;
                    slot.h = h;
                    slot.resized = true;
                    prev->second.lastUsed = frame;
                    return &prev->second;
                }
            }
            // A look that cannot be rasterised (a missing file, a text the font cannot
            // show) is remembered as empty, so it is not tried again every frame.
            Raster r = make();
            ++counter;
            stats.cachedBytes += r.bytes;
            it = cache.emplace(std::move(key), r).first;
        }
        const bool resized = slot.look == look && (slot.w != w || slot.h != h);
        slot = Slot{look, it->first, w, h, resized};
        it->second.lastUsed = frame;
        return it->second.texture ? &it->second : nullptr;
    }

    void evict() {
        if (frame % 30 == 0) {
            for (auto it = cache.begin(); it != cache.end();) {
                if (frame - it->second.lastUsed > kEvictAfterFrames) {
                    stats.cachedBytes -= it->second.bytes;
                    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                    it = cache.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto it = memos.begin(); it != memos.end();)
                it = frame - it->second.lastFrame > kEvictAfterFrames ? memos.erase(it) : std::next(it);
        }
        if (stats.cachedBytes > kCacheBudgetBytes) {
            std::vector<std::pair<long, std::string>> order;
            for (auto& [key, r] : cache)
                if (r.lastUsed < frame) order.emplace_back(r.lastUsed, key);
            std::sort(order.begin(), order.end());
            for (auto& [used, key] : order) {
                if (stats.cachedBytes <= kCacheBudgetBytes * 3 / 4) break;
                auto it = cache.find(key);
                stats.cachedBytes -= it->second.bytes;
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                cache.erase(it);
            }
        }
    }

    // ---- drawing ---------------------------------------------------------------------

    Op copyOp(const Raster& r, const Tint& tint) {
        Op op;
        op.kind = Op::Kind::Copy;
        op.raster = r.id;
        op.texture = r.texture;
        op.r = byte(tint.r);
        op.g = byte(tint.g);
        op.b = byte(tint.b);
        op.a = byte(tint.a);
        // An opaque raster drawn untinted replaces what lies under it: no blending needed,
        // which on the software target is several times faster.
        op.blend = !(r.opaque && op.a == 255);
        if (clipping) {
            op.hasClip = true;
            op.clip = clipRect;
        }
        return op;
    }

    void copy(const Raster& r, float x, float y, float w, float h, const Tint& tint) {
        Op op = copyOp(r, tint);
        // Within a pixel of its own size, a raster is drawn at its own size on whole pixels:
        // it stays crisp, and the copy needs no scaling.
        if (std::abs(w - r.texW) <= 1.0f && std::abs(h - r.texH) <= 1.0f) {
            x = std::floor(x + (w - r.texW) * 0.5f + 0.5f);
            y = std::floor(y + (h - r.texH) * 0.5f + 0.5f);
            w = float(r.texW);
            h = float(r.texH);
            if (!r.tiles.empty()) {
                copyTiles(r, op, int(x), int(y));
                return;
            }
        }
        op.dst = SDL_FRect{x, y, w, h};
        ops.push_back(op);
    }

    // Draws a tiled raster at its own size: runs of tiles of one kind in a row are one copy;
    // empty tiles are skipped, opaque ones are copied without blending when untinted.
    void copyTiles(const Raster& r, Op op, int x, int y) {
        const bool untinted = op.a == 255;
        op.hasSrc = true;
        for (int ty = 0; ty < r.tilesY; ++ty) {
            int tx = 0;
            while (tx < r.tilesX) {
                std::uint8_t kind = r.tiles[std::size_t(ty) * r.tilesX + tx];
                if (kind == kTileOpaque && !untinted) kind = kTileMixed;
                int end = tx + 1;
                while (end < r.tilesX) {
                    std::uint8_t k = r.tiles[std::size_t(ty) * r.tilesX + end];
                    if (k == kTileOpaque && !untinted) k = kTileMixed;
                    if (k != kind) break;
                    ++end;
                }
                if (kind != kTileEmpty) {
                    const int sx = tx * kTile, sy = ty * kTile;
                    const int sw = std::min(end * kTile, r.texW) - sx, sh = std::min(kTile, r.texH - sy);
                    op.src = SDL_Rect{sx, sy, sw, sh};
                    op.dst = SDL_FRect{float(x + sx), float(y + sy), float(sw), float(sh)};
                    op.blend = kind != kTileOpaque;
                    ops.push_back(op);
                }
                tx = end;
            }
        }
    }

    void fillRect(float x, float y, float w, float h, const Tint& c) {
        Op op;
        op.kind = Op::Kind::Fill;
        op.r = byte(c.r);
        op.g = byte(c.g);
        op.b = byte(c.b);
        op.a = byte(c.a);
        op.blend = op.a != 255;
        op.dst = SDL_FRect{x, y, w, h};
        if (clipping) {
            op.hasClip = true;
            op.clip = clipRect;
        }
        ops.push_back(op);
    }

    bool coversWindow(const Op& op) const {
        return !op.blend && !op.hasClip && op.kind != Op::Kind::CopyRotated && op.dst.x <= 0 && op.dst.y <= 0 &&
               op.dst.x + op.dst.w >= frameW && op.dst.y + op.dst.h >= frameH;
    }

    void run(const Op& op, const SDL_Rect* limit) {
        SDL_Rect clip;
        bool clipped = false;
        if (op.hasClip && limit) {
            if (!SDL_IntersectRect(&op.clip, limit, &clip)) return;
            clipped = true;
        } else if (op.hasClip || limit) {
            clip = op.hasClip ? op.clip : *limit;
            clipped = true;
        }
        SDL_RenderSetClipRect(sdl, clipped ? &clip : nullptr);
        switch (op.kind) {
            case Op::Kind::Clear:
            case Op::Kind::Fill: {
                SDL_SetRenderDrawBlendMode(sdl, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(sdl, op.r, op.g, op.b, op.a);
                SDL_RenderFillRectF(sdl, &op.dst);
                break;
            }
            case Op::Kind::Copy:
            case Op::Kind::CopyRotated:
                SDL_SetTextureColorMod(op.texture, op.r, op.g, op.b);
                SDL_SetTextureAlphaMod(op.texture, op.a);
                SDL_SetTextureBlendMode(op.texture, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                if (op.kind == Op::Kind::CopyRotated)
                    SDL_RenderCopyExF(sdl, op.texture, nullptr, &op.dst, op.angle, nullptr, SDL_FLIP_NONE);
                else if (op.hasSrc) {
                    const SDL_Rect dst{int(op.dst.x), int(op.dst.y), int(op.dst.w), int(op.dst.h)};
                    SDL_RenderCopy(sdl, op.texture, &op.src, &dst);
                } else
                    SDL_RenderCopyF(sdl, op.texture, nullptr, &op.dst);
                break;
        }
        ++stats.drawCalls;
    }

    bool sameList() const {
        if (ops.size() != previous.size()) return false;
        for (std::size_t i = 0; i < ops.size(); ++i)
            if (!ops[i].sameAs(previous[i])) return false;
        return true;
    }

    // Runs the frame's list: everything, or with partial redraw only the region where this
    // list differs from the last one (nothing at all when they are the same).
    void execute() {
        // The clear is skipped when the first draw covers the window opaquely (the backdrop).
        const std::size_t first = ops.size() > 1 && coversWindow(ops[1]) ? 1 : 0;
        const bool comparable = !invalid && !previous.empty() && frameW == previousW && frameH == previousH;
        invalid = false;
        bool full = !partial || !comparable;
        std::vector<SDL_Rect> dirty;
        stats.unchanged = false;
        if (!partial && skipUnchanged && comparable && sameList()) {
            stats.unchanged = true;
            std::swap(previous, ops);
            ops.clear();
            return;
        }
        if (!full) {
            // Ops present in both lists, in the same order, draw the same pixels; the others
            // (new, gone or changed) mark their rectangles dirty.
            std::unordered_multimap<std::size_t, std::size_t> old;
            old.reserve(previous.size());
            for (std::size_t i = 0; i < previous.size(); ++i) old.emplace(previous[i].hash(), i);
            std::vector<bool> matchedOld(previous.size(), false);
            long lastMatched = -1;
            for (const Op& op : ops) {
                bool found = false;
                auto range = old.equal_range(op.hash());
                for (auto it = range.first; it != range.second; ++it) {
                    if (!matchedOld[it->second] && previous[it->second].sameAs(op)) {
                        matchedOld[it->second] = true;
                        if (long(it->second) < lastMatched) full = true;  // reordered
                        lastMatched = long(it->second);
                        found = true;
                        break;
                    }
                }
                if (!found) addDirty(dirty, op.bounds());
            }
            for (std::size_t i = 0; i < previous.size(); ++i)
                if (!matchedOld[i]) addDirty(dirty, previous[i].bounds());
        }
        if (full) {
            for (std::size_t i = first; i < ops.size(); ++i) run(ops[i], nullptr);
        } else {
            stats.unchanged = dirty.empty();
            const SDL_Rect screen{0, 0, frameW, frameH};
            for (const SDL_Rect& d : dirty) {
                SDL_Rect cut;
                if (!SDL_IntersectRect(&d, &screen, &cut)) continue;
                for (std::size_t i = 0; i < ops.size(); ++i) {
                    const SDL_Rect b = ops[i].bounds();
                    if (i == 0 || SDL_HasIntersection(&b, &cut)) run(ops[i], &cut);
                }
            }
        }
        SDL_RenderSetClipRect(sdl, nullptr);
        previousW = frameW;
        previousH = frameH;
        std::swap(previous, ops);
        ops.clear();
    }


    void drawImage(const host::Node& node, const host::Image& img, Memo& memo, const Tint& tint,
                   float x, float y, float w, float h) {
        const Tint t = tint * img.color() * host::Color{1, 1, 1, img.fadeAlpha()};
        if (t.a <= 0.0f || w < 0.5f || h < 0.5f) return;
        const host::SpriteId sprite = img.shownSprite();
        if (sprite) {
            const host::TextureId tex = resources.spriteTexture(sprite);
            const host::TextureInfo* info = tex ? resources.texture(tex) : nullptr;
            // A file still on its way shows once it has arrived (nothing of it is cached).
            if (!info || !resources.textureReady(tex)) return;
            const std::string path = resolvePath(info->path);
            if (img.preserveAspect()) {
                const auto [nw, nh] = naturalSize(*info, path);
                const float aspect = float(nw) / float(std::max(nh, 1));
                if (w / h > aspect) {
                    const float fw = h * aspect;
                    x += (w - fw) * 0.5f;
                    w = fw;
                } else {
                    const float fh = w / aspect;
                    y += (h - fh) * 0.5f;
                    h = fh;
                }
            }
            const bool svg = isSvg(path);
            // A picture rasterised below its drawn size is made at that fraction and drawn
            // scaled up; the fraction is part of its look, so it never meets a sharp raster.
            const float k = svg ? img.rasterScale() : 1.0f;
            auto scaled = [k](int px) { return k < 1.0f ? std::max(1, int(std::lround(float(px) * k))) : px; };
            const std::string scaleMark = k < 1.0f ? "x" + std::to_string(int(std::lround(k * 100))) + ":" : "";
            // A large SVG reaching well past the window's edges (a backdrop made to cover
            // both orientations) is rasterised only where it shows.
            if (svg && w * h > kPartialSvgPixels) {
                const float vx0 = std::max(x, 0.0f), vy0 = std::max(y, 0.0f);
                const float vx1 = std::min(x + w, float(frameW)), vy1 = std::min(y + h, float(frameH));
                if (vx1 <= vx0 || vy1 <= vy0) return;
                if ((vx1 - vx0) * (vy1 - vy0) < 0.7f * w * h) {
                    const int px0 = int(std::floor(vx0 - x)), py0 = int(std::floor(vy0 - y));
                    const int pw = std::max(1, int(std::ceil(vx1 - x)) - px0), ph = std::max(1, int(std::ceil(vy1 - y)) - py0);
                    const SvgPart part{px0 / w, py0 / h, pw / w, ph / h};
                    char where[64];
                    std::snprintf(where, sizeof where, "part:%d,%d,%d,%d:", px0, py0, roundPx(w), roundPx(h));
                    const int rw = scaled(pw), rh = scaled(ph);
                    Raster* r = acquire(memo.image, scaleMark + where + path, rw, rh, stats.imagesRasterised, [&] {
                        return makeRaster(loadSvgPart(path, rw, rh, part), rw, rh, 0, 0);
                    });
                    if (r) copy(*r, x + px0, y + py0, float(pw), float(ph), t);
                    return;
                }
            }
            const int pw = svg ? scaled(roundPx(w)) : 0, ph = svg ? scaled(roundPx(h)) : 0;
            Raster* r = acquire(memo.image, scaleMark + (img.preserveAspect() ? "tex:" : "stretch:") + path, pw, ph,
                                stats.imagesRasterised, [&] {
                SDL_Surface* s = loadSurface(path, pw, ph, !img.preserveAspect());
                return makeRaster(s, pw, ph, 0, 0);
            });
            if (r) copy(*r, x, y, w, h, t);
            return;
        }
        const host::Shape& shape = img.shape();
        if (shape.kind == host::Shape::Kind::None ||
            (shape.kind == host::Shape::Kind::RoundRect && shape.radius <= 0.0f &&
             shape.strokeWidth <= 0.0f && shape.shadowOffset <= 0.0f)) {
            if (shape.kind == host::Shape::Kind::None || shape.fill == shape.fillBottom) {
                fillRect(x, y, w, h, shape.kind == host::Shape::Kind::None ? t : t * shape.fill);
                return;
            }
            // A gradient panel is rasterised at its size: drawing it is then a plain copy,
            // which an opaque backdrop makes the cheapest draw of the frame.
            const int pw = roundPx(w), ph = roundPx(h);
            std::string look = "grad:";
            appendColor(look, shape.fill);
            appendColor(look, shape.fillBottom);
            // On a GPU the rows are one pixel wide, stretched across: the same pixels for a
            // fraction of the making, uploading and memory of a window-sized texture.
            const int rowW = software ? pw : 1;
            Raster* r = acquire(memo.image, look, pw, ph, stats.imagesRasterised, [&] {
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, rowW, ph, 32, SDL_PIXELFORMAT_ARGB8888);
                if (s) {
                    for (int row = 0; row < ph; ++row) {
                        const float k = ph > 1 ? float(row) / float(ph - 1) : 0.0f;
                        auto mixc = [&](float a, float b) { return byte(a + (b - a) * k); };
                        const Uint32 v = (Uint32(mixc(shape.fill.a, shape.fillBottom.a)) << 24) |
                                         (Uint32(mixc(shape.fill.r, shape.fillBottom.r)) << 16) |
                                         (Uint32(mixc(shape.fill.g, shape.fillBottom.g)) << 8) |
                                         Uint32(mixc(shape.fill.b, shape.fillBottom.b));
                        auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + row * s->pitch);
                        std::fill(line, line + rowW, v);
                    }
                }
                return makeRaster(s, pw, ph, 0, 0);
            });
            if (!r) return;
            if (software || r->texW == pw) {
                copy(*r, x, y, w, h, t);
                return;
            }
            // Placed on whole pixels at its nominal size, as copy() places a raster drawn
            // at its own size.
            Op op = copyOp(*r, t);
            const float sx = std::abs(w - pw) <= 1.0f ? std::floor(x + (w - pw) * 0.5f + 0.5f) : x;
            const float sy = std::abs(h - ph) <= 1.0f ? std::floor(y + (h - ph) * 0.5f + 0.5f) : y;
            op.dst = SDL_FRect{sx, sy, std::abs(w - pw) <= 1.0f ? float(pw) : w, std::abs(h - ph) <= 1.0f ? float(ph) : h};
            ops.push_back(op);
            return;
        }
        const host::Vec2 own = node.size();
        const int pw = roundPx(w), ph = roundPx(h);
        const float unitsToPx =
            own.x > 0 && own.y > 0 ? std::min(w / own.x, h / own.y) : 1.0f;
        Raster* r = acquire(memo.image, shapeLook(shape, own), pw, ph, stats.imagesRasterised, [&] {
            ShapeRaster sr = RasteriseShape(shape, pw, ph, unitsToPx);
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sr.width, sr.height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                for (int row = 0; row < sr.height; ++row)
                    std::memcpy(static_cast<Uint8*>(s->pixels) + row * s->pitch,
                                sr.pixels.data() + static_cast<std::size_t>(row) * sr.width, 4u * sr.width);
            }
            return makeRaster(s, pw, ph, sr.marginLeft, sr.marginTop);
        });
        if (!r) return;
        const float kx = w / float(r->nominalW), ky = h / float(r->nominalH);
        copy(*r, x - r->marginLeft * kx, y - r->marginTop * ky, r->texW * kx, r->texH * ky, t);
    }

    struct TextLook {
        std::string text;
        int fontPx = 0;
        int wrapPx = 0;        // 0 = one line per newline
        bool bold = false;
        host::TextAlign align = host::TextAlign::Center;
        int outlinePx = 0;
        host::Color color;
        host::Color outline;
    };

    // Makes the raster of a text in its colours. Baking the colour in (rather than colouring
    // white glyphs when drawing) keeps the software copy on its fast path; a colour change
    // makes a new raster.
    Raster rasteriseText(const TextLook& look) {
        TTF_Font* f = font(look.bold, look.fontPx, 0);
        if (!f) return {};
        const int align = look.align == host::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                          : look.align == host::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER;
        auto sdlColor = [](const host::Color& c) { return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; };
        const SDL_Color fg = sdlColor(look.color);
        TTF_SetFontWrappedAlign(f, align);
        SDL_Surface* body = TTF_RenderUTF8_Blended_Wrapped(f, look.text.c_str(), fg, static_cast<Uint32>(look.wrapPx));
        if (!body) return {};
        if (look.outlinePx > 0) {
            if (TTF_Font* of = font(look.bold, look.fontPx, look.outlinePx)) {
                TTF_SetFontWrappedAlign(of, align);
                const int wrap = look.wrapPx > 0 ? look.wrapPx + 2 * look.outlinePx : 0;
                SDL_Surface* ring = TTF_RenderUTF8_Blended_Wrapped(of, look.text.c_str(), sdlColor(look.outline),
                                                                   static_cast<Uint32>(wrap));
                if (ring) {
                    SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
                    SDL_Rect at{look.outlinePx, look.outlinePx, body->w, body->h};
                    SDL_BlitSurface(body, nullptr, ring, &at);
                    SDL_FreeSurface(body);
                    body = ring;
                }
            }
        }
        return makeRaster(body, look.fontPx, std::max(look.wrapPx, 1), 0, 0);
    }

    std::string textKey(const TextLook& l) const {
        std::string s = l.bold ? "B" : "r";
        s += char('0' + int(l.align));
        appendColor(s, l.color);
        if (l.outlinePx > 0) {
            s += "o" + std::to_string(l.outlinePx);
            appendColor(s, l.outline);
        }
        s += '|';
        s += l.text;
        return s;
    }

    // Draws the raster of a text into the rectangle, aligned and vertically centred.
    void placeText(const Raster& r, const TextLook& look, float x, float y, float w, float h, const Tint& t) {
        const float k = float(look.fontPx) / float(r.nominalW);
        const float tw = r.texW * k, th = r.texH * k;
        float tx = x + (w - tw) * 0.5f;
        if (look.align == host::TextAlign::Left) tx = x - look.outlinePx * k;
        if (look.align == host::TextAlign::Right) tx = x + w - tw + look.outlinePx * k;
        copy(r, tx, y + (h - th) * 0.5f, tw, th, t);
    }

    float fontScale(const host::Node& node, const View& view) const {
        return std::fabs(node.worldScale().y) * view.s;
    }

    void drawText(const host::Node& node, const host::Text& text, Memo& memo, const View& view,
                  const Tint& tint, float x, float y, float w, float h) {
        if (text.text().empty()) return;
        TextLook look;
        look.text = text.text();
        const float scale = fontScale(node, view);
        look.fontPx = roundPx(text.fontSize() * scale);
        if (look.fontPx < 2) return;
        look.wrapPx = w >= 1.0f ? static_cast<int>(std::ceil(w)) : 0;
        look.bold = text.bold();
        look.align = text.align();
        if (text.outlineWidth() > 0.0f && text.outlineColor().a > 0.0f)
            look.outlinePx = std::max(1, static_cast<int>(std::lround(text.outlineWidth() * scale)));
        look.color = text.color();
        look.outline = text.outlineColor();
        const Tint t = tint * host::Color{1, 1, 1, text.fadeAlpha()};
        if (t.a <= 0.0f || text.color().a <= 0.0f) return;
        Raster* r = acquire(memo.text, textKey(look), look.fontPx, std::max(look.wrapPx, 1),
                            stats.textsRasterised, [&] { return rasteriseText(look); });
        if (r) placeText(*r, look, x, y, w, h, t);
    }

    void drawInput(const host::Node& node, const host::TextInput& input, Memo& memo, const View& view,
                   const Tint& tint, float x, float y, float w, float h) {
        const host::Text* style = node.text();
        const float scale = fontScale(node, view);
        TextLook look;
        look.fontPx = roundPx(style ? style->fontSize() * scale : h * 0.5f);
        look.bold = style && style->bold();
        look.align = host::TextAlign::Left;
        const bool empty = input.text().empty();
        look.text = empty ? input.placeholder() : input.text();
        const host::Color ink = style ? style->color() : host::Color::Rgb(0x3B2E7E);
        look.color = empty ? host::Color::Rgb(0x8A80B8) : ink;  // the placeholder is greyed
        const float pad = std::max(6.0f, look.fontPx * 0.35f);
        float textRight = x + pad;
        clipping = true;
        // Clipped a little inside the field, so a long text does not run into its border.
        const int inset = static_cast<int>(pad * 0.5f);
        clipRect = SDL_Rect{static_cast<int>(x) + inset, static_cast<int>(y), std::max(0, static_cast<int>(std::ceil(w)) - 2 * inset),
                            static_cast<int>(std::ceil(h))};
        if (!look.text.empty()) {
            Raster* r = acquire(memo.input, textKey(look), look.fontPx, 1, stats.textsRasterised,
                                [&] { return rasteriseText(look); });
            if (r) {
                const float k = float(look.fontPx) / float(r->nominalW);
                const float tw = r->texW * k, th = r->texH * k;
                // A long text keeps its end (and the caret) in view.
                float tx = x + pad;
                if (tx + tw > x + w - pad) tx = x + w - pad - tw;
                copy(*r, tx, y + (h - th) * 0.5f, tw, th, tint);
                if (!empty) textRight = tx + tw;
            }
        }
        if (input.focused()) {
            const float cw = std::max(2.0f, look.fontPx * 0.07f), ch = look.fontPx * 1.1f;
            fillRect(std::min(textRight + cw, x + w - pad), y + (h - ch) * 0.5f, cw, ch, tint * ink);
        }
        clipping = false;
    }

    void drawParticles(const host::Node& node, const host::ParticleEffect& fx, const View& view, const Tint& tint) {
        if (fx.particles().empty()) return;
        const auto& cfg = fx.config();
        host::TextureId tex = fx.spriteId_ ? resources.spriteTexture(fx.spriteId_) : 0;
        if (!tex && !cfg.sprite.empty()) tex = resources.loadTexture(cfg.sprite);
        const host::TextureInfo* info = tex ? resources.texture(tex) : nullptr;
        const host::Vec3 wp = node.worldPosition();
        const host::Vec3 ws = node.worldScale();
        const float sx = ws.x * view.s, sy = ws.y * view.s;
        float largest = 1.0f;
        for (const auto& p : fx.particles())
            largest = std::max(largest, p.size * std::max(1.0f, cfg.endSizeFactor) * std::fabs(sx));
        Raster* r = nullptr;
        if (info) {
            const std::string path = resolvePath(info->path);
            // One raster for every particle of the effect, a power of two at least as big as
            // the largest, drawn scaled down.
            int side = 16;
            while (side < largest && side < 512) side *= 2;
            const std::string key = sizedKey("tex:" + path, side, side);
            auto it = cache.find(key);
            if (it == cache.end()) {
                const bool svg = isSvg(path);
                Raster made = makeRaster(loadSurface(path, svg ? side : 0, svg ? side : 0), side, side, 0, 0);
                ++stats.imagesRasterised;
                stats.cachedBytes += made.bytes;
                it = cache.emplace(key, made).first;  // an empty one too: not retried each frame
            }
            if (it != cache.end()) {
                it->second.lastUsed = frame;
                if (it->second.texture) r = &it->second;
            }
        }
        for (const auto& p : fx.particles()) {
            const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
            const host::Color c{cfg.startColor.r + (cfg.endColor.r - cfg.startColor.r) * t,
                                cfg.startColor.g + (cfg.endColor.g - cfg.startColor.g) * t,
                                cfg.startColor.b + (cfg.endColor.b - cfg.startColor.b) * t,
                                cfg.startColor.a + (cfg.endColor.a - cfg.startColor.a) * t};
            const Tint pt = tint * c;
            if (pt.a <= 0.0f) continue;
            const float size = p.size * (1.0f + (cfg.endSizeFactor - 1.0f) * t) * std::fabs(sx);
            if (size < 0.5f) continue;
            const float cx = view.x(wp.x + p.position.x * ws.x);
            const float cy = view.oy - (wp.y + p.position.y * ws.y) * view.s;
            (void)sy;
            if (!r) {
                fillRect(cx - size * 0.5f, cy - size * 0.5f, size, size, pt);
                continue;
            }
            const float aspect = float(r->texW) / float(std::max(r->texH, 1));
            const float w = aspect >= 1 ? size : size * aspect, h = aspect >= 1 ? size / aspect : size;
            Op op = copyOp(*r, pt);
            op.kind = Op::Kind::CopyRotated;
            op.blend = true;
            op.dst = SDL_FRect{cx - w * 0.5f, cy - h * 0.5f, w, h};
            // Our particles turn counter-clockwise for positive degrees (y up); SDL's y is down.
            op.angle = -p.rotation;
            ops.push_back(op);
        }
    }

    void drawNode(const host::Node& node, View view, Tint tint) {
        if (!node.activeSelf() || node.destroyed()) return;
        const host::Rect wr = node.worldRect();
        if (const host::Button* b = node.button()) {
            if (!b->interactable()) {
                tint = tint * b->disabledTint();
            } else if (b->held()) {
                tint = tint * host::Color{kHeldDarken, kHeldDarken, kHeldDarken, 1.0f};
                view = view.scaledAbout(wr.cx, wr.cy, kHeldScale);
            }
        }
        const float x = view.x(wr.cx - wr.w * 0.5f), y = view.y(wr.cy + wr.h * 0.5f);
        const float w = std::fabs(wr.w) * view.s, h = std::fabs(wr.h) * view.s;
        const bool hasLook = node.image() || node.text() || node.textInput() || node.particles();
        if (hasLook) {
            Memo& memo = memos[node.id()];
            memo.lastFrame = frame;
            if (const host::Image* img = node.image()) drawImage(node, *img, memo, tint, x, y, w, h);
            if (const host::TextInput* in = node.textInput())
                drawInput(node, *in, memo, view, tint, x, y, w, h);
            else if (const host::Text* tx = node.text())
                drawText(node, *tx, memo, view, tint, x, y, w, h);
            if (const host::ParticleEffect* fx = node.particles()) drawParticles(node, *fx, view, tint);
        }
        for (const auto& child : node.children()) drawNode(*child, view, tint);
    }

    void draw(const host::Node& root, int width, int height) {
        ++frame;
        stats.textsRasterised = 0;
        stats.imagesRasterised = 0;
        stats.drawCalls = 0;
        frameW = width;
        frameH = height;
        Op clear;
        clear.kind = Op::Kind::Clear;
        clear.blend = false;
        clear.r = 0x3B, clear.g = 0x2E, clear.b = 0x7E;
        clear.dst = SDL_FRect{0, 0, float(width), float(height)};
        ops.push_back(clear);
        drawNode(root, View{1.0f, width * 0.5f, height * 0.5f}, Tint{});
        execute();
        evict();
    }
};

Renderer::Renderer(SDL_Renderer* renderer, host::Resources& resources)
    : impl_(std::make_unique<Impl>(renderer, resources)) {}
Renderer::~Renderer() = default;

void Renderer::draw(const host::Node& root, int width, int height) { impl_->draw(root, width, height); }
const RenderStats& Renderer::stats() const { return impl_->stats; }
void Renderer::setPartialRedraw(bool on) {
    impl_->partial = on;
    impl_->invalid = true;
}
void Renderer::setSkipUnchanged(bool on) { impl_->skipUnchanged = on; }
void Renderer::invalidate() { impl_->invalid = true; }

}  // namespace mirabu::render
