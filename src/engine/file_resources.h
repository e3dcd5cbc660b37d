// Resources read from the content folder on disk.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/resources.h"

namespace mirabu::engine {

// Natural size of an image file without decoding its pixels: an SVG's width/height
// (or its viewBox), a PNG's header. {0, 0} when it cannot be told.
struct ImageSize {
    int width = 0;
    int height = 0;
};
ImageSize SvgSize(std::string_view svgText);
ImageSize PngSize(std::string_view fileStart);

// Content files that a host brings in after the start (the page fetches each level
// picture when it is first asked for). Paths are relative to the content folder.
class LateContent {
public:
    virtual ~LateContent() = default;
    // True for a file that is not there yet but will be: its fetch starts now.
    virtual bool fetch(const std::string& path) = 0;
    // The file has arrived in the content folder.
    virtual bool arrived(const std::string& path) const = 0;
    // The last try to bring it failed (no network, no such file on the server): it is
    // tried again later, or at once by retry().
    virtual bool failed(const std::string& /*path*/) const { return false; }
    // Tries a failed file again now (the player is looking at it).
    virtual void retry(const std::string& /*path*/) {}
    // Where the file lies once it has arrived; "" for the content folder.
    virtual std::string fileOf(const std::string& /*path*/) const { return ""; }
};

class FileResources final : public host::Resources {
public:
    // `late` is borrowed and may be null (everything is on disk from the start).
    explicit FileResources(std::string contentRoot, LateContent* late = nullptr);

    std::optional<std::string> loadText(std::string_view name) override;
    host::TextureId loadTexture(std::string_view name) override;
    const host::TextureInfo* texture(host::TextureId id) const override;
    bool textureReady(host::TextureId id) const override;
    bool textureFailed(host::TextureId id) const override;
    void retryTexture(host::TextureId id) override;
    host::SpriteId createSprite(host::TextureId texture) override;
    void releaseSprite(host::SpriteId sprite) override;
    host::TextureId spriteTexture(host::SpriteId sprite) const override;
    int liveSpriteCount() const override { return int(sprites_.size()); }
    bool hasTemplate(std::string_view name) const override;
    const std::string& contentRoot() const override { return root_; }

private:
    std::string root_;
    // TextureId = index + 1. Sizes are filled in on the first texture() call, hence mutable.
    mutable std::vector<host::TextureInfo> textures_;
    mutable std::vector<bool> sized_;  // parallel to textures_: the size was read
    mutable std::vector<std::string> late_;  // parallel: the relative path still on its way, or ""
    LateContent* lateContent_;  // borrowed, may be null
    std::map<std::string, host::TextureId, std::less<>> byName_;
    std::map<host::SpriteId, host::TextureId> sprites_;
    host::SpriteId nextSprite_ = 0;
};

// True for a resource name that stays inside the content folder: relative, no "..",
// no backslash or NUL. Names can come from data files, so they are checked.
bool SafeResourceName(std::string_view name);

}  // namespace mirabu::engine
