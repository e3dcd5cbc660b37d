// What the gameplay screen's files share: the answer row's and tray's geometry and small
// helpers over nodes. Private to src/gameplay/game_play_*.cpp.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "gameplay/board_links.h"
#include "host/ui.h"

namespace mirabu::gameplay_parts {

// Slot geometry of the answer row, in the layer's own units: slots 106 wide, 118 apart.
inline constexpr float kSlotPitch = 118.0f;
inline constexpr float kSlotWidth = 106.0f;
inline constexpr float kSlotHeight = 132.0f;
// A wrong answer's shake swings this share of the row's width to either side.
inline constexpr float kShakeShare = 0.04f;
// The hint line's font in a wide window, as a share of the template's.
inline constexpr float kLyingHintLineFontShare = 1.3f;
// Letter tray: rows of seven, 170 apart, rows 180 apart.
inline constexpr int kButtonsPerRow = 7;
inline constexpr float kButtonPitchX = 170.0f;
inline constexpr float kButtonPitchY = 180.0f;
inline constexpr float kButtonSide = 168.0f;  // a letter button's height

// The scale of the letter buttons for a tray of `n`: 1 up to two rows of seven. More rows
// would climb over the answer row, so the rows then share the height of two.
inline float TrayButtonScale(std::size_t n) {
    const std::size_t rows = (n + kButtonsPerRow - 1) / kButtonsPerRow;
    if (rows <= 2) return 1.0f;
    const float twoRows = kButtonPitchY + kButtonSide;
    return twoRows / (kButtonPitchY * float(rows - 1) + kButtonSide);
}

inline std::string TextOf(const host::Node* n) { return n && n->text() ? n->text()->text() : std::string(); }

inline void SetText(host::Node* n, const std::string& t) {
    if (n && n->text()) n->text()->setText(t);
}

inline void SetInteractable(host::Node* n, bool on) {
    if (n && n->button()) n->button()->setInteractable(on);
}

inline host::Vec3 Uniform(float s) { return {s, s, 1.0f}; }

// The screen's links to the director, dialog host, top bar and ad broker, installed in the
// run. A screen always lives in a run; one without is a programming fault.
inline BoardLinks& Links() {
    if (BoardLinks* links = BoardLinks::Current()) return *links;
    throw std::logic_error("GamePlayScene used without a game run");
}

// The first text element inside a node, depth-first (the node's own text first).
inline host::Text* FirstText(host::Node& n) {
    if (n.text()) return n.text();
    for (auto& c : n.children())
        if (auto* t = FirstText(*c)) return t;
    return nullptr;
}

}  // namespace mirabu::gameplay_parts
