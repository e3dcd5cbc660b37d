/*
 * Turns SDL surfaces into textures, sorts their pixels into opaque, empty and mixed for a software
 * renderer, and drops textures that have gone unused. Drawing code stamps lastUsed with the
 * current frame, and evict() judges by those stamps, so it belongs after the frame's drawing. The
 * cache owns its textures: erasing an entry also means destroying its texture and taking its bytes
 * off the stats.
 */
#include "platform/render/raster_cache.h"

#include <algorithm>
#include <vector>

namespace mirabu::render {

namespace {

constexpr long kEvictAfterFrames = 240;              // unused rasters live about 4 s at 60 Hz
constexpr long long kCacheBudgetBytes = 160LL << 20;  // beyond this, least recently used go first

}  // namespace

// The wanted size may be 0.5 to 1.25 times the raster's: a 100 px raster serves 50 to 125 px, so
// shrinking is allowed further than stretching.
bool closeEnough(int want, int have) {
    if (have <= 0) return false;
    const float r = float(want) / float(have);
    return r >= 0.5f && r <= 1.25f;
}

// The SDL renderer must still exist here, as destroying it frees its textures too.
RasterCache::~RasterCache() {
    for (auto& [key, r] : cache)
        if (r.texture) SDL_DestroyTexture(r.texture);
}

Raster RasterCache::makeRaster(SDL_Surface* surface, int nominalW, int nominalH, int marginL, int marginT) {
    Raster r;
    if (!surface) return r;
    r.texture = SDL_CreateTextureFromSurface(sdl_, surface);
    if (r.texture) {
        SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(r.texture, SDL_ScaleModeLinear);
    }
    // Ids start at 1 and are not reused, so they tell rasters apart even when a freed texture's
    // address comes back.
    r.id = ++nextRasterId_;
    r.nominalW = nominalW;
    r.nominalH = nominalH;
    r.texW = surface->w;
    r.texH = surface->h;
    r.marginLeft = marginL;
    r.marginTop = marginT;
    r.bytes = 4LL * surface->w * surface->h;
    if (software_) classify(surface, r);
    SDL_FreeSurface(surface);
    return r;
}

void RasterCache::classify(SDL_Surface* s, Raster& r) {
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
    // A seen value of 1 means all opaque, 2 all transparent, 3 a mix or half-transparent pixels.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] & 2) opaque = false;
        if (tiled) r.tiles[i] = !(seen[i] & 1) ? kTileEmpty : (seen[i] & 2) ? kTileMixed : kTileOpaque;
    }
    r.opaque = opaque;
    // Without tiles, copy() draws an opaque raster in one piece.
    if (opaque) r.tiles.clear();
}

void RasterCache::evict() {
    // Swept on every 30th frame, so an unused raster goes after 241 to 270 frames.
    if (frame % 30 == 0) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                stats_.cachedBytes -= it->second.bytes;
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = memos.begin(); it != memos.end();)
            it = frame - it->second.lastFrame > kEvictAfterFrames ? memos.erase(it) : std::next(it);
    }
    if (stats_.cachedBytes > kCacheBudgetBytes) {
        // Rasters drawn this frame are spared, even when they alone exceed the budget.
        std::vector<std::pair<long, std::string>> order;
        for (auto& [key, r] : cache)
            if (r.lastUsed < frame) order.emplace_back(r.lastUsed, key);
        std::sort(order.begin(), order.end());
        for (auto& [used, key] : order) {
            // Stopping at three quarters, 120 of 160 MiB, leaves room, so the next new raster does
            // not bring on another sort.
            if (stats_.cachedBytes <= kCacheBudgetBytes * 3 / 4) break;
            auto it = cache.find(key);
            stats_.cachedBytes -= it->second.bytes;
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            cache.erase(it);
        }
    }
}

}  // namespace mirabu::render
