// Sound: one player that plays clips once, overlapping, with a volume scale.
#pragma once

#include <string>
#include <string_view>

namespace mirabu::host {

class Audio {
public:
    virtual ~Audio() = default;
    // Plays the clip (a resource name such as "sounds/place") once with a volume in [0, 1].
    // A clip already playing goes on; effects overlap.
    virtual void playOneShot(std::string_view clip, float volumeScale) = 0;
    virtual void setMasterVolume(float volume) = 0;  // 0 mutes everything
    virtual float masterVolume() const = 0;
};

}  // namespace mirabu::host
