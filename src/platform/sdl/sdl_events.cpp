/*
 * Turns what SDL queued since the last pump into calls on the input state, pointer events and a
 * set of flags. pump hands each event to translate, which appends to the caller's pointer list and
 * raises flags in the returned Frame. The only state that outlives a pump is the map of fingers
 * still down, which ties a finger's release to the index its press was given.
 */
#include "platform/sdl/sdl_events.h"

#include <algorithm>

#include "platform/sdl/sdl_keys.h"

namespace mirabu::platform {

void TypeUtf8(const char* s, InputState& input) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t c = *p;
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // can't start a sequence, such as a stray continuation byte.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        // Keeps only the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        c &= extra == 0 ? 0x7F : (0x3F >> extra);
        int i = 1;
        // The closing NUL fails the continuation test, so a sequence cut short never reads past
        // the string's end.
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (p[i] & 0x3F);
        if (i <= extra) {
            ++p;
            continue;
        }
        p += extra + 1;
        input.type(c);
    }
}

PixelScale PixelScaleOf(SDL_Window* window, int pixelW, int pixelH) {
    int pointW = 1, pointH = 1;
    SDL_GetWindowSize(window, &pointW, &pointH);
    // At least one point a side avoids dividing by zero; 720 pixels over 360 points give 2.0.
    return {float(pixelW) / float(std::max(pointW, 1)), float(pixelH) / float(std::max(pointH, 1)), pixelW, pixelH};
}

SdlEventPump::Frame SdlEventPump::pump(const PixelScale& scale, InputState& input,
                                       std::vector<engine::PointerEvent>& pointers) {
    Frame frame;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) translate(ev, scale, input, pointers, frame);
    return frame;
}

void SdlEventPump::translate(const SDL_Event& ev, const PixelScale& scale, InputState& input,
                             std::vector<engine::PointerEvent>& pointers, Frame& frame) {
    switch (ev.type) {
        case SDL_QUIT: frame.quit = true; break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN) frame.shown = true;
            if (ev.window.event == SDL_WINDOWEVENT_RESTORED) frame.restored = true;
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) frame.sizeChanged = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches are handled as touches: the mouse SDL makes up from them is not a mouse.
            if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
                if (ev.type == SDL_MOUSEBUTTONDOWN) frame.gestured = true;
                engine::PointerEvent p;
                p.type = ev.type == SDL_MOUSEBUTTONDOWN ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
                p.x = float(ev.button.x) * scale.toPxX;
                p.y = float(ev.button.y) * scale.toPxY;
                pointers.push_back(p);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            const bool down = ev.type == SDL_FINGERDOWN;
            int index = -1;
            if (down) {
                frame.gestured = true;
                // Single touch: a second finger is ignored while the first is down.
                if (!input.multiTouch() && !fingers_.empty()) break;
                // Takes the lowest free index: with 0 and 1 down, lifting 0 lets the next finger
                // have 0 while 1 keeps its own.
                index = 0;
                while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == index; }))
                    ++index;
                fingers_[ev.tfinger.fingerId] = index;
            } else {
                auto it = fingers_.find(ev.tfinger.fingerId);
                // A finger ignored on its way down has no entry, so its release is dropped too and
                // no Up comes without a Down.
                if (it == fingers_.end()) break;
                index = it->second;
                fingers_.erase(it);
            }
            engine::PointerEvent p;
            p.type = down ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
            p.x = ev.tfinger.x * float(scale.pixelW);
            p.y = ev.tfinger.y * float(scale.pixelH);
            p.finger = index;
            pointers.push_back(p);
            break;
        }
        case SDL_KEYDOWN:
            frame.gestured = true;
            // Auto-repeat still counts as a gesture but makes no new press.
            if (!ev.key.repeat)
                if (auto k = KeyOfSdl(ev.key.keysym.sym)) input.press(*k);
            break;
        case SDL_KEYUP:
            if (auto k = KeyOfSdl(ev.key.keysym.sym)) input.release(*k);
            break;
        case SDL_TEXTINPUT: TypeUtf8(ev.text.text, input); break;
        default: break;
    }
}

}  // namespace mirabu::platform
