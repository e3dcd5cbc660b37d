// The picture step of a level's set-up: the placeholder first, then the level's two
// pictures "Pictures/mrb-lvl-N-1" and "-2", each replaced sprite released at once.
#pragma once

#include <cstdint>
#include <string>

#include "host/resources.h"
#include "host/ui.h"

namespace mirabu {

// "Pictures/mrb-lvl-" + level + "-" + index (index 1 or 2).
std::string LevelPictureName(std::int32_t level, int index);

struct LevelPicturesResult {
    bool picture1Loaded = false;  // false: the slot keeps the placeholder
    bool picture2Loaded = false;
};

// Puts level `level`'s pictures into the two slots' override sprites. The slots own the
// sprites they show; `loadingTexture` is the placeholder's texture (0 = no placeholder).
// A missing picture leaves the placeholder in its slot; the caller goes on building.
LevelPicturesResult ShowLevelPictures(host::Resources& resources, host::Image& picture1, host::Image& picture2,
                                      host::TextureId loadingTexture, std::int32_t level);
// The same, with the placeholder taken from the image that shows it (its sprite's texture).
LevelPicturesResult ShowLevelPictures(host::Resources& resources, host::Image& picture1, host::Image& picture2,
                                      const host::Image& loadingTexture, std::int32_t level);
// The same for pictures of another name: `name(level, index)` gives each resource name.
LevelPicturesResult ShowLevelPictures(host::Resources& resources, host::Image& picture1, host::Image& picture2,
                                      const host::Image& loadingTexture, std::int32_t level,
                                      std::string (*name)(std::int32_t level, int index));

}  // namespace mirabu
