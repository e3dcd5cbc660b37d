// Pictures the game makes for the player to send to friends: drawn by the host's own
// renderer, then handed over the way the platform hands over a file (written into the
// data folder on the desktop and headless, a download in the browser).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirabu::host {

class Node;

class Share {
public:
    virtual ~Share() = default;
    // Draws `root` and its shown descendants into a picture of `width` × `height` pixels,
    // the root's origin at the picture's centre, one unit a pixel, y up. The tree need not
    // be part of the scene's (a card built only to be drawn). PNG bytes; empty when the
    // host cannot draw.
    virtual std::vector<std::uint8_t> renderPng(const Node& root, int width, int height) = 0;
    // Hands the PNG to the player under `fileName` (a plain name such as "level-12.png").
    // Returns where it went, for the player to read ("" when it could not be handed over).
    virtual std::string handOver(std::string_view fileName, std::span<const std::uint8_t> png) = 0;
    // Offers a short text to the platform's own way of sending it to someone (a phone's
    // share sheet); false where there is none.
    virtual bool offerText(const std::string&) { return false; }
};

// For hosts that cannot draw or hand over pictures: both calls fail.
class NoShare final : public Share {
public:
    std::vector<std::uint8_t> renderPng(const Node&, int, int) override { return {}; }
    std::string handOver(std::string_view, std::span<const std::uint8_t>) override { return {}; }
};

}  // namespace mirabu::host
