// A routine waiting on a TweenClock acts in the very frame in which a tween made at the
// same moment starts and ends.
#include <gtest/gtest.h>

#include "game/gameplay_fixture.h"
#include "gameplay/tween_clock.h"
#include "host/tweens.h"

namespace mirabu {
namespace {

using gameplay_test::PlayBoard;

// The references are held across both waits, so the time source and the two result variables must
// outlive the routine's last step.
host::Task Watch(const host::Time& time, float delay, float duration, long long& started, long long& ended) {
    TweenClock clock(time);
    co_await clock.Started(delay);
    started = time.frameCount();
    co_await clock.Ended(delay, duration);
    ended = time.frameCount();
}

TEST(TweenClock, StepsLandInTheFramesOfTheTween) {
    struct Case {
        float delay, duration;
    };
    // The last case has no duration, so its start and its end both fall due after 0.2 s.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{1.0f, 0.6f}, Case{1.2f, 0.6f}, Case{0.0f, 0.6f}, Case{0.2f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.delay << " + " << c.duration);
        PlayBoard board;
        host::Services& s = board.engine().services();
        long long tweenStarted = -1, tweenEnded = -1, started = -1, ended = -1;
        host::TweenParams params;
        params.delay = c.delay;
        params.duration = c.duration;
        params.onStart = [&] { tweenStarted = s.time.frameCount(); };
        params.onComplete = [&] { tweenEnded = s.time.frameCount(); };
        // The tween is made and the routine adopted with no frame run between them, so both count
        // from the same moment.
        s.tweens.scaleTo(board.screenNode(), {2, 2, 1}, params);
        board.engine().scene().adoptRoutine(board.screenNode().id(),
                                            Watch(s.time, c.delay, c.duration, started, ended));
        board.Seconds(c.delay + c.duration + 0.5f);
        // Without this check a run in which neither side got anywhere would compare -1 with -1 and
        // pass.
        ASSERT_GE(tweenEnded, 0);
        EXPECT_EQ(started, tweenStarted);
        EXPECT_EQ(ended, tweenEnded);
    }
}

}  // namespace
}  // namespace mirabu
