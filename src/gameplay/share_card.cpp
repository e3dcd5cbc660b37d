#include "gameplay/share_card.h"

#include <algorithm>

#include "core/game_config.h"
#include "gameplay/answer_slot.h"
#include "gameplay/character_button.h"
#include "gameplay/game_play_scene.h"
#include "levels/web_level.h"

namespace mirabu {

namespace {

void SetText(host::Node& n, const std::string& t) {
    if (host::Text* text = n.text()) text->setText(t);
}

// Gives sprite 0 when the picture or its image is missing, so the card can still be built.
host::SpriteId ShownSprite(const host::Node* picture) {
    return picture && picture->image() ? picture->image()->shownSprite() : 0;
}

// A rounded box with a letter in it, for a slot or a tile.
host::Node& LetterBox(host::Node& parent, const std::string& name, host::Vec3 pos, host::Vec2 size,
                      const host::Shape& look, const std::string& letter, float fontSize, host::Color ink) {
    host::Node& box = parent.createChild(name);
    box.setLocalPosition(pos);
    box.setSize(size);
    box.addImage().setShape(look);
    host::Node& label = box.createChild("letter");
    label.setSize(size);
    host::Text& text = label.addText();
    text.setText(letter);
    text.setFontSize(fontSize);
    text.setBold(true);
    text.setColor(ink);
    return box;
}

}  // namespace

ShareCardContent ShareCardOf(const GamePlayScene& board) {
    ShareCardContent c;
    c.level = board.currentLevel;
    const WebLevel& levels = WebLevel::GetSingleton();
    // Bit 0 stands for the first word and bit 1 for the second: a value of 2 fills word2 and
    // leaves word1 empty.
    if (board.currentSubLevel & 1) c.word1 = levels.getWordOfLevelAtIndex(board.currentLevel, 0);
    if (board.currentSubLevel & 2) c.word2 = levels.getWordOfLevelAtIndex(board.currentLevel, 1);
    c.picture1 = ShownSprite(board.picture1);
    c.picture2 = ShownSprite(board.picture2);

    // Tiles: every letter not removed; then each revealed letter takes its tile back out,
    // the last matching one in tray order, as the board does when it rebuilds the help.
    std::vector<std::string> tray;
    // Buttons whose letters the player has already entered are collected too, since only the
    // removed ones are skipped; that is how those letters return to the tray.
    for (const CharacterButton* b : board.characterButtons)
        if (!b->bombed()) tray.push_back(b->characterString());
    for (const AnswerSlot* slot : board.answerSlots) {
        // Both conditions must hold: a revealed slot without a letter is sent as "" and takes no
        // tile.
        const bool revealed = slot->revealed() && slot->filled();
        c.slots.push_back(revealed ? slot->characterString() : "");
        if (!revealed) continue;
        for (auto it = tray.rbegin(); it != tray.rend(); ++it)
            if (*it == slot->characterString()) {
                // A reverse iterator's base() lies one past its element, so the step by next is
                // needed to erase the match itself. With the tray A, B, A and a revealed A, the
                // last A goes and A, B stay. The erase invalidates the iterator, so the loop must
                // end here; it also limits each reveal to one tile.
                tray.erase(std::next(it).base());
                break;
            }
    }
    c.tiles = std::move(tray);
    return c;
}

std::unique_ptr<host::Node> BuildShareCard(host::Scene& scene, const ShareCardContent& content) {
    std::unique_ptr<host::Node> card = scene.instantiate("ShareCard");
    auto element = [&card](const char* name) -> host::Node& {
        host::Node* n = card->find(name);
        if (!n) throw host::TemplateError(std::string("ShareCard: no element '") + name + "'");
        return *n;
    };
    SetText(element("titleText"), GameConfig::GameName);
    SetText(element("levelText"), "Level " + std::to_string(content.level));
    for (auto [name, sprite] : {std::pair{"picture1", content.picture1}, std::pair{"picture2", content.picture2}})
        if (host::Image* img = element(name).image()) img->setSprite(sprite);
    SetText(element("wordText1"), content.word1);
    SetText(element("wordText2"), content.word2);

    // The answer row, 118 units a slot as on the board, shrunk to fit the card.
    host::Node& slots = element("slotRow");
    const int n = int(content.slots.size());
    const float rowWidth = n > 0 ? 118.0f * float(n - 1) + 106.0f : 0.0f;
    const float s = rowWidth > 980.0f ? 980.0f / rowWidth : 1.0f;
    slots.setLocalScale({s, s, 1});
    host::Shape slotLook;
    slotLook.kind = host::Shape::Kind::RoundRect;
    slotLook.radius = 18;
    slotLook.fill = slotLook.fillBottom = host::Color{0.24f, 0.17f, 0.55f, 0.85f};
    slotLook.stroke = host::Color{1, 1, 1, 0.9f};
    slotLook.strokeWidth = 5;
    for (int i = 0; i < n; ++i) {
        const float x = 118.0f * float(i) + 53.0f - rowWidth / 2;
        LetterBox(slots, "slot" + std::to_string(i), {x, 0, 0}, {106, 126}, slotLook, content.slots[std::size_t(i)], 84,
                  host::Color{1, 1, 1, 1});
    }

    // The tray, in rows of seven, 136 units apart; the first seven at the bottom, as on
    // the board.
    host::Node& tiles = element("tileRow");
    host::Shape tileLook;
    tileLook.kind = host::Shape::Kind::RoundRect;
    tileLook.radius = 22;
    tileLook.fill = host::Color{1.0f, 0.99f, 0.95f, 1};
    tileLook.fillBottom = host::Color{1.0f, 0.92f, 0.78f, 1};
    tileLook.stroke = host::Color{0.91f, 0.66f, 0.33f, 1};
    tileLook.strokeWidth = 4;
    tileLook.shadowOffset = 6;
    const int count = int(content.tiles.size());
    const int rows = (count + 6) / 7;
    // Past two rows the tiles shrink so that all rows share the height of two, as on the
    // board: more would reach the answer row and the card's foot line.
    const float k = rows <= 2 ? 1.0f : (136.0f + 120.0f) / (136.0f * float(rows - 1) + 120.0f);
    tileLook.radius *= k;
    tileLook.strokeWidth *= k;
    tileLook.shadowOffset *= k;
    for (int i = 0; i < count; ++i) {
        const int row = i / 7, col = i % 7;
        const int inRow = std::min(7, count - row * 7);
        const float x = k * 136.0f * (float(col) - float(inRow - 1) / 2);
        const float y = k * (136.0f * float(row) - 68.0f * float(rows - 1));
        LetterBox(tiles, "tile" + std::to_string(i), {x, y, 0}, {120 * k, 120 * k}, tileLook,
                  content.tiles[std::size_t(i)], 72.0f * k, host::Color{0.23f, 0.18f, 0.49f, 1});
    }
    return card;
}

std::string ShareCardFileName(int level) { return "level-" + std::to_string(level) + ".png"; }

}  // namespace mirabu
