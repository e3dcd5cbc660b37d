// Particle simulation, one effect at a time, with the engine's own random sequence so
// effects never draw from the game's random numbers.
#pragma once

#include <cstdint>

#include "host/particles.h"

namespace mirabu::engine {

class ParticleSimulator {
public:
    explicit ParticleSimulator(std::uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed ? seed : 1) {}
    // Advances `effect` by `dt` seconds: ages and moves the particles, emits new ones.
    void simulate(host::ParticleEffect& effect, float dt);

private:
    float random();  // uniform in [0, 1)
    void emit(host::ParticleEffect& effect);
    std::uint64_t state_;
};

}  // namespace mirabu::engine
