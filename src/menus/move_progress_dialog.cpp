/*
 * Turns a typed progress code into a replacement of the player record in two steps, so no record
 * is overwritten without a yes. Import decodes the text and checks its levels; a code that passes
 * and would change something is parked in `pending_` while the confirm panel is up. Confirm checks
 * the levels again, hands the progress to the player and shows the new export code. Each path that
 * empties `pending_` also hides the panel, and the two must stay in step.
 */
#include "menus/move_progress_dialog.h"

#include <string>

#include "core/dialog_close.h"
#include "core/dialog_links.h"
#include "core/global_state.h"
#include "player/player.h"

namespace mirabu {

namespace {

// A missing node or one without a text is passed over silently, so callers need no check.
void SetText(host::Node* node, const std::string& text) {
    if (node)
        if (host::Text* t = node->text()) t->setText(text);
}

// Only exactly 1 takes the singular: 0 gives "0 coins".
std::string CoinsText(std::int32_t gold) { return gold == 1 ? "1 coin" : std::to_string(gold) + " coins"; }

}  // namespace

void MoveProgressDialog::onCreate() {
    exportCodeText = &element("exportCodeText");
    importCodeInput = &element("importCodeInput");
    importButton = &element("importButton");
    importResultText = &element("importResultText");
    confirmPanel = &element("confirmPanel");
    confirmText = &element("confirmText");
    confirmImportButton = &element("confirmImportButton");
    cancelImportButton = &element("cancelImportButton");
    // Checked once here because the press handlers dereference `textInput()` without a test.
    if (!importCodeInput->textInput())
        throw host::TemplateError("MoveProgressDialog: 'importCodeInput' is not a text input");
    confirmPanel->setActive(false);
    ShowResult("", false);
    ShowExportCode();
}

// Encodes the record as it stands at the call, so it has to run again after the record is
// replaced. Without a player the text element is left alone.
void MoveProgressDialog::ShowExportCode() {
    if (const Player* player = Player::Instance()) SetText(exportCodeText, EncodeProgressCode(player->Progress()));
}

void MoveProgressDialog::ShowResult(const std::string& text, bool good) {
    SetText(importResultText, text);
    if (host::Text* t = importResultText->text())
        t->setColor(good ? host::Color{0.11f, 0.48f, 0.18f, 1.0f} : host::Color{0.75f, 0.22f, 0.17f, 1.0f});
}

// Going from level 3 with 50 coins to level 12 with 120 gives "Level 3 becomes level 12.", then
// "50 coins become 120 coins.", then the warning, each on its own line.
std::string MoveProgressDialog::ChangeText(const PlayerProgress& before, const PlayerProgress& after) {
    std::string text = "Level " + std::to_string(before.arcadeLevel) + " becomes level " +
                       std::to_string(after.arcadeLevel) + ".\n";
    text += CoinsText(before.gold) + " become " + CoinsText(after.gold) + ".\n";
    text += "The progress on this device is replaced.";
    return text;
}

void MoveProgressDialog::OnImportButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    const Player* player = Player::Instance();
    if (!player) return;
    const DecodedProgress decoded = DecodeProgressCode(importCodeInput->textInput()->text());
    // A sound code may still name levels this game does not have (a code from a game with
    // a longer level file): taken, it would put an empty board or an unreached level on
    // screen.
    const std::string problem =
        decoded.ok() ? LevelsProblemText(decoded.progress, player->LevelCount()) : CodeProblemText(decoded);
    if (!problem.empty()) {
        // Refused: nothing changes, and an earlier code waiting for a yes is dropped too.
        pending_.reset();
        confirmPanel->setActive(false);
        ShowResult(problem, false);
        if (DialogLinks* director = DialogLinks::Current()) director->PlaySfx("pull-back", 1.0f);
        return;
    }
    // Both sides pass through ClampForCode, so a difference that the clamping removes does not
    // count as a change and raises no question.
    if (ClampForCode(decoded.progress) == ClampForCode(player->Progress())) {
        // Nothing would change: no question to answer.
        pending_.reset();
        confirmPanel->setActive(false);
        importCodeInput->textInput()->setFocused(false);
        ShowResult("This code holds the progress already on this device: nothing to change.", true);
        if (DialogLinks* director = DialogLinks::Current()) director->PlaySfx("place", 1.0f);
        return;
    }
    // The record is still untouched here. Reading another code while the panel is up overwrites
    // this one, so a yes applies to the code read last.
    pending_ = decoded.progress;
    SetText(confirmText, ChangeText(player->Progress(), decoded.progress));
    ShowResult("", false);
    importCodeInput->textInput()->setFocused(false);
    confirmPanel->setActive(true);
    if (DialogLinks* director = DialogLinks::Current()) director->PlaySfx("place", 1.0f);
}

void MoveProgressDialog::OnConfirmImportButtonPressed() {
    // An empty `pending_` makes a second press on yes harmless, since the first press has already
    // taken the value.
    if (!GlobalState::allowUserInput || !pending_) return;
    Player* player = Player::Instance();
    if (!player) return;
    // Copied out first, because the reset on the next line destroys the stored value.
    const PlayerProgress progress = *pending_;
    pending_.reset();
    confirmPanel->setActive(false);
    // The level file may have been replaced since the code was read.
    if (const std::string problem = LevelsProblemText(progress, player->LevelCount()); !problem.empty()) {
        ShowResult(problem, false);
        return;
    }
    // Must come before ShowExportCode, which reads the player's record: the other way round the
    // dialog would go on showing the old code.
    player->TakeProgress(progress);
    importCodeInput->textInput()->setText("");
    ShowExportCode();
    ShowResult("Done: you are on level " + std::to_string(progress.arcadeLevel) + " with " + CoinsText(progress.gold) + ".",
               true);
    if (DialogLinks* director = DialogLinks::Current()) {
        director->PlaySfx("place", 1.0f);
        // Told last, when the record and this dialog's texts already hold the new progress.
        director->ProgressReplaced();
    }
}

void MoveProgressDialog::OnCancelImportButtonPressed() {
    if (!GlobalState::allowUserInput) return;
    // The typed code stays in the input, so the player can press import again without retyping it.
    pending_.reset();
    confirmPanel->setActive(false);
    ShowResult("Nothing changed.", true);
    if (DialogLinks* director = DialogLinks::Current()) director->PlaySfx("pull-back", 1.0f);
}

void MoveProgressDialog::OnCloseButtonPressed() { CloseDialogWith("pull-back"); }

void RegisterMoveProgressDialog(host::BehaviourRegistry& registry) {
    registry.add<MoveProgressDialog>("MoveProgressDialog")
        .handler("OnImportButtonPressed", &MoveProgressDialog::OnImportButtonPressed)
        .handler("OnConfirmImportButtonPressed", &MoveProgressDialog::OnConfirmImportButtonPressed)
        .handler("OnCancelImportButtonPressed", &MoveProgressDialog::OnCancelImportButtonPressed)
        .handler("OnCloseButtonPressed", &MoveProgressDialog::OnCloseButtonPressed);
}

}  // namespace mirabu
