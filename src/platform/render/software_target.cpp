/*
 * Draws a node tree into a block of memory and hands the result back as a PNG file, PNG bytes or a
 * single pixel. Impl owns three layers that stand on each other: the surface, an SDL software
 * renderer that writes into it, and the Renderer that issues the drawing. A draw ends with a
 * flush, so the surface is up to date for whoever reads it next. If the layers cannot be built,
 * draw does nothing. With no surface, savePng reports an error, encodePng returns an empty vector
 * and pixel returns 0.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/render/renderer.h"

namespace mirabu::render {

// A surface in memory with a software renderer over it: needs no display and no video
// subsystem, so screenshots and benchmarks run anywhere.
struct SoftwareTarget::Impl {
    host::Resources& resources;
    SDL_Surface* surface = nullptr;       // owned
    SDL_Renderer* sdl = nullptr;          // owned
    std::unique_ptr<Renderer> renderer;   // uses sdl; destroyed before it
    RenderStats empty;
    int width = 0;
    int height = 0;

    Impl(host::Resources& res, int w, int h) : resources(res) { create(w, h); }
    ~Impl() { destroy(); }

    void create(int w, int h) {
        // A size below 1 is raised to 1, so a request for 0 × 0 gives a 1 × 1 surface.
        width = std::max(w, 1);
        height = std::max(h, 1);
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        if (sdl) {
            renderer = std::make_unique<Renderer>(sdl, resources);
            renderer->setPartialRedraw(true);  // the surface keeps its pixels
        }
        else SDL_Log("software target: %s", SDL_GetError());
    }

    // Runs in the reverse order of create, because each layer uses the one made before it. The
    // pointers are cleared so that a create that fails halfway does not leave old ones behind.
    void destroy() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        sdl = nullptr;
        surface = nullptr;
    }
};

SoftwareTarget::SoftwareTarget(host::Resources& resources, int width, int height)
    : impl_(std::make_unique<Impl>(resources, width, height)) {}
SoftwareTarget::~SoftwareTarget() = default;

void SoftwareTarget::draw(const host::Node& root) {
    if (!impl_->renderer) return;
    impl_->renderer->draw(root, impl_->width, impl_->height);
    // SDL batches its drawing commands; without the flush savePng, which does not flush, could
    // write the surface before they ran.
    SDL_RenderFlush(impl_->sdl);
}

bool SoftwareTarget::savePng(const std::string& path, std::string* error) const {
    if (!impl_->surface) {
        if (error) *error = "no drawing surface";
        return false;
    }
    if (IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
        if (error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> SoftwareTarget::encodePng(bool opaque) const {
    std::vector<std::uint8_t> out;
    if (!impl_->surface) return out;
    SDL_RenderFlush(impl_->sdl);
    SDL_Surface* source = impl_->surface;
    SDL_Surface* copy = nullptr;
    if (opaque) {
        // The alpha is forced on a copy, since the surface's own pixels are what the next partial
        // redraw builds on.
        copy = SDL_ConvertSurfaceFormat(impl_->surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!copy) return out;
        for (int y = 0; y < copy->h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
            // Sets alpha to 255 and keeps the colour: 0x80102030 becomes 0xFF102030.
            for (int x = 0; x < copy->w; ++x) row[x] |= 0xFF000000u;
        }
        source = copy;
    }
    // A write-only stream that appends to `out`.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        if (copy) SDL_FreeSurface(copy);
        return out;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    // Only answers where the stream stands. Writes go to the end, so the position and the size are
    // the same number; seeking from the start is refused.
    rw->seek = [](SDL_RWops* ctx, Sint64, int whence) -> Sint64 {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
        return whence == RW_SEEK_END || whence == RW_SEEK_CUR ? Sint64(v->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
        const auto* bytes = static_cast<const std::uint8_t*>(ptr);
        v->insert(v->end(), bytes, bytes + size * num);
        return num;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    // The 1 makes SDL_image close the stream, which frees it through the close callback, so it is
    // not freed here. A failed save drops the partial bytes.
    if (IMG_SavePNG_RW(source, rw, 1) != 0) out.clear();
    if (copy) SDL_FreeSurface(copy);
    return out;
}

void SoftwareTarget::resize(int width, int height) {
    if (width == impl_->width && height == impl_->height) return;
    impl_->destroy();
    impl_->create(width, height);
}

// Acts on the present renderer only: a resize to a new size builds another, which starts with
// partial redraw on.
void SoftwareTarget::setPartialRedraw(bool on) {
    if (impl_->renderer) impl_->renderer->setPartialRedraw(on);
}

std::uint32_t SoftwareTarget::pixel(int x, int y) const {
    SDL_Surface* s = impl_->surface;
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    SDL_RenderFlush(impl_->sdl);
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);  // the surface is ARGB8888: a native 0xAARRGGBB word
    return v;
}

const RenderStats& SoftwareTarget::stats() const {
    // The fallback is a member because the function returns a reference, which could not point to
    // a temporary.
    return impl_->renderer ? impl_->renderer->stats() : impl_->empty;
}

bool WriteScreenshot(const host::Node& root, host::Resources& resources, int width, int height,
                     const std::string& pngPath, std::string* error) {
    SoftwareTarget target(resources, width, height);
    target.draw(root);
    return target.savePng(pngPath, error);
}

}  // namespace mirabu::render
