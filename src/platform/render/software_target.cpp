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

void SoftwareTarget::resize(int width, int height) {
    if (width == impl_->width && height == impl_->height) return;
    impl_->destroy();
    impl_->create(width, height);
}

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
    return impl_->renderer ? impl_->renderer->stats() : impl_->empty;
}

bool WriteScreenshot(const host::Node& root, host::Resources& resources, int width, int height,
                     const std::string& pngPath, std::string* error) {
    SoftwareTarget target(resources, width, height);
    target.draw(root);
    return target.savePng(pngPath, error);
}

}  // namespace mirabu::render
