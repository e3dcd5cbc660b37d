// Resumable routines (C++20 coroutines) and the frame clock.
//
//   host::Task Blink(NodeHandle h) {
//       co_await host::WaitSeconds{1.0f};          // scaled game time
//       co_await host::NextFrame{};
//       co_await host::WaitUntil{[&] { return ready; }};
//       co_await OtherRoutine();                    // runs a child routine to its end
//   }
//   behaviour.startRoutine(Blink(...));             // owned by the behaviour's node
//
// A Task is move-only with a single owner; destroying it destroys the coroutine frame
// (and any child routine it waits on). The engine's runner resumes routines once per frame.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace mirabu::host {

// Frame clock. Read once per frame by the engine and handed to everyone; nothing reads
// the time of day.
class Time {
public:
    virtual ~Time() = default;
    virtual float deltaTime() const = 0;          // seconds of this frame, scaled
    virtual float unscaledDeltaTime() const = 0;  // seconds of this frame, real
    virtual double time() const = 0;              // scaled seconds since start
    virtual double realTime() const = 0;          // real seconds since start
    virtual float timeScale() const = 0;
    virtual void setTimeScale(float scale) = 0;
    virtual long long frameCount() const = 0;
};

struct WaitSeconds { float seconds; };      // scaled game time
struct WaitRealSeconds { float seconds; };  // real time
struct NextFrame {};
struct WaitUntil { std::function<bool()> condition; };  // checked once per frame

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, RealSeconds, Frame, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        float remaining = 0.0f;             // seconds left for Seconds / RealSeconds
        std::function<bool()> condition;    // for Until
        Handle child;                       // for Child: borrowed from the awaited Task
        Handle parent;                      // set on a child while its parent waits on it
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitSeconds w) { wait = WaitKind::Seconds; remaining = w.seconds; return {}; }
        Suspend await_transform(WaitRealSeconds w) { wait = WaitKind::RealSeconds; remaining = w.seconds; return {}; }
        Suspend await_transform(NextFrame) { wait = WaitKind::Frame; return {}; }
        Suspend await_transform(WaitUntil w) { wait = WaitKind::Until; condition = std::move(w.condition); return {}; }
        // Awaiting a child Task: the child is kept alive by the awaiter for the duration.
        // Defined after Task, which must be complete to be held by value.
        struct ChildAwait;
        ChildAwait await_transform(Task&& t);
    };

    Task() = default;
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Engine side: advances the routine by one frame. Returns true when it has finished.
    // Rethrows an exception that escaped the routine.
    bool step(float scaledDt, float realDt);

private:
    explicit Task(Handle h) : handle_(h) {}
    void reset() { if (handle_) { handle_.destroy(); handle_ = {}; } }
    Handle handle_{};
};

// Holds the awaited child Task in the parent's coroutine frame while the parent waits.
struct Task::promise_type::ChildAwait {
    Task child;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const {
        if (child.handle_ && child.handle_.promise().error)
            std::rethrow_exception(child.handle_.promise().error);
    }
};

inline Task::promise_type::ChildAwait Task::promise_type::await_transform(Task&& t) {
    wait = WaitKind::Child;
    child = t.handle_;
    return ChildAwait{std::move(t)};
}

}  // namespace mirabu::host
