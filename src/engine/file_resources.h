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

class FileResources final : public host::Resources {
public:
    explicit FileResources(std::string contentRoot);

    std::optional<std::string> loadText(std::string_view name) override;
    host::TextureId loadTexture(std::string_view name) override;
    const host::TextureInfo* texture(host::TextureId id) const override;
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
    std::map<std::string, host::TextureId, std::less<>> byName_;
    std::map<host::SpriteId, host::TextureId> sprites_;
    host::SpriteId nextSprite_ = 0;
};

// True for a resource name that stays inside the content folder: relative, no "..",
// no backslash or NUL. Names can come from data files, so they are checked.
bool SafeResourceName(std::string_view name);

}  // namespace mirabu::engine
