/*
 * Draws a node tree in two steps: a walk turns the nodes into Ops, parents before children, then
 * the executor runs the list. drawNode hands a view and a tint down the tree, from which the
 * drawing methods work out window pixels and colours. They find their rasters in the cache by a
 * look string and a size, and place them through copy() or Ops of their own. A look string must
 * name whatever changes the pixels, or two different pictures would share one raster. The frame
 * number ties the walk to the cache, which evicts by it once the list has run.
 */
#include "platform/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/particles.h"
#include "platform/render/content_files.h"
#include "platform/render/draw_list.h"
#include "platform/render/raster_cache.h"
#include "platform/render/render_look.h"
#include "platform/render/sdl_executor.h"
#include "platform/render/shape_raster.h"
#include "platform/render/text_raster.h"

// The renderer walks the tree into a draw list (draw_list.h) of rasters that the raster
// cache (raster_cache.h) keeps, made from the content's files (content_files.h), shapes
// (shape_raster.h) and texts (text_raster.h); the executor (sdl_executor.h) runs the list.

namespace mirabu::render {
namespace {

constexpr float kPartialSvgPixels = 1.5e6f;  // SVGs drawn larger than this may be cut to the window

// Builds the cache key of a shape. The node's own size is part of it because it decides the pixels
// per unit given to RasteriseShape, so two shapes of equal pixel size may still need different
// rasters.
std::string shapeLook(const host::Shape& sh, host::Vec2 ownSize) {
    std::string s = sh.kind == host::Shape::Kind::Ellipse ? "E" : "R";
    // Five floats printed with %g take at most 13 characters each with their separator, 65 in all,
    // so nothing is cut off.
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

}  // namespace

// Members are initialised in the order declared here, whatever the constructor's list says:
// rasters takes software and stats, texts takes files and gameLook, so those must stay above them.
struct Renderer::Impl {
    SDL_Renderer* sdl;        // borrowed
    host::Resources& resources;
    // A software target gains from knowing which pixels are opaque or empty (see the
    // raster cache); a GPU one does not.
    bool software = true;
    RenderStats stats;
    RenderLook gameLook;  // the game's own colours, fonts and pressed look
    ContentFiles files;
    RasterCache rasters;
    TextRasteriser texts;
    int frameW = 0, frameH = 0;
    SdlExecutor executor;
    std::vector<Op> ops;         // this frame's draw list
    bool clipping = false;       // ops made now are limited to clipRect (a text input)
    SDL_Rect clipRect{};

