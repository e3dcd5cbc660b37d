/*
 * Replaces the opening svg tag of a document and copies the text around it as it stands. The tag's
 * attributes are parsed, a viewBox is taken from them or made from the old size, it is narrowed to
 * the wanted part, and a new tag is written with the pixel size. A step that cannot be done
 * returns the input text unchanged, so the caller needs no error path.
 */
#include "platform/render/svg_stretch.h"

#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

namespace mirabu::render {
namespace {

struct Attribute {
    std::string name;
    std::string value;
};

// Attributes of a start tag's inside (after "<svg", before ">"); false when malformed.
bool parseAttributes(std::string_view s, std::vector<Attribute>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size() || s[i] == '/') break;
        const std::size_t nameStart = i;
        while (i < s.size() && s[i] != '=' && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        Attribute a{std::string(s.substr(nameStart, i - nameStart)), {}};
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size() || s[i] != '=') return false;
        ++i;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return false;
        const char quote = s[i++];
        // Looks for the same quote that opened the value, so the other kind may stand inside it.
        const std::size_t end = s.find(quote, i);
        if (end == std::string_view::npos) return false;
        a.value = std::string(s.substr(i, end - i));
        i = end + 1;
        out.push_back(std::move(a));
    }
    return true;
}

double number(const std::string& v) { return std::strtod(v.c_str(), nullptr); }  // "32px" reads 32

}  // namespace

std::string StretchedSvg(std::string_view svg, int width, int height, const SvgPart* part) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos || width <= 0 || height <= 0) return std::string(svg);
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::string(svg);
    std::size_t inner = open + 4;
    std::size_t innerEnd = close;
    const bool selfClosing = innerEnd > inner && svg[innerEnd - 1] == '/';
    // The slash is cut off before parsing and put back when the new tag is closed.
    if (selfClosing) --innerEnd;
    std::vector<Attribute> attrs;
    if (!parseAttributes(svg.substr(inner, innerEnd - inner), attrs)) return std::string(svg);

    std::string viewBox, oldW, oldH;
    for (const auto& a : attrs) {
        if (a.name == "viewBox") viewBox = a.value;
        if (a.name == "width") oldW = a.value;
        if (a.name == "height") oldH = a.value;
    }
    // Without a viewBox the old size serves as one: width 32px and height 16 give 0 0 32 16. A
    // missing size reads as 0 and is turned away below.
    double vb[4] = {0, 0, number(oldW), number(oldH)};
    if (!viewBox.empty()) {
        std::string v = viewBox;
        for (char& c : v)
            if (c == ',') c = ' ';
        const char* p = v.c_str();
        for (double& n : vb) {
            char* end = nullptr;
            n = std::strtod(p, &end);
            // strtod leaves end at p when it finds no number, so "0 0 24" fails on the fourth.
            if (end == p) return std::string(svg);
            p = end;
        }
    }
    if (vb[2] <= 0 || vb[3] <= 0) return std::string(svg);
    if (part) {
        // The offsets must be worked out before the sizes shrink, as they are fractions of the
        // whole. With 0 0 200 100 and a part of x 0.25, y 0, w 0.5, h 1 the result is 50 0 100
        // 100.
        vb[0] += part->x * vb[2];
        vb[1] += part->y * vb[3];
        vb[2] *= part->w;
        vb[3] *= part->h;
    }
    viewBox = std::to_string(vb[0]) + " " + std::to_string(vb[1]) + " " + std::to_string(vb[2]) + " " +
              std::to_string(vb[3]);
    std::string tag = "<svg";
    for (const auto& a : attrs) {
        // These four are written afresh below; copying them too would repeat an attribute, which
        // XML forbids.
        if (a.name == "width" || a.name == "height" || a.name == "viewBox" || a.name == "preserveAspectRatio") continue;
        tag += " " + a.name + "=\"" + a.value + "\"";
    }
    tag += " viewBox=\"" + viewBox + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" preserveAspectRatio=\"none\"";
    tag += selfClosing ? "/>" : ">";
    return std::string(svg.substr(0, open)) + tag + std::string(svg.substr(close + 1));
}

}  // namespace mirabu::render
