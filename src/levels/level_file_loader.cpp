/*
 * Splits a JSON file into small pieces by a scan of its own and gives each piece to the JSON
 * parser, so the file is not parsed as a whole. Step is the driver: it walks a state machine over
 * one slice, and the phase and position it leaves behind are where the next call resumes. Each
 * level record is checked once parsed and then joins the list. A refusal ends the work and drops
 * text and list; acceptance comes only after the closing brace, with nothing but blanks behind it.
 * Call Step until it returns true, then ask for the verdict before taking the levels.
 */
#include "levels/level_file_loader.h"

#include <algorithm>
#include <string_view>

namespace mirabu {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

enum class PieceEnd { Found, TooLarge, Broken };

// Where the JSON value that starts at `from` ends (one past its last byte), looking at most
// `limit` bytes ahead. Only the extent is found here: the piece's parse judges its syntax.
PieceEnd FindPieceEnd(std::string_view text, std::size_t from, std::size_t limit, std::size_t& end) {
    // One byte beyond the limit is in reach, so a stop at the limit (too large) can be told from a
    // text that ran out before it (broken). `from` must lie inside the text, because text[from] is
    // read without a test.
    const std::size_t stop = std::min(text.size(), from + limit + 1);
    std::size_t i = from;
    auto skipString = [&]() -> bool {  // i at the opening quote; after: one past the closing one
        for (++i; i < stop; ++i) {
            // The byte after a backslash is skipped unread, so an escaped quote does not end the
            // string. This can carry i one past `stop`; after a failure i is only compared, not
            // used to read.
            if (text[i] == '\\') ++i;
            else if (text[i] == '"') return ++i, true;
        }
        return false;
    };
    const char first = text[from];
    if (first == '"') {
        if (!skipString()) return stop == text.size() && i < from + limit ? PieceEnd::Broken : PieceEnd::TooLarge;
        end = i;
        return PieceEnd::Found;
    }
    if (first == '{' || first == '[') {
        // One depth serves both kinds of bracket, so `[}` counts as a piece here and is refused by
        // the parse. In `{"a":[1]}` the depth runs 1, 2, 1, 0 and the piece ends after the last
        // brace.
        int depth = 0;
        while (i < stop) {
            const char c = text[i];
            // Strings are stepped over whole, so the bracket inside `{"a":"}"}` does not change
            // the depth.
            if (c == '"') {
                if (!skipString()) break;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) {
                end = i + 1;
                return PieceEnd::Found;
            }
            ++i;
        }
        return i >= from + limit ? PieceEnd::TooLarge : PieceEnd::Broken;
    }
    while (i < stop && !IsBlank(text[i]) && text[i] != ',' && text[i] != ']' && text[i] != '}') ++i;
    if (i >= from + limit) return PieceEnd::TooLarge;
    end = i;
    // An empty run means a delimiter stands where a value was due. This is what refuses the comma
    // before the closing bracket in `[1,]`.
    return i > from ? PieceEnd::Found : PieceEnd::Broken;
}

}  // namespace

LevelFileLoader::LevelFileLoader(std::string text, std::int32_t levelsNeeded)
    : text_(std::move(text)), levelsNeeded_(levelsNeeded) {
    // A level record takes 40 bytes or more: room for that many up front, so that no step
    // pays for regrowing the list or the answers seen (13 ms at 80,000 levels).
    const std::size_t room = std::min<std::size_t>(text_.size() / 40, std::size_t(1) << 20);
    // A text of 4,000,000 bytes gives room for 100,000 entries; the cap of 1,048,576 bounds what a
    // huge text can claim.
    levels_ = host::JsonDocument::EmptyArray(room);
    checker_.reserve(room);
}

void LevelFileLoader::SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

// A non-empty reason is what makes accepted() false, and the phase stops the loop in Step. The
// text is gone afterwards, so a caller must return at once and not read on.
void LevelFileLoader::Refuse(std::string why) {
    refusal_ = std::move(why);
    phase_ = Phase::Done;
    levels_ = host::JsonDocument();
    text_ = std::string();
}

void LevelFileLoader::Accept() {
    if (!levelsSeen_) return Refuse("the file has no \"levels\" array");
    if (elements_ <= 1) return Refuse("the file has no levels (element 0 is never played)");
    // Element 0 is stored but is no level: an array of 8 elements holds levels 1 to 7, and the
    // count is 7.
    levelCount_ = std::int32_t(elements_ - 1);
    if (levelCount_ < levelsNeeded_)
        return Refuse("it has " + std::to_string(levelCount_) + " levels, fewer than the " +
                      std::to_string(levelsNeeded_) + " this player has reached");
    phase_ = Phase::Done;
    text_ = std::string();
}

