// A minimal scene for drawing trees built by hand (resources: FakeResources of fakes.h).
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/routines.h"
#include "host/ui.h"

namespace mirabu::fakes {

// Only what a node needs to exist; the services are not there.
class FakeScene : public host::Scene {
public:
    // root_ is declared last, so nodes_ and nextId_ are ready when the Node constructor receives
    // this scene.
    FakeScene() : root_(std::make_unique<host::Node>(*this, "root")) {}
    // Drops the tree while this is still a complete FakeScene, so nodes that call back as they go
    // reach these overrides and a living nodes_.
    ~FakeScene() override { root_.reset(); }
    host::Node& root() override { return *root_; }
    host::Services& services() override { throw std::logic_error("no services in render tests"); }
    // An id that was unregistered or never given out yields null.
    host::Node* resolve(host::NodeId id) override {
        auto it = nodes_.find(id);
        return it == nodes_.end() ? nullptr : it->second;
    }
    std::unique_ptr<host::Node> instantiate(std::string_view) override {
        throw std::logic_error("no templates in render tests");
    }
    host::Node& instantiate(std::string_view, host::Node&) override {
        throw std::logic_error("no templates in render tests");
    }
    host::Tweens& tweens() override { throw std::logic_error("no tweens in render tests"); }
    host::Time& time() override { throw std::logic_error("no clock in render tests"); }
    host::Resources& resources() override { throw std::logic_error("use the test's resources directly"); }
    host::NodeId registerNode(host::Node& node) override {
        // Ids start at 1 and aren't reused after a node leaves, so an old id can't resolve to a
        // newer node.
        nodes_[++nextId_] = &node;
        return nextId_;
    }
    void unregisterNode(host::NodeId id) override { nodes_.erase(id); }
    // The task is dropped, not run.
    void adoptRoutine(host::NodeId, host::Task) override {}

private:
    // Borrowed pointers; the tree under root_ owns the nodes.
    std::map<host::NodeId, host::Node*> nodes_;
    host::NodeId nextId_ = 0;
    std::unique_ptr<host::Node> root_;
};

}  // namespace mirabu::fakes
