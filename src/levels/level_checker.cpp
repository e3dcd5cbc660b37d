/*
 * Checks a level file and reports each problem as a fault with a level number and a message. A
 * scan of the "levels" array feeds the records one by one into a checker, which tests each record
 * alone and then against what it remembers of earlier ones: answers, words and drawings. Two
 * routes lead there: whole-text functions, which also judge the file's structure, and a
 * record-by-record class for a caller that already walks the records. Pictures are seen only
 * through a callback from name to identity, so the same checks run with real files, with mere
 * existence, or without pictures. The command line supplies that callback from a folder and turns
 * the faults into text and an exit code.
 */
#include "levels/level_checker.h"

#include <unordered_map>
#include <unordered_set>

#include "host/json.h"

namespace mirabu {

namespace {

// Where a word or a drawing was first used, and the other side of the pair.
struct FirstUse {
    std::int32_t level = 0;
    int picture = 0;      // 1 or 2
    std::string other;  // the word's drawing, or the drawing's word
};

// Holds the memory that spans levels. Each map keeps the first use of its key and never overwrites
// it, so messages point back to whichever level was fed first; feed levels in ascending order to
// have that be the lowest number. The picture callback and the forbidden answers are borrowed and
// must outlive the checker.
class Checker {
public:
    Checker(const PictureIdentity& pictures, bool comparePictures, std::string_view picturePrefix,
            const std::unordered_map<std::string, std::int32_t>* forbidden)
        : pictures_(pictures), comparePictures_(comparePictures), prefix_(picturePrefix), forbidden_(forbidden) {}

    // With the prefix "mrb-lvl-", level 12 and index 2 give "mrb-lvl-12-2". There is no extension:
    // finding the file type is left to the picture callback.
    std::string PictureName(std::int32_t level, int index) const {
        return prefix_ + std::to_string(level) + "-" + std::to_string(index);
    }

    // A record that is no object ends the check at once, while a missing member is only noted and
    // the other checks still run, so one record can yield several faults.
    void Level(std::int32_t level, const host::JsonRef& record) {
        auto fault = [&](std::string message) { faults_.push_back({level, std::move(message)}); };
        if (!record.isObject()) {
            fault("the level record is missing");
            return;
        }
        for (const char* member : {"ans", "avc", "words"})
            if (!record.has(member)) fault(std::string("the record has no \"") + member + "\"");

        // The texts as the catalogue reads them (a missing member reads as "").
        const std::string answer = record["ans"].text();
        const std::string tiles = record["avc"].text();
        const host::JsonRef words = record["words"];
        const std::string word1 = words[std::size_t(0)].text(), word2 = words[std::size_t(1)].text();
        for (std::string& message : LevelRuleFaults({answer, tiles, word1, word2})) fault(std::move(message));
        for (std::string& message : LevelRuleWarnings({answer, tiles, word1, word2}))
            faults_.push_back({level, std::move(message), true});

        // Duplicates are compared by key, not by raw text. An empty key is left out, or all levels
        // without a usable answer would count as duplicates of each other. If levels 5, 9 and 14
        // share a key, 9 and 14 both name level 5. The other file is looked up separately, so one
        // answer can be reported twice.
        const std::string key = AnswerKey(answer);
        if (!key.empty()) {
            auto [it, fresh] = answers_.try_emplace(key, level);
            if (!fresh) fault("the answer " + key + " is also the answer of level " + std::to_string(it->second));
            if (forbidden_)
                if (auto other = forbidden_->find(key); other != forbidden_->end())
                    fault("the answer " + key + " is also the answer of level " + std::to_string(other->second) +
                          " of the other file");
        }
        const std::string wordKeys[2] = {AnswerKey(word1), AnswerKey(word2)};
        // The test for an empty key matters here too: a missing answer and a missing word would
        // otherwise compare as equal.
        for (int i : {0, 1})
            if (!key.empty() && wordKeys[i] == key)
                fault("the word of picture " + std::to_string(i + 1) + " is the whole answer");

        // An empty callback means that pictures are not checked at all, not that they are missing.
        if (!pictures_) return;
        std::optional<std::string> drawing[2];
        for (int i : {0, 1}) {
            const std::string name = PictureName(level, i + 1);
            drawing[i] = pictures_(name);
            if (!drawing[i]) fault("the picture " + name + " (.svg or .png) is missing");
        }
        // Past this point the identities must stand for the content of the drawings. A callback
        // that merely echoes the name would make every drawing look different, and a word used in
        // two levels would be reported as drawn in two ways.
        if (!comparePictures_) return;
        if (drawing[0] && drawing[1] && *drawing[0] == *drawing[1])
            fault("pictures 1 and 2 are the same drawing");
        // The two maps together demand one drawing per word and one word per drawing. Say level 3
        // shows word A with drawing X: level 8 showing A with drawing Y fails the first test, and
        // level 9 showing word B with X fails the second. A missing picture or an empty word is
        // skipped, so it never becomes a first use that later levels are measured against.
        for (int i : {0, 1}) {
            if (!drawing[i] || wordKeys[i].empty()) continue;
            const std::string name = PictureName(level, i + 1);
            auto [byWord, freshWord] = drawingOfWord_.try_emplace(wordKeys[i], FirstUse{level, i + 1, *drawing[i]});
            if (!freshWord && byWord->second.other != *drawing[i])
                fault("the word " + wordKeys[i] + " is drawn by " + name + " but by another drawing in level " +
                      std::to_string(byWord->second.level) + " (" +
                      PictureName(byWord->second.level, byWord->second.picture) + ")");
            auto [byDrawing, freshDrawing] = wordOfDrawing_.try_emplace(*drawing[i], FirstUse{level, i + 1, wordKeys[i]});
            if (!freshDrawing && byDrawing->second.other != wordKeys[i])
                fault("the picture " + name + " is the drawing of " +
                      PictureName(byDrawing->second.level, byDrawing->second.picture) + ", which stands for " +
                      byDrawing->second.other + ", not " + wordKeys[i]);
        }
    }

