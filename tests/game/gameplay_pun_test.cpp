// The won panel explains the pun: the level's two picture words joined by " + " under
// the answer, for every level of the shipped file, and drawn clear of the panel's texts
// and of the Continue button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/gameplay_fixture.h"
#include "game/scene_driver.h"
#include "platform/headless/headless_host.h"
#include "platform/render/renderer.h"
#include "shell/app_director.h"

namespace mirabu::gameplay_test {
namespace {

TEST(GameplayPun, TheWonPanelShowsThePictureWordsInBothModesAndNothingWithoutBoth) {
    PlayBoard board;
    board.EnterArcade(2);  // SAND WITCH
    GamePlayScene& s = *board.screen;
    EXPECT_FALSE(s.punText->activeInHierarchy()) << "hidden while playing";
    board.Spell("SANDWITCH");
    board.Seconds(3.0f);
    EXPECT_TRUE(s.punText->activeInHierarchy());
    EXPECT_EQ(s.punText->text()->text(), "SAND + WITCH");
    EXPECT_EQ(s.punText->parent(), s.clearedText) << "it grows and hides with the answer";

    EXPECT_EQ(GamePlayScene::PunString("COW", "BOY"), "COW + BOY");
    EXPECT_EQ(GamePlayScene::PunString("", "BOY"), "");
    EXPECT_EQ(GamePlayScene::PunString("COW", ""), "");

    // A level file whose level lacks its second word: no half a pun. Such a level breaks
    // the level rule, so it is never won and its won panel never shows.
    ASSERT_TRUE(WebLevel::GetSingleton().LoadResourceFromJsonString(
        R"({"levels":[{},{"ans":"CAT","avc":"CATXYZ","words":["CAT",""]},{"ans":"DOG","avc":"DOGX"}]})"));
    for (int level : {1, 2}) {
        s.won = false;
        board.EnterArcade(level);
        EXPECT_TRUE(s.unplayable()) << level;
        board.Seconds(3.0f);
        EXPECT_FALSE(s.clearedText->activeInHierarchy()) << level;
        EXPECT_FALSE(s.punText->activeInHierarchy()) << level;
    }
}

// The ink of what changed between two drawings of the window: its bounding box in
// window pixels (top-left origin), empty when nothing changed.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

Ink Difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width) {
    Ink ink;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
    }
    return ink;
}

std::vector<std::uint32_t> Draw(render::SoftwareTarget& target, host::Node& root, int width, int height) {
    target.draw(root);
    std::vector<std::uint32_t> px(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) px[std::size_t(y) * std::size_t(width) + std::size_t(x)] = target.pixel(x, y);
    return px;
}

