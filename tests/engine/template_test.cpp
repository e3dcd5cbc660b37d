// Templates and resources: building, binding handlers, the errors of a faulty template,
// and textures read from the test content folder.
#include <gtest/gtest.h>

#include "doubles/engine_host.h"
#include "host/particles.h"
#include "host/templates.h"
#include "host/ui.h"

namespace mirabu::enginetest {
namespace {

using host::Node;

// Records what the engine does to it while templates are built and tapped, so the tests can
// compare plain lists. Registry ties the names used in templates to the members of Panel and
// Badge; instantiate then builds the nodes, fills fields, binds handlers and calls onCreate. Each
// handler appends to a list, which shows both that it ran and in what order. NeedsTitle serves the
// error cases, where a build must fail and leave no nodes.
class Panel : public host::Behaviour {
public:
    void OnPlain() { calls.push_back("plain"); }
    void OnStar(int n) { calls.push_back("star " + std::to_string(n)); }
    // The template puts bound handlers into this list, and a test fires the event by calling its
    // entries.
    std::vector<std::function<void()>> OnPress;
    std::string label;
    std::string count;
    std::vector<std::string> calls;
    // What onCreate saw: the whole tree standing and bound.
    bool sawBadge = false;
    // Stays 0 when the button is not found or not yet bound, so the expected 2 also proves the
    // order of building.
    std::size_t listenersAtCreate = 0;

protected:
    void onCreate() override {
        sawBadge = node().find("badge") != nullptr;
        if (Node* b = node().find("playButton"))
            if (b->button()) listenersAtCreate = b->button()->listenerCount();
    }
};

class Badge : public host::Behaviour {
public:
    void OnTapped(int n) { taps.push_back(n); }
    std::vector<int> taps;
};

class NeedsTitle : public host::Behaviour {
protected:
    // Asks for an element that the NeedsTitle template lacks, so the build must end in a
    // TemplateError even this late, inside onCreate.
    void onCreate() override { element("title"); }
};

// The strings are the names templates must use, and they come back in error texts such as
// 'Panel.OnNothing'. Renaming one here means changing the templates and the expected errors too.
host::BehaviourRegistry Registry() {
    host::BehaviourRegistry r;
    r.add<Panel>("Panel")
        .handler("OnPlain", &Panel::OnPlain)
        .handler("OnStar", &Panel::OnStar)
        .event("OnPress", &Panel::OnPress)
        .field("label", &Panel::label)
        .field("count", &Panel::count);
    r.add<Badge>("Badge").handler("OnTapped", &Badge::OnTapped);
    r.add<NeedsTitle>("NeedsTitle");
    return r;
}

TEST(Templates, BuildsTheTreeWithLooksNestedInstancesAndBoundHandlers) {
    TestHost h(Registry());
    Node& panel = h.scene().instantiate("TestPanel", h.root());
    Panel* p = panel.behaviour<Panel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(panel.name(), "TestPanel");
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->count, "3") << "a number reaches a text field as its decimal text";
    EXPECT_TRUE(p->sawBadge);
    EXPECT_EQ(p->listenersAtCreate, 2u) << "handlers were bound before onCreate";
    ASSERT_EQ(p->OnPress.size(), 1u);
    // Fires the event by hand, which leaves the first "plain" in calls; the tap further down adds
    // to that list.
    p->OnPress[0]();
    EXPECT_EQ(p->calls.back(), "plain");

    Node* title = panel.find("title");
    ASSERT_TRUE(title && title->text());
    EXPECT_EQ(title->localPosition(), (host::Vec3{0, 150, 0}));
    EXPECT_EQ(title->text()->align(), host::TextAlign::Left);
    // The template's colour has an alpha byte of 128, which becomes about 0.502 on the scale from
    // 0 to 1.
    EXPECT_NEAR(title->text()->color().a, 128.0f / 255.0f, 1e-6);
    EXPECT_FALSE(title->text()->raycastTarget());
    EXPECT_EQ(panel.image()->shape().kind, host::Shape::Kind::RoundRect);
    EXPECT_EQ(panel.image()->shape().fillBottom, panel.image()->shape().fill) << "a flat fill without fillBottom";

