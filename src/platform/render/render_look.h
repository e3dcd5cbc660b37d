// The game's own look as the renderer draws it: the colour behind everything, the fonts,
// how a held button looks and the colours of a text field. Read from the content's
// look.json at start; a missing or unreadable file, or a missing member, keeps the
// built-in value of that member.
#pragma once

#include <cstdint>
#include <string>

#include "host/math.h"

namespace mirabu::render {

struct RenderLook {
    std::uint8_t clearR = 0x3B, clearG = 0x2E, clearB = 0x7E;  // "clearColor"
    std::string regularFont = "fonts/Comfortaa-Regular.ttf";    // "regularFont", under the content folder
    std::string boldFont = "fonts/Comfortaa-Bold.ttf";          // "boldFont"
    float pressedDarken = 0.85f;  // "pressedDarken": a held button's colours are multiplied by it
    float pressedScale = 0.96f;   // "pressedScale": a held button shrinks about its centre
    host::Color inputInk = host::Color::Rgb(0x3B2E7E);          // "inputInk": a field's text without a style
    host::Color inputPlaceholder = host::Color::Rgb(0x8A80B8);  // "inputPlaceholder"
};

// The look of the content folder `contentRoot` (its look.json). `error`, when given, is set
// to why the file could not be used ("" when it was, or when there is none).
RenderLook LoadRenderLook(const std::string& contentRoot, std::string* error = nullptr);

}  // namespace mirabu::render
