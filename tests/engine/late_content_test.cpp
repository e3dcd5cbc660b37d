// Content that arrives after the start: a picture the host fetches when it is first asked
// for has a texture at once, is not ready (nor sized) until its file is there, and a file
// the host does not know stays missing, as on disk.
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <string>

#include <gtest/gtest.h>

#include "engine/file_resources.h"

namespace mirabu::engine {
namespace {

namespace fs = std::filesystem;

class Fetcher final : public LateContent {
public:
    bool fetch(const std::string& path) override {
        asked.insert(path);
        return known.count(path) != 0;
    }
    bool arrived(const std::string& path) const override { return here.count(path) != 0; }

    std::set<std::string> known, asked, here;
};

TEST(LateContent, AFetchedPictureIsATextureThatBecomesReadyWhenItsFileArrives) {
    const fs::path root = fs::temp_directory_path() / ("mirabu-late-" + std::to_string(::getpid()));
    fs::create_directories(root / "Pictures");
    std::ofstream(root / "Pictures/here.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"/>)";
    Fetcher late;
    late.known = {"Pictures/later.svg"};
    FileResources res(root.string(), &late);

    const host::TextureId here = res.loadTexture("Pictures/here");
    EXPECT_TRUE(res.textureReady(here));
    EXPECT_EQ(late.asked.count("Pictures/here.svg"), 0u) << "a file on disk is not fetched";

    EXPECT_EQ(res.loadTexture("Pictures/unknown"), 0u) << "a file the host cannot bring is missing";
    EXPECT_EQ(late.asked.count("Pictures/unknown.svg"), 1u);

    const host::TextureId later = res.loadTexture("Pictures/later");
    ASSERT_NE(later, 0u);
    EXPECT_EQ(res.loadTexture("Pictures/later"), later) << "asked once, fetched once";
    EXPECT_FALSE(res.textureReady(later));
    EXPECT_EQ(res.texture(later)->width, 0) << "no size before the file is there";
    EXPECT_NE(res.createSprite(later), 0u) << "the game can show it already";

    std::ofstream(root / "Pictures/later.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32"/>)";
    late.here.insert("Pictures/later.svg");
    EXPECT_TRUE(res.textureReady(later));
    EXPECT_EQ(res.texture(later)->width, 64);
    EXPECT_EQ(res.texture(later)->height, 32);
    EXPECT_FALSE(res.textureReady(0));
    fs::remove_all(root);
}

}  // namespace
}  // namespace mirabu::engine
