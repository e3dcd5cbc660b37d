/*
 * Turns texture and font paths into bytes, sizes and SDL surfaces for the renderer. Paths, font
 * bytes and measured sizes are kept in maps for the object's life, failures included, while
 * surfaces are decoded afresh on each call and belong to the caller.
 */
#include "platform/render/content_files.h"

#include <SDL_image.h>

#include <filesystem>
#include <optional>

#include "engine/read_file.h"

namespace mirabu::render {

const std::string& ContentFiles::resolvePath(const std::string& path) {
    auto it = resolved_.find(path);
    if (it != resolved_.end()) return it->second;
    std::string found = path;
    std::error_code ec;
    // Absolute and empty paths stay as given. A relative one that is no regular file from the
    // working directory gets the content root in front, without a check that it exists there.
    if (!path.empty() && path.front() != '/' && !std::filesystem::is_regular_file(path, ec))
        found = resources_.contentRoot() + "/" + path;
    return resolved_.emplace(path, std::move(found)).first->second;
}

const std::string* ContentFiles::fontBytes(const std::string& path) {
    auto it = fontFiles_.find(path);
    if (it == fontFiles_.end()) {
        // An unreadable file is stored as an empty string, so later calls return nullptr without
        // touching the disk again.
        it = fontFiles_.emplace(path, engine::ReadWholeFile(path).value_or(std::string())).first;
        stats_.fileBytes += static_cast<long long>(it->second.size());
    }
    return it->second.empty() ? nullptr : &it->second;
}

bool ContentFiles::isSvg(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

std::pair<int, int> ContentFiles::naturalSize(const host::TextureInfo& info, const std::string& path) {
    if (info.width > 0 && info.height > 0) return {info.width, info.height};
    auto it = naturalSizes_.find(path);
    if (it != naturalSizes_.end()) return it->second;
    // Stays 1 × 1 when the picture cannot be loaded, and that too is remembered.
    std::pair<int, int> size{1, 1};
    if (SDL_Surface* s = loadSurface(path, 0, 0)) {
        size = {s->w, s->h};
        SDL_FreeSurface(s);
    }
    naturalSizes_.emplace(path, size);
    return size;
}

SDL_Surface* ContentFiles::loadSurface(const std::string& path, int w, int h, bool stretch) {
    if (isSvg(path)) {
        const std::optional<std::string> source = engine::ReadWholeFile(path);
        if (!source || source->empty()) return nullptr;
        const std::string* bytes = &*source;
        // Declared outside the branch because SDL_RWFromConstMem does not copy: the text must live
        // until the raster is made.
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
    // Other formats ignore w, h and stretch and come at their stored size.
    return IMG_Load(path.c_str());
}

SDL_Surface* ContentFiles::loadSvgPart(const std::string& path, int w, int h, const SvgPart& part) {
    const std::optional<std::string> source = engine::ReadWholeFile(path);
    if (!source || source->empty()) return nullptr;
    const std::string text = StretchedSvg(*source, w, h, &part);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

}  // namespace mirabu::render
