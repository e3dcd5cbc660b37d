#include "levels/level_checker.h"

#include <map>

#include "host/json.h"
#include "levels/web_level.h"

namespace mirabu {

namespace {

// The code points of a UTF-8 text, each as its own byte sequence.
std::vector<std::string> Characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        out.emplace_back(text.substr(i, len));
        i += len;
    }
    return out;
}

bool IsAsciiLetter(const std::string& ch) {
    return ch.size() == 1 && ((ch[0] >= 'a' && ch[0] <= 'z') || (ch[0] >= 'A' && ch[0] <= 'Z'));
}

std::string OtherCase(const std::string& ch) {
    char c = ch[0];
    return std::string(1, c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c - 'A' + 'a'));
}

void CheckLevel(const WebLevel& catalogue, const host::JsonRef& record, std::int32_t level,
                const std::function<bool(const std::string&)>& pictureExists, std::vector<LevelFault>& faults) {
    auto fault = [&](std::string message) { faults.push_back({level, std::move(message)}); };
    if (!record.isObject()) {
        fault("the level record is missing");
        return;
    }
    for (const char* member : {"ans", "avc", "words"})
        if (!record.has(member)) fault(std::string("the record has no \"") + member + "\"");

    const std::string answer = catalogue.getAnswerOfLevel(level);
    const std::vector<std::string> answerLetters = Characters(answer);
    const std::vector<std::string> tiles = Characters(catalogue.getAvailableCharactersOfLevel(level));

    if (answer.empty()) fault("the answer is empty");
    if (int(tiles.size()) > kMaxTiles)
        fault("there are " + std::to_string(tiles.size()) + " tiles, more than " + std::to_string(kMaxTiles));
    if (int(answerLetters.size()) > kMaxAnswerLetters)
        fault("the answer has " + std::to_string(answerLetters.size()) + " letters, more than " +
              std::to_string(kMaxAnswerLetters));

    // Every letter of the answer needs its own tile, in the same case.
    std::map<std::string, int> available;
    for (auto& t : tiles) ++available[t];
    std::map<std::string, int> needed;
    for (auto& a : answerLetters) ++needed[a];
    for (auto& [letter, count] : needed) {
        int have = available.count(letter) ? available[letter] : 0;
        if (have >= count) continue;
        bool otherCase = IsAsciiLetter(letter) && available.count(OtherCase(letter)) > 0;
        if (otherCase)
            fault("the answer's '" + letter + "' appears among the tiles only as '" + OtherCase(letter) +
                  "': \"ans\" and \"avc\" use different letter case");
        else
            fault("the answer needs " + std::to_string(count) + " '" + letter + "' but the tiles have " +
                  std::to_string(have));
    }

    for (int index : {0, 1})
        if (catalogue.getWordOfLevelAtIndex(level, index).empty())
            fault("the word of picture " + std::to_string(index + 1) + " is empty");

    if (pictureExists) {
        for (int index : {1, 2}) {
            std::string name = "mrb-lvl-" + std::to_string(level) + "-" + std::to_string(index);
            if (!pictureExists(name)) fault("the picture " + name + " (.svg or .png) is missing");
        }
    }
}

}  // namespace

std::vector<LevelFault> CheckLevelFile(std::string_view text,
                                       const std::function<bool(const std::string&)>& pictureExists) {
    std::vector<LevelFault> faults;
    host::JsonDocument doc = host::JsonDocument::Parse(text);
    if (!doc.valid()) {
        faults.push_back({0, "the file is not JSON"});
        return faults;
    }
    host::JsonRef levels = doc["levels"];
    if (!levels.isArray()) {
        faults.push_back({0, "the file has no \"levels\" array"});
        return faults;
    }
    WebLevel catalogue;
    catalogue.LoadResourceFromJsonString(text);
    std::int32_t count = catalogue.getNumberOfAvailableLevels();
    if (count <= 0) faults.push_back({0, "the file has no levels (element 0 is never played)"});
    for (std::int32_t level = 1; level <= count; ++level)
        CheckLevel(catalogue, levels[std::size_t(level)], level, pictureExists, faults);
    return faults;
}

std::string FormatLevelFault(const LevelFault& fault) {
    return (fault.level > 0 ? "level " + std::to_string(fault.level) : std::string("file")) + ": " + fault.message;
}

int RunLevelsCommand(const std::vector<std::string>& args, const LevelToolIo& io, std::ostream& out,
                     std::ostream& err) {
    const char* usage = "usage: mirabu-levels check FILE [--pictures DIR]\n";
    if (args.size() < 2 || args[0] != "check") {
        err << usage;
        return 2;
    }
    std::string file = args[1];
    std::string pictures;
    bool picturesGiven = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--pictures" && i + 1 < args.size()) {
            pictures = args[++i];
            picturesGiven = true;
        } else {
            err << usage;
            return 2;
        }
    }
    if (!picturesGiven) {
        // The file normally lives in content/Jsons/, the pictures in content/Pictures/.
        auto slash = file.find_last_of('/');
        std::string dir = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
        pictures = dir + "/../Pictures";
    }
    std::string text;
    if (!io.readFile(file, text)) {
        err << "cannot read " << file << "\n";
        return 2;
    }
    if (!io.directoryExists(pictures)) {
        err << "no pictures folder at " << pictures << " (use --pictures DIR)\n";
        return 2;
    }
    auto exists = [&](const std::string& name) {
        return io.fileExists(pictures + "/" + name + ".svg") || io.fileExists(pictures + "/" + name + ".png");
    };
    auto faults = CheckLevelFile(text, exists);
    for (auto& f : faults) out << FormatLevelFault(f) << "\n";
    WebLevel catalogue;
    catalogue.LoadResourceFromJsonString(text);
    if (faults.empty()) {
        out << file << ": " << catalogue.getNumberOfAvailableLevels() << " levels, no faults\n";
        return 0;
    }
    out << file << ": " << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
    return 1;
}

}  // namespace mirabu
