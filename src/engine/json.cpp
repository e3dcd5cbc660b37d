// The lenient JSON reader over nlohmann/json. Nothing here throws to the caller: a text
// that does not parse gives an invalid document, and every read of something that is not
// there gives an empty value.
#include "host/json.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
            if (++depth > kJsonMaxDepth) return false;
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
    JsonFailure failure = JsonFailure::NotJson;
    std::string failureText;
};

namespace {

// Reads a text that did not parse again, to tell where it stops being JSON and in which
// member: the names of the members being read are kept, one per open object.
class FaultFinder final : public nlohmann::json_sax<Tree> {
public:
    std::string text;  // the explanation, once the fault is found

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        open_.push_back({true, {}, false});
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        open_.push_back({false, {}, false});
        return true;
    }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        open_.back().key = k;
        open_.back().awaitingValue = true;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        const std::string what = e.what();
        std::string reason;
        if (what.find("UTF-8") != std::string::npos) reason = "text that is not UTF-8";
        else if (what.find("surrogate") != std::string::npos) reason = "a lone surrogate (a \\u escape of U+D800 to U+DFFF without its pair)";
        else if (what.find("number overflow") != std::string::npos) reason = "a number too large to read";
        else if (what.find("control character") != std::string::npos) reason = "a control character inside a text";
        else {
            // nlohmann's own words, without the text it last read (which may be anything).
            const auto dash = what.find(" - ");
            reason = dash == std::string::npos ? "a syntax error" : what.substr(dash + 3);
            if (const auto cut = reason.find("; last read"); cut != std::string::npos) reason.erase(cut);
            if (reason.size() > 120) reason.erase(120);
        }
        // The member whose key or value holds the fault: the innermost named one.
        std::string where;
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            if (!it->isObject || it->key.empty()) continue;
            std::string name = Tree(it->key).dump(-1, ' ', false, Tree::error_handler_t::replace);
            if (name.size() > 60) name = name.substr(0, 57) + "...\"";
            where = it == open_.rbegin() && !it->awaitingValue ? "after " + name + ": " : name + " holds ";
            break;
        }
        position_ = position;
        text = where + reason;
        return false;
    }

    // Appends the place of the fault in `source`, which position_ counts bytes of (from 1).
    void place(std::string_view source) {
        const std::size_t byte = position_ > 0 ? std::min(position_ - 1, source.size()) : 0;
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < byte; ++i) {
            if (source[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        text += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ", byte " +
                std::to_string(byte) + ")";
    }

private:
    struct Open {
        bool isObject;
        std::string key;     // the member being read, in an object
        bool awaitingValue;  // its key is read, its value not yet
    };
    bool value() {
        if (!open_.empty()) open_.back().awaitingValue = false;
        return true;
    }
    bool close() {
        if (!open_.empty()) open_.pop_back();
        if (!open_.empty()) open_.back().awaitingValue = false;
        return true;
    }
    std::vector<Open> open_;
    std::size_t position_ = 0;
};

std::string ExplainFault(std::string_view text) {
    FaultFinder finder;
    try {
        Tree::sax_parse(text.begin(), text.end(), &finder, nlohmann::detail::input_format_t::json, true, false);
    } catch (const std::exception&) {
        return {};
    }
    if (finder.text.empty()) return {};
    finder.place(text);
    return finder.text;
}

}  // namespace

bool JsonRef::exists() const { return node_ != nullptr; }
bool JsonRef::isObject() const { return node_ && node(node_)->is_object(); }
bool JsonRef::isArray() const { return node_ && node(node_)->is_array(); }
bool JsonRef::isString() const { return node_ && node(node_)->is_string(); }
bool JsonRef::isNumber() const { return node_ && node(node_)->is_number(); }
bool JsonRef::isBool() const { return node_ && node(node_)->is_boolean(); }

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

