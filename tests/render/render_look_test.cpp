// The game's own look comes from the content's look.json: the shipped file gives the look
// the game always had, and an edition's file changes what the renderer draws.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "doubles/fakes.h"
#include "doubles/scene.h"
#include "platform/render/render_look.h"
#include "platform/render/renderer.h"

namespace mirabu {
namespace {

// The tests load a look.json from a folder, either the content folder or a temporary one written
// here, and compare the outcome with literal values. LoadRenderLook is checked directly, by its
// fields and error text, and SoftwareTarget by a pixel it draws. FolderWithLook builds the
// temporary folder, and calls with the same name would overwrite one another's file.
std::string FolderWithLook(const std::string& name, const std::string& json) {
    const std::string dir = ::testing::TempDir() + "/look-" + name;
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which closes the file before a
    // caller loads it.
    std::ofstream(dir + "/look.json") << json;
    return dir;
}

TEST(RenderLook, TheShippedFileIsTheBuiltInLook) {
    // Starting from a non-empty text shows that a successful load clears the error instead of
    // leaving it alone.
    std::string error = "unset";
    const render::RenderLook look = render::LoadRenderLook(MIRABU_CONTENT_DIR, &error);
    const render::RenderLook builtIn;
    EXPECT_EQ(error, "");
    EXPECT_EQ((std::array{look.clearR, look.clearG, look.clearB}), (std::array<std::uint8_t, 3>{0x3B, 0x2E, 0x7E}));
    EXPECT_EQ(look.regularFont, "fonts/Comfortaa-Regular.ttf");
    EXPECT_EQ(look.boldFont, "fonts/Comfortaa-Bold.ttf");
    EXPECT_EQ(look.pressedDarken, 0.85f);
    EXPECT_EQ(look.pressedScale, 0.96f);
    EXPECT_EQ(look.inputInk.r, builtIn.inputInk.r);
    EXPECT_EQ(look.inputPlaceholder.g, host::Color::Rgb(0x8A80B8).g);
}

TEST(RenderLook, AMemberThatCannotBeReadKeepsItsBuiltInValue) {
    // One bad member does not discard the others: the third case drops a colour without its #,
    // keeping 0x3B, yet takes 0.9 for pressedScale and still reports an error. An empty object is
    // no error.
    struct Case {
        const char* json;
        int clearR;
        float pressedScale;
        bool error;
    } cases[] = {
        {R"({"clearColor": "#102030"})", 0x10, 0.96f, false},
        {R"({"clearColor": "#10203"})", 0x3B, 0.96f, true},
        {R"({"clearColor": "102030", "pressedScale": 0.9})", 0x3B, 0.9f, true},
        {R"({"pressedScale": -1})", 0x3B, 0.96f, true},
        {R"(not json)", 0x3B, 0.96f, true},
        {R"({})", 0x3B, 0.96f, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string error;
        const render::RenderLook look = render::LoadRenderLook(FolderWithLook(std::to_string(n++), c.json), &error);
        EXPECT_EQ(look.clearR, c.clearR) << c.json;
        EXPECT_EQ(look.pressedScale, c.pressedScale) << c.json;
        EXPECT_EQ(!error.empty(), c.error) << c.json << ": " << error;
    }
}

TEST(RenderLook, TheClearColourOfTheLookFileIsWhatAnEmptyWindowShows) {
    fakes::FakeScene scene;
    fakes::FakeResources shipped{MIRABU_CONTENT_DIR};
    render::SoftwareTarget before{shipped, 8, 8};
    before.draw(scene.root());
    // The mask drops the top byte, so only the colour is compared.
    EXPECT_EQ(before.pixel(4, 4) & 0xFFFFFF, 0x3B2E7Eu);

    fakes::FakeResources edition{FolderWithLook("edition", R"({"clearColor": "#102030"})")};
    render::SoftwareTarget after{edition, 8, 8};
    after.draw(scene.root());
    EXPECT_EQ(after.pixel(4, 4) & 0xFFFFFF, 0x102030u);
}

}  // namespace
}  // namespace mirabu