    // Moves the list out, so call it last; the maps are left as they are.
    std::vector<LevelFault> Take() { return std::move(faults_); }
    const std::vector<LevelFault>& faults() const { return faults_; }
    void reserve(std::size_t levels) { answers_.reserve(levels); }

private:
    const PictureIdentity& pictures_;
    const bool comparePictures_;
    std::vector<LevelFault> faults_;
    std::string prefix_;                                       // "mrb-lvl-": the pictures' names
    const std::unordered_map<std::string, std::int32_t>* forbidden_;  // borrowed; may be null
    std::unordered_map<std::string, std::int32_t> answers_;    // answer key -> first level
    std::unordered_map<std::string, FirstUse> drawingOfWord_;  // word key -> its first drawing
    std::unordered_map<std::string, FirstUse> wordOfDrawing_;  // drawing -> its first word key
};

// The level count stays 0 when the file as a whole is refused.
struct FileCheck {
    std::vector<LevelFault> faults;
    std::int32_t levels = 0;
};

// Level faults are gathered during the scan, but whether they count is known only after it, when
// the scan's outcome is judged.
FileCheck Check(std::string_view text, const PictureIdentity& pictures, bool comparePictures,
                std::string_view picturePrefix = kArcadePictures,
                const std::unordered_map<std::string, std::int32_t>* forbidden = nullptr) {
    FileCheck result;
    Checker checker(pictures, comparePictures, picturePrefix, forbidden);
    const host::JsonDocument::ArrayScan scan = host::JsonDocument::ScanArrayMember(
        text, "levels", [&](std::size_t index, host::JsonRef record) {
            if (index == 0) return;  // element 0 is never played
            checker.Level(std::int32_t(index), record);
        });
    // At most one of these is reported, the first that applies; a failed scan is judged before its
    // counts are looked at. Level 0 marks a fault of the whole file.
    std::vector<LevelFault> whole;
    if (scan.failure == host::JsonFailure::TooDeep) {
        whole.push_back({0, "arrays or objects are nested deeper than " + std::to_string(host::kJsonMaxDepth) +
                                " levels, more than the game reads"});
    } else if (scan.failure != host::JsonFailure::None) {
        whole.push_back({0, "the file is not JSON"});
    } else if (scan.arrays == 0) {
        whole.push_back({0, "the file has no \"levels\" array"});
    } else if (scan.members > 1) {
        whole.push_back({0, "the file has " + std::to_string(scan.members) +
                                " members \"levels\"; the game reads only the last"});
    } else if (scan.elements <= 1) {
        whole.push_back({0, "the file has no levels (element 0 is never played)"});
    }
    if (!whole.empty()) {
        result.faults = std::move(whole);  // level faults of a file that was not read whole mean nothing
        return result;
    }
    result.faults = checker.Take();
    // At least two elements are certain here, so the subtraction cannot wrap: 12 elements give 11
    // levels. Elements with a faulty record are counted too.
    result.levels = std::int32_t(scan.elements - 1);
    return result;
}

// Answer key -> level, of every level of a file; nullopt when it is not a level file.
std::optional<std::unordered_map<std::string, std::int32_t>> AnswersOf(std::string_view text) {
    std::unordered_map<std::string, std::int32_t> answers;
    const host::JsonDocument::ArrayScan scan = host::JsonDocument::ScanArrayMember(
        text, "levels", [&](std::size_t index, host::JsonRef record) {
            if (index == 0 || !record.isObject()) return;
            // The first level with a given answer is kept. An empty key may be stored, but the
            // checker never looks one up.
            answers.try_emplace(AnswerKey(record["ans"].text()), std::int32_t(index));
        });
    if (scan.failure != host::JsonFailure::None || scan.arrays == 0) return std::nullopt;
    return answers;
}

// FNV-1a over the bytes, with the size: equal for equal files, and in practice only then.
std::string Fingerprint(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    // The bytes are taken as unsigned: a negative char, such as 0xFF where char is signed, would
    // be sign-extended and flip the upper bits of the hash as well. The multiplication wraps
    // modulo 2^64, which is well defined for unsigned integers.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return std::to_string(bytes.size()) + ":" + std::to_string(h);
}

std::vector<LevelFault> WithoutWarnings(std::vector<LevelFault> all) {
    std::erase_if(all, [](const LevelFault& f) { return f.warning; });
    return all;
}

}  // namespace

struct LevelRecordChecker::Impl {
    // The empty callback switches off all picture checks, leaving the rules of the single record
    // and the search for repeated answers.
    Impl() : checker(none, false, kArcadePictures, nullptr) {}
    PictureIdentity none;  // declared before the checker, which borrows it
    Checker checker;
    std::size_t refusals = 0;
    std::size_t seen = 0;  // faults already counted
};

LevelRecordChecker::LevelRecordChecker() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
LevelRecordChecker::~LevelRecordChecker() = default;

// The checker only appends faults, so counting resumes at `seen` and each fault is counted once,
// however many levels follow.
void LevelRecordChecker::Level(std::int32_t level, const host::JsonRef& record) {
    impl_->checker.Level(level, record);
    const auto& all = impl_->checker.faults();
    for (; impl_->seen < all.size(); ++impl_->seen)
        if (!all[impl_->seen].warning) ++impl_->refusals;
}

void LevelRecordChecker::reserve(std::size_t levels) { impl_->checker.reserve(levels); }

const std::vector<LevelFault>& LevelRecordChecker::faults() const { return impl_->checker.faults(); }

// The pointer leads into the checker's growing list: a later call of Level may reallocate it, so
// use the result before feeding more records.
const LevelFault* LevelRecordChecker::firstRefusal() const {
    for (const LevelFault& f : impl_->checker.faults())
        if (!f.warning) return &f;
    return nullptr;
}

std::size_t LevelRecordChecker::refusals() const { return impl_->refusals; }

std::vector<LevelFault> CheckLevels(std::string_view text, const PictureIdentity& pictures) {
    return WithoutWarnings(Check(text, pictures, true).faults);
}

std::vector<LevelFault> CheckLevelsAndWarn(std::string_view text, const PictureIdentity& pictures) {
    return Check(text, pictures, true).faults;
}

std::vector<LevelFault> CheckLevelFile(std::string_view text,
                                       const std::function<bool(const std::string&)>& pictureExists) {
    PictureIdentity exists;
    // Without a caller's function `exists` stays empty and pictures are skipped. Otherwise the
    // name itself serves as identity, which is enough to tell present from missing; hence the
    // comparison of drawings is off below.
    if (pictureExists)
        exists = [&](const std::string& name) -> std::optional<std::string> {
            if (!pictureExists(name)) return std::nullopt;
            return name;
        };
    return WithoutWarnings(Check(text, exists, false).faults);
}

// A warning in level 12 reads "level 12: warning: ...", and a fault with level 0 reads "file:
// ...".
std::string FormatLevelFault(const LevelFault& fault) {
    return (fault.level > 0 ? "level " + std::to_string(fault.level) : std::string("file")) + ": " +
           (fault.warning ? "warning: " : "") + fault.message;
}

// Returns 0 when there are no faults, even if there are warnings, 1 when there are faults, and 2
// when the check could not be run: bad arguments, an unreadable file or no pictures folder. `args`
// starts with the command word, not the program's name.
int RunLevelsCommand(const std::vector<std::string>& args, const LevelToolIo& io, std::ostream& out,
                     std::ostream& err) {
    const char* usage =
        "usage: mirabu-levels check FILE [--pictures DIR | --no-pictures] [--daily] [--against OTHER]\n";
    if (args.size() < 2 || args[0] != "check") {
        err << usage;
        return 2;
    }
    std::string file = args[1];
    std::string pictures;
    std::string against;
    bool picturesGiven = false, noPictures = false, daily = false;
    // An option whose value is missing fails its condition and falls through to the usage text.
    // --pictures and --no-pictures exclude each other in either order.
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--daily") {
            daily = true;
        } else if (args[i] == "--against" && i + 1 < args.size() && against.empty()) {
            against = args[++i];
        } else if (args[i] == "--pictures" && i + 1 < args.size() && !noPictures) {
            pictures = args[++i];
            picturesGiven = true;
        } else if (args[i] == "--no-pictures" && !picturesGiven) {
            noPictures = true;
        } else {
            err << usage;
            return 2;
        }
    }
    if (!picturesGiven) {
        // The file normally lives in content/Jsons/, the pictures in content/Pictures/.
        auto slash = file.find_last_of('/');
        // "content/Jsons/a.json" leads to "content/Jsons/../Pictures"; a bare "a.json" leads to
        // "./../Pictures".
        std::string dir = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
        pictures = dir + "/../Pictures";
    }
    std::string text;
    if (!io.readFile(file, text)) {
        err << "cannot read " << file << "\n";
        return 2;
    }
    // Kept in this scope because the check borrows a pointer to the map.
    std::optional<std::unordered_map<std::string, std::int32_t>> forbidden;
    if (!against.empty()) {
        std::string otherText;
        if (!io.readFile(against, otherText) || !(forbidden = AnswersOf(otherText))) {
            err << "cannot read the level file " << against << "\n";
            return 2;
        }
    }
    // Stopping here gives one clear message instead of two missing pictures for each level.
    if (!noPictures && !io.directoryExists(pictures)) {
        err << "no pictures folder at " << pictures << " (use --pictures DIR or --no-pictures)\n";
        return 2;
    }
    // With a listing, the folder is read once and presence becomes a set lookup, instead of a
    // question to the file system for each name and type. The listing must hold bare file names
    // with their extension to match.
    std::unordered_set<std::string> listed;
    const bool haveListing = !noPictures && bool(io.listFiles);
    if (haveListing)
        for (std::string& name : io.listFiles(pictures)) listed.insert(std::move(name));
    PictureIdentity identity;
    if (!noPictures)
        identity = [&](const std::string& name) -> std::optional<std::string> {
            // The .svg wins when both types exist. A file that is present but cannot be read is
            // passed over, and if no other type can be read the picture is reported as missing.
            for (const char* type : {".svg", ".png"}) {
                const std::string path = pictures + "/" + name + type;
                const bool present = haveListing ? listed.count(name + type) > 0 : io.fileExists(path);
                std::string bytes;
                if (present && io.readFile(path, bytes)) return Fingerprint(bytes);
            }
            return std::nullopt;
        };
    const FileCheck result =
        Check(text, identity, true, daily ? kDailyPictures : kArcadePictures, forbidden ? &*forbidden : nullptr);
    // Warnings are printed and counted apart, since only faults decide the exit code.
    std::size_t faults = 0, warnings = 0;
    for (auto& f : result.faults) {
        out << FormatLevelFault(f) << "\n";
        (f.warning ? warnings : faults) += 1;
    }
    const std::string warned =
        warnings == 0 ? "" : ", " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    if (faults == 0) {
        out << file << ": " << result.levels << " levels, no faults" << warned << "\n";
        return 0;
    }
    out << file << ": " << faults << (faults == 1 ? " fault" : " faults") << warned << "\n";
    return 1;
}

}  // namespace mirabu
