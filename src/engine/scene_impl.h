// The engine's scene: owns the tree, knows every live node by id, builds templates and
// runs the routines of its nodes.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/routine_runner.h"
#include "engine/template_loader.h"
#include "host/log.h"
#include "host/services.h"
#include "host/templates.h"
#include "host/ui.h"

namespace mirabu::engine {

// "AnswerSlot" for a behaviour of class mirabu::AnswerSlot: for messages.
std::string BehaviourTypeName(const host::Behaviour& b);

class SceneImpl final : public host::Scene {
public:
    SceneImpl(host::Services& services, const host::BehaviourRegistry& registry);
    ~SceneImpl() override;

    host::Node& root() override { return *root_; }
    host::Services& services() override { return services_; }
    host::Node* resolve(host::NodeId id) override;
    std::unique_ptr<host::Node> instantiate(std::string_view templateName) override;
    host::Node& instantiate(std::string_view templateName, host::Node& parent) override;
    host::Tweens& tweens() override { return services_.tweens; }
    host::Time& time() override { return services_.time; }
    host::Resources& resources() override { return services_.resources; }
    host::NodeId registerNode(host::Node& node) override;
    void unregisterNode(host::NodeId id) override;
    void adoptRoutine(host::NodeId owner, host::Task task) override;

    // True while a template's tree is being built: onCreate waits for the whole tree.
    bool building() const { return building_ > 0; }
    // The id the next node will get; nodes with this id or above are newer than a frame start.
    host::NodeId nextId() const { return nextId_ + 1; }
    int liveNodes() const { return int(nodes_.size()); }
    RoutineRunner& routines() { return routines_; }
    // Frees the dead nodes that hang in the tree (their behaviours hear onDestroy first)
    // and drops the routines of dead owners.
    void flushDestroyed();

private:
    friend class TemplateLoader;
    struct BuildScope {
        explicit BuildScope(SceneImpl& s) : scene(s) { ++scene.building_; }
        ~BuildScope() { --scene.building_; }
        SceneImpl& scene;
    };

    host::Services& services_;                        // borrowed; the engine owns them
    std::unordered_map<host::NodeId, host::Node*> nodes_;  // every registered node, dead ones too
    host::NodeId nextId_ = 0;
    int building_ = 0;
    RoutineRunner routines_;
    TemplateLoader loader_;
    std::unique_ptr<host::Node> root_;  // last member: destroyed first
};

}  // namespace mirabu::engine