    // A renderer that cannot be queried counts as software. That costs a scan of new rasters and
    // full-width gradients, but the picture does not depend on it.
    static bool IsSoftware(SDL_Renderer* r) {
        SDL_RendererInfo info{};
        return SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    // look.json is read once, here. No error string is passed, so a faulty member just keeps its
    // built-in value.
    Impl(SDL_Renderer* r, host::Resources& res)
        : sdl(r), resources(res), software(IsSoftware(r)), gameLook(LoadRenderLook(res.contentRoot())), files(res, stats),
          rasters(r, software, stats), texts(files, gameLook), executor(r) {}

    // ---- drawing ---------------------------------------------------------------------

    Op copyOp(const Raster& r, const Tint& tint) {
        // The tint travels in the op and not in the raster's look, so a fading picture or a held
        // button needs no raster of another colour.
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
            // Half the size difference centres the raster, and 0.5 before floor rounds to the
            // nearest pixel: x = 10.3 and w = 100.6 with a 100 px raster give floor(10.3 + 0.3 +
            // 0.5) = 11.
            x = std::floor(x + (w - r.texW) * 0.5f + 0.5f);
            y = std::floor(y + (h - r.texH) * 0.5f + 0.5f);
            w = float(r.texW);
            h = float(r.texH);
            // Tiles serve this case alone, because copyTiles maps source pixels one to one; a
            // scaled raster goes out as a single copy.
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
        // Alpha alone matters here: a colour tint leaves an opaque pixel opaque, while a lowered
        // alpha makes it see-through. Opaque tiles then count as mixed, which also lets them join
        // a run of mixed neighbours.
        const bool untinted = op.a == 255;
        op.hasSrc = true;
        for (int ty = 0; ty < r.tilesY; ++ty) {
            int tx = 0;
            while (tx < r.tilesX) {
                std::uint8_t kind = r.tiles[std::size_t(ty) * r.tilesX + tx];
                if (kind == kTileOpaque && !untinted) kind = kTileMixed;
                // The run grows while the kind stays the same: a row of mixed, mixed, empty,
                // opaque gives one copy for tiles 0 and 1, none for tile 2 and an unblended one
                // for tile 3.
                int end = tx + 1;
                while (end < r.tilesX) {
                    std::uint8_t k = r.tiles[std::size_t(ty) * r.tilesX + end];
                    if (k == kTileOpaque && !untinted) k = kTileMixed;
                    if (k != kind) break;
                    ++end;
                }
                if (kind != kTileEmpty) {
                    const int sx = tx * kTile, sy = ty * kTile;
                    // The last column and row of tiles may reach past the texture, so the run is
                    // cut at texW and texH.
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




    // Draws the sprite file when the image shows one, otherwise its shape: a plain fill, a
    // gradient or a rasterised shape. The raster cases share the slot memo.image, through which
    // acquire() can go on drawing the previous raster while the size is animated.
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
            const std::string path = files.resolvePath(info->path);
            if (img.preserveAspect()) {
                const auto [nw, nh] = files.naturalSize(*info, path);
                const float aspect = float(nw) / float(std::max(nh, 1));
                // Fits the picture into the rectangle and centres it. One twice as wide as high in
                // 100 × 100 has w / h = 1, not above 2, so it is drawn 100 × 50 and moved down by
                // 25.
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
            const bool svg = ContentFiles::isSvg(path);
            // A picture rasterised below its drawn size is made at that fraction and drawn
            // scaled up; the fraction is part of its look, so it never meets a sharp raster.
            const float k = svg ? img.rasterScale() : 1.0f;
            // With k = 0.5 a length of 300 px is rasterised at 150 and the look starts with
            // "x50:". The drawn rectangle keeps its full size, and the floor of 1 keeps a tiny
            // picture from having no pixels.
            auto scaled = [k](int px) { return k < 1.0f ? std::max(1, int(std::lround(float(px) * k))) : px; };
            const std::string scaleMark = k < 1.0f ? "x" + std::to_string(int(std::lround(k * 100))) + ":" : "";
            // A large SVG reaching well past the window's edges (a backdrop made to cover
            // both orientations) is rasterised only where it shows.
            if (svg && w * h > kPartialSvgPixels) {
                const float vx0 = std::max(x, 0.0f), vy0 = std::max(y, 0.0f);
                const float vx1 = std::min(x + w, float(frameW)), vy1 = std::min(y + h, float(frameH));
                if (vx1 <= vx0 || vy1 <= vy0) return;
                // With 70 per cent or more in view the whole picture is rasterised instead. That
                // raster holds wherever the picture moves, while a part has its offsets in its
                // look and is made anew when they change.
                if ((vx1 - vx0) * (vy1 - vy0) < 0.7f * w * h) {
                    // Near edges are rounded down and far edges up, so the part covers what is
                    // visible. A 2000 × 1000 picture at x = -500 in a 1000 × 1000 window gives px0
                    // = 500, pw = 1000 and the fractions 0.25, 0, 0.5, 1.
                    const int px0 = int(std::floor(vx0 - x)), py0 = int(std::floor(vy0 - y));
                    const int pw = std::max(1, int(std::ceil(vx1 - x)) - px0), ph = std::max(1, int(std::ceil(vy1 - y)) - py0);
                    const SvgPart part{px0 / w, py0 / h, pw / w, ph / h};
                    char where[64];
                    // Offsets and full size go into the look because rw and rh alone would let
                    // different cut-outs of equal size share a raster.
                    std::snprintf(where, sizeof where, "part:%d,%d,%d,%d:", px0, py0, roundPx(w), roundPx(h));
                    const int rw = scaled(pw), rh = scaled(ph);
                    Raster* r = rasters.acquire(memo.image, scaleMark + where + path, rw, rh, stats.imagesRasterised, [&] {
                        return rasters.makeRaster(files.loadSvgPart(path, rw, rh, part), rw, rh, 0, 0);
                    });
                    if (r) copy(*r, x + px0, y + py0, float(pw), float(ph), t);
                    return;
                }
            }
            // A bitmap is asked for at 0 × 0, whatever size it is drawn at, so one cache entry
            // serves all its sizes and copy() does the scaling. An SVG gets a raster for its pixel
            // size.
            const int pw = svg ? scaled(roundPx(w)) : 0, ph = svg ? scaled(roundPx(h)) : 0;
            Raster* r = rasters.acquire(memo.image, scaleMark + (img.preserveAspect() ? "tex:" : "stretch:") + path, pw, ph,
                                stats.imagesRasterised, [&] {
                SDL_Surface* s = files.loadSurface(path, pw, ph, !img.preserveAspect());
                return rasters.makeRaster(s, pw, ph, 0, 0);
            });
            if (r) copy(*r, x, y, w, h, t);
            return;
        }
        const host::Shape& shape = img.shape();
        if (shape.kind == host::Shape::Kind::None ||
            (shape.kind == host::Shape::Kind::RoundRect && shape.radius <= 0.0f &&
             shape.strokeWidth <= 0.0f && shape.shadowOffset <= 0.0f)) {
            // One flat colour needs no raster. Without a shape the tint itself, which already
            // holds the image's colour, fills the rectangle.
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
            Raster* r = rasters.acquire(memo.image, look, pw, ph, stats.imagesRasterised, [&] {
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, rowW, ph, 32, SDL_PIXELFORMAT_ARGB8888);
                if (s) {
                    for (int row = 0; row < ph; ++row) {
                        // k runs from 0 in the top row to 1 in the bottom one: three rows get 0,
                        // 0.5 and 1. A single row takes the top colour, and the test avoids a
                        // division by zero.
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
                // The nominal width is pw even for rows one pixel wide, because acquire() compares
                // nominal sizes when it decides whether an older raster may be drawn scaled.
                return rasters.makeRaster(s, pw, ph, 0, 0);
            });
            if (!r) return;
            // copy() snaps to whole pixels by comparing the drawn width with the texture's, which
            // does not work for a stretched one-pixel row. That case is placed by hand below.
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
        // The smaller ratio wins when the two differ: 100 × 50 units drawn at 200 × 120 give
        // min(2, 2.4) = 2 pixels per unit. The view's scale is in w and h but not in the node's
        // own size, so shrinking a held button leaves the shape's look as it was.
        const float unitsToPx =
            own.x > 0 && own.y > 0 ? std::min(w / own.x, h / own.y) : 1.0f;
        Raster* r = rasters.acquire(memo.image, shapeLook(shape, own), pw, ph, stats.imagesRasterised, [&] {
            ShapeRaster sr = RasteriseShape(shape, pw, ph, unitsToPx);
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sr.width, sr.height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                // Copied row by row, because the surface's pitch may be larger than the four bytes
                // per pixel of a row.
                for (int row = 0; row < sr.height; ++row)
                    std::memcpy(static_cast<Uint8*>(s->pixels) + row * s->pitch,
                                sr.pixels.data() + static_cast<std::size_t>(row) * sr.width, 4u * sr.width);
            }
            return rasters.makeRaster(s, pw, ph, sr.marginLeft, sr.marginTop);
        });
        if (!r) return;
        // The texture is larger than the shape by its margins, so both are scaled by drawn over
        // nominal size. At 110 px from a nominal 100, a left margin of 4 starts the copy 4.4 px
        // left of x.
        const float kx = w / float(r->nominalW), ky = h / float(r->nominalH);
        copy(*r, x - r->marginLeft * kx, y - r->marginTop * ky, r->texW * kx, r->texH * ky, t);
    }


    // The nominal size of a text is its font size and wrap width, not its pixels, to match what
    // the callers give acquire(); closeEnough() thus compares font sizes. A wrap width of 0
    // becomes 1, since closeEnough() refuses a raster size of 0.
    Raster rasteriseText(const TextLook& l) {
        return rasters.makeRaster(texts.render(l), l.fontPx, std::max(l.wrapPx, 1), 0, 0);
    }

    // Draws the raster of a text into the rectangle, aligned and vertically centred.
    void placeText(const Raster& r, const TextLook& look, float x, float y, float w, float h, const Tint& t) {
        // k is 1 for an exact raster and the ratio of font sizes for a reused one: 18 px text from
        // a 20 px raster is drawn at 0.9.
        const float k = float(look.fontPx) / float(r.nominalW);
        const float tw = r.texW * k, th = r.texH * k;
        float tx = x + (w - tw) * 0.5f;
        // Left and right alignment move the raster outwards by the outline's width, so the outline
        // hangs over the edge of the box and does not push the letters inwards.
        if (look.align == host::TextAlign::Left) tx = x - look.outlinePx * k;
        if (look.align == host::TextAlign::Right) tx = x + w - tw + look.outlinePx * k;
        // Text higher than its box sticks out equally above and below.
        copy(r, tx, y + (h - th) * 0.5f, tw, th, t);
    }

    // Font sizes follow the vertical scale alone; the absolute value keeps them positive on a
    // mirrored node.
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
        // Rounded up, so that the wrap width is not narrower than the box it came from.
        look.wrapPx = w >= 1.0f ? static_cast<int>(std::ceil(w)) : 0;
        look.bold = text.bold();
        look.align = text.align();
        if (text.outlineWidth() > 0.0f && text.outlineColor().a > 0.0f)
            look.outlinePx = std::max(1, static_cast<int>(std::lround(text.outlineWidth() * scale)));
        look.color = text.color();
        look.outline = text.outlineColor();
        // The text's own colour goes into the look, while tint and fade are applied to the copy,
        // so fading a text makes no new rasters.
        const Tint t = tint * host::Color{1, 1, 1, text.fadeAlpha()};
        if (t.a <= 0.0f || text.color().a <= 0.0f) return;
        Raster* r = rasters.acquire(memo.text, TextRasteriser::key(look), look.fontPx, std::max(look.wrapPx, 1),
                            stats.textsRasterised, [&] { return rasteriseText(look); });
        if (r) placeText(*r, look, x, y, w, h, t);
    }

    // Draws the typed text or the placeholder, and a caret while the field has focus. A Text on
    // the same node is not drawn itself: it lends its font size, weight and ink. Without one, the
    // font is half as high as the field.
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
        const host::Color ink = style ? style->color() : gameLook.inputInk;
        look.color = empty ? gameLook.inputPlaceholder : ink;  // the placeholder is greyed
        // A 20 px font gives a pad of 7, an inset of 3 and a caret 2 px wide and 22 px high.
        const float pad = std::max(6.0f, look.fontPx * 0.35f);
        float textRight = x + pad;
        // From here on copyOp() and fillRect() put clipRect into their ops. The flag must be
        // cleared before this method ends, or the nodes drawn after it would be cut to this field.
        clipping = true;
        // Clipped a little inside the field, so a long text does not run into its border.
        const int inset = static_cast<int>(pad * 0.5f);
        clipRect = SDL_Rect{static_cast<int>(x) + inset, static_cast<int>(y), std::max(0, static_cast<int>(std::ceil(w)) - 2 * inset),
                            static_cast<int>(std::ceil(h))};
        if (!look.text.empty()) {
            Raster* r = rasters.acquire(memo.input, TextRasteriser::key(look), look.fontPx, 1, stats.textsRasterised,
                                [&] { return rasteriseText(look); });
            if (r) {
                const float k = float(look.fontPx) / float(r->nominalW);
                const float tw = r->texW * k, th = r->texH * k;
                // A long text keeps its end (and the caret) in view.
                float tx = x + pad;
                // In a field from 0 to 100 with a pad of 7, a text 150 px wide would end at 157,
                // so it starts at -57 and ends at 93.
                if (tx + tw > x + w - pad) tx = x + w - pad - tw;
                copy(*r, tx, y + (h - th) * 0.5f, tw, th, tint);
                // Under a placeholder textRight keeps its starting value, so the caret stands
                // where typing will begin.
                if (!empty) textRight = tx + tw;
            }
        }
        if (input.focused()) {
            const float cw = std::max(2.0f, look.fontPx * 0.07f), ch = look.fontPx * 1.1f;
            // The minimum holds the caret at the right pad when the text fills the field.
            fillRect(std::min(textRight + cw, x + w - pad), y + (h - ch) * 0.5f, cw, ch, tint * ink);
        }
        clipping = false;
    }

    // Draws the particles of one effect from a shared raster, or as plain squares when there is
    // none. Position, size, colour and rotation go into the ops, so moving particles cause no
    // rasterising.
    void drawParticles(const host::Node& node, const host::ParticleEffect& fx, const View& view, const Tint& tint) {
        if (fx.particles().empty()) return;
        const auto& cfg = fx.config();
        host::TextureId tex = fx.spriteId_ ? resources.spriteTexture(fx.spriteId_) : 0;
        if (!tex && !cfg.sprite.empty()) tex = resources.loadTexture(cfg.sprite);
        const host::TextureInfo* info = tex ? resources.texture(tex) : nullptr;
        const host::Vec3 wp = node.worldPosition();
        const host::Vec3 ws = node.worldScale();
        const float sx = ws.x * view.s, sy = ws.y * view.s;
        // Sizes run evenly from 1 to endSizeFactor times p.size, so the larger of the two bounds
        // what a particle can reach.
        float largest = 1.0f;
        for (const auto& p : fx.particles())
            largest = std::max(largest, p.size * std::max(1.0f, cfg.endSizeFactor) * std::fabs(sx));
        Raster* r = nullptr;
        if (info) {
            const std::string path = files.resolvePath(info->path);
            // One raster for every particle of the effect, a power of two at least as big as
            // the largest, drawn scaled down.
            int side = 16;
            while (side < largest && side < 512) side *= 2;
            // The side doubles from 16 and stops at 512: a largest particle of 100 px gets 128. An
            // effect that grows or shrinks a little thus stays with the same raster.
            const std::string key = sizedKey("tex:" + path, side, side);
            auto it = rasters.cache.find(key);
            // There is no slot here, so this goes around acquire() and must do its bookkeeping:
            // the counter, the cached bytes that evict() later subtracts, and the lastUsed stamp.
            if (it == rasters.cache.end()) {
                const bool svg = ContentFiles::isSvg(path);
                Raster made = rasters.makeRaster(files.loadSurface(path, svg ? side : 0, svg ? side : 0), side, side, 0, 0);
                ++stats.imagesRasterised;
                stats.cachedBytes += made.bytes;
                it = rasters.cache.emplace(key, made).first;  // an empty one too: not retried each frame
            }
            if (it != rasters.cache.end()) {
                it->second.lastUsed = rasters.frame;
                if (it->second.texture) r = &it->second;
            }
        }
        for (const auto& p : fx.particles()) {
            // t is the part of the life that has passed. A lifetime of 0 goes straight to the end
            // colour and size, without a division by zero.
            const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
            const host::Color c{cfg.startColor.r + (cfg.endColor.r - cfg.startColor.r) * t,
                                cfg.startColor.g + (cfg.endColor.g - cfg.startColor.g) * t,
                                cfg.startColor.b + (cfg.endColor.b - cfg.startColor.b) * t,
                                cfg.startColor.a + (cfg.endColor.a - cfg.startColor.a) * t};
            const Tint pt = tint * c;
            if (pt.a <= 0.0f) continue;
            // Halfway through its life, a particle of size 10 with an endSizeFactor of 0.5 is 10 ×
            // (1 - 0.25) = 7.5 units, before scaling.
            const float size = p.size * (1.0f + (cfg.endSizeFactor - 1.0f) * t) * std::fabs(sx);
            if (size < 0.5f) continue;
            const float cx = view.x(wp.x + p.position.x * ws.x);
            // World y points up and window y down, hence the subtraction.
            const float cy = view.oy - (wp.y + p.position.y * ws.y) * view.s;
            (void)sy;
            if (!r) {
                fillRect(cx - size * 0.5f, cy - size * 0.5f, size, size, pt);
                continue;
            }
            // The longer side gets the full size: a 64 × 32 texture at size 10 is drawn 10 × 5.
            const float aspect = float(r->texW) / float(std::max(r->texH, 1));
            const float w = aspect >= 1 ? size : size * aspect, h = aspect >= 1 ? size / aspect : size;
            Op op = copyOp(*r, pt);
            op.kind = Op::Kind::CopyRotated;
            // Overrides the choice of copyOp(), which turns blending off for an opaque raster at
            // full alpha.
            op.blend = true;
            op.dst = SDL_FRect{cx - w * 0.5f, cy - h * 0.5f, w, h};
            // Our particles turn counter-clockwise for positive degrees (y up); SDL's y is down.
            op.angle = -p.rotation;
            ops.push_back(op);
        }
    }

    // Draws a node, then its children over it. View and tint are passed by value, so what a button
    // changes reaches its whole subtree but not its siblings. An inactive or destroyed node hides
    // its subtree too.
    void drawNode(const host::Node& node, View view, Tint tint) {
        if (!node.activeSelf() || node.destroyed()) return;
        const host::Rect wr = node.worldRect();
        if (const host::Button* b = node.button()) {
            // Being disabled comes first, so a button that is held while not interactable gets the
            // disabled tint and does not shrink.
            if (!b->interactable()) {
                tint = tint * b->disabledTint();
            } else if (b->held()) {
                tint = tint * host::Color{gameLook.pressedDarken, gameLook.pressedDarken, gameLook.pressedDarken, 1.0f};
                view = view.scaledAbout(wr.cx, wr.cy, gameLook.pressedScale);
            }
        }
        // The world rectangle is given by its centre with y up, so its top edge is cy plus half
        // the height.
        const float x = view.x(wr.cx - wr.w * 0.5f), y = view.y(wr.cy + wr.h * 0.5f);
        const float w = std::fabs(wr.w) * view.s, h = std::fabs(wr.h) * view.s;
        const bool hasLook = node.image() || node.text() || node.textInput() || node.particles();
        if (hasLook) {
            Memo& memo = rasters.memos[node.id()];
            // The stamp keeps evict() from dropping the memo of a node that is still drawn.
            memo.lastFrame = rasters.frame;
            if (const host::Image* img = node.image()) drawImage(node, *img, memo, tint, x, y, w, h);
            // A text field takes precedence over a Text on the same node, which then serves as its
            // style.
            if (const host::TextInput* in = node.textInput())
                drawInput(node, *in, memo, view, tint, x, y, w, h);
            else if (const host::Text* tx = node.text())
                drawText(node, *tx, memo, view, tint, x, y, w, h);
            if (const host::ParticleEffect* fx = node.particles()) drawParticles(node, *fx, view, tint);
        }
        for (const auto& child : node.children()) drawNode(*child, view, tint);
    }

    void draw(const host::Node& root, int width, int height) {
        // Advanced before the walk, so that this frame's stamps differ from the last one's;
        // acquire() and evict() both work by it. The three counters below start anew, while
        // cachedBytes runs on from frame to frame.
        ++rasters.frame;
        stats.textsRasterised = 0;
        stats.imagesRasterised = 0;
        stats.drawCalls = 0;
        frameW = width;
        frameH = height;
        Op clear;
        clear.kind = Op::Kind::Clear;
        clear.blend = false;
        clear.r = gameLook.clearR, clear.g = gameLook.clearG, clear.b = gameLook.clearB;
        clear.dst = SDL_FRect{0, 0, float(width), float(height)};
        ops.push_back(clear);
        // The walk starts at a scale of one pixel per unit, with the world's origin in the middle
        // of the window.
        drawNode(root, View{1.0f, width * 0.5f, height * 0.5f}, Tint{});
        executor.execute(ops, frameW, frameH, stats);
        // Comes after the walk because the rasters used have their stamps by then: those of this
        // frame are kept, while an earlier call could drop one about to be drawn.
        rasters.evict();
    }
};

Renderer::Renderer(SDL_Renderer* renderer, host::Resources& resources)
    : impl_(std::make_unique<Impl>(renderer, resources)) {}
Renderer::~Renderer() = default;

void Renderer::draw(const host::Node& root, int width, int height) { impl_->draw(root, width, height); }
const RenderStats& Renderer::stats() const { return impl_->stats; }
// Marks the executor invalid along with the mode, as invalidate() does; setSkipUnchanged() changes
// its flag alone.
void Renderer::setPartialRedraw(bool on) {
    impl_->executor.partial = on;
    impl_->executor.invalid = true;
}
void Renderer::setSkipUnchanged(bool on) { impl_->executor.skipUnchanged = on; }
void Renderer::invalidate() { impl_->executor.invalid = true; }

}  // namespace mirabu::render
