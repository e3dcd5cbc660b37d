// JSON reader for replies and data files. Lenient by design: a member or element that is
// missing reads as an empty value whose text is "", and every value reads as text
// (numbers in their shortest decimal form, true/false, null as "").
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirabu::host {

class JsonDocument;

// Why a text gave no document.
enum class JsonFailure {
    None,     // it parsed
    NotJson,  // a syntax error, or the reader ran out of memory
    TooDeep,  // arrays and objects nested deeper than kJsonMaxDepth
};

// Deeper than this, a text is refused: reading a value as text (and dumping it) recurses
// once per level, and a text nested a million levels deep would overflow the stack.
inline constexpr int kJsonMaxDepth = 512;

// A borrowed view into a document; valid while the document lives and is not reparsed.
class JsonRef {
public:
    JsonRef() = default;
    bool exists() const;   // false for a missing member or element
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;
    bool isBool() const;
    // Member access; missing (or this is not an object) gives an empty value.
    JsonRef operator[](std::string_view key) const;
    JsonRef operator[](std::size_t index) const;
    JsonRef operator[](int index) const { return (*this)[std::size_t(index < 0 ? SIZE_MAX : index)]; }
    bool has(std::string_view key) const;
    std::size_t count() const;  // elements of an array, members of an object, else 0
    std::vector<std::string> keys() const;  // member names of an object (sorted), else none
    std::string text() const;   // see above
    // Sets (or adds) a member to a text value. Ignored when this is not an object.
    void set(std::string_view key, std::string_view value) const;
    std::string dump() const;   // compact JSON text of this value

private:
    friend class JsonDocument;
    explicit JsonRef(void* node) : node_(node) {}
    void* node_ = nullptr;  // borrowed tree node, nullptr = missing
};

class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    // Parses the text; a text that is not JSON gives a document whose root does not exist.
    static JsonDocument Parse(std::string_view text);
    bool valid() const;
    JsonFailure failure() const;  // None for a valid document
    // For a text that is not JSON: what is wrong and where, naming the member whose value
    // or key holds the fault: `"GameName" holds text that is not UTF-8 (line 1, column 14,
    // byte 13)`. Empty for a valid document.
    std::string failureText() const;
    JsonRef root() const;
    JsonRef operator[](std::string_view key) const { return root()[key]; }
    JsonRef operator[](std::size_t index) const { return root()[index]; }
    JsonRef operator[](int index) const { return root()[index]; }

    // For a file too large to hold as one tree: reads the array member `key` of the text's
    // top-level object one element at a time. Each element is handed to `visit` with its
    // index (from 0) as a view that is valid only during the call, then dropped; the rest
    // of the document is read as Parse reads it. A member `key` that is not an array is
    // not visited. When the text does not parse, elements before the fault may have been
    // visited already: only a result without failure means the whole text was read.
    struct ArrayScan {
        JsonFailure failure = JsonFailure::None;
        bool rootIsObject = false;
        int members = 0;          // members `key` of the top-level object, arrays or not
        int arrays = 0;           // ... of them arrays, whose elements were visited
        std::size_t elements = 0;  // elements of the last such array
    };
    static ArrayScan ScanArrayMember(std::string_view text, std::string_view key,
                                     const std::function<void(std::size_t index, JsonRef element)>& visit);

    // An empty array (with room for `reserve` elements), and appending a parsed document to
    // it as its last element (the
    // element's tree is moved, not copied; an invalid element is appended as null): for
    // building a long list piece by piece. append() on a document that is not an array
    // does nothing.
    static JsonDocument EmptyArray(std::size_t reserve = 0);
    void append(JsonDocument&& element);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mirabu::host
