// Behaviour types by name, for templates. Each behaviour class declares its handlers
// (methods a button in a template may call) and its events (listener lists a template
// may fill). Binding happens when a template is instantiated; an unknown name is a
// TemplateError that names the template and the element.
//
//   registry.add<MainMenuScene>("MainMenuScene")
//       .handler("OnPlayButtonPressed", &MainMenuScene::OnPlayButtonPressed)
//       .handler("OnStarClicked", &StarDialog::OnStarClicked);   // void(int): "OnStarClicked(3)"
//
// In a template a button lists its listeners as "Type.Handler" or "Type.Handler(3)"; the
// handler runs on the nearest node, from the button upwards, that carries a behaviour of
// that type.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "host/ui.h"

namespace mirabu::host {

struct BehaviourType {
    std::string name;
    std::function<std::unique_ptr<Behaviour>()> make;
    // The class, so that a handler finds the instance of this type on a node.
    const std::type_info* typeInfo = nullptr;
    // Handler name -> call on an instance with an optional integer argument.
    std::map<std::string, std::function<void(Behaviour&, int)>, std::less<>> handlers;
    // Event name -> the listener list of an instance (to be filled from the template).
    std::map<std::string, std::function<std::vector<std::function<void()>>&(Behaviour&)>, std::less<>> events;
    // Field name -> setter from the template's text value (e.g. UrlButton's theUrl).
    std::map<std::string, std::function<void(Behaviour&, const std::string&)>, std::less<>> fields;
};

template <class T>
class BehaviourTypeBuilder {
public:
    explicit BehaviourTypeBuilder(BehaviourType& type) : type_(type) {}
    BehaviourTypeBuilder& handler(std::string name, void (T::*fn)()) {
        type_.handlers[std::move(name)] = [fn](Behaviour& b, int) { (static_cast<T&>(b).*fn)(); };
        return *this;
    }
    BehaviourTypeBuilder& handler(std::string name, void (T::*fn)(int)) {
        type_.handlers[std::move(name)] = [fn](Behaviour& b, int arg) { (static_cast<T&>(b).*fn)(arg); };
        return *this;
    }
    BehaviourTypeBuilder& event(std::string name, std::vector<std::function<void()>> T::*list) {
        type_.events[std::move(name)] = [list](Behaviour& b) -> std::vector<std::function<void()>>& {
            return static_cast<T&>(b).*list;
        };
        return *this;
    }
    BehaviourTypeBuilder& field(std::string name, std::string T::*member) {
        type_.fields[std::move(name)] = [member](Behaviour& b, const std::string& v) { static_cast<T&>(b).*member = v; };
        return *this;
    }
    // A yes/no field, written true or false in the template (a text "true"/"false" too).
    BehaviourTypeBuilder& field(std::string name, bool T::*member) {
        type_.fields[name] = [member, name](Behaviour& b, const std::string& v) {
            if (v != "true" && v != "false") throw TemplateError("field '" + name + "' must be true or false");
            static_cast<T&>(b).*member = v == "true";
        };
        return *this;
    }

private:
    BehaviourType& type_;
};

class BehaviourRegistry {
public:
    template <class T>
    BehaviourTypeBuilder<T> add(std::string name) {
        auto& type = types_[name];
        type.name = name;
        type.make = [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); };
        type.typeInfo = &typeid(T);
        return BehaviourTypeBuilder<T>(type);
    }
    const BehaviourType* find(std::string_view name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& [k, v] : types_) out.push_back(k);
        return out;
    }

private:
    std::map<std::string, BehaviourType, std::less<>> types_;
};

}  // namespace mirabu::host
