/*
 * Builds a score list once and afterwards only re-sorts and re-lays it. onUpdate polls the player
 * each frame until the friend data is there, then CreateLeaderboard makes the rows, sorts them and
 * lets UpdateRankings number and stack them. UpdateRankings, ScrollBy and UpdateSize end in
 * PlaceList, so the scroll offset is clamped and the arrows are set in one place. Row heights and
 * the scroll offset are in reference units and meet GlobalState::MinRatio only when nodes are
 * placed, so a resize needs no change to them.
 */
#include "ranking/ranking_scene.h"

#include <algorithm>

#include "core/global_state.h"
#include "host/device.h"
#include "host/services.h"
#include "menus/menu_links.h"
#include "player/player.h"
#include "ranking/ranking_record.h"
#include "ranking/ranking_sort.h"

namespace mirabu {

namespace {

// Scales x and y alike and leaves z at 1, so an element keeps its proportions.
host::Vec3 Uniform(float s) { return {s, s, 1.0f}; }

void PlaySfx(const char* name) {
    if (MenuLinks* links = MenuLinks::Current()) links->PlaySfx(name, 1.0f);
}

// Null when the row's node is gone or carries no RankingRecord, so callers need a single test.
RankingRecord* RecordOf(const host::NodeHandle& handle) {
    host::Node* n = handle.get();
    return n ? n->behaviour<RankingRecord>() : nullptr;
}

}  // namespace

void RankingScene::onCreate() {
    background = &element("background");
    rankingRecordLayer = &element("rankingRecordLayer");
    scrollView = &element("scrollView");
    topBar = &element("topBar");
    bottomBar = &element("bottomBar");
    closeButton = &element("closeButton");
    inviteButton = &element("inviteButton");
    titleText = &element("titleText");
    loadingText = &element("loadingText");
    scrollUpButton = &element("scrollUpButton");
    scrollDownButton = &element("scrollDownButton");
    // Checked once here because PlaceList uses button() on both arrows without a test.
    for (host::Node* b : {scrollUpButton, scrollDownButton})
        if (!b->button()) throw host::TemplateError("RankingScene element '" + b->name() + "' is not a button");
    scrollUpButton->setActive(false);
    scrollDownButton->setActive(false);
}

void RankingScene::onUpdate() {
    if (createdLeaderboard) return;
    const Player* player = Player::Instance();
    // A negative friend count means the friends are not known yet. A count of 0 passes and gives a
    // list with the player alone.
    if (!player || player->GetNumberOfFacebookFriends() < 0 || player->IsRequestingFriendScores()) return;
    // Set before the build: it stops a second build, and PlaceList, which the build reaches, shows
    // the arrows only when it is true.
    createdLeaderboard = true;
    loadingText->setActive(false);
    CreateLeaderboard();
}

void RankingScene::CreateLeaderboard() {
    const Player* player = Player::Instance();
    if (!player) return;
    auto addRow = [this](const std::string& uid, std::int32_t rowScore, bool own) {
        host::Node& row = scene().instantiate(kRecordTemplate, *rankingRecordLayer);
        RankingRecord* record = row.behaviour<RankingRecord>();
        if (!record) throw host::TemplateError(std::string(kRecordTemplate) + " lacks its RankingRecord behaviour");
        if (own) record->MarkAsPlayer();
        record->SetFacebookUid(uid);
        record->SetScore(rowScore);
        rankingRecords.push_back(row.handle());
        return row.handle();
    };
    // The player goes in at index 0 and the friends follow in index order. The input order matters
    // for ties, since the sort is not stable: with one friend on the same score, the sort swaps
    // the two and its final reverse swaps them back, so the player stays first.
    playerRecord = addRow(player->facebookUid(), player->score(), true);
    const std::int32_t friends = player->GetNumberOfFacebookFriends();
    for (std::int32_t i = 0; i < friends; ++i)
        addRow(player->GetFriendUidAtIndex(i), player->GetFriendScoreAtIndex(i), false);

    rankingRecordLayer->setSize({kListWidth, kRowHeight * float(rankingRecords.size())});
    const float H = float(host().device.screenHeight());
    // Keeps the width and takes the window height less both strips: 1080 high at MinRatio 0.5
    // gives 1080 - 2 * 134 * 0.5 = 946.
    scrollView->setSize({scrollView->size().x, H - 2 * kStripHeight * GlobalState::MinRatio});
    sortByScore();
    UpdateRankings();
}

void RankingScene::sortByScore() {
    // A row that is gone counts as score 0, so its handle stays in the vector and still has a
    // place in the order.
    ranking::SortByScore(rankingRecords, [](const host::NodeHandle& h) {
        const RankingRecord* r = RecordOf(h);
        return r ? r->score() : 0;
    });
}

void RankingScene::UpdateRankings() {
    // Place and rank both come from the index: the third row, i = 2, sits at y = -360 and gets
    // rank 3. A row that is gone is skipped but still uses up its index.
    for (std::size_t i = 0; i < rankingRecords.size(); ++i) {
        RankingRecord* record = RecordOf(rankingRecords[i]);
        if (!record) continue;
        record->node().setLocalPosition({0.0f, -kRowHeight * float(i), 1.0f});
        record->SetRank(std::int32_t(i) + 1);
    }
    PlaceList();
}

// Returns early while playerRecord is still empty, so it may be called before the list is built.
// Friends keep the scores they had at the build.
void RankingScene::UpdateStates() {
    RankingRecord* own = RecordOf(playerRecord);
    const Player* player = Player::Instance();
    if (!own || !player) return;
    own->SetScore(player->score());
    sortByScore();
    UpdateRankings();
}

RankingRecord* RankingScene::RecordAt(std::size_t i) const {
    return i < rankingRecords.size() ? RecordOf(rankingRecords[i]) : nullptr;
}

// Works everything out afresh from the window size and MinRatio, so it can run any number of
// times. MinRatio must already fit the window; AppDirector::UpdateSize updates the ratios before
// it calls this.
void RankingScene::UpdateSize() {
    const float W = float(host().device.screenWidth());
    const float H = float(host().device.screenHeight());
    const float m = GlobalState::MinRatio;
    const float strip = kStripHeight * m;

    background->setSize({W, H});

    // Both strips keep their origin at a window corner; their backdrop child is centred
    // on the strip, because a rectangle here is centred on its node.
    topBar->setSize({W, strip});
    // The origin is the window's centre, so the top-left corner of a 1920 x 1080 window is (-960,
    // 540). The title and close button are placed from that corner, with y going down as it gets
    // smaller.
    topBar->setLocalPosition({-W / 2, H / 2, 1.0f});
    if (host::Node* s = topBar->find("strip")) {
        s->setSize({W, strip});
        s->setLocalPosition({W / 2, -strip / 2, 0.0f});
    }
    titleText->setLocalScale(Uniform(m));
    titleText->setLocalPosition({W / 2, -strip / 2, 1.0f});
    closeButton->setLocalScale(Uniform(m));
    // 67 is half of the strip's 134, so the button is centred in the strip's height and equally
    // far from the right edge.
    closeButton->setLocalPosition({W - 67 * m, -67 * m, 1.0f});

    bottomBar->setSize({W, strip});
    bottomBar->setLocalPosition({-W / 2, -H / 2, 1.0f});
    if (host::Node* s = bottomBar->find("strip")) {
        s->setSize({W, strip});
        s->setLocalPosition({W / 2, strip / 2, 0.0f});
    }
    inviteButton->setLocalScale(Uniform(m));
    inviteButton->setLocalPosition({W / 2, strip / 2, 1.0f});
    // With m = 1, a 1920 wide window gives min(880, 470) = 470, while a 960 wide one gives
    // min(400, 470) = 400, which keeps the arrows' centres 80 units inside the window.
    const float arrowX = std::min(W / 2 - 80 * m, 470 * m);  // beside the invite button
    scrollUpButton->setLocalScale(Uniform(m));
    scrollUpButton->setLocalPosition({W / 2 - arrowX, strip / 2, 1.0f});
    scrollDownButton->setLocalScale(Uniform(m));
    scrollDownButton->setLocalPosition({W / 2 + arrowX, strip / 2, 1.0f});

    // The first part centres the scaled viewport in the window and the second moves to the centred
    // origin; W cancels out, leaving x = -601 at m = 1.
    scrollView->setLocalPosition({(W - kViewportWidth * m) / 2 - W / 2, H / 2 - strip, 1.0f});
    if (createdLeaderboard) scrollView->setSize({scrollView->size().x, H - 2 * strip});
    rankingRecordLayer->setLocalScale(Uniform(m));

    loadingText->setLocalScale(Uniform(m));
    PlaceList();
}

// Turns the window height into reference units: 1080 at MinRatio 0.5 is 2160, less 268 for the
// strips leaves 1892. A ratio of 0 gives 0 instead of a division by zero.
float RankingScene::VisibleListHeight() const {
    const float m = GlobalState::MinRatio;
    const float H = float(host().device.screenHeight());
    return m > 0.0f ? std::max(0.0f, H / m - 2 * kStripHeight) : 0.0f;
}

// Ten rows take 10 * 180 + 24 = 1824 units; with 812 visible the limit is 1012. A list that fits
// gives 0.
float RankingScene::MaxScrollOffset() const {
    const float content = kRowHeight * float(rankingRecords.size()) + 2 * kListMargin;
    return std::max(0.0f, content - VisibleListHeight());
}

void RankingScene::PlaceList() {
    const float m = GlobalState::MinRatio;
    // Clamped here, so ScrollBy may add any step, and an offset that a larger window has made too
    // big is pulled back.
    scrollOffset_ = std::clamp(scrollOffset_, 0.0f, MaxScrollOffset());
    // Row 0 is centred half a row (and the margin) below the viewport's top edge; the
    // viewport is kViewportWidth wide, so the rows sit on its centre line.
    rankingRecordLayer->setLocalPosition(
        {kViewportWidth * m / 2, (scrollOffset_ - kListMargin - kRowHeight / 2) * m, 1.0f});
    const bool scrolls = createdLeaderboard && MaxScrollOffset() > 0.0f;
    scrollUpButton->setActive(scrolls);
    scrollDownButton->setActive(scrolls);
    // At either end of the list the arrow for that direction stays visible but takes no press.
    if (scrolls) {
        scrollUpButton->button()->setInteractable(scrollOffset_ > 0.0f);
        scrollDownButton->button()->setInteractable(scrollOffset_ < MaxScrollOffset());
    }
}

void RankingScene::ScrollBy(float delta) {
    scrollOffset_ += delta;
    PlaceList();
}

void RankingScene::OnScrollUpButtonPressed() {
    PlaySfx("place");
    // A page is the visible height less one row, so one row stays in view between pages: 812
    // visible moves by 632. When fewer than two rows fit, the step is one whole row.
    ScrollBy(-std::max(kRowHeight, VisibleListHeight() - kRowHeight));
}

void RankingScene::OnScrollDownButtonPressed() {
    PlaySfx("place");
    ScrollBy(std::max(kRowHeight, VisibleListHeight() - kRowHeight));
}

void RankingScene::OnCloseButtonPressed() {
    PlaySfx("pull-back");
    if (MenuLinks* links = MenuLinks::Current()) links->GoToMainMenuScene(true);
}

void RankingScene::OnInviteButtonPressed() {
    PlaySfx("place");
    if (MenuLinks* links = MenuLinks::Current()) links->InviteFacebookFriends();
}

void RegisterRankingBehaviours(host::BehaviourRegistry& registry) {
    registry.add<RankingScene>("RankingScene")
        .handler("OnCloseButtonPressed", &RankingScene::OnCloseButtonPressed)
        .handler("OnInviteButtonPressed", &RankingScene::OnInviteButtonPressed)
        .handler("OnScrollUpButtonPressed", &RankingScene::OnScrollUpButtonPressed)
        .handler("OnScrollDownButtonPressed", &RankingScene::OnScrollDownButtonPressed);
    // CreateLeaderboard throws when a new row comes without this behaviour, so it has to be
    // registered along with the screen.
    registry.add<RankingRecord>("RankingRecord");
}

}  // namespace mirabu
