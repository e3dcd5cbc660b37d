// The friends ranking: the player and the player's friends by score, highest first, in a
// list between a title strip and a bottom strip. Built once, when the friends and their
// scores are known; each later entry only refreshes the player's own score and re-sorts.
#pragma once

#include <cstdint>
#include <vector>

#include "core/widgets.h"
#include "host/templates.h"
#include "host/ui.h"

namespace mirabu {

class RankingRecord;

class RankingScene : public BasicUI {
public:
    static constexpr const char* kRecordTemplate = "RankingRecord";
    static constexpr float kRowHeight = 180.0f;     // reference units, before MinRatio
    static constexpr float kListWidth = 1760.0f;    // width of the list content
    static constexpr float kStripHeight = 134.0f;   // each of the two strips
    static constexpr float kViewportWidth = 1202.0f;
    static constexpr float kListMargin = 12.0f;     // above the first and below the last row

    // Elements of the screen's template, borrowed: they live as long as the screen.
    host::Node* background = nullptr;
    host::Node* rankingRecordLayer = nullptr;  // parent (and owner) of every row
    host::Node* scrollView = nullptr;          // origin at the viewport's top-left corner
    host::Node* topBar = nullptr;              // origin at the window's top-left corner
    host::Node* bottomBar = nullptr;           // origin at the window's bottom-left corner
    host::Node* closeButton = nullptr;
    host::Node* inviteButton = nullptr;
    host::Node* titleText = nullptr;
    host::Node* loadingText = nullptr;
    host::Node* scrollUpButton = nullptr;
    host::Node* scrollDownButton = nullptr;

    bool createdLeaderboard = false;
    // Every row, in rank order once sorted. The rows hang under rankingRecordLayer, which
    // owns them; they are never destroyed during a run.
    std::vector<host::NodeHandle> rankingRecords;
    host::NodeHandle playerRecord;  // the player's own row, also in rankingRecords

    void UpdateStates();
    void CreateLeaderboard();
    void sortByScore();
    void UpdateRankings();
    void UpdateSize() override;
    void OnCloseButtonPressed();
    void OnInviteButtonPressed();
    // The list scrolls a page at a time: the host reports taps, not drags.
    void OnScrollUpButtonPressed();
    void OnScrollDownButtonPressed();

    // How far the list is scrolled, in reference units from the top, and its limit.
    float ScrollOffset() const { return scrollOffset_; }
    float MaxScrollOffset() const;
    // The row at rank index i (0 = first), or nullptr.
    RankingRecord* RecordAt(std::size_t i) const;

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void ScrollBy(float delta);
    void PlaceList();
    float VisibleListHeight() const;  // reference units between the strips

    float scrollOffset_ = 0.0f;
};

// Registers RankingScene and RankingRecord.
void RegisterRankingBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu
