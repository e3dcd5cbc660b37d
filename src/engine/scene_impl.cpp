#include "engine/scene_impl.h"

#include <algorithm>
#include <functional>

namespace mirabu::engine {

SceneImpl::SceneImpl(host::Services& services, const host::BehaviourRegistry& registry)
    : services_(services), routines_(services.log), loader_(*this, registry) {
    root_ = std::make_unique<host::Node>(*this, "root");
}

SceneImpl::~SceneImpl() {
    // Routines first: their frames may hold handles and borrowed pointers into the tree.
    routines_.clear();
    root_.reset();
}

host::Node* SceneImpl::resolve(host::NodeId id) {
    auto it = nodes_.find(id);
    if (it == nodes_.end() || it->second->destroyed()) return nullptr;
    return it->second;
}

host::NodeId SceneImpl::registerNode(host::Node& node) {
    host::NodeId id = ++nextId_;
    nodes_.emplace(id, &node);
    return id;
}

void SceneImpl::unregisterNode(host::NodeId id) { nodes_.erase(id); }

std::unique_ptr<host::Node> SceneImpl::instantiate(std::string_view templateName) {
    return loader_.build(templateName);
}

host::Node& SceneImpl::instantiate(std::string_view templateName, host::Node& parent) {
    return parent.addChild(loader_.build(templateName));
}

void SceneImpl::adoptRoutine(host::NodeId owner, host::Task task) {
    host::Node* node = resolve(owner);
    routines_.adopt(*this, owner, node ? node->name() : std::string("?"), std::move(task));
}

void SceneImpl::flushDestroyed() {
    // onDestroy may destroy more; a few rounds settle any sane chain.
    for (int round = 0; round < 8; ++round) {
        std::vector<host::NodeId> dead;  // topmost dead nodes that hang under a parent
        std::function<void(host::Node&)> walk = [&](host::Node& n) {
            for (auto& c : n.children()) {
                if (c->destroyed()) dead.push_back(c->id());
                else walk(*c);
            }
        };
        walk(*root_);
        // Dead nodes outside the tree but under a living parent are found from the map.
        for (auto& [id, node] : nodes_)
            if (node->destroyed() && node->parent() && !node->parent()->destroyed() &&
                std::find(dead.begin(), dead.end(), id) == dead.end())
                dead.push_back(id);
        if (dead.empty()) break;
        for (host::NodeId id : dead) {
            auto it = nodes_.find(id);
            if (it == nodes_.end()) continue;
            std::unique_ptr<host::Node> doomed = it->second->detach();
            if (!doomed) continue;
            // Behaviours hear of the end while the whole subtree is still there.
            std::vector<host::Node*> order;
            std::function<void(host::Node&)> collect = [&](host::Node& n) {
                order.push_back(&n);
                for (auto& c : n.children()) collect(*c);
            };
            collect(*doomed);
            for (host::Node* n : order)
                for (std::size_t i = 0; i < n->behaviours().size(); ++i) n->behaviours()[i]->destroyed();
            doomed.reset();
        }
    }
    routines_.collect(*this);
}

}  // namespace mirabu::engine
