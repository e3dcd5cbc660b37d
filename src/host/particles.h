// Particle effects: a component on a node, configured from a template
// (content/particles/NAME.json), simulated by the engine and drawn by the renderer.
#pragma once

#include <string>
#include <vector>

#include "host/math.h"
#include "host/resources.h"

namespace mirabu::host {

struct EmitterConfig {
    std::string sprite;         // texture resource name of one particle ("ui/star")
    float duration = 1.0f;      // seconds of emission per cycle
    bool looping = true;        // start a new cycle when one ends
    float rate = 10.0f;         // particles per second during emission
    int burst = 0;              // particles emitted at once when a cycle starts
    float lifetime = 1.0f;      // seconds; each particle gets lifetime * [1 - lifetimeJitter, 1]
    float lifetimeJitter = 0.0f;
    float startSize = 1.0f;     // multiplier on sizePixels
    float sizePixels = 64.0f;   // particle size at startSize 1, in the node's own units
    float endSizeFactor = 1.0f; // size at the end of life, relative to the start
    float speedMin = 100.0f;    // pixels per second
    float speedMax = 200.0f;
    float spreadDegrees = 360.0f;  // cone around straight up
    float gravity = 0.0f;          // pixels per second squared, downwards
    float spinMin = 0.0f;          // degrees per second
    float spinMax = 0.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    int maxParticles = 200;
};

struct Particle {
    Vec2 position;   // relative to the effect's node, in its own units
    Vec2 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float rotation = 0.0f;  // degrees
    float spin = 0.0f;
    float size = 1.0f;      // pixels at birth
};

class ParticleEffect {
public:
    EmitterConfig& config() { return config_; }
    const EmitterConfig& config() const { return config_; }
    float startSize() const { return config_.startSize; }
    void setStartSize(float s) { config_.startSize = s; }
    bool looping() const { return config_.looping; }
    void setLooping(bool on) { config_.looping = on; }
    void play() { playing_ = true; cycleTime_ = 0.0f; emitted_ = 0.0f; burstDone_ = false; }
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }
    // Alive while it has live particles or will emit more. A child effect is a descendant
    // node carrying its own ParticleEffect; the engine's alive test includes them.
    bool aliveSelf() const { return !particles_.empty() || playing_; }

    // Engine side.
    std::vector<Particle>& particles() { return particles_; }
    const std::vector<Particle>& particles() const { return particles_; }
    float cycleTime_ = 0.0f;  // seconds into the current emission cycle
    float emitted_ = 0.0f;    // particles emitted this cycle, fractional
    bool burstDone_ = false;
    SpriteId spriteId_ = 0;   // resolved from config().sprite at creation

private:
    EmitterConfig config_{};
    std::vector<Particle> particles_;
    bool playing_ = true;
};

// Alive test over the effect of `node` and the effects of its descendants.
bool ParticlesAlive(const class Node& node);

}  // namespace mirabu::host
