/*
 * Turns texts into SDL surfaces, opening fonts on first use and keeping them until destruction. A
 * render takes the plain font for the body and, when an outline is wanted, a second font of the
 * same size with that outline, then lays the body over the outlined copy. Both come from one
 * cache.
 */
#include "platform/render/text_raster.h"

#include <algorithm>

#include "platform/render/draw_list.h"

namespace mirabu::render {

TextRasteriser::TextRasteriser(ContentFiles& files, const RenderLook& look) : files_(files), look_(look) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) SDL_Log("renderer: the font library did not start: %s", TTF_GetError());
}

TextRasteriser::~TextRasteriser() {
    // Fonts must be closed while the library is still running, so this comes before TTF_Quit.
    // Entries whose opening failed are null.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

TTF_Font* TextRasteriser::font(bool bold, int px, int outline) {
    // Clamped before the key is made, so requests for 600 and 700 pixels share the 512 entry.
    px = std::clamp(px, 4, 512);
    const auto key = std::make_tuple(bold, px, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string path = files_.contentRoot() + "/" + (bold ? look_.boldFont : look_.regularFont);
    // Opened over the file's bytes in memory: every glyph the font loads is then a
    // read of memory rather than a call through the file system.
    const std::string* bytes = ttfReady_ ? files_.fontBytes(path) : nullptr;
    // The 1 lets SDL_ttf free the stream, not the bytes beneath it: those must stay in place until
    // the font is closed.
    TTF_Font* f = bytes ? TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1, px) : nullptr;
    if (f) {
        TTF_SetFontOutline(f, outline);
        // Hinting sharpens small letters; at large sizes it changes nothing one can
        // see, and the auto-hinter's analysis of each new size is most of the time of
        // a big title's first raster.
        TTF_SetFontHinting(f, px >= 40 ? TTF_HINTING_NONE : TTF_HINTING_LIGHT);
    } else {
        SDL_Log("renderer: cannot open font %s: %s", path.c_str(), TTF_GetError());
    }
    // A failure is stored as null too, so it is logged once and not tried again for this key.
    fonts_.emplace(key, f);
    return f;
}

SDL_Surface* TextRasteriser::render(const TextLook& look) {
    TTF_Font* f = font(look.bold, look.fontPx, 0);
    if (!f) return nullptr;
    const int align = look.align == host::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : look.align == host::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_CENTER;
    auto sdlColor = [](const host::Color& c) { return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; };
    const SDL_Color fg = sdlColor(look.color);
    TTF_SetFontWrappedAlign(f, align);
    SDL_Surface* body = TTF_RenderUTF8_Blended_Wrapped(f, look.text.c_str(), fg, static_cast<Uint32>(look.wrapPx));
    if (!body) return nullptr;
    if (look.outlinePx > 0) {
        // If the outlined font or its surface cannot be had, the plain body is returned.
        if (TTF_Font* of = font(look.bold, look.fontPx, look.outlinePx)) {
            TTF_SetFontWrappedAlign(of, align);
            // Outlined glyphs are wider by the outline on both sides: a wrap of 200 with an
            // outline of 3 becomes 206. Zero stays zero, or unwrapped text would start to wrap.
            const int wrap = look.wrapPx > 0 ? look.wrapPx + 2 * look.outlinePx : 0;
            SDL_Surface* ring = TTF_RenderUTF8_Blended_Wrapped(of, look.text.c_str(), sdlColor(look.outline),
                                                               static_cast<Uint32>(wrap));
            if (ring) {
                SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
                // Shifted by the outline's width so that the letters sit inside their ring.
                SDL_Rect at{look.outlinePx, look.outlinePx, body->w, body->h};
                SDL_BlitSurface(body, nullptr, ring, &at);
                SDL_FreeSurface(body);
                body = ring;
            }
        }
    }
    return body;
}

// The outline colour counts only when there is an outline, so looks differing just in an unused
// one share a key. Font size and wrap width are left out, so a caller must tell those apart
// itself.
std::string TextRasteriser::key(const TextLook& l) {
    std::string s = l.bold ? "B" : "r";
    s += char('0' + int(l.align));
    appendColor(s, l.color);
    if (l.outlinePx > 0) {
        s += "o" + std::to_string(l.outlinePx);
        appendColor(s, l.outline);
    }
    s += '|';
    s += l.text;
    return s;
}

}  // namespace mirabu::render
