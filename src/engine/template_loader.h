// Builds node trees from the JSON templates under content/templates (format in
// docs/templates.md) and binds the handler names of their buttons and events.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "host/templates.h"
#include "host/ui.h"

namespace mirabu::engine {

class SceneImpl;

class TemplateLoader {
public:
    TemplateLoader(SceneImpl& scene, const host::BehaviourRegistry& registry);
    ~TemplateLoader();
    TemplateLoader(const TemplateLoader&) = delete;
    TemplateLoader& operator=(const TemplateLoader&) = delete;

    // The template's tree, bound, its behaviours created; throws TemplateError.
    std::unique_ptr<host::Node> build(std::string_view templateName);

private:
    struct Parsed;
    struct Build;
    const Parsed& parsed(std::string_view name, const std::string& where);
    std::unique_ptr<host::Node> buildTemplate(std::string_view name, const std::string& instancePath,
                                              const std::string& instanceName, Build& build);
    host::SpriteId sprite(const std::string& textureName, const std::string& where);
    const std::type_index* typeOf(const host::BehaviourType& type);
    void bind(Build& build);

    SceneImpl& scene_;                         // borrowed: owns this loader
    const host::BehaviourRegistry& registry_;  // borrowed: the engine's copy
    std::map<std::string, std::unique_ptr<Parsed>, std::less<>> cache_;
    std::map<std::string, host::SpriteId, std::less<>> sprites_;  // one shared sprite per texture
    std::map<std::string, std::type_index, std::less<>> types_;   // registry name -> class
};

}  // namespace mirabu::engine
