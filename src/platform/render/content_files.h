// The files the renderer draws from: where a texture's file is, its own size, its pixels as
// an SDL surface, and the fonts' bytes.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>
#include <utility>

#include "host/resources.h"
#include "platform/render/renderer.h"
#include "platform/render/svg_stretch.h"

namespace mirabu::render {

class ContentFiles {
public:
    // Both borrowed; `stats` counts the file bytes held.
    ContentFiles(host::Resources& resources, RenderStats& stats) : resources_(resources), stats_(stats) {}

    // A texture's file: as the resources name it, or under the content folder. Found once.
    const std::string& resolvePath(const std::string& path);
    // A font file's bytes, read once and kept; nullptr when it cannot be read or is empty.
    const std::string* fontBytes(const std::string& path);
    static bool isSvg(const std::string& path);
    // The texture's own size, for keeping its aspect.
    std::pair<int, int> naturalSize(const host::TextureInfo& info, const std::string& path);
    // An SVG is rasterised at w × h (0 × 0: its own size), keeping its aspect inside that
    // box, or filling it exactly when `stretch`. The caller owns the surface.
    SDL_Surface* loadSurface(const std::string& path, int w, int h, bool stretch = false);
    // The part of an SVG drawn at w × h. The caller owns the surface.
    SDL_Surface* loadSvgPart(const std::string& path, int w, int h, const SvgPart& part);

    const std::string& contentRoot() const { return resources_.contentRoot(); }

private:
    host::Resources& resources_;  // borrowed
    RenderStats& stats_;          // borrowed
    // Font files by path: a font opened over memory reads its glyphs from these bytes for
    // as long as it lives. A picture's source is read for each raster and dropped, since
    // every level brings new pictures and keeping them all would grow without end.
    std::unordered_map<std::string, std::string> fontFiles_;
    std::unordered_map<std::string, std::pair<int, int>> naturalSizes_;
    std::unordered_map<std::string, std::string> resolved_;  // texture path → file to read
};

}  // namespace mirabu::render
