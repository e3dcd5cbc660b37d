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

// What a picture card shows while its picture is not drawn: the picture is on its way
// (a quiet loading look), or it cannot be had now (the card says so; it is tried again).
enum class PictureCard { Shown, Loading, Unavailable };

// The card of `picture` as it stands this frame. `loadingTexture` shows the placeholder: a
// slot left with it has no picture at all.
PictureCard PictureCardOf(const host::Resources& resources, const host::Image& picture,
                          const host::Image& loadingTexture);
// The text a card says in that state ("" when the picture is shown).
const char* PictureCardText(PictureCard card);
// Asks the host to bring the slot's picture again at once if its last try failed.
void RetryPicture(host::Resources& resources, const host::Image& picture);

}  // namespace mirabu