std::vector<std::string> JsonRef::keys() const {
    std::vector<std::string> out;
    if (!isObject()) return out;
    for (const auto& item : node(node_)->items()) out.push_back(item.key());
    return out;
}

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
    if (!NestingWithinLimit(text)) {
        doc.impl_->failure = JsonFailure::TooDeep;
        return doc;
    }
    try {
        // allow_exceptions = false: a syntax error gives a "discarded" value instead.
        Tree parsed = Tree::parse(text.begin(), text.end(), nullptr, false);
        if (!parsed.is_discarded()) {
            doc.impl_->tree = std::move(parsed);
            doc.impl_->valid = true;
            doc.impl_->failure = JsonFailure::None;
        }
    } catch (const std::exception&) {
        // Anything the parser still throws (allocation) leaves the document invalid.
    }
    if (!doc.impl_->valid) doc.impl_->failureText = ExplainFault(text);
    return doc;
}

JsonDocument::ArrayScan JsonDocument::ScanArrayMember(
    std::string_view text, std::string_view key, const std::function<void(std::size_t, JsonRef)>& visit) {
    ArrayScan scan;
    if (!NestingWithinLimit(text)) {
        scan.failure = JsonFailure::TooDeep;
        return scan;
    }
    // Depths as the parser reports them: the top-level value is at 0, its members' keys and
    // values at 1, the elements of a member array at 2.
    bool keyIsWanted = false;  // the last key of the top-level object is `key`
    bool inWanted = false;     // inside the wanted array, at its own level
    std::size_t index = 0;
    auto callback = [&](int depth, Tree::parse_event_t event, Tree& parsed) -> bool {
        using E = Tree::parse_event_t;
        if (depth == 0 && event == E::object_start) scan.rootIsObject = true;
        if (depth == 1 && event == E::key) {
            keyIsWanted = scan.rootIsObject && parsed.is_string() && parsed.get_ref<const std::string&>() == key;
            if (keyIsWanted) ++scan.members;
            return true;
        }
        if (depth == 1 && event == E::array_start && keyIsWanted) {
            inWanted = true;
            index = 0;
            ++scan.arrays;
            return true;
        }
        if (depth == 1 && event == E::array_end && inWanted) {
            inWanted = false;
            scan.elements = index;
            return true;
        }
        if (depth == 1 && (event == E::value || event == E::object_end)) keyIsWanted = false;
        if (inWanted && depth == 2 && (event == E::value || event == E::object_end || event == E::array_end)) {
            visit(index++, JsonRef(&parsed));
            return false;  // dropped: the array never holds more than the element being read
        }
        return true;
    };
    try {
        Tree parsed = Tree::parse(text.begin(), text.end(), callback, false);
        scan.failure = parsed.is_discarded() ? JsonFailure::NotJson : JsonFailure::None;
    } catch (const std::exception&) {
        scan.failure = JsonFailure::NotJson;
    }
    if (scan.failure != JsonFailure::None) {
        scan.rootIsObject = false;
        scan.members = scan.arrays = 0;
        scan.elements = 0;
    }
    return scan;
}

JsonDocument JsonDocument::EmptyArray(std::size_t reserve) {
    JsonDocument doc;
    doc.impl_->tree = Tree::array();
    doc.impl_->tree.get_ref<Tree::array_t&>().reserve(reserve);
    doc.impl_->valid = true;
    doc.impl_->failure = JsonFailure::None;
    return doc;
}

void JsonDocument::append(JsonDocument&& element) {
    if (!valid() || !impl_->tree.is_array()) return;
    if (element.valid()) impl_->tree.push_back(std::move(element.impl_->tree));
    else impl_->tree.push_back(nullptr);
}

bool JsonDocument::valid() const { return impl_ && impl_->valid; }

JsonFailure JsonDocument::failure() const { return impl_ ? impl_->failure : JsonFailure::NotJson; }

std::string JsonDocument::failureText() const { return impl_ ? impl_->failureText : std::string(); }

JsonRef JsonDocument::root() const {
    return valid() ? JsonRef(&impl_->tree) : JsonRef();
}

}  // namespace mirabu::host
