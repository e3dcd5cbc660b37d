// The ranking screen drawn by the software renderer in both orientations, with a list
// long enough to run under the bottom strip. Set MIRABU_SCREENSHOT_DIR to keep the
// pictures: docs/screenshots/ranking-*.png were made so, on 1080 x 1920 and 1920 x 1080.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/scene_driver.h"
#include "game/director_fixture.h"
#include "platform/render/renderer.h"

namespace mirabu {
namespace {

TEST(RankingRender, FilledListInBothOrientations) {
    const std::filesystem::path dir = scene_driver::ScreenshotDir("ranking-render");
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        director_test::DirectorHost game(w, h);
        game.Frames(2);
        for (int i = 0; i < 7; ++i) game.player().wonArcade();
        game.player().TakeFacebookFriendsReply(
            R"({"data": [{"id": "11", "name": "Amelia"}, {"id": "12", "name": "Bruno"}, {"id": "13", "name": "Chloé"},
                         {"id": "14", "name": "Dev"}, {"id": "15", "name": "Eun-ji"}, {"id": "16", "name": "Farid"},
                         {"id": "17", "name": "Greta Margarethe Lindqvist"}, {"id": "18", "name": "Hugo"}, {"id": "19", "name": "Ines"},
                         {"id": "20", "name": "Jonas"}, {"id": "21", "name": "Kiri"}, {"id": "22", "name": "Lena"}]})");
        game.fake.http.complete(game.fake.http.lastId(),
                                R"({"mt": "gfsswg", "fss": {"11": 42, "12": 5, "13": 17, "14": 7, "15": 128,
                                    "16": 3, "17": 64, "18": 1, "19": 9, "20": 23, "21": 12}})");
        game.Seconds(1.1f);
        game.director().GoToRankingScene();
        game.Frames(2);
        const std::string tag = w < h ? "portrait" : "landscape";
        const std::filesystem::path file = dir / ("ranking-" + tag + ".png");
        std::string error;
        EXPECT_TRUE(render::WriteScreenshot(game.root(), game.engine().scene().resources(), w, h, file.string(), &error))
            << error;
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
    }
}

}  // namespace
}  // namespace mirabu
