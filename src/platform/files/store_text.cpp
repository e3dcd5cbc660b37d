#include "platform/files/store_text.h"

#include <limits>
#include <set>

#include <nlohmann/json.hpp>

namespace mirabu::platform {

namespace {

using Json = nlohmann::json;

// Walks the text as a stream of parse events and keeps each store key as soon as its
// value is complete, so that whatever stands before a fault is kept.
class SalvagingReader : public nlohmann::json_sax<Json> {
public:
    enum class Section { None, Ints, Strings, Other };

    // `cutInNumber`: the text ends in the middle of a number, or just after it, where the
    // number may have gone on: 21 cut after its 2.
    explicit SalvagingReader(bool cutInNumber) : cutInNumber_(cutInNumber) {}

    StoreReading reading;

    bool null() override { return scalar("null"); }
    bool boolean(bool) override { return scalar("a boolean"); }
    bool number_integer(number_integer_t v) override { return integer(v, v >= kMin && v <= kMax); }
    bool number_unsigned(number_unsigned_t v) override {
        return integer(std::int64_t(v <= number_unsigned_t(kMax) ? v : 0), v <= number_unsigned_t(kMax));
    }
    bool number_float(number_float_t, const string_t&) override { return scalar("a fraction"); }
    bool string(string_t& v) override {
        if (!atStoreValue()) return outside();
        if (section_ != Section::Strings) return wrong("text where an integer belongs");
        putText(std::move(v));
        return true;
    }
    bool binary(binary_t&) override { return scalar("binary"); }

    bool start_object(std::size_t) override { return open(false); }
    bool end_object() override {
        commit();
        return close();
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return fail("the store is not an object");
        return open(true);
    }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        if (depth_ == 1) sectionName_ = k;
        else if (depth_ == 2) {
            commit();
            key_ = std::move(k);
        }
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (cutInNumber_) pending_ = Pending::None;
        commit();
        return fail("it stops making sense at byte " + std::to_string(position));
    }

    void finish() {
        for (const std::string& k : bothSections_) reading.values.erase(k);
        if (!bothSections_.empty()) note("a key under both sections");
        if (reading.problem.empty()) reading.whole = true;
    }

private:
    static constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

    bool atStoreValue() const { return depth_ == 2 && (section_ == Section::Ints || section_ == Section::Strings); }

    bool open(bool array) {
        ++depth_;
        if (depth_ == 2) {
            section_ = sectionName_ == "ints" ? Section::Ints : sectionName_ == "strings" ? Section::Strings : Section::Other;
            if (section_ != Section::Other && array) {
                note("a section that is not an object");
                section_ = Section::Other;
            }
        } else if (depth_ == 3 && (section_ == Section::Ints || section_ == Section::Strings)) {
            note("a nested value under '" + key_ + "'");
        }
        return true;
    }
    bool close() {
        --depth_;
        if (depth_ <= 1) section_ = Section::None;
        return true;
    }

    bool scalar(const char* what) {
        if (!atStoreValue()) return outside();
        return wrong(what);
    }
    bool integer(std::int64_t v, bool fits) {
        if (!atStoreValue()) return outside();
        if (section_ != Section::Ints) return wrong("an integer where text belongs");
        if (!fits) return wrong("an integer past 32 bits");
        putInt(std::int32_t(v));
        return true;
    }
    // A scalar anywhere but under a section: the root itself, a section, or a member
    // that this version does not know (ignored).
    bool outside() {
        if (depth_ == 0) return fail("the store is not an object");
        if (depth_ == 1 && (sectionName_ == "ints" || sectionName_ == "strings"))
            note("a section that is not an object");
        return true;
    }
    bool wrong(const std::string& what) {
        note("'" + key_ + "' holds " + what);
        return true;
    }
    // A value counts once the text goes on past it (a comma and the next key, or the end
    // of its section).
    void putInt(std::int32_t v) {
        pending_ = Pending::Int;
        pendingInt_ = v;
    }
    void putText(std::string&& v) {
        pending_ = Pending::Text;
        pendingText_ = std::move(v);
    }
    void commit() {
        if (pending_ == Pending::None) return;
        const bool isInt = pending_ == Pending::Int;
        auto [it, inserted] = firstSection_.emplace(key_, isInt);
        if (!inserted && it->second != isInt) bothSections_.insert(key_);
        if (isInt) reading.values.insert_or_assign(key_, StoreValue(pendingInt_));
        else reading.values.insert_or_assign(key_, StoreValue(std::move(pendingText_)));
        pending_ = Pending::None;
    }
    void note(const std::string& problem) {
        if (reading.problem.empty()) reading.problem = problem;
    }
    bool fail(const std::string& problem) {
        note(problem);
        return false;
    }

    bool cutInNumber_;
    int depth_ = 0;
    Section section_ = Section::None;
    std::string sectionName_;  // the member of the root being read
    std::string key_;          // the store key being read
    // The value of key_, until the text goes on.
    enum class Pending { None, Int, Text } pending_ = Pending::None;
    std::int32_t pendingInt_ = 0;
    std::string pendingText_;
    std::map<std::string, bool, std::less<>> firstSection_;  // key -> first seen under "ints"
    std::set<std::string, std::less<>> bothSections_;
};

}  // namespace

StoreReading ReadStoreText(std::string_view text) {
    const bool cutInNumber =
        !text.empty() && std::string_view("0123456789+-.eE").find(text.back()) != std::string_view::npos;
    SalvagingReader reader(cutInNumber);
    Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json, true, false);
    reader.finish();
    return std::move(reader.reading);
}

std::string StoreText(const StoreValues& values) {
    Json ints = Json::object(), strings = Json::object();
    for (auto& [key, v] : values) {
        if (auto* n = std::get_if<std::int32_t>(&v)) ints[key] = *n;
        else strings[key] = std::get<std::string>(v);
    }
    Json doc = {{"ints", std::move(ints)}, {"strings", std::move(strings)}};
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace mirabu::platform
