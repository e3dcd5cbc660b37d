// Time-driven parts: routines, tweens, easing curves, fades and particles.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "doubles/engine_host.h"
#include "host/particles.h"
#include "host/routines.h"
#include "host/tweens.h"
#include "host/ui.h"

namespace mirabu::enginetest {
namespace {

using host::Node;
using host::Task;
using host::Vec3;

// Gives the routine tests a behaviour to start coroutines on, since a routine belongs to a
// behaviour and dies with its node. The tests step the engine frame by frame, 1/60 of a second
// each, and compare the state with values worked out by hand. Time runs through the same frame
// call for routines, tweens, fades and particles, so expected results follow from the number of
// frames, the time scale and the duration.
class Owner : public host::Behaviour {};

// Counts the frames until `done` turns true, at most `limit`.
template <class F>
int FramesUntil(TestHost& h, F done, int limit = 1000) {
    int frames = 0;
    // The condition is tested before the first frame, so one that already holds gives 0. A
    // condition that never holds ends at the limit, which makes the caller's comparison fail
    // instead of hanging the run.
    while (!done() && frames < limit) {
        h.frame();
        ++frames;
    }
    return frames;
}

// The coroutine keeps a reference to flag, so the caller's variable has to outlive the wait.
Task WaitThenSet(float seconds, bool& flag) {
    co_await host::WaitSeconds{seconds};
    flag = true;
}

TEST(Routines, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    struct Case {
        float scale;
        bool real;
        int frames;  // 1/60 s frames to a 1 s wait
    };
    // At scale 0.5 a frame adds 1/120 s of scaled time, so a wait of 1 s takes 120 frames; at 2.0
    // it takes 30. The real wait ignores the scale and stays at 60.
    for (Case c : {Case{1.0f, false, 60}, Case{0.5f, false, 120}, Case{2.0f, false, 30}, Case{0.5f, true, 60}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.real ? " real" : " scaled"));
        TestHost h;
        h.scene().time().setTimeScale(c.scale);
        bool done = false;
        auto& owner = h.root().createChild("owner").addBehaviour<Owner>();
        if (c.real) {
            // The flag is passed as a parameter, not captured. Parameters are kept in the
            // coroutine's own frame, while captures live in the lambda object, which is gone at
            // the end of this statement, long before the routine resumes.
            owner.startRoutine([](bool& flag) -> Task {
                co_await host::WaitRealSeconds{1.0f};
                flag = true;
            }(done));
        } else {
            owner.startRoutine(WaitThenSet(1.0f, done));
        }
        EXPECT_EQ(FramesUntil(h, [&] { return done; }), c.frames);
        // One more frame passes before the count is read, so it does not matter whether a finished
        // routine is dropped in its last frame or the next.
        h.frame();
        EXPECT_EQ(h.engine.stats().liveRoutines, 0);
    }
}

// Each stretch between two waits leaves one entry, so the log shows exactly how far the routine
// has come.
Task Child(std::vector<std::string>& log) {
    log.push_back("child begins");
    co_await host::NextFrame{};
    log.push_back("child after a frame");
    co_await host::WaitSeconds{0.5f};
    log.push_back("child ends");
}

Task Parent(std::vector<std::string>& log) {
    log.push_back("parent begins");
    co_await Child(log);
    log.push_back("parent resumes");
    co_await Child(log);
    log.push_back("parent ends");
}

TEST(Routines, FirstStepRunsAtOnceAndAChildRunsToItsEndBeforeTheParentGoesOn) {
    TestHost h;
    std::vector<std::string> log;
    auto& owner = h.root().createChild("owner").addBehaviour<Owner>();
    owner.startRoutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"})) << "inside startRoutine";
    h.frame();
    EXPECT_EQ(log.back(), "child after a frame");
    // The size test is needed because "child begins" is also entry 1. The second one is entry 5,
    // after "child ends" and "parent resumes", and comes after 30 frames, the child's wait of 0.5
    // s.
    int frames = FramesUntil(h, [&] { return log.back() == "child begins" && log.size() > 3; });
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(log[3], "child ends");
    EXPECT_EQ(log[4], "parent resumes") << "in the same frame as the child's end";
    FramesUntil(h, [&] { return log.back() == "parent ends"; });
    // Three entries from the parent and three from each of the two children.
    EXPECT_EQ(log.size(), 9u);
}

// Counts living objects through its constructor and destructor. As a local of a coroutine it shows
// whether the coroutine's frame was really destroyed.
struct Alive {
    explicit Alive(int& n) : count(n) { ++count; }
    ~Alive() { --count; }
    int& count;
};

TEST(Routines, DieWithTheirNodeWithoutResumingAndExceptionsAreLogged) {
    TestHost h;
    int frames = 0;
    int live = 0;
    Node& node = h.root().createChild("Blinker");
    node.addBehaviour<Owner>().startRoutine([](int& count, int& liveLocals) -> Task {
        Alive local(liveLocals);
        // The loop has no end of its own, so the local above can be released only by destroying
        // the suspended coroutine.
        for (;;) {
            co_await host::NextFrame{};
            ++count;
        }
    }(frames, live));
    h.frames(3);
    // The first step ran inside startRoutine but stopped at the wait before counting, so three
    // frames give exactly three.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(live, 1);
    node.destroy();
    h.frame();
    EXPECT_EQ(frames, 3) << "not resumed once its node was dead";
    EXPECT_EQ(live, 0) << "its frame was destroyed";
    EXPECT_EQ(h.engine.stats().liveRoutines, 0);

    bool after = false;
    auto& thrower = h.root().createChild("Thrower").addBehaviour<Owner>();
    thrower.startRoutine([](bool& reached) -> Task {
        // The inner task throws after its wait, when startRoutine has long returned. The fault
        // comes out of the parent's co_await, so the line that sets reached is skipped.
        co_await [](bool) -> Task {  // the fault escapes a child and ends the parent
            co_await host::NextFrame{};
            throw std::runtime_error("no reply");
        }(true);
        reached = true;
    }(after));
    h.frames(2);
    EXPECT_FALSE(after);
    // The log must hold both the node's name and the text of the exception.
    EXPECT_TRUE(h.log.contains("Thrower"));
    EXPECT_TRUE(h.log.contains("no reply"));
    EXPECT_EQ(h.engine.stats().liveRoutines, 0);
}

TEST(Routines, WaitUntilIsCheckedOncePerFrame) {
    TestHost h;
    int checks = 0;
    bool open = false, passed = false;
    h.root().createChild("gate").addBehaviour<Owner>().startRoutine([](int& n, bool& o, bool& p) -> Task {
        // Capturing by reference is sound here because n and o are parameters of the coroutine and
        // live in its frame for as long as it waits.
        co_await host::WaitUntil{[&] { ++n; return o; }};
        p = true;
    }(checks, open, passed));
    h.frames(3);
    // Three frames give three checks, so starting the routine does not count as one.
    EXPECT_EQ(checks, 3);
    open = true;
    h.frame();
    EXPECT_TRUE(passed);
}

// ---- Easing: against Penner's equations in their original (t, b, c, d) form ----

double PennerOutBounce(double t, double b, double c, double d) {
    // The division changes t inside the condition, so the later branches work with the fraction of
    // the duration. Each branch is a parabola shifted to its own bounce: t = 0.5 falls in the
    // second, becomes about -0.0455, and gives 0.015625 + 0.75 = 0.765625.
    if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
    if (t < (2 / 2.75)) { t -= (1.5 / 2.75); return c * (7.5625 * t * t + .75) + b; }
    if (t < (2.5 / 2.75)) { t -= (2.25 / 2.75); return c * (7.5625 * t * t + .9375) + b; }
    t -= (2.625 / 2.75);
    return c * (7.5625 * t * t + .984375) + b;
}

// With start 0, change 1 and duration 1 the result is plain progress, which can be compared with
// host::Evaluate directly.
double Penner(host::Ease e, double t) {
    const double b = 0, c = 1, d = 1, s = 1.70158, pi = 3.14159265358979323846;
    using E = host::Ease;
    switch (e) {
        case E::Linear: return c * t / d + b;
        case E::EaseInQuad: t /= d; return c * t * t + b;
        case E::EaseOutQuad: t /= d; return -c * t * (t - 2) + b;
        case E::EaseInOutQuad:
            // Halving the duration maps t to the range 0 to 2, where values below 1 are the first
            // half. For example, 0.25 becomes 0.5 and gives 0.125, while 0.75 becomes 1.5, then
            // 0.5 after the decrement, and gives 0.875.
            if ((t /= d / 2) < 1) return c / 2 * t * t + b;
            --t;
            return -c / 2 * (t * (t - 2) - 1) + b;
        case E::EaseInCubic: t /= d; return c * t * t * t + b;
        case E::EaseOutCubic: t = t / d - 1; return c * (t * t * t + 1) + b;
        case E::EaseInOutCubic:
            if ((t /= d / 2) < 1) return c / 2 * t * t * t + b;
            t -= 2;
            return c / 2 * (t * t * t + 2) + b;
        case E::EaseInSine: return -c * std::cos(t / d * (pi / 2)) + c + b;
        case E::EaseOutSine: return c * std::sin(t / d * (pi / 2)) + b;
        case E::EaseInOutSine: return -c / 2 * (std::cos(pi * t / d) - 1) + b;
        // The formula alone gives 2 to the power of -10 at the start, about 0.001, so the exact 0
        // needs its own case.
        case E::EaseInExpo: return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
        case E::EaseOutExpo: return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
        case E::EaseInOutExpo:
            if (t == 0) return b;
            if (t == d) return b + c;
            if ((t /= d / 2) < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
            // The decrement inside the call brings the second half from the range 1 to 2 down to 0
            // to 1.
            return c / 2 * (-std::pow(2, -10 * --t) + 2) + b;
        case E::EaseInBack: t /= d; return c * t * t * ((s + 1) * t - s) + b;
        case E::EaseOutBack: t = t / d - 1; return c * (t * t * ((s + 1) * t + s) + 1) + b;
        case E::EaseInOutBack: {
            double s2 = s * 1.525;
            if ((t /= d / 2) < 1) return c / 2 * (t * t * ((s2 + 1) * t - s2)) + b;
            t -= 2;
            return c / 2 * (t * t * ((s2 + 1) * t + s2) + 2) + b;
        }
        case E::EaseOutBounce: return PennerOutBounce(t, b, c, d);
        case E::EaseOutElastic: {
            if (t == 0) return b;
            if ((t /= d) == 1) return b + c;
            double p = d * .3, a = c, s3 = p / 4;
            return a * std::pow(2, -10 * t) * std::sin((t * d - s3) * (2 * pi) / p) + c + b;
        }
    }
    // Reached for a curve without a case above. The value lies far off the curves, so the
    // comparison fails.
    return -1;
}

TEST(Easing, MatchesPennersEquationsAndPinsTheEnds) {
    using E = host::Ease;
    // Listed by hand: a new curve has to be added here and to the switch in Penner to be tested.
    const E all[] = {E::Linear, E::EaseInQuad, E::EaseOutQuad, E::EaseInOutQuad, E::EaseInCubic,
                     E::EaseOutCubic, E::EaseInOutCubic, E::EaseInSine, E::EaseOutSine, E::EaseInOutSine,
                     E::EaseInExpo, E::EaseOutExpo, E::EaseInOutExpo, E::EaseInBack, E::EaseOutBack,
                     E::EaseInOutBack, E::EaseOutBounce, E::EaseOutElastic};
    for (E e : all) {
        SCOPED_TRACE(int(e));
        // The reference works in double and the engine's curve takes a float, hence the small
        // tolerance. The ends are compared exactly below, so that a finished tween lands on its
        // target.
        for (double t : {0.1, 0.25, 0.3, 0.5, 0.6, 0.75, 0.9, 0.97})
            EXPECT_NEAR(host::Evaluate(e, float(t)), Penner(e, t), 2e-5) << "t = " << t;
        EXPECT_EQ(host::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(host::Evaluate(e, 1.0f), 1.0f);
    }
    // Values a reader can check by hand: back overshoots, expo is nearly there at once.
    EXPECT_NEAR(host::Evaluate(E::EaseOutBack, 0.5f), 1.0876975, 1e-6);
    // By hand: 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975. The outward curve above is its
    // mirror, 1 + 0.0876975.
    EXPECT_NEAR(host::Evaluate(E::EaseInBack, 0.5f), -0.0876975, 1e-6);
    // One minus 2 to the power of -5, that is 1 - 0.03125.
    EXPECT_NEAR(host::Evaluate(E::EaseOutExpo, 0.5f), 0.96875, 1e-6);
    EXPECT_EQ(host::kDefaultEase, E::EaseOutExpo);
}

// ---- Tweens ----

host::TweenParams Params(float duration, host::Ease ease = host::Ease::Linear) {
    // Linear is the default of this helper, so in most tests progress equals elapsed time over
    // duration.
    host::TweenParams p;
    p.duration = duration;
    p.ease = ease;
    return p;
}

TEST(Tweens, MoveStartsFromWhereTheNodeIsAfterTheDelayAndEndsExactly) {
    TestHost h;
    Node& parent = h.root().createChild("parent");
    // The doubled scale makes world and local positions differ: local 10 is world 20, and the
    // world target 100 ends as local 50.
    parent.setLocalScale({2, 2, 1});
    Node& n = parent.createChild("n");
    std::vector<std::string> events;
    auto p = Params(0.5f);
    p.delay = 0.25f;
    p.onStart = [&] { events.push_back("start at x=" + std::to_string(int(n.worldPosition().x))); };
    p.onComplete = [&] { events.push_back("complete at x=" + std::to_string(int(n.worldPosition().x))); };
    host::TweenId id = h.scene().tweens().moveTo(n, {100, 0, 0}, p);
    // Five frames are about 0.083 s, well inside the delay of 0.25 s.
    h.frames(5);
    n.setLocalPosition({10, 0, 0});  // moved during the delay: the tween starts from here (world 20)
    // Completes 15 frames, exactly the delay. The tween has started and called onStart, but has
    // not moved the node yet.
    h.frames(10);
    EXPECT_EQ(events, (std::vector<std::string>{"start at x=20"}));
    EXPECT_TRUE(h.scene().tweens().running(id));
    EXPECT_FLOAT_EQ(n.worldPosition().x, 20);
    // Another 0.25 s is half the duration, so x lies midway between 20 and 100, at 60.
    h.frames(15);
    EXPECT_NEAR(n.worldPosition().x, 60, 1e-3) << "half way in world units";
    EXPECT_EQ(events.size(), 1u);
    h.frames(15);
    // The node already stands on its target when onComplete runs, so a callback may read the final
    // position.
    EXPECT_EQ(events.back(), "complete at x=100");
    EXPECT_EQ(n.worldPosition(), (Vec3{100, 0, 0}));
    EXPECT_EQ(n.localPosition(), (Vec3{50, 0, 0}));
    EXPECT_FALSE(h.scene().tweens().running(id));
}

TEST(Tweens, ScaleAndColourFollowTheCurveAndColourReachesDescendants) {
    TestHost h;
    Node& n = h.root().createChild("n");
    n.addImage().setColor({1, 1, 1, 1});
    Node& label = n.createChild("label");
    label.addText().setColor({0, 0, 0, 1});
    Node& other = h.root().createChild("other");
    other.addImage().setColor({0, 0, 0, 1});
    h.scene().tweens().scaleTo(n, {3, 3, 1}, Params(1.0f, host::Ease::EaseInQuad));
    // The label starts from its own black, not from the white of n: at half time its red has risen
    // from 0 to 0.5 while the green of n has fallen from 1 to 0.5.
    h.scene().tweens().colorTo(n, {1, 0, 0, 0}, Params(1.0f));
    // Even with false as the last argument the node's own image takes the colour.
    h.scene().tweens().colorTo(other, {1, 1, 1, 1}, Params(1.0f), false);
    h.frames(30);
    // The quadratic curve gives 0.25 at half time, so the scale is 1 + 2 * 0.25 = 1.5.
    EXPECT_NEAR(n.localScale().x, 1 + 2 * 0.25f, 1e-4);
    EXPECT_NEAR(n.image()->color().g, 0.5f, 1e-4);
    EXPECT_NEAR(label.text()->color().r, 0.5f, 1e-4);
    EXPECT_NEAR(label.text()->color().a, 0.5f, 1e-4);
    h.frames(30);
    EXPECT_EQ(n.localScale(), (Vec3{3, 3, 1}));
    EXPECT_EQ(label.text()->color(), (host::Color{1, 0, 0, 0}));
    EXPECT_EQ(other.image()->color(), (host::Color{1, 1, 1, 1}));
}

TEST(Tweens, LoopAndPingPongRunForeverWithoutCompleting) {
    TestHost h;
    Node& a = h.root().createChild("a");
    Node& b = h.root().createChild("b");
    bool completed = false;
    auto loop = Params(1.0f);
    loop.loop = host::LoopType::Loop;
    loop.onComplete = [&] { completed = true; };
    // The copy takes the callback along, so one flag watches both tweens.
    auto ping = loop;
    ping.loop = host::LoopType::PingPong;
    h.scene().tweens().scaleTo(a, {2, 2, 1}, loop);
    h.scene().tweens().scaleTo(b, {2, 2, 1}, ping);
    // After 1.5 cycles both scales read 1.5: the loop restarted at 1 and is rising, the ping-pong
    // turned at 2 and is falling.
    h.frames(90);
    EXPECT_NEAR(a.localScale().x, 1.5f, 1e-3) << "half into its second cycle";
    EXPECT_NEAR(b.localScale().x, 1.5f, 1e-3) << "half way back";
    h.frames(600);
    EXPECT_FALSE(completed);
    EXPECT_EQ(h.scene().tweens().runningCount(), 2);
}

TEST(Tweens, StopByNameStopsAllOfThatNameWithoutCallingBack) {
    TestHost h;
    int completions = 0;
    std::vector<Node*> nodes;
    for (const char* name : {"menu", "menu", "bar"}) {
        Node& n = h.root().createChild(name);
        auto p = Params(1.0f);
        // Two tweens share "menu-tween" and one is "bar-tween", so stopping the first name must
        // leave one running.
        p.name = std::string(name) + "-tween";
        p.onComplete = [&] { ++completions; };
        h.scene().tweens().scaleTo(n, {2, 2, 1}, p);
        nodes.push_back(&n);
    }
    h.frames(30);
    h.scene().tweens().stopByName("menu-tween");
    EXPECT_EQ(h.scene().tweens().runningCount(), 1);
    // Taken right after the stop. The next 60 frames would carry a running tween to its end, so an
    // unchanged value shows that it really halted.
    float frozen = nodes[0]->localScale().x;
    h.frames(60);
    EXPECT_EQ(completions, 1) << "only the bar's tween completed";
    EXPECT_EQ(nodes[0]->localScale().x, frozen);
    EXPECT_EQ(nodes[2]->localScale().x, 2.0f);
}

TEST(Tweens, ATweenKilledWithItsNodeNeverCallsBack) {
    TestHost h;
    Node& parent = h.root().createChild("parent");
    Node& n = parent.createChild("n");
    int calls = 0;
    auto p = Params(0.5f);
    p.delay = 0.2f;
    p.onStart = [&] { ++calls; };
    p.onComplete = [&] { ++calls; };
    h.scene().tweens().moveTo(n, {10, 10, 0}, p);
    h.frames(3);
    parent.destroy();  // the tween's node dies with its parent, during its delay
    // Two seconds, far beyond the 0.7 s of delay and duration, so a surviving tween would have had
    // time for both callbacks.
    h.frames(120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(h.engine.stats().liveTweens, 0);
    EXPECT_EQ(h.scene().tweens().runningCount(), 0);
}

// ---- Fades and particles ----

TEST(Fades, CrossFadeRunsInScaledOrRealTime) {
    TestHost h;
    h.scene().time().setTimeScale(0.5f);
    Node& n = h.root().createChild("n");
    host::Text& scaled = n.addText();
    host::Image& real = n.addImage();
    scaled.crossFadeAlpha(0.0f, 1.0f, false);
    real.crossFadeAlpha(0.0f, 1.0f, true);
    // One real second is half a scaled second at this time scale: the text has faded half way, the
    // image fully.
    h.frames(60);
    EXPECT_NEAR(scaled.fadeAlpha(), 0.5f, 1e-3);
    EXPECT_EQ(real.fadeAlpha(), 0.0f);
    scaled.crossFadeAlpha(1.0f, 0.0f, false);
    // Read without a frame in between, so the change has to happen inside the call.
    EXPECT_EQ(scaled.fadeAlpha(), 1.0f) << "a zero duration applies at once";
}

TEST(Particles, ABurstSwitchedToOneShotDiesOutAndChildEffectsCountAsAlive) {
    TestHost h;
    Node& n = h.root().createChild("burst");
    host::ParticleEffect& fx = n.addParticles();
    fx.config().burst = 10;
    // Without a rate the burst is the sole source, so exactly ten particles are expected after the
    // first frame.
    fx.config().rate = 0.0f;
    fx.config().duration = 0.4f;
    fx.config().lifetime = 1.0f;
    fx.setLooping(false);
    Node& child = n.createChild("sparks");
    host::ParticleEffect& sparks = child.addParticles();
    sparks.config().rate = 20.0f;  // looping by default
    h.frame();
    EXPECT_EQ(fx.particles().size(), 10u);
    // About 0.52 s have passed: beyond the cycle of 0.4 s, so emission has ended, but within the
    // lifetime of 1 s, so the particles are still there.
    h.frames(30);
    EXPECT_FALSE(fx.playing()) << "one cycle, then no more emission";
    EXPECT_TRUE(fx.aliveSelf());
    // Now about 1.18 s, so the burst's particles have outlived their second.
    h.frames(40);
    EXPECT_FALSE(fx.aliveSelf());
    EXPECT_TRUE(host::ParticlesAlive(n)) << "the looping child still emits";
    sparks.stop();
    // Stopping ends emission, but particles already in the air still live out their time, so the
    // check waits.
    h.frames(70);
    EXPECT_FALSE(host::ParticlesAlive(n));
}

TEST(Particles, RateEmitsOverTheCycleAndMaxParticlesCaps) {
    TestHost h;
    Node& n = h.root().createChild("fountain");
    host::ParticleEffect& fx = n.addParticles();
    fx.config().rate = 30.0f;
    // Lifetime and cycle far exceed the three seconds of this test, so no particle dies and the
    // count shows emission alone.
    fx.config().lifetime = 10.0f;
    fx.config().duration = 10.0f;
    fx.config().maxParticles = 50;
    fx.config().gravity = 100.0f;
    // With no starting speed, downward movement can come from gravity alone.
    fx.config().speedMin = fx.config().speedMax = 0.0f;
    h.frames(60);
    EXPECT_EQ(fx.particles().size(), 30u);
    EXPECT_LT(fx.particles().front().position.y, 0.0f) << "gravity pulls down";
    // Three seconds at 30 per second would make 90 particles; the cap holds them at 50.
    h.frames(120);
    EXPECT_EQ(fx.particles().size(), 50u);
}

}  // namespace
}  // namespace mirabu::enginetest
