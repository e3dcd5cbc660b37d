// One row of the ranking: rank, picture, name and score of one person. A plain component
// of the "RankingRecord" template; the ranking screen creates the rows and keeps them.
#pragma once

#include <cstdint>
#include <string>

#include "host/ui.h"

namespace mirabu {

class RankingRecord : public host::Behaviour {
public:
    // Elements of the row's template, borrowed: they live as long as the row.
    host::Node* profilePicture = nullptr;  // image; shows a lettered placeholder
    host::Node* nameText = nullptr;
    host::Node* rankText = nullptr;
    host::Node* scoreText = nullptr;

    std::string facebookUid;

    std::int32_t score() const { return _score; }

    // Stores the person and shows their name as the player record knows it.
    void SetFacebookUid(const std::string& infacebookUid);
    void SetScore(std::int32_t inscore);
    void SetRank(std::int32_t inrank);
    // The player's own row: its own card colour, and "You" while the network has not
    // told the player's name.
    void MarkAsPlayer();
    bool IsPlayer() const { return isPlayer_; }

    // No picture is downloaded: the host cannot turn downloaded bytes into a texture, so
    // the loader only draws the run's cache-busting number (once) and the row keeps its
    // placeholder.
    void loadFacebookProfilePicture();
    // Class-wide cache-busting number for picture addresses; -1 until first drawn. Held
    // by the run, not by a plain global.
    static std::int32_t& randomPreventCache();

protected:
    void onCreate() override;

private:
    void ShowName(const std::string& name);

    std::int32_t _score = 0;
    host::Node* initialText_ = nullptr;  // borrowed: the letter on the placeholder
    host::Node* card_ = nullptr;         // borrowed: the row's backdrop
    bool isPlayer_ = false;
};

}  // namespace mirabu
