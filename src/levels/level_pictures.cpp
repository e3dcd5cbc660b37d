/*
 * Fills the two picture slots of a level and tells later what state a slot is in. The placeholder
 * goes into both slots before any picture is asked for, so a picture that cannot be had leaves the
 * placeholder and not the drawing of the level before. Slots are changed through one helper that
 * releases the sprite it takes out. The state is read back from the texture behind the slot's
 * sprite, so no record of it is kept here.
 */
#include "levels/level_pictures.h"

namespace mirabu {

namespace {

// Shows `sprite` in the slot and releases the one it replaces (the slot owns what it shows).
void Replace(host::Resources& resources, host::Image& slot, host::SpriteId sprite) {
    host::SpriteId old = slot.overrideSprite();
    slot.setOverrideSprite(sprite);
    // Released only after the slot has its new sprite, so the slot does not point at a released
    // one. Setting the same sprite again must not release it.
    if (old && old != sprite) resources.releaseSprite(old);
}

using PictureNamer = std::string (*)(std::int32_t level, int index);

// True means that a texture id and a sprite were obtained and put in the slot; whether the texture
// can be drawn yet is what PictureCardOf answers. On failure the slot is left untouched.
bool ShowPicture(host::Resources& resources, host::Image& slot, std::int32_t level, int index,
                 PictureNamer name = &LevelPictureName) {
    host::TextureId texture = resources.loadTexture(name(level, index));
    if (!texture) return false;  // the placeholder stays
    host::SpriteId sprite = resources.createSprite(texture);
    if (!sprite) return false;
    Replace(resources, slot, sprite);
    return true;
}

void ShowPlaceholder(host::Resources& resources, host::Image& slot, host::TextureId loadingTexture) {
    // Each slot gets a sprite of its own from the shared texture, because each releases its own
    // later. Without a texture the 0 clears the slot, and the old sprite is still released.
    host::SpriteId sprite = loadingTexture ? resources.createSprite(loadingTexture) : 0;
    Replace(resources, slot, sprite);
}

}  // namespace

std::string LevelPictureName(std::int32_t level, int index) {
    // Level 7 with index 2 gives "Pictures/mrb-lvl-7-2"; no file type is added.
    return "Pictures/mrb-lvl-" + std::to_string(level) + "-" + std::to_string(index);
}

LevelPicturesResult ShowLevelPictures(host::Resources& resources, host::Image& picture1, host::Image& picture2,
                                      host::TextureId loadingTexture, std::int32_t level) {
    ShowPlaceholder(resources, picture1, loadingTexture);
    ShowPlaceholder(resources, picture2, loadingTexture);
    LevelPicturesResult result;
    result.picture1Loaded = ShowPicture(resources, picture1, level, 1);
    result.picture2Loaded = ShowPicture(resources, picture2, level, 2);
    return result;
}

LevelPicturesResult ShowLevelPictures(host::Resources& resources, host::Image& picture1, host::Image& picture2,
                                      const host::Image& loadingTexture, std::int32_t level) {
    return ShowLevelPictures(resources, picture1, picture2, resources.spriteTexture(loadingTexture.shownSprite()),
                             level);
}

LevelPicturesResult ShowLevelPictures(host::Resources& resources, host::Image& picture1, host::Image& picture2,
                                      const host::Image& loadingTexture, std::int32_t level,
                                      std::string (*name)(std::int32_t level, int index)) {
    const host::TextureId placeholder = resources.spriteTexture(loadingTexture.shownSprite());
    ShowPlaceholder(resources, picture1, placeholder);
    ShowPlaceholder(resources, picture2, placeholder);
    LevelPicturesResult result;
    result.picture1Loaded = ShowPicture(resources, picture1, level, 1, name);
    result.picture2Loaded = ShowPicture(resources, picture2, level, 2, name);
    return result;
}

PictureCard PictureCardOf(const host::Resources& resources, const host::Image& picture,
                          const host::Image& loadingTexture) {
    const host::TextureId shown = resources.spriteTexture(picture.overrideSprite());
    const host::TextureId placeholder = resources.spriteTexture(loadingTexture.shownSprite());
    // Textures are compared and not sprites, since each slot has its own placeholder sprite over
    // the same texture. This test must come before the next one, or a placeholder that is ready
    // would count as Shown.
    if (shown == 0 || shown == placeholder) return PictureCard::Unavailable;
    if (resources.textureReady(shown)) return PictureCard::Shown;
    return resources.textureFailed(shown) ? PictureCard::Unavailable : PictureCard::Loading;
}

const char* PictureCardText(PictureCard card) {
    switch (card) {
    case PictureCard::Shown: return "";
    case PictureCard::Loading: return "Loading picture\u2026";
    case PictureCard::Unavailable: return "Picture unavailable\nWe'll keep trying";
    }
    return "";
}

void RetryPicture(host::Resources& resources, const host::Image& picture) {
    // The slot keeps its sprite: the request goes to the texture behind it, the same one
    // PictureCardOf looks at.
    resources.retryTexture(resources.spriteTexture(picture.overrideSprite()));
}

}  // namespace mirabu
