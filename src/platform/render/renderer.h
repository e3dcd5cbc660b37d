// Draws the UI tree with SDL_Renderer: the window's accelerated renderer, or a software
// renderer over an SDL_Surface for headless screenshots. Both draw the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/resources.h"
#include "host/ui.h"

struct SDL_Renderer;

namespace mirabu::render {

struct RenderStats {
    int textsRasterised = 0;    // in the last frame
    int imagesRasterised = 0;   // SVG/shape rasterisations in the last frame
    int drawCalls = 0;
    long long cachedBytes = 0;  // textures held by the caches
    long long fileBytes = 0;    // file contents held (the fonts'; a picture's are dropped once read)
    // The last frame's draw list was the same as the one before and, with skipping on,
    // nothing was drawn: a window need not present it.
    bool unchanged = false;
};

class Renderer {
public:
    // `renderer` is borrowed and must outlive this object.
    Renderer(SDL_Renderer* renderer, host::Resources& resources);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears and draws every shown node under `root` in draw order, for a window of
    // `width` × `height` pixels whose centre is the root's origin. Does not present.
    void draw(const host::Node& root, int width, int height);
    const RenderStats& stats() const;
    // Only for a target that keeps its pixels between frames (a software surface, not a
    // window's swapped buffers): each frame redraws just the region that changed since the
    // last one, and nothing when nothing changed. Off by default.
    void setPartialRedraw(bool on);
    // For a window: a frame identical to the last one is not drawn at all (stats().unchanged
    // tells the host not to present it), so an idle game costs next to nothing. Off by default.
    void setSkipUnchanged(bool on);
    // The next frame is drawn whole whatever it holds (the window's pixels were lost, or
    // are about to be read back).
    void invalidate();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Headless screenshot: draws the tree with a software renderer at that size and writes a
// PNG. Returns false (with a reason in `error`) when it could not.
bool WriteScreenshot(const host::Node& root, host::Resources& resources, int width, int height,
                     const std::string& pngPath, std::string* error = nullptr);

// A long-lived software target, for benchmarks and repeated screenshots: keeps its caches.
class SoftwareTarget {
public:
    SoftwareTarget(host::Resources& resources, int width, int height);
    ~SoftwareTarget();
    void draw(const host::Node& root);
    bool savePng(const std::string& path, std::string* error = nullptr) const;
    // The drawn picture as PNG bytes; empty when there is no surface or encoding failed.
    // `opaque` writes every pixel fully opaque: the surface keeps the alpha that blending
    // translucent layers leaves, which a picture meant for other programs must not have.
    std::vector<std::uint8_t> encodePng(bool opaque = false) const;
    void resize(int width, int height);
    const RenderStats& stats() const;
    // On by default; off redraws the whole tree every frame (to measure the worst case).
    void setPartialRedraw(bool on);
    // The drawn colour at a pixel as 0xAARRGGBB (0 outside), for tests and tools.
    std::uint32_t pixel(int x, int y) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mirabu::render
