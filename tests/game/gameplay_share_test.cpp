// Asking friends: the gameplay screen's button makes a picture of the level as a friend
// should see it, the host draws it and writes it to shares/level-N.png in the data folder,
// and the picture holds nothing of the answer that the player has not earned.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/toast.h"
#include "gameplay/answer_slot.h"
#include "gameplay/game_play_scene.h"
#include "gameplay/share_card.h"
#include "host/share.h"
#include "levels/web_level.h"
#include "platform/headless/headless_host.h"
#include "platform/render/picture_share.h"
#include "player/player.h"
#include "shell/app_director.h"

namespace mirabu {
namespace {

// Runs the whole app headless on the shipped content, one window size per instance. Enter puts a
// level on the board through the player's saved progress, while Tap and Type go in through the
// host's input, so a test exercises the same route as a player.
struct Game {
    explicit Game(int w = 1080, int h = 1920) : width(w), height(h), host(Options(w, h)) { host.frames(90); }
    // Static because the constructor calls it while host is still being built.
    static platform::HostOptions Options(int width, int height) {
        platform::HostOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        o.contentRoot = MIRABU_CONTENT_DIR;
        return o;
    }
    // Arcade level `level` on the board, with this help already bought.
    GamePlayScene& Enter(int level, int reveal = 0, int subLevel = 0) {
        Player& player = *Player::Instance();
        // The rest of the progress is carried over unchanged. It has to be stored before the scene
        // change, as the level is handed over through the player and not as an argument.
        PlayerProgress p = player.Progress();
        p.arcadeLevel = level;
        // Read as a bit mask, one bit for each answer slot from the left: 0b101 reveals slots 0
        // and 2, which in SANDWICH are S and N.
        p.arcadeRevealCount = reveal;
        p.arcadeSubLevel = subLevel;
        player.TakeProgress(p);
        AppDirector::Instance()->GoToGamePlayScene(kArcadeMode);
        host.frames(60);
        return *GamePlayScene::Instance();
    }
    // A finger down and up on the node's centre, through the engine's hit-testing.
    void Tap(const host::Node& n) {
        const host::Rect r = n.worldRect();
        // World positions start at the window's centre with y upwards, pointer positions at the
        // top left with y downwards. In a 1080x1920 window a node centred at (0, -860) is tapped
        // at (540, 1820).
        const float x = float(width) * 0.5f + r.cx, y = float(height) * 0.5f - r.cy;
        const engine::PointerEvent down{engine::PointerEvent::Type::Down, x, y, 0};
        const engine::PointerEvent up{engine::PointerEvent::Type::Up, x, y, 0};
        // Press and release go into two successive frames, so the engine sees the finger held
        // before it is lifted.
        host.frame(std::span(&down, 1));
        host.frame(std::span(&up, 1));
    }
    void Type(const std::string& letters) {
        // All letters are queued first, then one frame handles them together.
        for (char c : letters) host.input().type(char32_t(c));
        host.frame();
    }
    int width, height;  // the window, device pixels
    platform::HeadlessHost host;
};

// Pixels row by row from the top, width * height of them. A picture that could not be decoded
// stays 0 x 0 with no pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

Picture Decode(const std::vector<std::uint8_t>& png) {
    Picture out;
    // The stream reads the vector's own memory without a copy, so png must outlive the load. The 1
    // passed to IMG_Load_RW makes it close the stream, also when loading fails.
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), int(png.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return out;
    // One fixed format whatever the PNG holds, so that alpha is the top byte of each value and
    // pictures can be compared pixel by pixel.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return out;
    out.width = s->w;
    out.height = s->h;
    for (int y = 0; y < s->h; ++y) {
        // pitch counts bytes and may include padding after the last pixel, so the offset is taken
        // on a byte pointer and each row is copied separately.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        out.argb.insert(out.argb.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return out;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    // file_size throws when the file does not exist, so check for it before calling.
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // After a short read only the bytes really read are kept.
    bytes.resize(got);
    return bytes;
}

// Collects the non-empty texts in tree order. A switched-off node ends the walk for its whole
// subtree, so texts under a hidden parent are left out.
void Texts(const host::Node& n, std::vector<std::string>& out) {
    if (!n.activeSelf()) return;
    if (n.text() && !n.text()->text().empty()) out.push_back(n.text()->text());
    for (auto& c : n.children()) Texts(*c, out);
}

TEST(AskFriends, TheButtonWritesARealPictureIntoTheDataFolderAndSaysWhereInBothOrientations) {
    for (auto [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        Game game(width, height);
        GamePlayScene& board = game.Enter(2);
        ASSERT_EQ(board.answerString, "SANDWICH");
        game.Tap(*board.askFriendsButton);
        game.host.frames(10);

        const std::filesystem::path file = std::filesystem::path(game.host.dataDir()) / "shares" / "level-2.png";
        ASSERT_TRUE(std::filesystem::exists(file));
        const Picture pic = Decode(ReadFile(file));
        // These must hold before the pixel loops below: a failed decode gives 0 x 0, and indexing
        // into it would run past the end.
        ASSERT_EQ(pic.width, kShareCardWidth);
        ASSERT_EQ(pic.height, kShareCardHeight);
        // A real picture: many colours, and the pictures' squares hold more than a fill.
        std::set<std::uint32_t> colours(pic.argb.begin(), pic.argb.end());
        EXPECT_GT(colours.size(), 2000u);
        // A 300 x 300 patch inside the first picture's square. A plain fill would put a single
        // colour in this set.
        std::set<std::uint32_t> inPicture1;
        for (int y = 300; y < 600; ++y)
            for (int x = 130; x < 430; ++x) inPicture1.insert(pic.argb[std::size_t(y * pic.width + x)]);
        EXPECT_GT(inPicture1.size(), 50u) << "picture 1 is drawn";
        // Counts pixels that are not fully opaque by horizontal quarter, so a failure tells where
        // they are. i / width is the row; in a picture 1000 rows high, row 500 gives 500 * 4 /
        // 1000 = 2, the third quarter.
        int rows[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < pic.argb.size(); ++i)
            if ((pic.argb[i] >> 24) != 0xFF) ++rows[std::min<std::size_t>(3, i / std::size_t(pic.width) * 4 / std::size_t(pic.height))];
        EXPECT_EQ(rows[0] + rows[1] + rows[2] + rows[3], 0) << "opaque; by quarter " << rows[0] << " " << rows[1] << " " << rows[2] << " " << rows[3];

        const Toast* toast = AppDirector::Instance()->toast.get()->behaviour<Toast>();
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(toast->Showing());
        EXPECT_EQ(toast->toastText->text()->text(), "Picture for your friends: " + file.string());
        EXPECT_EQ(board.currentLevel, 2) << "the board is as it was";
    }
}

TEST(AskFriends, ThePictureHoldsNoLetterOfTheAnswerBeyondWhatTheBoardShows) {
    Game game;
    // SANDWICH with slots 0 and 2 revealed and the word of picture 1 bought.
    GamePlayScene& board = game.Enter(2, 0b101, 1);
    const std::string answer = board.answerString;
    const WebLevel& levels = WebLevel::GetSingleton();
    const std::string word1 = levels.getWordOfLevelAtIndex(2, 0), word2 = levels.getWordOfLevelAtIndex(2, 1);
    ASSERT_EQ(answer, "SANDWICH");

    host::Share& share = game.host.engine().services().share;
    // Returns PNG bytes, so two cards can be compared exactly. The card is held in a local until
    // the drawing is done.
    auto draw = [&](const ShareCardContent& c) {
        auto card = BuildShareCard(game.host.engine().scene(), c);
        return share.renderPng(*card, kShareCardWidth, kShareCardHeight);
    };
    const ShareCardContent earned = ShareCardOf(board);
    // Drawn before any typing, as the reference for the second drawing.
    const std::vector<std::uint8_t> earnedPng = draw(earned);

    // The player types the right next letters: the card does not change.
    game.Type("AD");
    // The revealed S and N already fill slots 0 and 2, so the typed A and D land in slots 1 and 3.
    ASSERT_EQ(board.TypedText(), "SAND") << "the player's own letters are on the board";
    const ShareCardContent typed = ShareCardOf(board);
    EXPECT_EQ(typed, earned);
    EXPECT_EQ(draw(typed), earnedPng) << "drawn the same as the board without the player's letters";

    // What it holds: the revealed letters only, the bought word only, the whole tray
    // minus the two letters the reveals used.
    EXPECT_EQ(earned.slots, (std::vector<std::string>{"S", "", "N", "", "", "", "", ""}));
    EXPECT_EQ(earned.word1, word1);
    EXPECT_EQ(earned.word2, "");
    std::string tray = levels.getAvailableCharactersOfLevel(2);
    // Takes out one copy of each revealed letter, so a second S or N in the tray would still be
    // expected among the tiles.
    for (char c : std::string("SN")) tray.erase(tray.rfind(c), 1);
    std::string tiles;
    for (const std::string& t : earned.tiles) tiles += t;
    // Both sides are sorted because only which letters remain matters here, not their order in the
    // tray.
    std::string sortedTray = tray, sortedTiles = tiles;
    std::sort(sortedTray.begin(), sortedTray.end());
    std::sort(sortedTiles.begin(), sortedTiles.end());
    EXPECT_EQ(sortedTiles, sortedTray);

    auto card = BuildShareCard(game.host.engine().scene(), earned);
    std::vector<std::string> texts;
    Texts(*card, texts);
    // Each text is searched on its own. Letters standing one to a slot would not show up here; the
    // comparison of slots above covers them.
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find(answer), std::string::npos) << t;
        EXPECT_EQ(t.find(word2), std::string::npos) << t << ": the word of picture 2 was not bought";
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Level 2"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Mirabu"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), word1), texts.end());

