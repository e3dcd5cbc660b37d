// Every shipped template builds with the game's real behaviour registry: each handler,
// event and field name binds, and each behaviour finds the elements it looks up when it is
// created and started. A template that only breaks when its screen opens is caught here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/director_fixture.h"

namespace mirabu {
namespace {

std::vector<std::string> ShippedTemplates() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(MIRABU_CONTENT_DIR) + "/templates"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Templates, EveryShippedTemplateBuildsAndStarts) {
    const auto names = ShippedTemplates();
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        // The driver's demo carries a behaviour of the headless host; the game scene is the one
        // every host below is already running.
        if (name == "DemoScene" || name == "GameScene") continue;
        SCOPED_TRACE(name);
        director_test::DirectorHost host;
        host.Frames(2);
        host::Node* built = nullptr;
        try {
            built = &host.engine().scene().instantiate(name, host.director().node());
        } catch (const host::TemplateError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(built->name(), name) << "a template's root carries the template's name";
        try {
            host.Frames(2);  // behaviours start and run their first frames
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace
}  // namespace mirabu
