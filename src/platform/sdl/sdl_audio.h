// Sound effects through SDL2_mixer: clips loaded once from content/NAME.wav, played on
// free channels so that effects overlap.
#pragma once

#include <string>
#include <unordered_map>

#include "host/audio.h"

struct Mix_Chunk;

namespace mirabu::platform {

class SdlAudio : public host::Audio {
public:
    // `contentRoot` is the folder that holds sounds/. Opens the audio device; when there
    // is none (a machine without sound), falls back to SDL's silent driver so the game
    // plays the same, inaudibly.
    explicit SdlAudio(std::string contentRoot);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playOneShot(std::string_view clip, float volumeScale) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }

    bool open() const { return open_; }
    int played() const { return played_; }  // clips started, for the smoke test

private:
    Mix_Chunk* chunk(std::string_view clip);

    std::string contentRoot_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // owned; nullptr = missing clip
    float master_ = 1.0f;
    int channels_ = 0;
    int played_ = 0;
    bool open_ = false;
};

}  // namespace mirabu::platform
