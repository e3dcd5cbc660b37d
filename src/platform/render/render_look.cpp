/*
 * Reads look.json from the content folder into a RenderLook that starts with the built-in values.
 * Members are checked one by one, so a bad value leaves its own default in place while the others
 * still apply. Faults share one error string, in which a later fault replaces an earlier one.
 */
#include "platform/render/render_look.h"

#include <cstdlib>
#include <optional>

#include "engine/read_file.h"
#include "host/json.h"

namespace mirabu::render {

namespace {

// "#RRGGBB", or nothing.
std::optional<std::uint32_t> ParseRgb(const host::JsonRef& value) {
    if (!value.isString()) return std::nullopt;
    const std::string text = value.text();
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    // strtoul stops at the first character that is no hex digit: "#12G456" ends at the G, short of
    // the seventh character, and is refused.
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
    // A file that cannot be read is no fault: error stays empty and the defaults stand.
    if (!text) return look;
    const host::JsonDocument doc = host::JsonDocument::Parse(*text);
    if (!doc.root().isObject()) {
        if (error) *error = "look.json is not a JSON object";
        return look;
    }
    auto fault = [&](const char* name, const char* what) {
        if (error) *error = std::string("look.json: ") + name + " is not " + what;
    };
    if (doc.root().has("clearColor")) {
        if (const auto rgb = ParseRgb(doc["clearColor"])) {
            // 0x3B2E7E splits into 0x3B, 0x2E and 0x7E, as the casts keep the low eight bits.
            look.clearR = std::uint8_t(*rgb >> 16);
            look.clearG = std::uint8_t(*rgb >> 8);
            look.clearB = std::uint8_t(*rgb);
        } else {
            fault("clearColor", "#RRGGBB");
        }
    }
    auto readColor = [&](const char* name, host::Color& into) {
        if (!doc.root().has(name)) return;
        if (const auto rgb = ParseRgb(doc[name])) into = host::Color::Rgb(*rgb);
        else fault(name, "#RRGGBB");
    };
    readColor("inputInk", look.inputInk);
    readColor("inputPlaceholder", look.inputPlaceholder);
    auto readText = [&](const char* name, std::string& into) {
        if (!doc.root().has(name)) return;
        if (doc[name].isString() && !doc[name].text().empty()) into = doc[name].text();
        else fault(name, "a file name");
    };
    readText("regularFont", look.regularFont);
    readText("boldFont", look.boldFont);
    auto readNumber = [&](const char* name, float& into) {
        if (!doc.root().has(name)) return;
        // A member that is no number counts as 0 and so fails the test below, as zero and negative
        // numbers do.
        const float value = doc[name].isNumber() ? std::strtof(doc[name].text().c_str(), nullptr) : 0.0f;
        if (value > 0.0f) into = value;
        else fault(name, "a positive number");
    };
    readNumber("pressedDarken", look.pressedDarken);
    readNumber("pressedScale", look.pressedScale);
    return look;
}

}  // namespace mirabu::render
