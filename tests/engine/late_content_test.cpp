// Content that arrives after the start: a picture the host fetches when it is first asked
// for has a texture at once, is not ready (nor sized) until its file is there, and a file
// the host does not know stays missing, as on disk.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>
#include <string>

#include <gtest/gtest.h>

#include "engine/file_resources.h"

namespace mirabu::engine {
namespace {

namespace fs = std::filesystem;

// Stands in for a host that brings files late, with answers read from sets that the test fills by
// hand. FileResources asks fetch for a picture that is not on disk, then uses arrived, failed and
// fileOf to learn how it stands. Nothing here writes a file: a test plays the arrival by writing
// the picture itself and then adding its path to here. Paths carry the extension, while the
// texture names passed to loadTexture do not.
class Fetcher final : public LateContent {
public:
    bool fetch(const std::string& path) override {
        asked.insert(path);
        return known.count(path) != 0;
    }
    bool arrived(const std::string& path) const override { return here.count(path) != 0; }
    bool failed(const std::string& path) const override { return down.count(path) != 0; }
    // Only notes the request; the path stays in down, so a retry alone does not end the failure.
    void retry(const std::string& path) override { retried.insert(path); }
    // An empty string means the host names no other place for the file.
    std::string fileOf(const std::string& path) const override { return elsewhere.count(path) ? elsewhere.at(path) : ""; }

    std::set<std::string> known, asked, here, down, retried;
    std::map<std::string, std::string> elsewhere;  // path -> the file it arrives as
};

TEST(LateContent, AFetchedPictureIsATextureThatBecomesReadyWhenItsFileArrives) {
    const fs::path root = fs::temp_directory_path() / ("mirabu-late-" + std::to_string(::getpid()));
    fs::create_directories(root / "Pictures");
    // The temporary stream closes at the end of the statement, so the picture is complete on disk
    // before anything reads it.
    std::ofstream(root / "Pictures/here.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"/>)";
    Fetcher late;
    late.known = {"Pictures/later.svg"};
    FileResources res(root.string(), &late);

    const host::TextureId here = res.loadTexture("Pictures/here");
    EXPECT_TRUE(res.textureReady(here));
    EXPECT_EQ(late.asked.count("Pictures/here.svg"), 0u) << "a file on disk is not fetched";

    // The host was asked, as the next line shows, but fetch returned false, so no texture is made.
    EXPECT_EQ(res.loadTexture("Pictures/unknown"), 0u) << "a file the host cannot bring is missing";
    EXPECT_EQ(late.asked.count("Pictures/unknown.svg"), 1u);

    const host::TextureId later = res.loadTexture("Pictures/later");
    ASSERT_NE(later, 0u);
    EXPECT_EQ(res.loadTexture("Pictures/later"), later) << "asked once, fetched once";
    EXPECT_FALSE(res.textureReady(later));
    EXPECT_EQ(res.texture(later)->width, 0) << "no size before the file is there";
    EXPECT_NE(res.createSprite(later), 0u) << "the game can show it already";

    // The file is written before its path is marked as arrived, so the size can be read as soon as
    // the texture counts as ready.
    std::ofstream(root / "Pictures/later.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32"/>)";
    late.here.insert("Pictures/later.svg");
    EXPECT_TRUE(res.textureReady(later));
    EXPECT_EQ(res.texture(later)->width, 64);
    EXPECT_EQ(res.texture(later)->height, 32);
    EXPECT_FALSE(res.textureReady(0));
    fs::remove_all(root);
}

TEST(LateContent, APictureThatFailedSaysSoIsAskedForAgainAndMayArriveOutsideTheContentFolder) {
    const fs::path root = fs::temp_directory_path() / ("mirabu-late2-" + std::to_string(::getpid()));
    // The resources get this subfolder as their root, which puts the sibling folder kept outside
    // it.
    fs::create_directories(root / "content");
    Fetcher late;
    late.known = {"Pictures/far.svg", "Pictures/near.svg"};
    late.elsewhere["Pictures/far.svg"] = (root / "kept/far.svg").string();
    FileResources res((root / "content").string(), &late);

    const host::TextureId far = res.loadTexture("Pictures/far");
    const host::TextureId near = res.loadTexture("Pictures/near");
    // The path already points to the other place although neither the file nor its folder exists
    // yet.
    EXPECT_EQ(res.texture(far)->path, (root / "kept/far.svg").string());
    EXPECT_FALSE(res.textureFailed(far)) << "on its way, not failed";
    res.retryTexture(far);
    EXPECT_TRUE(late.retried.empty()) << "only a failed picture is asked for again";

    late.down = {"Pictures/far.svg", "Pictures/near.svg"};
    EXPECT_TRUE(res.textureFailed(far));
    EXPECT_FALSE(res.textureReady(far));
    res.retryTexture(far);
    // Both pictures are down, yet the set holds one path: a retry concerns just the texture it was
    // called for.
    EXPECT_EQ(late.retried, std::set<std::string>{"Pictures/far.svg"});

    fs::create_directories(root / "kept");
    std::ofstream(root / "kept/far.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="10"/>)";
    // The path is still in down as well, so this checks that arrival outweighs failure.
    late.here.insert("Pictures/far.svg");
    EXPECT_TRUE(res.textureReady(far));
    EXPECT_FALSE(res.textureFailed(far)) << "an arrived picture has not failed, whatever came before";
    EXPECT_EQ(res.texture(far)->width, 30);
    EXPECT_TRUE(res.textureFailed(near));
    EXPECT_FALSE(res.textureFailed(0));
    fs::remove_all(root);
}

}  // namespace
}  // namespace mirabu::engine
