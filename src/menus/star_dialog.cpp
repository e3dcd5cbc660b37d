#include "menus/star_dialog.h"

#include <string_view>

#include "core/dialog_links.h"
#include "core/game_config.h"
#include "core/widgets.h"
#include "host/device.h"
#include "host/services.h"
#include "player/player.h"

namespace mirabu {

namespace {
constexpr int kRateModeRated = 2;

// Bytes that are written as %xx besides controls, blanks and anything above 126: those
// that mean something in a link or in a mail address.
constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
}  // namespace

void StarDialog::onCreate() {
    for (int j = 1; j <= kStarCount; ++j) {
        starYellow[j - 1] = &element("starYellow" + std::to_string(j));
        starDark[j - 1] = &element("starDark" + std::to_string(j));
    }
    commentField = &element("commentField");
    if (!commentField->textInput()) throw host::TemplateError("StarDialog: 'commentField' is not a text input");
}

void StarDialog::UpdateStarTo(int destStarIndex) {
    for (int j = 1; j <= kStarCount; ++j) {
        const bool lit = j <= destStarIndex;
        starYellow[j - 1]->setActive(lit);
        starDark[j - 1]->setActive(!lit);
    }
}

int StarDialog::LitStars() const {
    int lit = 0;
    for (host::Node* star : starYellow)
        if (star->activeSelf()) ++lit;
    return lit;
}

void StarDialog::OnStarYellowButtonClicked(int starIndex) {
    if (alreadyClicked) return;
    if (DialogLinks* director = DialogLinks::Current()) director->PlaySfx("place", 1.0f);
    // Lighting the fifth star this way (pressing the lit fifth star again) does not rate.
    UpdateStarTo(starIndex);
}

void StarDialog::OnStarDarkButtonClicked(int starIndex) {
    if (alreadyClicked) return;
    if (DialogLinks* director = DialogLinks::Current()) director->PlaySfx("place", 1.0f);
    UpdateStarTo(starIndex);
    if (starIndex == kStarCount) ClickFive();
}

void StarDialog::RecordRating() {
    alreadyClicked = true;
    if (Player* player = Player::Instance()) player->SaveRateMode(kRateModeRated);  // stored at once
    // The main menu hides its rate button once the game is rated.
    if (DialogLinks* director = DialogLinks::Current()) director->UpdateSizeIfMainMenuScene();
}

void StarDialog::ClickFive() {
    host::Services& services = host();  // the host outlives the dialog closed below
    RecordRating();
    if (DialogLinks* director = DialogLinks::Current()) director->CloseDialog();  // destroys this dialog
    OpenLink(services, GameConfig::StoreLinkFor(services.device.applicationId()));
}

void StarDialog::OnRateButtonClicked() {
    if (alreadyClicked) return;
    host::Services& services = host();
    const std::string comment = commentField->textInput()->text();  // read before the dialog goes
    if (DialogLinks* director = DialogLinks::Current()) director->PlaySfx("place", 1.0f);
    RecordRating();
    if (DialogLinks* director = DialogLinks::Current()) director->CloseDialog();  // destroys this dialog
    if (!comment.empty()) OpenLink(services, MailLinkFor(comment));
}

void StarDialog::OnCloseButtonPressed() {
    if (DialogLinks* director = DialogLinks::Current()) {
        director->PlaySfx("pull-back", 1.0f);
        director->CloseDialog();  // destroys this dialog
    }
}

std::string StarDialog::EscapeForMailLink(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte > 32 && byte <= 126 && kReserved.find(ch) == std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string StarDialog::MailLinkFor(std::string_view comment) {
    return "mailto:" + GameConfig::SupportEmailAddress + "?subject=" + EscapeForMailLink("Rate " + GameConfig::GameName) +
           "&body=" + EscapeForMailLink(comment);
}

}  // namespace mirabu