bool LevelFileLoader::ReadPiece(host::JsonDocument& out, const char* what) {
    std::size_t end = 0;
    switch (FindPieceEnd(text_, pos_, kMaxPieceBytes, end)) {
        case PieceEnd::TooLarge:
            Refuse(std::string(what) + " is larger than " + std::to_string(kMaxPieceBytes / 1024) + " KiB");
            return false;
        case PieceEnd::Broken:
            Refuse("the file is not JSON (at byte " + std::to_string(pos_) + ")");
            return false;
        case PieceEnd::Found: break;
    }
    out = host::JsonDocument::Parse(std::string_view(text_).substr(pos_, end - pos_));
    if (!out.valid()) {
        Refuse("the file is not JSON (in " + std::string(what) + " at byte " + std::to_string(pos_) + ")");
        return false;
    }
    // The position moves only after a good parse, so a refusal above names the byte where the
    // piece begins.
    pos_ = end;
    return true;
}

bool LevelFileLoader::Step() {
    if (phase_ == Phase::Done) return true;
    ++steps_;
    // The slice end is tested between tokens and not inside a piece, so a step may run past it to
    // finish the piece it has begun. No half-read piece has to be kept for the next call.
    const std::size_t sliceEnd = pos_ + kSliceBytes;
    while (phase_ != Phase::Done && pos_ < sliceEnd) {
        SkipBlanks();
        // Trailing is the one phase in which the end of the text is expected; c is then '\0' and
        // the loop goes on to Accept.
        if (AtEnd() && phase_ != Phase::Trailing) {
            Refuse("the file is not JSON (it ends early)");
            break;
        }
        const char c = AtEnd() ? '\0' : text_[pos_];
        switch (phase_) {
            case Phase::Start:
                if (c != '{') return Refuse("the file is not a JSON object"), true;
                ++pos_;
                phase_ = Phase::KeyOrEnd;
                break;
            case Phase::KeyOrEnd:
            case Phase::Key: {
                // The object may close here only right after its opening brace. After a comma the
                // phase is Key, so `{"a":1,}` goes on to the quote test and is refused.
                if (c == '}' && phase_ == Phase::KeyOrEnd) {
                    ++pos_;
                    phase_ = Phase::Trailing;
                    break;
                }
                if (c != '"') return Refuse("the file is not JSON (at byte " + std::to_string(pos_) + ")"), true;
                host::JsonDocument key;
                if (!ReadPiece(key, "a member name")) return true;
                currentIsLevels_ = key.root().isString() && key.root().text() == "levels";
                // The records of a second array would be appended to those of the first and shift
                // the level numbers, so the name alone is enough to refuse.
                if (currentIsLevels_ && levelsSeen_)
                    return Refuse("the file has more than one member \"levels\""), true;
                phase_ = Phase::Colon;
                break;
            }
            case Phase::Colon:
                if (c != ':') return Refuse("the file is not JSON (at byte " + std::to_string(pos_) + ")"), true;
                ++pos_;
                phase_ = Phase::Value;
                break;
            case Phase::Value:
                if (currentIsLevels_ && c == '[') {
                    levelsSeen_ = true;
                    ++pos_;
                    phase_ = Phase::ArrayFirst;
                } else {
                    // Any other member (or a "levels" that is not an array, which the shipped
                    // check refuses below) is read whole and dropped.
                    host::JsonDocument value;
                    if (!ReadPiece(value, "a member beside \"levels\"")) return true;
                    if (currentIsLevels_) return Refuse("\"levels\" is not an array"), true;
                    phase_ = Phase::AfterMember;
                }
                break;
            case Phase::AfterMember:
                if (c == ',') phase_ = Phase::Key;
                else if (c == '}') phase_ = Phase::Trailing;
                else return Refuse("the file is not JSON (at byte " + std::to_string(pos_) + ")"), true;
                ++pos_;
                break;
            case Phase::ArrayFirst:
                if (c == ']') {
                    ++pos_;
                    phase_ = Phase::AfterMember;
                    break;
                }
                // c has not been consumed, so the same pass goes on and reads the first record
                // from it.
                phase_ = Phase::Element;
                [[fallthrough]];
            case Phase::Element: {
                host::JsonDocument record;
                if (!ReadPiece(record, ("the record of level " + std::to_string(elements_)).c_str())) return true;
                // The index of an element is its level number, and element 0 is kept unchecked so
                // that the two stay equal in the list. Warnings do not stop the load, since
                // firstRefusal passes over them.
                if (elements_ > 0) {
                    checker_.Level(std::int32_t(elements_), record.root());
                    if (const LevelFault* fault = checker_.firstRefusal())
                        return Refuse(FormatLevelFault(*fault)), true;
                }
                // The check has to come first: after this move `record` no longer holds the level.
                levels_.append(std::move(record));
                ++elements_;
                phase_ = Phase::AfterElement;
                break;
            }
            case Phase::AfterElement:
                if (c == ',') phase_ = Phase::Element;
                else if (c == ']') phase_ = Phase::AfterMember;
                else return Refuse("the file is not JSON (at byte " + std::to_string(pos_) + ")"), true;
                ++pos_;
                break;
            case Phase::Trailing:
                if (!AtEnd()) return Refuse("the file is not JSON (something follows it at byte " +
                                            std::to_string(pos_) + ")"),
                                     true;
                Accept();
                break;
            case Phase::Done: break;
        }
    }
    return phase_ == Phase::Done;
}

}  // namespace mirabu