    Node* badge = panel.find("badge");
    ASSERT_NE(badge, nullptr) << "an instance takes the name given to it";
    EXPECT_EQ(badge->localPosition(), (host::Vec3{250, 150, 0}));
    EXPECT_EQ(badge->localScale(), (host::Vec3{0.5f, 0.5f, 1}));
    EXPECT_NE(badge->behaviour<Badge>(), nullptr);

    Node* sleeper = panel.find("sleeper");
    ASSERT_TRUE(sleeper && sleeper->particles());
    EXPECT_FALSE(sleeper->activeSelf());
    EXPECT_EQ(sleeper->particles()->config().burst, 5);
    EXPECT_NE(h.scene().resources().spriteTexture(sleeper->particles()->spriteId_), 0u);

    // The play button's handlers run on the panel, with the argument from the template.
    Node* play = panel.find("playButton");
    // The image knows its sprite, the sprite its texture, and the texture its name, so the check
    // has to go through two lookups.
    const host::TextureInfo* tex = h.scene().resources().texture(
        h.scene().resources().spriteTexture(play->image()->sprite()));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->name, "textures/wide");
    host::Rect r = play->worldRect();
    h.tap(r.cx, r.cy);
    // The first entry comes from the direct call above. The single tap adds the other two,
    // matching the two listeners counted in onCreate, in the order they were bound.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"plain", "star 3", "plain"}));
    host::Rect b = badge->worldRect();
    h.tap(b.cx, b.cy);
    // One tap leaves two entries, so both bound handlers ran, each with its own argument, a
    // negative one included.
    EXPECT_EQ(badge->behaviour<Badge>()->taps, (std::vector<int>{0, -2}));
}

TEST(Templates, AHandlerBindsToTheNearestCarrierUpwards) {
    TestHost h(Registry());
    Node& outer = h.scene().instantiate("TestPanel", h.root());
    // Puts a second panel inside the title of the first, so the inner button has two Panel
    // behaviours above it to choose from.
    Node& inner = h.scene().instantiate("TestPanel", *outer.find("title"));
    Node* innerPlay = inner.find("playButton");
    host::Rect r = innerPlay->worldRect();
    h.tap(r.cx, r.cy);
    // Both handlers of the button ran on the inner panel; the outer one must not hear of the tap.
    EXPECT_EQ(inner.behaviour<Panel>()->calls.size(), 2u);
    EXPECT_TRUE(outer.behaviour<Panel>()->calls.empty());
}

