#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <type_traits>

namespace mirabu::platform {

// The mixer's functions, looked up in the library loaded at run time. The declarations
// come from the mixer's header; nothing here refers to its symbols at link time.
struct MixerApi {
    void* library = nullptr;  // owned by the process: never closed, the mixer's threads may outlive us
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_MasterVolume) MasterVolume = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&Mix_GroupAvailable) GroupAvailable = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    std::string error;  // why it could not be loaded

    bool load() {
#ifdef __EMSCRIPTEN__
        // The page links the mixer in: its functions are there from the start.
        static int linked = 0;
        library = &linked;
        OpenAudio = &Mix_OpenAudio;
        CloseAudio = &Mix_CloseAudio;
        AllocateChannels = &Mix_AllocateChannels;
        MasterVolume = &Mix_MasterVolume;
        HaltChannel = &Mix_HaltChannel;
        FreeChunk = &Mix_FreeChunk;
        LoadWAV = &Mix_LoadWAV;
        GroupAvailable = &Mix_GroupAvailable;
        Volume = &Mix_Volume;
        PlayChannel = &Mix_PlayChannel;
        return true;
#else
        library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            error = why ? why : "cannot load the mixer library";
            return false;
        }
        bool ok = true;
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
            if (!fn) {
                ok = false;
                error = std::string("the mixer library lacks ") + name;
            }
        };
        find(OpenAudio, "Mix_OpenAudio");
        find(CloseAudio, "Mix_CloseAudio");
        find(AllocateChannels, "Mix_AllocateChannels");
        find(MasterVolume, "Mix_MasterVolume");
        find(HaltChannel, "Mix_HaltChannel");
        find(FreeChunk, "Mix_FreeChunk");
        find(LoadWAV, "Mix_LoadWAV");
        find(GroupAvailable, "Mix_GroupAvailable");
        find(Volume, "Mix_Volume");
        find(PlayChannel, "Mix_PlayChannel");
        return ok;
#endif
    }
};

namespace {

constexpr int kStartChannels = 16;  // a burst of taps plus a chime and a fanfare
constexpr int kMaxChannels = 64;

int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio(std::string contentRoot) : contentRoot_(std::move(contentRoot)), api_(std::make_unique<MixerApi>()) {
    auto load = [this] {
        if (!api_->load()) api_->library = nullptr;
        loaded_.store(true, std::memory_order_release);
    };
    try {
        loader_ = std::thread(load);
    } catch (const std::system_error&) {
        load();  // no thread to spare: load it now
    }
}

SdlAudio::~SdlAudio() {
    if (loader_.joinable()) loader_.join();
    if (!started_) return;  // the device was never opened
    if (open_) api_->HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) api_->FreeChunk(c);
    if (open_) api_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::update() {
    if (!started_ && loaded_.load(std::memory_order_acquire)) ready();
}

void SdlAudio::ready() {
    if (started_) return;
    if (loader_.joinable()) loader_.join();
    started_ = true;
    openDevice();
}

void SdlAudio::openDevice() {
    if (!api_->library) {
        SDL_Log("audio: %s; playing silently", api_->error.c_str());
        return;
    }
    auto openMixer = [&] { return api_->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0; };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !openMixer()) {
        SDL_Log("audio: no sound device (%s); playing silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !openMixer()) {
            SDL_Log("audio: cannot open even the silent driver: %s", SDL_GetError());
            return;
        }
    }
    open_ = true;
    channels_ = api_->AllocateChannels(kStartChannels);
    api_->MasterVolume(mixVolume(master_));  // a volume set while the mixer was loading
}

Mix_Chunk* SdlAudio::chunk(std::string_view clip) {
    auto it = chunks_.find(std::string(clip));
    if (it != chunks_.end()) return it->second;
    const std::string path = contentRoot_ + "/" + std::string(clip) + ".wav";
    Mix_Chunk* c = api_->LoadWAV(path.c_str());
    if (!c) SDL_Log("audio: missing clip %s: %s", std::string(clip).c_str(), SDL_GetError());
    chunks_.emplace(std::string(clip), c);
    return c;
}

void SdlAudio::playOneShot(std::string_view clip, float volumeScale) {
    ready();
    if (!open_) return;
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    int channel = api_->GroupAvailable(-1);
    if (channel < 0 && channels_ < kMaxChannels) {
        // Every channel is busy: add some rather than cut an effect short.
        const int before = channels_;
        channels_ = api_->AllocateChannels(std::min(kMaxChannels, channels_ * 2));
        channel = channels_ > before ? before : -1;
    }
    if (channel < 0) return;
    // The volume is set before the start so that no sample plays at the previous one.
    api_->Volume(channel, mixVolume(volumeScale));
    if (api_->PlayChannel(channel, c, 0) < 0) return;
    ++played_;
}

void SdlAudio::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) api_->MasterVolume(mixVolume(master_));
}

}  // namespace mirabu::platform