TEST(GameplayPun, EveryShippedLevelShowsItsPunClearOfTheAnswerAndTheButtonInBothOrientations) {
    const std::filesystem::path dir = scene_driver::ScreenshotDir("gameplay-pun");
    for (auto [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        platform::HostOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        options.contentRoot = MIRABU_CONTENT_DIR;
        platform::HeadlessHost host(options);
        host.frames(90);
        AppDirector& director = *AppDirector::Instance();
        Player& player = *Player::Instance();
        const WebLevel& levels = WebLevel::GetSingleton();
        const int count = levels.getNumberOfAvailableLevels();
        ASSERT_GT(count, 100);

        // Drawn: the longest pun, the longest answer, and one level in random mode.
        int longestPun = 1, longestAnswer = 1;
        for (int level = 1; level <= count; ++level) {
            auto pun = [&](int l) {
                return GamePlayScene::PunString(levels.getWordOfLevelAtIndex(l, 0), levels.getWordOfLevelAtIndex(l, 1));
            };
            if (pun(level).size() > pun(longestPun).size()) longestPun = level;
            if (levels.getFullAnswerOfLevel(level).size() > levels.getFullAnswerOfLevel(longestAnswer).size())
                longestAnswer = level;
        }
        render::SoftwareTarget target(host.engine().scene().resources(), width, height);

        for (int level = 1; level <= count + 1; ++level) {
            const bool random = level == count + 1;  // a last round in random mode, on level 2
            // Every level's text once, in portrait; the drawn ones in both orientations.
            if (width > height && !random && level != longestPun && level != longestAnswer) continue;
            PlayerProgress p = player.Progress();
            p.rateMode = 0;  // no rate prompt in the way
            p.arcadeLevel = random ? 1 : level;
            p.randomLevel = 2;
            player.TakeProgress(p);
            director.GoToGamePlayScene(random ? kRandomMode : kArcadeMode);
            host.frames(2);
            GamePlayScene& s = *GamePlayScene::Instance();
            s.won = false;
            ASSERT_TRUE(s.EnterGame(random ? kRandomMode : kArcadeMode));
            host.frames(2);
            const int shown = s.currentLevel;
            for (char c : s.answerString) host.input().type(char32_t(c));
            host.frame();
            ASSERT_TRUE(s.won) << "level " << shown;
            const bool drawn = random || shown == longestPun || shown == longestAnswer;
            host.frames(drawn ? 480 : 180);  // Continue has grown; drawn ones wait for the stars to go

            const std::string expected = GamePlayScene::PunString(levels.getWordOfLevelAtIndex(shown, 0),
                                                                  levels.getWordOfLevelAtIndex(shown, 1));
            ASSERT_FALSE(expected.empty()) << "every shipped level has two words: " << shown;
            EXPECT_TRUE(s.punText->activeInHierarchy()) << shown;
            EXPECT_EQ(s.punText->text()->text(), expected) << shown;
            if (!drawn) continue;

            SCOPED_TRACE("level " + std::to_string(shown) + (random ? " (random)" : "") + " at " +
                         std::to_string(width) + "x" + std::to_string(height));
            if (random || shown == longestPun) {
                std::string error;
                const std::string tag = width < height ? "portrait" : "landscape";
                EXPECT_TRUE(host.screenshot((dir / ("pun-" + std::string(random ? "random" : "won") + "-" + tag + ".png")).string(), &error)) << error;
            }
            host::Node& root = host.root();
            const auto all = Draw(target, root, width, height);
            s.punText->setActive(false);
            const auto noPun = Draw(target, root, width, height);
            const std::string cleared = s.clearedText->text()->text();
            s.clearedText->text()->setText("");
            const auto noText = Draw(target, root, width, height);
            s.clearedText->text()->setText(cleared);
            s.punText->setActive(true);

            // In arcade mode the coins earned stand between the pun and Continue.
            Ink earned;
            if (!random) {
                EXPECT_TRUE(s.earnedText->activeInHierarchy());
                s.earnedText->setActive(false);
                earned = Difference(all, Draw(target, root, width, height), width);
                s.earnedText->setActive(true);
                ASSERT_FALSE(earned.empty());
            }

            const Ink pun = Difference(all, noPun, width);
            const Ink text = Difference(noPun, noText, width);
            ASSERT_FALSE(pun.empty());
            ASSERT_FALSE(text.empty());
            EXPECT_GT(pun.top, text.bottom + 4) << "the pun lies under the panel's text, not on it";
            const host::Rect button = s.continueButton->worldRect();
            const float buttonTop = float(height) / 2 - (button.cy + button.h / 2);
            EXPECT_LT(float(pun.bottom) + 4, buttonTop) << "and above Continue";
            if (!random) {
                EXPECT_GT(earned.top, pun.bottom + 4) << "the coins earned lie under the pun, not on it";
                EXPECT_LT(float(earned.bottom) + 4, buttonTop) << "and above Continue";
            }
            const host::Rect panel = s.endGameElement->worldRect();
            EXPECT_GT(float(pun.left), panel.cx - panel.w / 2 + float(width) / 2);
            EXPECT_LT(float(pun.right), panel.cx + panel.w / 2 + float(width) / 2);
        }
    }
}

}  // namespace
}  // namespace mirabu::gameplay_test
