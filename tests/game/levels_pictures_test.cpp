// The picture step: the placeholder first, the level's two pictures after, every replaced
// sprite released.
#include <gtest/gtest.h>

#include "doubles/fakes.h"
#include "host/ui.h"
#include "levels/level_pictures.h"

namespace mirabu {
namespace {

// Runs ShowLevelPictures against fake resources that hold both pictures for levels 7 and 12 but
// only the second for level 9. The two image slots and the loading texture belong to the fixture,
// so later calls in a test meet slots that already hold sprites. The tests read the texture name
// behind each slot's override sprite to see what is shown, and count the live sprites to see that
// the replaced ones were released.
struct LevelPicturesTest : ::testing::Test {
    fakes::FakeResources resources;
    host::Image picture1, picture2;
    host::TextureId loading = 0;

    void SetUp() override {
        resources.textureSizes["ui/loading-picture"] = {256, 256};
        for (int level : {7, 12}) {
            resources.textureSizes[LevelPictureName(level, 1)] = {640, 480};
            resources.textureSizes[LevelPictureName(level, 2)] = {300, 900};
        }
        resources.textureSizes[LevelPictureName(9, 2)] = {512, 512};  // level 9 lacks its first
        loading = resources.loadTexture("ui/loading-picture");
    }
    // Follows the slot's override sprite to its texture and that texture's name. An unknown
    // texture gives an empty string, so a comparison fails instead of reading through null.
    std::string Shown(const host::Image& slot) {
        auto* info = resources.texture(resources.spriteTexture(slot.overrideSprite()));
        return info ? info->name : "";
    }
};

TEST_F(LevelPicturesTest, PicturesAreFoundByLevelNumber) {
    EXPECT_EQ(LevelPictureName(7, 1), "Pictures/mrb-lvl-7-1");
    EXPECT_EQ(LevelPictureName(120, 2), "Pictures/mrb-lvl-120-2");

    auto result = ShowLevelPictures(resources, picture1, picture2, loading, 12);
    EXPECT_TRUE(result.picture1Loaded);
    EXPECT_TRUE(result.picture2Loaded);
    EXPECT_EQ(Shown(picture1), "Pictures/mrb-lvl-12-1");
    EXPECT_EQ(Shown(picture2), "Pictures/mrb-lvl-12-2");
    EXPECT_EQ(resources.liveSpriteCount(), 2);  // the placeholders were released
}

TEST_F(LevelPicturesTest, BuildingLevelsAgainReleasesWhatWasShown) {
    ShowLevelPictures(resources, picture1, picture2, loading, 12);
    // Without a release of the old pair this call would leave at least 4 live sprites instead of
    // 2.
    ShowLevelPictures(resources, picture1, picture2, loading, 12);
    EXPECT_EQ(resources.liveSpriteCount(), 2);
    ShowLevelPictures(resources, picture1, picture2, loading, 7);
    EXPECT_EQ(resources.liveSpriteCount(), 2);
    EXPECT_EQ(Shown(picture1), "Pictures/mrb-lvl-7-1");
    EXPECT_TRUE(resources.doubleReleases.empty());
}

TEST_F(LevelPicturesTest, MissingPictureLeavesThePlaceholder) {
    // Fills both slots with level 12 first, so level 9's missing picture has to replace an old
    // picture, not just an empty slot.
    ShowLevelPictures(resources, picture1, picture2, loading, 12);
    auto result = ShowLevelPictures(resources, picture1, picture2, loading, 9);
    EXPECT_FALSE(result.picture1Loaded);
    EXPECT_TRUE(result.picture2Loaded);
    EXPECT_EQ(Shown(picture1), "ui/loading-picture");
    EXPECT_EQ(Shown(picture2), "Pictures/mrb-lvl-9-2");
    EXPECT_EQ(resources.liveSpriteCount(), 2);  // one placeholder, one picture

    // Neither picture, and the placeholder taken from the image that shows it.
    host::Image loadingImage;
    loadingImage.setSprite(resources.createSprite(loading));
    // No texture is registered for level 55, so both loads fail. The loading image must keep its
    // own sprite, which is why three stay alive.
    result = ShowLevelPictures(resources, picture1, picture2, loadingImage, 55);
    EXPECT_FALSE(result.picture1Loaded);
    EXPECT_FALSE(result.picture2Loaded);
    EXPECT_EQ(Shown(picture1), "ui/loading-picture");
    EXPECT_EQ(Shown(picture2), "ui/loading-picture");
    EXPECT_EQ(resources.liveSpriteCount(), 3);  // two placeholders and the loading image's own
    EXPECT_TRUE(resources.doubleReleases.empty());
}

}  // namespace
}  // namespace mirabu
