// One run of the game. It holds the run's single instances (created on first use, in the
// order they were asked for, destroyed in reverse when the run ends) and the borrowed
// host services. A restart ends the run and starts a new one in the same process, so
// nothing of a run may live in a plain global.
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "host/services.h"
#include "host/templates.h"
#include "host/ui.h"

namespace mirabu {

class GameRun {
public:
    explicit GameRun(host::Scene& scene);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The run in progress. Calling it with no run is a programming fault (it aborts).
    static GameRun& Current();
    static bool Exists();

    host::Scene& scene() { return scene_; }
    host::Services& services() { return scene_.services(); }

    // The run's instance of T, created on first use with T(GameRun&) or T().
    template <class T>
    T& Single() {
        for (auto& s : singles_)
            if (s.type == std::type_index(typeid(T))) return *static_cast<Holder<T>*>(s.holder.get())->value;
        auto holder = std::make_unique<Holder<T>>();
        if constexpr (std::is_constructible_v<T, GameRun&>) holder->value = std::make_unique<T>(*this);
        else holder->value = std::make_unique<T>();
        T& ref = *holder->value;
        singles_.push_back({std::type_index(typeid(T)), std::move(holder)});
        return ref;
    }
    template <class T>
    T* FindSingle() {
        for (auto& s : singles_)
            if (s.type == std::type_index(typeid(T))) return static_cast<Holder<T>*>(s.holder.get())->value.get();
        return nullptr;
    }

    // Every behaviour type of the game, for the engine's template loader.
    static host::BehaviourRegistry Behaviours();
    // Builds the game's scene from its template under the scene's root.
    void Start();

private:
    struct HolderBase { virtual ~HolderBase() = default; };
    template <class T>
    struct Holder : HolderBase { std::unique_ptr<T> value; };
    struct Entry { std::type_index type; std::unique_ptr<HolderBase> holder; };

    host::Scene& scene_;  // borrowed; outlives the run
    std::vector<Entry> singles_;
};


}  // namespace mirabu
