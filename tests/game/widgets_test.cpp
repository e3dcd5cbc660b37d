// The shared press widgets and the self-removing particle burst, on the real engine.
#include <gtest/gtest.h>

#include "core/game_config.h"
#include "core/game_run.h"
#include "core/widgets.h"
#include "doubles/fakes.h"
#include "engine/engine.h"
#include "game/scene_driver.h"
#include "host/particles.h"

namespace mirabu {
namespace {

// The engine is built on the backends of the fake host, so the fake is declared first: it is then
// constructed before the engine and destroyed after it.
struct WidgetsTest : ::testing::Test {
    fakes::FakeHost fake;
    engine::Engine engine{scene_driver::BackendsOf(fake), MIRABU_CONTENT_DIR, GameRun::Behaviours()};
    std::vector<std::string> calls;  // what happened, in order

    // The configuration is static and shared by the whole process, so a value changed by an
    // earlier test must not reach this one.
    void SetUp() override { GameConfig::ResetToDefaults(); }
    void Frames(int n) { scene_driver::Frames(engine, n); }
    host::Node& NewNode(const char* name) { return engine.scene().root().createChild(name); }
    // Records links as they are opened, so their order against the listeners shows.
    void WatchLinks() {
        // The frame lets the new behaviours start before the list is emptied, so a link opened
        // during start-up is not taken for one opened by the press under test.
        Frames(1);
        fake.device.openedUrls.clear();
    }
    // The label is chosen when the listener runs, by whether a link has been recorded by then. It
    // tells the order for the first press after WatchLinks; on a second press the list already
    // holds a link, so the label would be "after link" whatever the order.
    std::function<void()> Listener(std::string name) {
        return [this, name] {
            calls.push_back(fake.device.openedUrls.empty() ? name + " before link" : name + " after link");
        };
    }
};

TEST_F(WidgetsTest, PressHandlerOpensTheFanPageThenNotifies) {
    auto& handler = NewNode("page").addBehaviour<PressHandler>();
    handler.OnPress.push_back(Listener("first"));
    handler.OnPress.push_back(Listener("second"));
    WatchLinks();
    handler.Press();
    EXPECT_EQ(fake.device.openedUrls, std::vector<std::string>{GameConfig::FanPageLink()});
    EXPECT_EQ(calls, (std::vector<std::string>{"first after link", "second after link"}));

    handler.Press();  // every press opens the page again
    EXPECT_EQ(fake.device.openedUrls.size(), 2u);
}

TEST_F(WidgetsTest, RateButtonOnlyNotifies) {
    auto& handler = NewNode("rate").addBehaviour<PressHandler>();
    handler.OnPress.push_back(Listener("rate"));
    handler.BeRateButton();
    WatchLinks();
    handler.Press();
    EXPECT_TRUE(fake.device.openedUrls.empty());
    // Here "before link" means that no link had been recorded when the listener ran; the check
    // above shows that none came later either.
    EXPECT_EQ(calls, std::vector<std::string>{"rate before link"});
}

TEST_F(WidgetsTest, UrlButtonOpensItsLinkThenNotifies) {
    auto& button = NewNode("cleared").addBehaviour<UrlButton>();
    button.OnPress.push_back(Listener("listener"));
    button.SetUrl(GameConfig::WordLookupUrl + "SUNFLOWER");
    WatchLinks();
    button.Press();
    EXPECT_EQ(fake.device.openedUrls, std::vector<std::string>{GameConfig::WordLookupUrl + "SUNFLOWER"});
    EXPECT_EQ(calls, std::vector<std::string>{"listener after link"});
}

TEST_F(WidgetsTest, TemplatesCanFillTheWidgetsEventsAndLink) {
    // The lookups use the same strings a template would give, so renaming an event or a field in
    // the registry fails here.
    auto registry = GameRun::Behaviours();
    const auto* url = registry.find("UrlButton");
    ASSERT_NE(url, nullptr);
    EXPECT_TRUE(url->events.count("OnPress"));
    EXPECT_TRUE(url->fields.count("theUrl"));
    const auto* press = registry.find("PressHandler");
    ASSERT_NE(press, nullptr);
    EXPECT_TRUE(press->events.count("OnPress"));
    EXPECT_NE(registry.find("ParticleSystemAutoDestroy"), nullptr);
}

TEST_F(WidgetsTest, BurstRemovesItselfOnceItsLastParticleDied) {
    host::Node& burst = NewNode("burst");
    host::ParticleEffect& fx = burst.addParticles();
    // With no steady rate the five particles of the burst are the whole supply, and without
    // looping no second burst follows. The effect can therefore run dry, which is what lets the
    // node go.
    fx.config().rate = 0.0f;
    fx.config().burst = 5;
    fx.config().lifetime = 0.5f;
    fx.config().duration = 0.2f;
    fx.setLooping(false);
    fx.play();
    burst.addBehaviour<ParticleSystemAutoDestroy>();
    // The checks go through the handle because the reference dangles once the node has removed
    // itself.
    host::NodeHandle handle = burst.handle();

    host::Node& looping = NewNode("looping");
    // Looping is left at its default here. The particles live just 0.2 s, so many die during the
    // run, and the node must still stay.
    looping.addParticles().config().lifetime = 0.2f;
    looping.addBehaviour<ParticleSystemAutoDestroy>();
    host::NodeHandle loopingHandle = looping.handle();

    host::Node& bare = NewNode("bare");  // no effect: never removes itself
    bare.addBehaviour<ParticleSystemAutoDestroy>();
    host::NodeHandle bareHandle = bare.handle();

    // Six frames must end within the particles' 0.5 s of life, and the 120 that follow must
    // outlast it.
    Frames(6);
    EXPECT_TRUE(handle) << "still has live particles";
    Frames(120);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(loopingHandle);
    EXPECT_TRUE(bareHandle);
}

}  // namespace
}  // namespace mirabu
