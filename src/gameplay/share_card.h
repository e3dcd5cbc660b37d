// The picture a stuck player sends to friends: the level as a friend should see it, with
// nothing the player has not earned. The two pictures, the answer slots (empty, apart
// from revealed letters), the picture words that were bought, the tray's letters (minus
// the removed ones and those a reveal used), the level number and the game's name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/resources.h"
#include "host/ui.h"

namespace mirabu {

class GamePlayScene;

struct ShareCardContent {
    int level = 0;
    std::vector<std::string> slots;  // one per answer slot: its revealed letter, or ""
    std::string word1, word2;        // a picture's word when bought, else ""
    std::vector<std::string> tiles;  // the tray's letters in tray order
    host::SpriteId picture1 = 0, picture2 = 0;  // as the board shows them
    friend bool operator==(const ShareCardContent&, const ShareCardContent&) = default;
};

inline constexpr int kShareCardWidth = 1080;   // pixels of the picture
inline constexpr int kShareCardHeight = 1350;

// What a friend may see of the board now. The player's own letters in the slots are left
// out (they go back to the tray), as are the answer and the words not bought.
ShareCardContent ShareCardOf(const GamePlayScene& board);

// The card's tree from the template "ShareCard", not attached to the scene: only drawn.
std::unique_ptr<host::Node> BuildShareCard(host::Scene& scene, const ShareCardContent& content);

// The file a level's card is handed over as: "level-12.png".
std::string ShareCardFileName(int level);

}  // namespace mirabu
