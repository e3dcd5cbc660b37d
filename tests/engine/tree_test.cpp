// The node tree: transforms, draw order and hit-testing, pointer routing, deferred
// destruction from inside callbacks.
#include <gtest/gtest.h>

#include <functional>

#include "doubles/engine_host.h"
#include "host/routines.h"
#include "host/tweens.h"
#include "host/ui.h"

namespace mirabu::enginetest {
namespace {

using host::Node;
using host::Vec3;
using Type = engine::PointerEvent::Type;

// A behaviour whose hooks run whatever the test puts in.
class Hooks : public host::Behaviour {
public:
    // Each hook starts empty, and the overrides test it first because calling an empty
    // std::function throws. A hook is handed the behaviour itself, so it can reach node() without
    // capturing it.
    std::function<void(Hooks&)> create, start, update, down, destroy;

protected:
    void onCreate() override { if (create) create(*this); }
    void onStart() override { if (start) start(*this); }
    void onUpdate() override { if (update) update(*this); }
    void onPointerDown() override { if (down) down(*this); }
    void onDestroy() override { if (destroy) destroy(*this); }
};

// The position is the centre of the box: at {0, 0, 0} with the default size it covers -50 to 50 on
// both axes. The tree owns the node, so the reference is good only until the node is freed.
Node& Box(Node& parent, const char* name, Vec3 pos, host::Vec2 size = {100, 100}) {
    Node& n = parent.createChild(name);
    n.setLocalPosition(pos);
    n.setSize(size);
    return n;
}

TEST(Transform, WorldValuesComposeParentScaleAndPositionAndInvert) {
    TestHost h;
    Node& a = Box(h.root(), "a", {100, 50, 1});
    a.setLocalScale({2, 0.5f, 1});
    Node& b = Box(a, "b", {10, 20, 0}, {40, 60});
    b.setLocalScale({3, 2, 1});

    // The child's offset is scaled by the parent before it is added: x = 100 + 10 * 2 = 120, y =
    // 50 + 20 * 0.5 = 60, z = 1 + 0 = 1.
    EXPECT_EQ(b.worldPosition(), (Vec3{120, 60, 1}));
    // Scales multiply per axis: 2 * 3 = 6 and 0.5 * 2 = 1.
    EXPECT_EQ(b.worldScale(), (Vec3{6, 1, 1}));
    host::Rect r = b.worldRect();
    EXPECT_FLOAT_EQ(r.cx, 120);
    EXPECT_FLOAT_EQ(r.cy, 60);
    // The size uses the whole world scale, the node's own included: 40 * 6 = 240 wide and 60 * 1 =
    // 60 high.
    EXPECT_FLOAT_EQ(r.w, 240);
    EXPECT_FLOAT_EQ(r.h, 60);

    // The inverse takes off the parent's position, then divides by its scale: x = (0 - 100) / 2 =
    // -50, y = (0 - 50) / 0.5 = -100, z = 1 - 1 = 0. The node's own scale plays no part.
    b.setWorldPosition({0, 0, 1});
    EXPECT_EQ(b.localPosition(), (Vec3{-50, -100, 0}));
    EXPECT_EQ(b.worldPosition(), (Vec3{0, 0, 1}));
}

TEST(Tree, FindAndFindPathSearchDepthFirstAndCountMatches) {
    TestHost h;
    Node& a = h.root().createChild("a");
    Node& deep = a.createChild("x");  // found before the later sibling's own "x"
    Node& b = h.root().createChild("b");
    Node& x2 = b.createChild("x");
    Node& y = x2.createChild("y");
    EXPECT_EQ(h.root().find("x"), &deep);
    // The index counts matches from zero in search order: a's "x" is 0 and b's is 1, so "x[2]"
    // below finds nothing.
    EXPECT_EQ(h.root().findPath("x[1]"), &x2);
    EXPECT_EQ(h.root().findPath("b/x/y"), &y);
    // A "y" does exist in the tree, but under b, so a path step must look only below the node the
    // step before it found.
    EXPECT_EQ(h.root().findPath("a/y"), nullptr);
    EXPECT_EQ(h.root().findPath("x[2]"), nullptr);
}

TEST(Tree, ReorderingAndCyclesAreGuarded) {
    TestHost h;
    Node& a = h.root().createChild("a");
    Node& b = h.root().createChild("b");
    Node& c = a.createChild("c");
    b.moveToFirst();
    EXPECT_EQ(b.siblingIndex(), 0u);
    // Setting a new parent also takes the node out of the old one's child list, hence a's count of
    // 0.
    c.setParent(b);
    EXPECT_EQ(c.parent(), &b);
    EXPECT_EQ(a.childCount(), 0u);
    // c now sits under b, so putting b under c would close a loop. The call must throw before it
    // changes anything, which is why b is still under the root.
    EXPECT_THROW(b.setParent(c), std::logic_error);
    EXPECT_EQ(b.parent(), &h.root());
}

TEST(Tree, MoveToIndexPutsANodeAtThatPlaceForwardOrBack) {
    struct Case {
        std::size_t from, to;
        const char* order;
    };
    // The target is the index in the finished list, after the node has been taken out: moving a
    // from 0 to 2 leaves "bcd", then gives "bcad". An index past the end, such as 9, means the
    // last place.
    for (const Case& c : {Case{0, 2, "bcad"}, Case{3, 1, "adbc"}, Case{1, 1, "abcd"}, Case{1, 9, "acdb"}}) {
        TestHost h;
        for (const char* n : {"a", "b", "c", "d"}) h.root().createChild(n);
        h.root().child(c.from).moveToIndex(c.to);
        std::string order;
        for (std::size_t i = 0; i < h.root().childCount(); ++i) order += h.root().child(i).name();
        EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
    }
}

// The layout of the hit tests: a button, a later sibling that covers part of it, a child
// text (no raycast) on the button, and a full-screen cover that can be switched on.
struct HitScene {
    // Members are initialised in the order they are declared, so button must stay declared before
    // label, which is created under it. The order button, over, cover also sets the draw order
    // that the hit tests rely on.
    explicit HitScene(TestHost& h)
        : button(Box(h.root(), "button", {0, 0, 0}, {200, 100})),
          label(Box(button, "label", {0, 0, 0}, {200, 100})),
          over(Box(h.root(), "over", {90, 0, 0}, {40, 40})),
          cover(Box(h.root(), "cover", {0, 0, 0}, {800, 600})) {
        button.addImage();
        // The listener keeps a pointer to this scene, so the scene must stay where it was built
        // for as long as taps can reach the button.
        button.addButton().addListener([this] { ++presses; });
        label.addText().setText("Play");
        // over spans x from 70 to 110 and the button from -100 to 100, so a point at x = 90 lies
        // on both and one at 0 on the button alone.
        over.addImage();
        cover.addImage();
        cover.setActive(false);
    }
    Node& button;
    Node& label;
    Node& over;
    Node& cover;
    int presses = 0;
};

TEST(HitTest, TopmostInDrawOrderAmongNodesThatStopPointers) {
    TestHost h;
    HitScene s(h);
    // The point goes through h.at, as the taps do, so hit tests and pointer frames speak of the
    // same coordinates.
    auto hit = [&](float x, float y) {
        engine::PointerEvent e = h.at(Type::Down, x, y);
        return h.engine.hitTest(e.x, e.y);
    };
    EXPECT_EQ(hit(0, 0), &s.button) << "a text without raycast lets the pointer through to the button";
    EXPECT_EQ(hit(90, 0), &s.over) << "a later sibling lies over the button";
    EXPECT_EQ(hit(300, 0), nullptr);

    s.label.text()->setRaycastTarget(true);
    EXPECT_EQ(hit(0, 0), &s.label) << "a child lies over its parent";
    s.label.text()->setRaycastTarget(false);

    s.cover.setActive(true);
    EXPECT_EQ(hit(0, 0), &s.cover);
    EXPECT_EQ(hit(90, 0), &s.cover);
    s.cover.image()->setRaycastTarget(false);
    EXPECT_EQ(hit(0, 0), &s.button);

    s.button.setActive(false);
    EXPECT_EQ(hit(0, 0), nullptr) << "hidden nodes and their children are not hit";
    s.button.setActive(true);
    // No frame runs after this call, so the node has not been freed yet; the hit test itself has
    // to pass over nodes marked dead.
    s.button.destroy();
    EXPECT_EQ(hit(0, 0), nullptr) << "dead nodes are not hit";
}

TEST(Pointer, PressNeedsDownAndUpOnTheSameInteractableButton) {
    TestHost h;
    HitScene s(h);
    h.tap(0, 0);
    EXPECT_EQ(s.presses, 1);

    // Down and up go in separate frames here, so that held() can be read between them; tap() does
    // both within one frame.
    h.frame({h.at(Type::Down, 0, 0)});
    EXPECT_TRUE(s.button.button()->held());
    h.frame({h.at(Type::Up, 300, 0)});  // released beside it
    EXPECT_FALSE(s.button.button()->held());
    EXPECT_EQ(s.presses, 1);

    s.cover.setActive(true);
    h.tap(0, 0);
    EXPECT_EQ(s.presses, 1) << "the cover blocks the button";
    s.cover.setActive(false);

    s.button.button()->setInteractable(false);
    s.over.setActive(false);
    int downs = 0;
    // The hook sits on the same node as the disabled button, which shows that the pointer down is
    // swallowed before it reaches behaviours.
    s.button.addBehaviour<Hooks>().down = [&](Hooks&) { ++downs; };
    h.tap(0, 0);
    EXPECT_EQ(s.presses, 1) << "a disabled button does nothing";
    EXPECT_EQ(downs, 0) << "not even for its behaviours";
    EXPECT_FALSE(s.button.button()->held());
    // Adding 100 makes the two buttons tell apart in one counter: 1 + 100 = 101 means this
    // listener ran once and the first button's did not run again.
    s.over.addButton().addListener([&] { s.presses += 100; });
    s.over.setActive(true);
    h.tap(90, 0);
    EXPECT_EQ(s.presses, 101) << "and the pointer did not fall through to what lies under";
}

TEST(Pointer, AButtonMovedWhileHeldStillTakesTheFingerThatPressedIt) {
    TestHost h;
    HitScene s(h);
    const host::Vec3 home = s.button.localPosition();
    h.frame({h.at(Type::Down, 0, 0)});
    // The button now covers x from 400 to 600, so a plain hit test at the release point would miss
    // it. The press counts because the button moved and the finger did not.
    s.button.setLocalPosition({home.x + 500, home.y, home.z});  // glides away under the finger
    h.frame({h.at(Type::Up, 0, 0)});
    EXPECT_EQ(s.presses, 1);

    // Moved, but the finger slid off where it had pressed: no press.
    s.button.setLocalPosition(home);
    h.frame({h.at(Type::Down, 0, 0)});
    s.button.setLocalPosition({home.x + 500, home.y, home.z});
    h.frame({h.at(Type::Up, 900, 900)});
    EXPECT_EQ(s.presses, 1);

    // Not moved: the old rule, the finger must come up on it.
    s.button.setLocalPosition(home);
    s.cover.setActive(false);
    h.frame({h.at(Type::Down, 0, 0)});
    // The button has not moved this time, so the release is judged by what lies under the finger,
    // and that is now the cover.
    s.cover.setActive(true);
    h.frame({h.at(Type::Up, 0, 0)});
    EXPECT_EQ(s.presses, 1) << "a cover that came up over a still button takes the release";
}

TEST(Pointer, PointerDownBubblesToTheFirstNodeWithBehavioursAndExtraFingersAreIgnored) {
    TestHost h;
    Node& panel = Box(h.root(), "panel", {0, 0, 0}, {300, 300});
    // The image is on inner and the behaviour on its parent, so the event lands on inner, finds no
    // behaviours there and climbs to panel.
    auto& hooks = panel.addBehaviour<Hooks>();
    int downs = 0;
    hooks.down = [&](Hooks&) { ++downs; };
    Node& inner = Box(panel, "inner", {0, 0, 0}, {100, 100});
    inner.addImage();
    h.frame({h.at(Type::Down, 0, 0)});
    EXPECT_EQ(downs, 1);
    // Finger 0 has sent no up event, so it is still down when this second finger arrives. The same
    // event is ignored while multi is off and counted once it is on.
    engine::PointerEvent second = h.at(Type::Down, 0, 0);
    second.finger = 1;
    h.frame({second});
    EXPECT_EQ(downs, 1);
    h.input.multi = true;
    h.frame({second});
    EXPECT_EQ(downs, 2);
}

TEST(Lifecycle, StartOnceBeforeUpdateOnlyWhileShownAndNewNodesWaitAFrame) {
    TestHost h;
    std::vector<std::string> calls;
    auto record = [&](Hooks& b, Node& n) {
        // The name is copied into the hook, so logging never touches the node; calls is held by
        // reference and must outlive the host's frames.
        b.start = [&, name = n.name()](Hooks&) { calls.push_back(name + ".start"); };
        b.update = [&, name = n.name()](Hooks&) { calls.push_back(name + ".update"); };
    };
    Node& a = h.root().createChild("a");
    record(a.addBehaviour<Hooks>(), a);
    Node& hidden = h.root().createChild("hidden");
    hidden.setActive(false);
    record(hidden.addBehaviour<Hooks>(), hidden);
    auto& spawner = h.root().createChild("spawner").addBehaviour<Hooks>();
    spawner.update = [&](Hooks& self) {
        // Without this guard the spawner would add another child in each frame, and the expected
        // list would grow.
        if (self.node().childCount() > 0) return;
        Node& born = self.node().createChild("born");
        record(born.addBehaviour<Hooks>(), born);
    };

    h.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.start", "a.update"}));
    calls.clear();
    hidden.setActive(true);
    h.frame();
    // Calls follow tree order, and a.start is not repeated. born was created during the first
    // frame's updates, yet its start and its first update both come in this one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.update", "hidden.start", "hidden.update", "born.start", "born.update"}));
}

TEST(Lifecycle, AddBehaviourOnALiveNodeCreatesAtOnceAndTheEndIsToldOnceWhenFreed) {
    TestHost h;
    Node& n = h.root().createChild("n");
    int destroyed = 0;
    auto& b = n.addBehaviour<Hooks>();
    b.destroy = [&](Hooks&) { ++destroyed; };
    // onCreate ran inside addBehaviour, before the test could set a hook: a second behaviour
    // added from within the first one's hook shows the order.
    bool createdAtOnce = false;
    b.update = [&](Hooks& self) {
        if (createdAtOnce) return;
        auto& late = self.node().addBehaviour<Hooks>();
        // The new behaviour comes back with its start still to come, so started() is false here.
        // The flag also stops the hook from adding one more behaviour at each update.
        createdAtOnce = !late.started();
    };
    h.frame();
    EXPECT_TRUE(createdAtOnce);
    n.destroy();
    // Destroying a node already marked dead must do nothing, so the hook still runs just once.
    n.destroy();
    EXPECT_EQ(destroyed, 0) << "told when the node is freed, at the end of the frame";
    h.frame();
    EXPECT_EQ(destroyed, 1);
}

// Each case destroys something from inside a callback during a frame; the frame must stay
// sound (AddressSanitizer watches in CI) and the dead must read as gone at once.
TEST(Destruction, FromInsideCallbacksIsDeferredAndSafe) {
    // The values index handles[] and freed[] below, so the three lists must keep the same order.
    enum class Gone { Self, Parent, Sibling };
    struct Case {
        const char* what;
        Gone gone;
        // The count follows from the order of steps in a frame: a parent killed by a press or by
        // self's update dies before the sibling's turn (0), one killed in the tween step dies
        // after one update (1), and if only self dies the sibling gets both (2).
        int siblingUpdates;  // over the two frames
        std::function<void(TestHost&, Node& parent, Node& self, Node& sibling)> arrange;
    };
    std::vector<Case> cases = {
        {"self in update", Gone::Self, 2, [](TestHost&, Node&, Node& self, Node&) {
             self.behaviour<Hooks>()->update = [](Hooks& b) { b.node().destroy(); };
         }},
        {"parent in update", Gone::Parent, 0, [](TestHost&, Node&, Node& self, Node&) {
             self.behaviour<Hooks>()->update = [](Hooks& b) { b.node().parent()->destroy(); };
         }},
        {"later sibling in update", Gone::Sibling, 0, [](TestHost&, Node&, Node& self, Node& sibling) {
             // A handle, not a reference: the update runs again in the next frame.
             self.behaviour<Hooks>()->update = [h = sibling.handle()](Hooks&) {
                 if (Node* n = h.get()) n->destroy();
             };
         }},
        {"parent in a press listener", Gone::Parent, 0, [](TestHost&, Node& parent, Node& self, Node&) {
             // The sibling lies exactly over self and is drawn later, but it has no image, so the
             // pointer goes through to self.
             self.addImage();
             self.addButton().addListener([&parent] { parent.destroy(); });
             // This listener touches self after the one above has destroyed its parent, so the
             // node's memory must last until the end of the frame.
             self.button()->addListener([&self] { self.setLocalScale({3, 3, 1}); });  // runs on a copy of the list
         }},
        {"self in a tween completion", Gone::Self, 2, [](TestHost& h, Node&, Node& self, Node&) {
             host::TweenParams p;
             // With no duration the tween completes in the first frame's tween step, so self is
             // destroyed while its own tween is being handled.
             p.duration = 0.0f;
             p.onComplete = [&self] { self.destroy(); };
             h.scene().tweens().scaleTo(self, {2, 2, 1}, p);
         }},
        {"parent in a tween start", Gone::Parent, 1, [](TestHost& h, Node& parent, Node& self, Node&) {
             host::TweenParams p;
             p.onStart = [&parent] { parent.destroy(); };
             h.scene().tweens().moveTo(self, {5, 5, 0}, p);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost h;
        Node& parent = Box(h.root(), "parent", {0, 0, 0});
        Node& self = Box(parent, "self", {0, 0, 0});
        Node& sibling = Box(parent, "sibling", {0, 0, 0});
        // The hooks must be added before arrange runs, since several cases fetch them with
        // behaviour<Hooks>().
        self.addBehaviour<Hooks>();
        int siblingUpdates = 0;
        sibling.addBehaviour<Hooks>().update = [&](Hooks&) { ++siblingUpdates; };
        c.arrange(h, parent, self, sibling);
        // Handles are taken before the frames because the references may dangle afterwards, while
        // a handle to a dead node reads as false.
        host::NodeHandle handles[] = {self.handle(), parent.handle(), sibling.handle()};
        // Nodes freed per case: self alone is 1, the parent takes both children with it and makes
        // 3, the sibling alone is 1.
        const int freed[] = {1, 3, 1};
        int before = h.engine.stats().liveNodes;

        h.frame({h.at(Type::Down, 0, 0), h.at(Type::Up, 0, 0)});
        // The second frame would run into anything still pointing at the nodes freed at the end of
        // the first.
        h.frame();

        EXPECT_FALSE(handles[int(c.gone)]);
        EXPECT_EQ(h.engine.stats().liveNodes, before - freed[int(c.gone)]);
        EXPECT_EQ(h.engine.stats().liveTweens, 0);
        EXPECT_EQ(siblingUpdates, c.siblingUpdates) << "a dead sibling gets no more updates";
    }
}

TEST(Destruction, MarksTheSubtreeDeadAtOnceAndFreesAtTheEndOfTheFrame) {
    TestHost h;
    Node& parent = h.root().createChild("parent");
    Node& child = parent.createChild("child");
    host::NodeHandle ph = parent.handle(), ch = child.handle();
    int childUpdates = 0;
    child.addBehaviour<Hooks>().update = [&](Hooks&) { ++childUpdates; };
    // An earlier node kills the parent during the update pass: the child is skipped.
    h.root().createChild("killer").moveToFirst();
    // The killer was moved to the front, so it is child 0 and its update runs before the parent's
    // subtree is reached.
    h.root().child(0).addBehaviour<Hooks>().update = [&](Hooks& b) {
        if (Node* p = ph.get()) p->destroy();
        EXPECT_FALSE(ph);
        EXPECT_FALSE(ch) << "descendants read as gone at once";
        EXPECT_NE(b.node().scene().root().find("parent"), nullptr) << "but stay in the tree until the frame ends";
    };
    int before = h.engine.stats().liveNodes;
    h.frame();
    EXPECT_EQ(childUpdates, 0);
    EXPECT_EQ(h.root().find("parent"), nullptr);
    // Two nodes are freed, the parent and its child; the killer stays.
    EXPECT_EQ(h.engine.stats().liveNodes, before - 2);
}

TEST(TextInput, TapFocusesTypingFillsItUpToTheLimitAndATapElsewhereUnfocuses) {
    TestHost h;
    Node& field = Box(h.root(), "field", {0, 0, 0}, {200, 50});
    host::TextInput& in = field.addTextInput();
    in.setCharacterLimit(4);
    h.input.typed = U"ab";
    h.frame();
    EXPECT_EQ(in.text(), "") << "not focused yet";
    h.tap(0, 0);
    EXPECT_TRUE(in.focused());
    h.input.typed = U"h\u00e9llo";
    h.frame();
    // Five characters are typed and four are kept. The result is five bytes long in UTF-8, because
    // the accented letter takes two.
    EXPECT_EQ(in.text(), "h\u00e9ll") << "the limit counts characters, not bytes";
    h.input.pressed.insert(host::Key::Backspace);
    h.frame();
    EXPECT_EQ(in.text(), "h\u00e9l");
    h.input.pressed.insert(host::Key::Backspace);
    h.frame();
    EXPECT_EQ(in.text(), "h\u00e9");
    h.input.pressed.insert(host::Key::Backspace);
    h.frame();
    EXPECT_EQ(in.text(), "h") << "backspace removes a whole character";
    // The field covers x from -100 to 100 and y from -25 to 25, so this tap lands outside it and
    // on no other node.
    h.tap(300, 200);
    EXPECT_FALSE(in.focused());
    in.setFocused(true);  // focused by the game, not by a tap
    h.input.typed = U"i";
    h.frame();
    EXPECT_EQ(in.text(), "hi");
}

}  // namespace
}  // namespace mirabu::enginetest

namespace mirabu::enginetest {
namespace {

// Other code leans on the order within one frame: a press is seen by the same frame's
// updates, a routine sees what an update set, tweens move after both.
TEST(Frame, StepsRunInTheirOrder) {
    TestHost h;
    std::vector<std::string> order;
    Node& n = Box(h.root(), "n", {0, 0, 0});
    n.addImage();
    n.addButton().addListener([&] { order.push_back("press"); });
    auto& hooks = n.addBehaviour<Hooks>();
    hooks.down = [&](Hooks&) { order.push_back("down"); };
    hooks.update = [&](Hooks&) { order.push_back("update"); };
    // The log is passed as a parameter and not captured: the lambda is a temporary that is gone
    // after this statement, while a coroutine keeps its parameters in its own frame.
    hooks.startRoutine([](std::vector<std::string>& log) -> host::Task {
        for (;;) {
            // Waiting comes before logging, so that starting the routine adds nothing to the list
            // before the frame under test.
            co_await host::NextFrame{};
            log.push_back("routine");
        }
    }(order));
    host::TweenParams p;
    p.loop = host::LoopType::Loop;
    // onStart marks the tween step, as it fires when the tween first runs and not when scaleTo is
    // called; otherwise "tween" would come first in the list.
    p.onStart = [&] { order.push_back("tween"); };
    h.scene().tweens().scaleTo(n, {2, 2, 1}, p);
    int polls = h.http.polls;
    h.tap(0, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"down", "press", "update", "routine", "tween"}));
    EXPECT_EQ(h.http.polls, polls + 1);
    // The whole tap took a single frame, which is what makes the list above the order within one
    // frame.
    EXPECT_EQ(h.scene().time().frameCount(), 1);
}

}  // namespace
}  // namespace mirabu::enginetest
