#include "platform/render/render_look.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>

#include "engine/read_file.h"

namespace mirabu::render {

namespace {

// "#RRGGBB", or nothing.
std::optional<std::uint32_t> ParseRgb(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
    if (end != text.c_str() + 7) return std::nullopt;
    return static_cast<std::uint32_t>(rgb);
}

}  // namespace

RenderLook LoadRenderLook(const std::string& contentRoot, std::string* error) {
    RenderLook look;
    if (error) error->clear();
    const std::optional<std::string> text = engine::ReadWholeFile(contentRoot + "/look.json");
    if (!text) return look;
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        if (error) *error = "look.json is not a JSON object";
        return look;
    }
    if (doc.contains("clearColor")) {
        if (const auto rgb = ParseRgb(doc["clearColor"])) {
            look.clearR = std::uint8_t(*rgb >> 16);
            look.clearG = std::uint8_t(*rgb >> 8);
            look.clearB = std::uint8_t(*rgb);
        } else if (error) {
            *error = "look.json: clearColor is not #RRGGBB";
        }
    }
    auto readColor = [&](const char* name, host::Color& into) {
        if (!doc.contains(name)) return;
        if (const auto rgb = ParseRgb(doc[name])) into = host::Color::Rgb(*rgb);
        else if (error) *error = std::string("look.json: ") + name + " is not #RRGGBB";
    };
    readColor("inputInk", look.inputInk);
    readColor("inputPlaceholder", look.inputPlaceholder);
    auto readText = [&](const char* name, std::string& into) {
        if (!doc.contains(name)) return;
        if (doc[name].is_string() && !doc[name].get_ref<const std::string&>().empty()) into = doc[name].get<std::string>();
        else if (error) *error = std::string("look.json: ") + name + " is not a file name";
    };
    readText("regularFont", look.regularFont);
    readText("boldFont", look.boldFont);
    auto readNumber = [&](const char* name, float& into) {
        if (!doc.contains(name)) return;
        if (doc[name].is_number() && doc[name].get<double>() > 0.0) into = doc[name].get<float>();
        else if (error) *error = std::string("look.json: ") + name + " is not a positive number";
    };
    readNumber("pressedDarken", look.pressedDarken);
    readNumber("pressedScale", look.pressedScale);
    return look;
}

}  // namespace mirabu::render