TEST(Templates, ErrorsNameTheTemplateTheElementAndTheFault) {
    struct Case {
        const char* tmpl;
        std::vector<std::string> mentions;
    };
    // Each string must occur somewhere in the message. Paths start at the template that was asked
    // for: the fault in BadType reads 'BadType/slot' when built directly, but
    // 'BadInner/holder/part/slot' when that template is nested under the name part. A name that
    // climbs out of the template folder is reported as missing.
    const Case cases[] = {
        {"BadType", {"template 'BadType'", "'BadType/slot'", "unknown behaviour type 'NoSuchBehaviour'"}},
        {"BadHandler", {"'BadHandler/okButton'", "unknown handler 'Panel.OnNothing'"}},
        {"BadEvent", {"'BadEvent/widget'", "unknown event 'Panel.OnWhatever'"}},
        {"BadField", {"'BadField/widget'", "unknown field 'Panel.colour'"}},
        {"BadCarrier", {"'BadCarrier/tapButton'", "'Badge'"}},
        {"BadNested", {"template 'NoSuchTemplate' is missing", "BadNested/holder/inner"}},
        {"BadInner", {"template 'BadType'", "'BadInner/holder/part/slot'", "NoSuchBehaviour"}},
        {"BadKey", {"'BadKey/label'", "unknown key 'colour'"}},
        {"BadColour", {"'BadColour/label'", "#fffff"}},
        {"SelfLoop", {"'SelfLoop' contains itself"}},
        {"NoSuchTemplateAtAll", {"template 'NoSuchTemplateAtAll' is missing"}},
        {"../templates/TestBadge", {"is missing"}},
        {"NeedsTitle", {"NeedsTitle", "element 'title'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        TestHost h(Registry());
        // Taken after the host is set up, so its own nodes are part of the count and do not look
        // like leftovers.
        int before = h.engine.stats().liveNodes;
        try {
            h.scene().instantiate(c.tmpl, h.root());
            // Reached when instantiate returns without throwing. It records a failure but does not
            // leave the loop, so the checks for leftovers still run.
            ADD_FAILURE() << "no error";
        } catch (const host::TemplateError& e) {
            for (auto& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
        EXPECT_EQ(h.engine.stats().liveNodes, before) << "a failed build leaves nothing behind";
        EXPECT_EQ(h.root().childCount(), 0u);
    }
}

TEST(Resources, TextsAndTextureSizesFromTheContentFolder) {
    TestHost h;
    host::Resources& res = h.scene().resources();
    // The fallback to an empty string turns a missing file into a failed comparison instead of a
    // read from an empty optional.
    EXPECT_EQ(res.loadText("textures/note").value_or(""), "{\"from\": \"json\"}\n") << ".json before .txt";
    EXPECT_EQ(res.loadText("textures/words").value_or(""), "only text\n");
    EXPECT_FALSE(res.loadText("textures/none"));
    EXPECT_FALSE(res.loadText("../data/textures/note")) << "names stay inside the content folder";
    EXPECT_FALSE(res.loadText("/etc/hostname"));

    struct Case {
        const char* name;
        int w, h;
    };
    // The expected sizes are those of the picture files in the test content, so replacing a
    // picture means changing its entry here.
    for (Case c : {Case{"textures/wide", 120, 40}, Case{"textures/box", 32, 48}, Case{"textures/half", 60, 30},
                   Case{"textures/tiny", 3, 5}}) {
        SCOPED_TRACE(c.name);
        host::TextureId id = res.loadTexture(c.name);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(res.loadTexture(c.name), id) << "loaded once";
        const host::TextureInfo* info = res.texture(id);
        EXPECT_EQ(info->width, c.w);
        EXPECT_EQ(info->height, c.h);
    }
    EXPECT_EQ(res.loadTexture("textures/none"), 0u);
    EXPECT_EQ(res.loadTexture("../textures/box"), 0u);
    EXPECT_TRUE(res.hasTemplate("TestPanel"));
    EXPECT_FALSE(res.hasTemplate("Nope"));

    // The difference from this count is checked rather than the total, so sprites made earlier do
    // not matter.
    int before = res.liveSpriteCount();
    host::SpriteId a = res.createSprite(res.loadTexture("textures/box"));
    host::SpriteId b = res.createSprite(res.loadTexture("textures/box"));
    EXPECT_NE(a, b);
    EXPECT_EQ(res.createSprite(0), 0u);
    EXPECT_EQ(res.liveSpriteCount(), before + 2);
    res.releaseSprite(a);
    // Releasing an id twice must count once: two sprites were added, and one has to remain.
    res.releaseSprite(a);
    EXPECT_EQ(res.liveSpriteCount(), before + 1);
    EXPECT_EQ(res.spriteTexture(a), 0u);
    // Both sprites share one texture, and releasing the first must not take it from the second.
    EXPECT_EQ(res.spriteTexture(b), res.loadTexture("textures/box"));
}

}  // namespace
}  // namespace mirabu::enginetest
