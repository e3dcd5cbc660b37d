// The demo scene's behaviour: a stand-in scene for trying the hosts and the driver while
// the game's own scene is not there, and a stable scene for the driver's own tests. Not
// part of the game: only the headless host registers it.
#pragma once

#include "host/templates.h"
#include "host/ui.h"

namespace mirabu::platform {

class DemoScene : public host::Behaviour {
public:
    void OnHelloButtonPressed();
    void OnCountButtonPressed();

    int presses() const { return presses_; }

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void fitToWindow();

    host::Node* title_ = nullptr;  // borrowed: an element of this behaviour's own tree
    int presses_ = 0;
};

void RegisterDemoBehaviours(host::BehaviourRegistry& registry);

}  // namespace mirabu::platform