    // The comparison can see letters: a card with the whole answer in its slots differs.
    ShareCardContent spoiled = earned;
    for (std::size_t i = 0; i < spoiled.slots.size(); ++i) spoiled.slots[i] = std::string(1, answer[i]);
    const Picture a = Decode(earnedPng), b = Decode(draw(spoiled));
    // With equal sizes, the difference found next must lie in the pixels themselves.
    ASSERT_EQ(a.argb.size(), b.argb.size());
    EXPECT_NE(a.argb, b.argb);
}

// A tray of three or four rows shrinks to the height of two, clear of the answer row.
TEST(AskFriends, AFullerTrayStaysClearOfTheAnswerRow) {
    Game game;
    // Two, three and four full rows of seven; the two-row tray is the size the fuller ones must
    // not exceed.
    for (std::size_t count : {14u, 21u, 28u}) {
        SCOPED_TRACE(count);
        ShareCardContent c;
        c.level = 1;
        c.slots = {"", "", ""};
        // The letters wrap after Z, so tiles 26 and 27 are A and B again.
        for (std::size_t i = 0; i < count; ++i) c.tiles.push_back(std::string(1, char('A' + i % 26)));
        auto card = BuildShareCard(game.host.engine().scene(), c);
        const host::Node* slot = card->find("slot0");
        ASSERT_NE(slot, nullptr);
        // y grows upwards, so the lower edge is the centre minus half the height, scaled to world
        // units.
        const float slotBottom = slot->worldPosition().y - 63.0f * slot->worldScale().y;
        // Both start far beyond any real position, so the first tile replaces them. The top is the
        // highest edge found, the bottom the lowest.
        float tilesTop = -1e9f, tilesBottom = 1e9f;
        for (std::size_t i = 0; i < count; ++i) {
            const host::Node* tile = card->find("tile" + std::to_string(i));
            ASSERT_NE(tile, nullptr);
            const float half = 0.5f * tile->size().y * tile->worldScale().y;
            tilesTop = std::max(tilesTop, tile->worldPosition().y + half);
            tilesBottom = std::min(tilesBottom, tile->worldPosition().y - half);
        }
        EXPECT_LT(tilesTop, slotBottom) << "the top row stays under the answer row";
        // Two rows measure one row step plus one tile, 256 together, and the half unit allows for
        // float rounding.
        EXPECT_LE(tilesTop - tilesBottom, 136.0f + 120.0f + 0.5f) << "no taller than two rows";
    }
}

