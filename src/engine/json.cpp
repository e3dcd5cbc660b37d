// The lenient JSON reader over nlohmann/json. Nothing here throws to the caller: a text
// that does not parse gives an invalid document, and every read of something that is not
// there gives an empty value.
#include "host/json.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace mirabu::host {

namespace {

using Tree = nlohmann::json;

Tree* node(void* p) { return static_cast<Tree*>(p); }

// Dumps never throw on invalid UTF-8 inside strings: such bytes become U+FFFD.
std::string Dump(const Tree& t) {
    return t.dump(-1, ' ', false, Tree::error_handler_t::replace);
}

std::string NumberText(const Tree& t) {
    if (t.is_number_integer()) return Dump(t);  // signed and unsigned integers as written
    double d = t.get<double>();
    // A float that holds a whole number reads like the integer it is ("3", not "3.0"), as
    // long as it is exactly representable; beyond 2^53 the float form is the honest one.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) {
        if (d == 0.0) return "0";  // also for -0.0
        return std::to_string(static_cast<long long>(d));
    }
    return Dump(t);  // shortest text that reads back as the same double
}

// Deeper than this, a text is refused: reading a value as text (and dumping it) recurses
// once per level, and a reply nested a million levels deep would overflow the stack.
constexpr int kMaxDepth = 512;

// The deepest nesting of arrays and objects in the text, counting brackets outside strings.
bool NestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

struct JsonDocument::Impl {
    Tree tree;
    bool valid = false;
};

bool JsonRef::exists() const { return node_ != nullptr; }
bool JsonRef::isObject() const { return node_ && node(node_)->is_object(); }
bool JsonRef::isArray() const { return node_ && node(node_)->is_array(); }
bool JsonRef::isString() const { return node_ && node(node_)->is_string(); }
bool JsonRef::isNumber() const { return node_ && node(node_)->is_number(); }

JsonRef JsonRef::operator[](std::string_view key) const {
    if (!isObject()) return JsonRef();
    Tree& t = *node(node_);
    auto it = t.find(std::string(key));
    return it == t.end() ? JsonRef() : JsonRef(&*it);
}

JsonRef JsonRef::operator[](std::size_t index) const {
    if (!isArray()) return JsonRef();
    Tree& t = *node(node_);
    return index < t.size() ? JsonRef(&t[index]) : JsonRef();
}

bool JsonRef::has(std::string_view key) const { return (*this)[key].exists(); }

std::size_t JsonRef::count() const {
    if (!node_) return 0;
    const Tree& t = *node(node_);
    return (t.is_array() || t.is_object()) ? t.size() : 0;
}

std::string JsonRef::text() const {
    if (!node_) return "";
    const Tree& t = *node(node_);
    switch (t.type()) {
    case Tree::value_t::string: return t.get_ref<const std::string&>();
    case Tree::value_t::boolean: return t.get<bool>() ? "true" : "false";
    case Tree::value_t::number_integer:
    case Tree::value_t::number_unsigned:
    case Tree::value_t::number_float: return NumberText(t);
    case Tree::value_t::object:
    case Tree::value_t::array: return Dump(t);  // a container reads as its JSON text
    default: return "";                          // null, discarded
    }
}

void JsonRef::set(std::string_view key, std::string_view value) const {
    if (!isObject()) return;
    (*node(node_))[std::string(key)] = std::string(value);
}

std::string JsonRef::dump() const { return node_ ? Dump(*node(node_)) : ""; }

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonDocument JsonDocument::Parse(std::string_view text) {
    JsonDocument doc;
    if (!NestingWithinLimit(text)) return doc;
    try {
        // allow_exceptions = false: a syntax error gives a "discarded" value instead.
        Tree parsed = Tree::parse(text.begin(), text.end(), nullptr, false);
        if (!parsed.is_discarded()) {
            doc.impl_->tree = std::move(parsed);
            doc.impl_->valid = true;
        }
    } catch (const std::exception&) {
        // Anything the parser still throws (allocation) leaves the document invalid.
    }
    return doc;
}

bool JsonDocument::valid() const { return impl_ && impl_->valid; }

JsonRef JsonDocument::root() const {
    return valid() ? JsonRef(&impl_->tree) : JsonRef();
}

}  // namespace mirabu::host
