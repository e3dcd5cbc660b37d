// The star-rating dialog: the player lights one to five stars and may leave a comment.
// Five stars go straight to the store page; a comment goes to the support address by mail.
// While it is open the board ignores letters and slot taps (the director's hasStarDialog).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/ui.h"

namespace mirabu {

class StarDialog : public host::Behaviour {
public:
    static constexpr int kStarCount = 5;

    // Borrowed elements of the dialog's own tree. Index j - 1 holds star j, whose lit
    // ("starYellow<j>") and unlit ("starDark<j>") elements lie at the same place; exactly
    // one of the two is shown.
    std::array<host::Node*, kStarCount> starYellow{};
    std::array<host::Node*, kStarCount> starDark{};
    host::Node* commentField = nullptr;  // a one-line text input
    bool alreadyClicked = false;         // a rating was recorded: every further press is ignored

    // The star buttons and the close button work while the dialog slides in.
    void OnStarYellowButtonClicked(int starIndex);
    // Lights stars 1 to starIndex; the unlit fifth star rates at once (ClickFive).
    void OnStarDarkButtonClicked(int starIndex);
    // Lights stars 1 to destStarIndex and darkens the rest.
    void UpdateStarTo(int destStarIndex);
    // Records the rating, closes the dialog and opens the store page.
    void ClickFive();
    // Records the rating, closes the dialog and mails the comment when there is one.
    void OnRateButtonClicked();
    // Plays "pull-back" and closes the dialog; the rate mode stays.
    void OnCloseButtonPressed();

    // How many stars are lit now.
    int LitStars() const;

    // The mail to the support address: "mailto:<address>?subject=<E(Rate <game>)>&body=<E(comment)>".
    static std::string MailLinkFor(std::string_view comment);
    // Percent-encodes UTF-8 text for a mail link's subject or body. Every byte that could
    // end the value or start another field (& ? = # ...), every control byte (so a line
    // break cannot reach the mail's headers) and every byte above 126 becomes %xx; a blank
    // becomes %20, which mail programs read as a blank where a "+" stays a plus sign.
    static std::string EscapeForMailLink(std::string_view text);

protected:
    void onCreate() override;

private:
    void RecordRating();
};

}  // namespace mirabu
