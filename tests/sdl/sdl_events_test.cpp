// The SDL event pump that the window and the page share: what each kind of event becomes.
#include "platform/sdl/sdl_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirabu::platform {
namespace {

using Type = engine::PointerEvent::Type;

// The tests build raw SDL events, feed them through an SdlEventPump and read back what came out:
// pointer events in a list, keys and typed text in InputState, flags in Frame. Pumped holds all of
// these together, so finger tracking carries over from one feed to the next and results pile up
// for the checks at the end.
struct Pumped {
    SdlEventPump pump;
    InputState input;
    std::vector<engine::PointerEvent> pointers;
    SdlEventPump::Frame frame;
    // A high-DPI window: 2 device pixels per window point, a 400 × 800 drawable.
    PixelScale scale{2.0f, 2.0f, 400, 800};

    void feed(const SDL_Event& e) { pump.translate(e, scale, input, pointers, frame); }
};

// SDL gives touch positions as fractions of the window, so x and y here run from 0 to 1, unlike
// the mouse's window points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the button member of the event union is filled, so this suits button events and not motion.
// The default device 0 stands for an ordinary mouse, as opposed to SDL_TOUCH_MOUSEID.
SDL_Event Mouse(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlEventPump, FingersAreDevicePixelsAndASecondFingerIsIgnoredUnderSingleTouch) {
    Pumped p;
    p.input.setMultiTouch(false);  // as the game sets it at start
    p.feed(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    p.feed(Finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f));  // ignored: the first is still down
    p.feed(Finger(SDL_FINGERUP, 8, 0.75f, 0.5f));    // its up is ignored too
    p.feed(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    // Four events go in, and only the down and up of finger 7 come out.
    ASSERT_EQ(p.pointers.size(), 2u);
    EXPECT_EQ(p.pointers[0].type, Type::Down);
    // A fraction is multiplied by the drawable size: 0.25 × 400 = 100 across and 0.5 × 800 = 400
    // down.
    EXPECT_FLOAT_EQ(p.pointers[0].x, 100.0f);
    EXPECT_FLOAT_EQ(p.pointers[0].y, 400.0f);
    EXPECT_EQ(p.pointers[0].finger, 0);
    EXPECT_EQ(p.pointers[1].type, Type::Up);
    EXPECT_TRUE(p.frame.gestured);
}

TEST(SdlEventPump, UnderMultiTouchEachFingerTakesTheLowestFreeIndex) {
    Pumped p;
    p.input.setMultiTouch(true);
    p.feed(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
    p.feed(Finger(SDL_FINGERDOWN, 8, 0.2f, 0.2f));
    p.feed(Finger(SDL_FINGERUP, 7, 0.1f, 0.1f));
    p.feed(Finger(SDL_FINGERDOWN, 9, 0.3f, 0.3f));  // takes index 0 again
    ASSERT_EQ(p.pointers.size(), 4u);
    EXPECT_EQ(p.pointers[0].finger, 0);
    EXPECT_EQ(p.pointers[1].finger, 1);
    // The up carries the index its finger held. Finger 8 still has 1 at that point, so finger 9
    // gets the freed 0 and not 2.
    EXPECT_EQ(p.pointers[2].finger, 0);
    EXPECT_EQ(p.pointers[3].finger, 0);
}

TEST(SdlEventPump, OnlyTheRealLeftMouseButtonPointsInDevicePixels) {
    Pumped p;
    p.feed(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    p.feed(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));  // made up from a touch
    // Checked before the real click, so that the empty list and the unset flag speak for the two
    // ignored events alone.
    EXPECT_TRUE(p.pointers.empty());
    EXPECT_FALSE(p.frame.gestured);
    p.feed(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40));
    p.feed(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41));
    ASSERT_EQ(p.pointers.size(), 2u);
    EXPECT_EQ(p.pointers[0].type, Type::Down);
    // Window points are multiplied by the pixel scale of 2: 30 becomes 60 and 40 becomes 80.
    EXPECT_FLOAT_EQ(p.pointers[0].x, 60.0f);
    EXPECT_FLOAT_EQ(p.pointers[0].y, 80.0f);
    EXPECT_EQ(p.pointers[1].type, Type::Up);
    EXPECT_TRUE(p.frame.gestured);
}

TEST(SdlEventPump, KeysRepeatsAndTypedText) {
    Pumped p;
    p.feed(Key(SDL_KEYDOWN, SDLK_AC_BACK));  // the phone's back key is Escape
    p.feed(Key(SDL_KEYDOWN, SDLK_SPACE, 1));  // a repeat is no new press
    p.feed(Key(SDL_KEYUP, SDLK_DELETE));
    p.feed(Key(SDL_KEYDOWN, SDLK_a));         // not a key of the game, but the player is here
    EXPECT_TRUE(p.input.keyPressed(host::Key::Escape));
    EXPECT_FALSE(p.input.keyPressed(host::Key::Space));
    EXPECT_TRUE(p.input.keyReleased(host::Key::Delete));
    EXPECT_TRUE(p.frame.gestured);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // "a", "é" (two bytes), a stray continuation byte (skipped), "€" (three bytes).
    std::snprintf(text.text.text, sizeof text.text.text, "a\xC3\xA9\x80\xE2\x82\xAC");
    p.feed(text);
    // C3 A9 decodes to U+00E9 and E2 82 AC to U+20AC. The lone 80 adds no character and does not
    // stop the decoding of what follows.
    EXPECT_EQ(p.input.typedCharacters(), std::u32string(U"a\u00E9\u20AC"));
}

TEST(SdlEventPump, WindowEventsAndQuitAreToldApart) {
    const struct {
        Uint32 type;
        Uint8 window;
        bool quit, shown, restored, sizeChanged;
    } cases[] = {
        {SDL_QUIT, 0, true, false, false, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, false, true, false, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, false, true, false, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false, false, true, false},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, false, false, false, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, false, false, false, false},
    };
    for (const auto& c : cases) {
        // A new Pumped for each case keeps a flag raised by one event from showing up in the next
        // case's checks.
        Pumped p;
        SDL_Event e{};
        e.type = c.type;
        // For SDL_QUIT this value is 0 and means nothing, as the type alone identifies that event.
        e.window.event = c.window;
        p.feed(e);
        SCOPED_TRACE(int(c.window));
        EXPECT_EQ(p.frame.quit, c.quit);
        EXPECT_EQ(p.frame.shown, c.shown);
        EXPECT_EQ(p.frame.restored, c.restored);
        EXPECT_EQ(p.frame.sizeChanged, c.sizeChanged);
        // None of these events comes from the player's hand, so they must not count as a gesture
        // the way a touch, click or key does.
        EXPECT_FALSE(p.frame.gestured);
    }
}

}  // namespace
}  // namespace mirabu::platform
