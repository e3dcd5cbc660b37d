// Sound effects through SDL2_mixer: clips loaded once from content/NAME.wav, played on
// free channels so that effects overlap.
//
// The mixer library (and the codec libraries it drags in) is loaded at run time on a
// helper thread rather than linked, because loading it at start-up costs more than
// anything else the first frame waits for. Every SDL and mixer call still happens on the
// main thread: the helper only maps the library and looks up its functions.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "host/audio.h"

struct Mix_Chunk;

namespace mirabu::platform {

struct MixerApi;

class SdlAudio : public host::Audio {
public:
    // `contentRoot` is the folder that holds sounds/. Starts loading the mixer; the audio
    // device opens once it is loaded (at the latest, when a clip is first played or open()
    // is asked). When there is no device (a machine without sound), falls back to SDL's
    // silent driver so the game plays the same, inaudibly.
    explicit SdlAudio(std::string contentRoot);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playOneShot(std::string_view clip, float volumeScale) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }

    // Called once per frame: opens the device as soon as the mixer has loaded.
    void update();

    bool open() {
        ready();
        return open_;
    }
    int played() const { return played_; }  // clips started, for the smoke test

private:
    // Waits for the loader (if still running) and opens the device, once.
    void ready();
    void openDevice();
    Mix_Chunk* chunk(std::string_view clip);

    std::string contentRoot_;
    std::unique_ptr<MixerApi> api_;   // filled by the loader thread, then read on the main thread only
    std::thread loader_;
    std::atomic<bool> loaded_{false};  // the loader has finished (successfully or not)
    bool started_ = false;             // the device was tried
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // owned; nullptr = missing clip
    float master_ = 1.0f;
    int channels_ = 0;
    int played_ = 0;
    bool open_ = false;
};

}  // namespace mirabu::platform
