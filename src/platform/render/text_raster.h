// Texts as pixels: the game's fonts, opened once per style and size, and a text's surface
// in its colours and outline, wrapped and aligned.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "host/ui.h"
#include "platform/render/content_files.h"
#include "platform/render/render_look.h"

namespace mirabu::render {

struct TextLook {
    std::string text;
    int fontPx = 0;
    int wrapPx = 0;        // 0 = one line per newline
    bool bold = false;
    host::TextAlign align = host::TextAlign::Center;
    int outlinePx = 0;
    host::Color color;
    host::Color outline;
};

// Makes the raster of a text in its colours. Baking the colour in (rather than colouring
// white glyphs when drawing) keeps the software copy on its fast path; a colour change

class TextRasteriser {
public:
    // Both borrowed; they outlive this object.
    TextRasteriser(ContentFiles& files, const RenderLook& look);
    ~TextRasteriser();
    TextRasteriser(const TextRasteriser&) = delete;
    TextRasteriser& operator=(const TextRasteriser&) = delete;

    // Makes the surface of a text in its colours (the caller owns it), or nullptr. Baking
    // the colour in (rather than colouring white glyphs when drawing) keeps the software
    // copy on its fast path; a colour change makes a new raster.
    SDL_Surface* render(const TextLook& look);
    // What tells two texts' rasters apart, besides their sizes.
    static std::string key(const TextLook& l);

private:
    TTF_Font* font(bool bold, int px, int outline);

    ContentFiles& files_;    // borrowed
    const RenderLook& look_;  // borrowed
    bool ttfReady_ = false;
    std::map<std::tuple<bool, int, int>, TTF_Font*> fonts_;  // (bold, pixels, outline) → owned
};

}  // namespace mirabu::render
