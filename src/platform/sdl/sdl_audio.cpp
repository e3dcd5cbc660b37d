#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace mirabu::platform {
namespace {

constexpr int kStartChannels = 16;  // a burst of taps plus a chime and a fanfare
constexpr int kMaxChannels = 64;

bool openDevice() {
    return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
}

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio(std::string contentRoot) : contentRoot_(std::move(contentRoot)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !openDevice()) {
        SDL_Log("audio: no sound device (%s); playing silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !openDevice()) {
            SDL_Log("audio: cannot open even the silent driver: %s", SDL_GetError());
            return;
        }
    }
    open_ = true;
    channels_ = Mix_AllocateChannels(kStartChannels);
    Mix_MasterVolume(MIX_MAX_VOLUME);
}

SdlAudio::~SdlAudio() {
    if (open_) Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    if (open_) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(std::string_view clip) {
    auto it = chunks_.find(std::string(clip));
    if (it != chunks_.end()) return it->second;
    const std::string path = contentRoot_ + "/" + std::string(clip) + ".wav";
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) SDL_Log("audio: missing clip %s: %s", std::string(clip).c_str(), Mix_GetError());
    chunks_.emplace(std::string(clip), c);
    return c;
}

void SdlAudio::playOneShot(std::string_view clip, float volumeScale) {
    if (!open_) return;
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 && channels_ < kMaxChannels) {
        // Every channel is busy: add some rather than cut an effect short.
        const int before = channels_;
        channels_ = Mix_AllocateChannels(std::min(kMaxChannels, channels_ * 2));
        channel = channels_ > before ? before : -1;
    }
    if (channel < 0) return;
    // The volume is set before the start so that no sample plays at the previous one.
    Mix_Volume(channel, mixVolume(volumeScale));
    if (Mix_PlayChannel(channel, c, 0) < 0) return;
    ++played_;
}

void SdlAudio::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_MasterVolume(mixVolume(master_));
}

}  // namespace mirabu::platform
