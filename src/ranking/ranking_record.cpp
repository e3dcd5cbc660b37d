/*
 * Fills one row of the ranking: name, initial, score, rank and a coloured placeholder for the
 * picture. onCreate must run first, since it looks up the elements that the setters write to.
 * SetFacebookUid and MarkAsPlayer may come in either order, and a player without a known name
 * still reads "You". The row does no sorting; its rank and score are handed to it.
 */
#include "ranking/ranking_record.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "core/game_run.h"
#include "host/device.h"
#include "host/services.h"
#include "player/player.h"

namespace mirabu {

namespace {

// -1 means that no number was drawn yet; the value is held by GameRun, not by a row.
struct RankingPictureCache {
    std::int32_t randomPreventCache = -1;
};

host::Text& TextOf(host::Node& node) {
    if (host::Text* t = node.text()) return *t;
    throw host::TemplateError("RankingRecord element '" + node.name() + "' has no text");
}

// The first character of a UTF-8 name, upper-cased when it is an ASCII letter.
std::string Initial(std::string_view name) {
    if (name.empty()) return "?";
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(name[0]);
    // The lead byte gives the character's length, so it is taken whole: 0xC3 starts two bytes,
    // 0xE2 three, 0xF0 four.
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    std::string out(name.substr(0, len));
    if (len == 1 && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
    return out;
}

// Names longer than the name field are cut after whole characters and end in "...",
// so they never run into the score.
constexpr std::size_t kMaxNameCharacters = 18;

std::string FittedName(const std::string& name) {
    std::size_t characters = 0, cut = name.size();
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;  // continuation byte
        // A cut would fall at the start of the 18th character, but only a 19th makes it happen: 18
        // characters stay whole, 19 become 17 and "...".
        if (characters == kMaxNameCharacters - 1) cut = i;
        if (++characters > kMaxNameCharacters) {
            while (cut > 0 && name[cut - 1] == ' ') --cut;
            return name.substr(0, cut) + "...";
        }
    }
    return name;
}

// Placeholder colours, picked by the person's id so a person keeps their colour.
constexpr std::uint32_t kPlaceholderColours[] = {0xFF8A3D, 0x5CC2FF, 0x7EE25A, 0xFF5E7E, 0xFFC83D, 0x9B7CFF};

host::Color PlaceholderColour(std::string_view uid) {
    std::uint32_t h = 2166136261u;  // FNV-1a: stable across runs and platforms
    // The cast keeps bytes above 0x7F from being sign-extended, which would make the colour depend
    // on whether char is signed.
    for (char c : uid) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return host::Color::Rgb(kPlaceholderColours[h % std::size(kPlaceholderColours)]);
}

// The first three places are coloured like medals.
host::Color RankColour(std::int32_t rank) {
    switch (rank) {
        case 1: return host::Color::Rgb(0xF2A516);
        case 2: return host::Color::Rgb(0x8E9AAF);
        case 3: return host::Color::Rgb(0xC8743A);
        default: return host::Color::Rgb(0x3B2E7E);
    }
}

}  // namespace

std::int32_t& RankingRecord::randomPreventCache() {
    return GameRun::Current().Single<RankingPictureCache>().randomPreventCache;
}

void RankingRecord::onCreate() {
    profilePicture = &element("profilePicture");
    nameText = &element("nameText");
    rankText = &element("rankText");
    scoreText = &element("scoreText");
    initialText_ = &element("initialText");
    card_ = &element("card");
    if (!profilePicture->image()) throw host::TemplateError("RankingRecord element 'profilePicture' has no image");
    // Called only for the exception: an element without a text fails here and not at the first
    // setter.
    TextOf(*nameText);
    TextOf(*rankText);
    TextOf(*scoreText);
    TextOf(*initialText_);
}

void RankingRecord::SetFacebookUid(const std::string& infacebookUid) {
    facebookUid = infacebookUid;
    const Player* player = Player::Instance();
    // Without a player record the name is empty, and the row then shows "?" as its initial unless
    // it is the player's own.
    ShowName(player ? player->GetFacebookName(facebookUid) : std::string());
    if (host::Image* image = profilePicture->image()) {
        host::Shape shape = image->shape();
        shape.fill = PlaceholderColour(facebookUid);
        shape.fillBottom = shape.fill;
        image->setShape(shape);
    }
    loadFacebookProfilePicture();
}

void RankingRecord::ShowName(const std::string& name) {
    const std::string shown = name.empty() && isPlayer_ ? std::string("You") : name;
    TextOf(*nameText).setText(FittedName(shown));
    TextOf(*initialText_).setText(Initial(shown));
}

void RankingRecord::SetScore(std::int32_t inscore) {
    _score = inscore;
    TextOf(*scoreText).setText(std::to_string(inscore));
}

void RankingRecord::SetRank(std::int32_t inrank) {
    host::Text& t = TextOf(*rankText);
    t.setText(std::to_string(inrank));
    t.setColor(RankColour(inrank));
}

void RankingRecord::MarkAsPlayer() {
    isPlayer_ = true;
    if (host::Image* image = card_->image()) {
        host::Shape shape = image->shape();
        shape.fill = host::Color::Rgb(0xFFF4C2);
        shape.fillBottom = host::Color::Rgb(0xFFE08A);
        shape.stroke = host::Color::Rgb(0xFFC83D);
        image->setShape(shape);
    }
    // Covers a uid set before this call with no name found; a name already shown stays.
    if (TextOf(*nameText).text().empty()) ShowName("");
}

void RankingRecord::loadFacebookProfilePicture() {
    std::int32_t& cache = randomPreventCache();
    // Only the first call in a run draws a number; later ones find it at 0 or more and leave it.
    if (cache < 0) {
        // floor(r * 2^31) with r in [0, 1); a float r just below 1 must not reach 2^31.
        const double r = double(host().device.randomValue());
        // A draw of 0.5 gives 1,073,741,824. The limit comes before the cast, because converting
        // 2^31 to a 32-bit integer is undefined.
        cache = std::int32_t(std::min(std::floor(r * 2147483648.0), 2147483647.0));
    }
}

}  // namespace mirabu
