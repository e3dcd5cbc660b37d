// The rasters the renderer draws from: textures made once per look and size, kept while
// they are used, evicted when unused for a while or when the cache outgrows its budget.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "host/ui.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"

namespace mirabu::render {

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

// A size close enough to a raster's nominal size for the raster to be drawn scaled.
bool closeEnough(int want, int have);

class RasterCache {
public:
    // `sdl` is borrowed; `stats` (borrowed) counts the cached bytes.
    RasterCache(SDL_Renderer* sdl, bool software, RenderStats& stats) : sdl_(sdl), software_(software), stats_(stats) {}
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    std::unordered_map<std::string, Raster> cache;  // by sizedKey(look, w, h)
    std::unordered_map<host::NodeId, Memo> memos;
    long frame = 0;  // the frame being drawn

    // A raster of the surface (taken and freed), uploaded as a texture.
    Raster makeRaster(SDL_Surface* surface, int nominalW, int nominalH, int marginL, int marginT);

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
            stats_.cachedBytes += r.bytes;
            it = cache.emplace(std::move(key), r).first;
        }
        const bool resized = slot.look == look && (slot.w != w || slot.h != h);
        slot = Slot{look, it->first, w, h, resized};
        it->second.lastUsed = frame;
        return it->second.texture ? &it->second : nullptr;
    }

    // Drops what was not used for a while, then the least recently used past the budget.
    void evict();

private:
    // Sets r.opaque, and the tiles of a large raster. The surface is 32-bit with alpha.
    static void classify(SDL_Surface* s, Raster& r);

    SDL_Renderer* sdl_;  // borrowed
    // A software renderer gains from knowing which pixels are opaque or empty (copies
    // without blending, skipped tiles); a GPU renderer blends for free, so the scan of
    // every new raster's pixels is not worth its time there.
    bool software_;
    RenderStats& stats_;  // borrowed
    std::uint64_t nextRasterId_ = 0;
};

}  // namespace mirabu::render
