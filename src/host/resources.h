// Built-in resources by name: "Jsons/levels" is content/Jsons/levels.json, a texture
// "Pictures/mrb-lvl-7-1" is content/Pictures/mrb-lvl-7-1.svg (or .png).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirabu::host {

using TextureId = std::uint32_t;  // 0 = none
using SpriteId = std::uint32_t;   // 0 = none

struct TextureInfo {
    std::string name;   // resource name, e.g. "Pictures/mrb-lvl-7-1"
    std::string path;   // file under the content folder
    int width = 0;      // natural size in pixels (an SVG's declared size)
    int height = 0;
};

class Resources {
public:
    virtual ~Resources() = default;
    // The text of "NAME.json" or "NAME.txt" under the content folder; nullopt when missing.
    virtual std::optional<std::string> loadText(std::string_view name) = 0;
    // Loads (once, then cached) the texture of that name; 0 when there is none.
    virtual TextureId loadTexture(std::string_view name) = 0;
    virtual const TextureInfo* texture(TextureId id) const = 0;
    // False while the texture's file is still on its way (a host that fetches content when
    // it is first asked for): it is drawn once it has arrived.
    virtual bool textureReady(TextureId id) const { return id != 0; }
    // True while a texture that is not ready could not be brought (its last try failed);
    // the host tries again by itself, and at once on retryTexture().
    virtual bool textureFailed(TextureId /*id*/) const { return false; }
    virtual void retryTexture(TextureId /*id*/) {}
    // A sprite over the whole texture. Sprites are counted so that code which must release
    // what it no longer shows can be checked.
    virtual SpriteId createSprite(TextureId texture) = 0;
    virtual void releaseSprite(SpriteId sprite) = 0;
    virtual TextureId spriteTexture(SpriteId sprite) const = 0;  // 0 when released or unknown
    virtual int liveSpriteCount() const = 0;
    virtual bool hasTemplate(std::string_view name) const = 0;
    // Folder that holds the content (templates/, Jsons/, Pictures/, ui/, fonts/, sounds/).
    virtual const std::string& contentRoot() const = 0;
};

}  // namespace mirabu::host
