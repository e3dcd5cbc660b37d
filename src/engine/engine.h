// The engine: owns the scene (UI tree), the resources, the clock, tweens and routines,
// and steps them once per frame. Backends (headless, desktop window) create one Engine
// over their services and call frame() once per frame.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "host/services.h"
#include "host/templates.h"
#include "host/ui.h"

namespace mirabu::engine {

class LateContent;

// A pointer (mouse or finger) event in window pixels, origin at the top-left corner.
struct PointerEvent {
    enum class Type { Down, Up };
    Type type = Type::Down;
    float x = 0.0f;
    float y = 0.0f;
    int finger = 0;  // 0 for the mouse and the first finger
};

// The backend's services that the engine hands on to the game.
struct Backends {
    host::Prefs& prefs;
    host::Http& http;
    host::Audio& audio;
    host::Input& input;
    host::Device& device;
    host::Activity& activity;
    host::Analytics& analytics;
    host::HostAds& hostAds;
    host::AdNetwork& adNetwork;
    host::Log& log;
    // Drawing and handing over pictures to share; nullptr = the host cannot (every call fails).
    host::Share* share = nullptr;
    // Content that arrives after the start (the page's level pictures); null: none.
    LateContent* lateContent = nullptr;
    // The system clipboard; nullptr = the host has none (nothing is ever copied).
    host::Clipboard* clipboard = nullptr;
};

struct FrameStats {
    long long frames = 0;
    int liveNodes = 0;
    int liveRoutines = 0;
    int liveTweens = 0;
};

class Engine {
public:
    Engine(Backends backends, std::string contentRoot, host::BehaviourRegistry registry);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    host::Scene& scene();
    host::Services& services();
    const host::BehaviourRegistry& registry() const;

    // One frame: advances the clock by `realDt` seconds (scaled by the time scale for game
    // time), polls HTTP, dispatches the pointer events through hit-testing, feeds typed
    // characters to a focused text input, starts and updates the shown behaviours, resumes
    // routines, advances tweens, fades and particles, then destroys what was marked dead.
    void frame(float realDt, std::span<const PointerEvent> pointers);

    // The node a pointer-down at this window point would reach: the topmost shown node
    // (in draw order) whose rectangle contains it and that stops pointers; nullptr if none.
    host::Node* hitTest(float windowX, float windowY);
    // The text input that a pointer-down at this window point would focus; nullptr if none.
    host::Node* textInputAt(float windowX, float windowY);
    // The shown text input that takes typed characters now; nullptr if none.
    host::Node* focusedTextInput();

    FrameStats stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mirabu::engine