TEST(AskFriends, RemovedLettersStayOffTheTrayAndAHostThatCannotDrawSaysSo) {
    Game game;
    GamePlayScene& board = game.Enter(2);
    // Sets the use of the booster directly, without buying it; UpdateBoosterStates then applies it
    // to the tiles. One use takes away three.
    board.currentBombCount = 1;
    board.UpdateBoosterStates();
    const ShareCardContent c = ShareCardOf(board);
    EXPECT_EQ(c.tiles.size(), board.characterButtons.size() - 3) << "three spare letters removed";

    // Only a plain file name is handed over, and only a picture.
    render::PictureShare files(game.host.dataDir());
    // A real picture, so that the refusals in the next check can only come from the names.
    const std::vector<std::uint8_t> png = files.renderPng(board.node(), 64, 64);
    ASSERT_FALSE(png.empty());
    for (const char* bad : {"../level-2.png", "a/b.png", "..", ""}) EXPECT_EQ(files.handOver(bad, png), "") << bad;
    // The reverse case: a good name with no picture bytes is refused as well.
    EXPECT_EQ(files.handOver("level-2.png", {}), "");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game.host.dataDir()).parent_path() / "level-2.png"));

    // A host without sharing answers with empty bytes instead of failing, which is how a caller
    // can tell that nothing was drawn.
    host::NoShare none;
    EXPECT_TRUE(none.renderPng(board.node(), 10, 10).empty());
    EXPECT_EQ(ShareCardFileName(12), "level-12.png");
}

}  // namespace
}  // namespace mirabu
