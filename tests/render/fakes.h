// A minimal scene and resource store for drawing trees built by hand.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/resources.h"
#include "host/routines.h"
#include "host/ui.h"

namespace mirabu::testing {

// Texture ids are positions in textures_ plus one, which leaves 0 to mean no texture. Sprites are
// numbered separately and each points at a texture id, so many sprites can share one picture.
class FakeResources : public host::Resources {
public:
    explicit FakeResources(std::string root) : root_(std::move(root)) {}
    std::optional<std::string> loadText(std::string_view) override { return std::nullopt; }
    // A name already loaded gives back its old id. Otherwise an .svg under the root wins over a
    // .png, and a name with neither file yields 0 and is not remembered.
    host::TextureId loadTexture(std::string_view name) override {
        for (std::size_t i = 0; i < textures_.size(); ++i)
            if (textures_[i].name == name) return host::TextureId(i + 1);
        for (const char* ext : {".svg", ".png"}) {
            const std::string path = root_ + "/" + std::string(name) + ext;
            if (std::filesystem::exists(path)) {
                textures_.push_back({std::string(name), path, 0, 0});
                return host::TextureId(textures_.size());
            }
        }
        return 0;
    }
    // The pointer goes into a vector, so it holds only until another texture is added.
    const host::TextureInfo* texture(host::TextureId id) const override {
        return id >= 1 && id <= textures_.size() ? &textures_[id - 1] : nullptr;
    }
    // The texture id is not checked: a 0 still makes a live sprite, one with no picture. Released
    // ids are not handed out again.
    host::SpriteId createSprite(host::TextureId texture) override {
        sprites_[++nextSprite_] = texture;
        return nextSprite_;
    }
    void releaseSprite(host::SpriteId sprite) override { sprites_.erase(sprite); }
    host::TextureId spriteTexture(host::SpriteId sprite) const override {
        auto it = sprites_.find(sprite);
        return it == sprites_.end() ? 0 : it->second;
    }
    int liveSpriteCount() const override { return int(sprites_.size()); }
    bool hasTemplate(std::string_view) const override { return false; }
    const std::string& contentRoot() const override { return root_; }
    host::SpriteId sprite(std::string_view name) { return createSprite(loadTexture(name)); }
    // A sprite over a texture whose file is whatever `path` names, present or not.
    host::SpriteId spriteAt(std::string path) {
        // Skips the search by name and the check for a file, so each call adds a new texture and a
        // missing file gets as far as the renderer.
        textures_.push_back({"broken", std::move(path), 0, 0});
        return createSprite(host::TextureId(textures_.size()));
    }

private:
    std::string root_;
    std::vector<host::TextureInfo> textures_;
    std::map<host::SpriteId, host::TextureId> sprites_;
    host::SpriteId nextSprite_ = 0;
};

// Only what a node needs to exist; the services are not there.
class FakeScene : public host::Scene {
public:
    FakeScene() : root_(std::make_unique<host::Node>(*this, "root")) {}
    // Drops the tree while nodes_ and this class's overrides are still there, so a node that
    // unregisters itself as it goes finds a working scene.
    ~FakeScene() override { root_.reset(); }
    host::Node& root() override { return *root_; }
    host::Services& services() override { throw std::logic_error("no services in render tests"); }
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
    host::Resources& resources() override { throw std::logic_error("use FakeResources directly"); }
    // Ids start at 1. The map does not own the nodes, so each must be unregistered before it is
    // destroyed.
    host::NodeId registerNode(host::Node& node) override {
        nodes_[++nextId_] = &node;
        return nextId_;
    }
    void unregisterNode(host::NodeId id) override { nodes_.erase(id); }
    void adoptRoutine(host::NodeId, host::Task) override {}

private:
    std::map<host::NodeId, host::Node*> nodes_;
    host::NodeId nextId_ = 0;
    std::unique_ptr<host::Node> root_;
};

}  // namespace mirabu::testing
