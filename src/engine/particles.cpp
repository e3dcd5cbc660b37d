/*
 * Steps particle effects and answers whether a node tree still shows live ones. Each simulate()
 * call first ages, moves and removes the existing particles, then emits new ones through emit()
 * while the effect plays. The effect holds the cycle clock and the emission count, and the
 * simulator holds just the random state, so the order of calls decides which values a particle
 * gets.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/particle_sim.h"
#include "host/ui.h"

namespace mirabu::host {

// Depth first, stopping at the first live effect; a node without particles counts as not alive but
// its children are still searched.
bool ParticlesAlive(const Node& node) {
    if (node.particles() && node.particles()->aliveSelf()) return true;
    for (auto& c : node.children())
        if (ParticlesAlive(*c)) return true;
    return false;
}

}  // namespace mirabu::host

namespace mirabu::engine {

float ParticleSimulator::random() {
    // xorshift64*: small, fast and the same on every machine.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    std::uint64_t r = state_ * 2685821657736338717ull;
    // The top 24 bits fill a float's mantissa exactly, so the largest result is (2^24 - 1) / 2^24
    // and 1.0 is not reached through rounding.
    return float(r >> 40) / float(1ull << 24);
}

void ParticleSimulator::emit(host::ParticleEffect& effect) {
    const host::EmitterConfig& c = effect.config();
    auto& ps = effect.particles();
    // At the cap the particle is dropped, not postponed: simulate() has already counted it.
    if (int(ps.size()) >= c.maxParticles) return;
    constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
    // The cone is centred on straight up (90 degrees from the x axis, y up).
    float angle = (90.0f + (random() - 0.5f) * c.spreadDegrees) * kDegToRad;
    float speed = c.speedMin + (c.speedMax - c.speedMin) * random();
    host::Particle p;
    p.position = {0.0f, 0.0f};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // Lifetime 2 with jitter 0.5 gives from just above 1 to 2 seconds.
    p.lifetime = std::max(0.0f, c.lifetime * (1.0f - c.lifetimeJitter * random()));
    p.rotation = 360.0f * random();
    p.spin = c.spinMin + (c.spinMax - c.spinMin) * random();
    p.size = c.sizePixels * c.startSize;
    ps.push_back(p);
}

void ParticleSimulator::simulate(host::ParticleEffect& effect, float dt) {
    const host::EmitterConfig& c = effect.config();
    auto& ps = effect.particles();
    if (dt > 0.0f) {
        for (auto& p : ps) {
            p.age += dt;
            // Velocity changes before position, so this frame's gravity already affects this
            // frame's movement.
            p.velocity.y -= c.gravity * dt;
            p.position.x += p.velocity.x * dt;
            p.position.y += p.velocity.y * dt;
            p.rotation += p.spin * dt;
        }
        // Removal comes before emission, so the dead leave room under maxParticles.
        ps.erase(std::remove_if(ps.begin(), ps.end(), [](const host::Particle& p) { return p.age >= p.lifetime; }),
                 ps.end());
    }
    // A stopped effect emits nothing, but its remaining particles have been aged above and die out
    // normally.
    if (!effect.playing()) return;
    if (!effect.burstDone_) {
        effect.burstDone_ = true;
        for (int i = 0; i < c.burst; ++i) emit(effect);
    }
    effect.cycleTime_ += dt;
    const float duration = std::max(0.0f, c.duration);
    const float emitTime = std::min(effect.cycleTime_, duration);
    // A hair of slack, so that 60 frames of 1/60 s at 30 per second make 30, not 29.
    const float due = c.rate * emitTime + 1e-4f;
    // At 30 per second and 0.1 s into the cycle due is about 3.0001, so the total emitted is
    // brought up to 3.
    while (effect.emitted_ + 1.0f <= due) {
        effect.emitted_ += 1.0f;
        emit(effect);
    }
    if (effect.cycleTime_ >= duration - 1e-5f) {
        if (c.looping && duration > 0.0f) {
            // A new cycle: its burst comes in the next frame's step.
            effect.cycleTime_ = std::fmod(effect.cycleTime_, duration);
            effect.emitted_ = 0.0f;
            effect.burstDone_ = false;
        } else {
            effect.stop();
        }
    }
}

}  // namespace mirabu::engine
