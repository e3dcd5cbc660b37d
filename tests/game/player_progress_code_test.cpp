// The progress code: what it carries and clamps, how it looks, and that no mistyped,
// shortened, swapped or newer code gets through.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "player/progress_code.h"

namespace mirabu {
namespace {

// Takes progress records through EncodeProgressCode and DecodeProgressCode and checks what comes
// back, what gets clamped and what is refused. RecordsAtTheLimits feeds the round-trip, typing and
// damage tests, so a record added there is tried in the first and the last of these. Tests that
// alter a code first strip its dashes with Symbols, which makes an index in the string the index
// of a symbol. Refusals are judged by the problem a decoded result reports and by the text
// CodeProblemText makes from it.
constexpr std::int32_t kMaxGold = std::numeric_limits<std::int32_t>::max();

// Turns the printed 29 characters into the 24 symbols that carry data. Replacing, swapping or
// cutting at an index then always hits a symbol; on the printed form it could hit a dash, which
// the decoder ignores.
std::string Symbols(const std::string& code) {
    std::string out;
    for (char c : code)
        if (c != '-') out += c;
    return out;
}

// Fields other than these two keep the defaults of PlayerProgress, so such a record also tries how
// the defaults are coded.
PlayerProgress Record(std::int32_t gold, std::int32_t arcadeLevel) {
    PlayerProgress p;
    p.gold = gold;
    p.arcadeLevel = arcadeLevel;
    return p;
}

// Records at the limits of every field a code keeps exactly, and a few ordinary ones.
std::vector<PlayerProgress> RecordsAtTheLimits() {
    std::vector<PlayerProgress> out = {Record(800, 1), Record(0, 1), Record(kMaxGold, 1), Record(0, 183),
                                       Record(kMaxGold, 183), Record(kMaxGold, 184), Record(5, 1023)};
    // Each number sits at the top of its range: 4095 is twelve one-bits, 1023 ten, 7 three and 3
    // two. One more in any of them would no longer come back exactly.
    PlayerProgress full;
    full.gold = kMaxGold;
    full.score = 4095;
    full.rateMode = 2;
    full.arcadeLevel = 1023;
    full.arcadeSubLevel = 3;
    full.arcadeBombCount = 7;
    full.arcadeRevealCount = 0x1FFF;  // all 13 slots of the longest answer
    full.randomLevel = 1023;
    full.randomSubLevel = 3;
    full.randomBombCount = 7;
    full.randomRevealCount = 0x1FFF;
    out.push_back(full);
    // Kept last in the list because the typing test takes back() as its ordinary record. The
    // reveal counts are slot bits, not amounts: 0b101 marks slots 0 and 2, and the random one
    // marks slots 0 and 12, the two ends of the 13.
    PlayerProgress mid;
    mid.gold = 1234;
    mid.score = 57;
    mid.rateMode = 0;
    mid.arcadeLevel = 58;
    mid.arcadeSubLevel = 2;
    mid.arcadeBombCount = 1;
    mid.arcadeRevealCount = 0b101;
    mid.randomLevel = 17;
    mid.randomSubLevel = 1;
    mid.randomBombCount = 2;
    mid.randomRevealCount = 0b1000000000001;
    out.push_back(mid);
    return out;
}

TEST(ProgressCode, EveryRecordAtTheLimitsComesBackExactlyFromACodeOf24EasyCharacters) {
    for (const PlayerProgress& p : RecordsAtTheLimits()) {
        SCOPED_TRACE("gold " + std::to_string(p.gold) + ", level " + std::to_string(p.arcadeLevel));
        const std::string code = EncodeProgressCode(p);
        // 24 symbols and the 5 dashes between six groups make 29.
        ASSERT_EQ(code.size(), 29u) << code;
        for (std::size_t i = 0; i < code.size(); ++i) {
            // Dashes fall at indexes 4, 9, 14, 19 and 24; the last group ends at 28 and has none
            // after it.
            if (i % 5 == 4) EXPECT_EQ(code[i], '-') << code << ": six groups of four";
            else EXPECT_NE(kCodeAlphabet.find(code[i]), std::string_view::npos) << code;
        }
        // Shown before decoding, so that a difference found below comes from the coding and not
        // from a clamp.
        EXPECT_EQ(ClampForCode(p), p) << "in range: nothing is clamped";
        const DecodedProgress back = DecodeProgressCode(code);
        // Stops here on a refusal, since a refused code carries only a default record and
        // comparing it would say nothing more.
        ASSERT_TRUE(back.ok()) << code << ": " << CodeProblemText(back);
        EXPECT_EQ(back.progress, p) << code;
    }
    EXPECT_EQ(kCodeAlphabet.find_first_of("01IO"), std::string_view::npos) << "no look-alikes";
    EXPECT_NE(EncodeProgressCode(Record(0, 1)), EncodeProgressCode(Record(1, 1)));
}

TEST(ProgressCode, TypedCodesMayUseEitherCaseBlanksAndDashesAnywhere) {
    const PlayerProgress p = RecordsAtTheLimits().back();
    const std::string symbols = Symbols(EncodeProgressCode(p));
    std::string lower, spaced;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        // The cast matters because tolower is undefined for a negative char.
        lower += char(std::tolower(static_cast<unsigned char>(symbols[i])));
        spaced += symbols[i];
        // Separators go by position: a blank, then two dashes, then nothing. Symbols ABCDEF become
        // "A B--CD E--F", so breaks fall inside the usual groups of four as well as between them.
        spaced += (i % 3 == 0) ? " " : (i % 3 == 1 ? "--" : "");
    }
    for (const std::string& typed : {symbols, lower, spaced, "  " + lower + " - "}) {
        const DecodedProgress back = DecodeProgressCode(typed);
        ASSERT_TRUE(back.ok()) << typed;
        EXPECT_EQ(back.progress, p) << typed;
    }
}

TEST(ProgressCode, ValuesOutsideTheCodesRangesAreClampedAsDocumented) {
    PlayerProgress wild;
    wild.gold = -50;
    wild.score = 100000;
    wild.rateMode = 7;
    wild.arcadeLevel = 5000;
    wild.arcadeSubLevel = 6;           // bit 2 is no picture
    wild.arcadeBombCount = 40;
    wild.arcadeRevealCount = 0x7FFF;   // slots 13 and 14 do not exist
    wild.randomLevel = 0;
    wild.randomBombCount = -3;
    wild.randomRevealCount = -1;
    PlayerProgress expected;
    expected.gold = 0;
    expected.score = 4095;
    // An unknown rate mode falls back to 1 and is not cut to the nearest allowed value, which
    // would be 2.
    expected.rateMode = 1;
    expected.arcadeLevel = 1023;
    // Sub-levels are bits too: 6 is 0b110, and dropping bit 2 leaves 0b010, which is 2. A plain
    // upper limit would have given 3.
    expected.arcadeSubLevel = 2;
    expected.arcadeBombCount = 7;
    expected.arcadeRevealCount = 0x1FFF;
    // Random level 0 becomes -1, the value of a player without a random level, while an arcade
    // level that is too low becomes 1.
    expected.randomLevel = -1;
    expected.randomBombCount = 0;
    // -1 has every bit set, so keeping the 13 low ones gives 0x1FFF. Treating it as a negative
    // number would have given 0.
    expected.randomRevealCount = 0x1FFF;
    EXPECT_EQ(ClampForCode(wild), expected);
    // The raw record goes in here, which shows that encoding clamps by itself and callers need not
    // do so first.
    const DecodedProgress back = DecodeProgressCode(EncodeProgressCode(wild));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.progress, expected);
    wild.arcadeLevel = -4;
    EXPECT_EQ(ClampForCode(wild).arcadeLevel, 1);
}

TEST(ProgressCode, EverySingleCharacterChangeEveryTruncationAndEverySwapIsRefused) {
    for (const PlayerProgress& p : RecordsAtTheLimits()) {
        const std::string code = Symbols(EncodeProgressCode(p));
        SCOPED_TRACE(code);
        // Counts the typos tried, so that the test cannot pass with loops that ran short: 24
        // places times the 31 other symbols of the alphabet is 744.
        int changed = 0;
        for (std::size_t i = 0; i < code.size(); ++i) {
            for (char c : kCodeAlphabet) {
                // Putting the same symbol back would give the valid code again.
                if (c == code[i]) continue;
                std::string typo = code;
                typo[i] = c;
                EXPECT_EQ(DecodeProgressCode(typo).problem, CodeProblem::Mistyped) << typo;
                ++changed;
            }
            // Two neighbours swapped.
            if (i + 1 < code.size() && code[i] != code[i + 1]) {
                // Equal neighbours are left out by the condition above, because swapping them
                // changes nothing.
                std::string swapped = code;
                std::swap(swapped[i], swapped[i + 1]);
                EXPECT_EQ(DecodeProgressCode(swapped).problem, CodeProblem::Mistyped) << swapped;
            }
            // One character left out, and the code cut short after i characters.
            EXPECT_EQ(DecodeProgressCode(code.substr(0, i) + code.substr(i + 1)).problem, CodeProblem::TooShort);
            // At i = 0 nothing is left of the code, and that counts as Empty, not as TooShort.
            EXPECT_EQ(DecodeProgressCode(code.substr(0, i)).problem, i == 0 ? CodeProblem::Empty : CodeProblem::TooShort);
        }
        EXPECT_EQ(changed, 24 * 31);
        // The added symbol is one the code already uses, so only the length can be at fault.
        EXPECT_EQ(DecodeProgressCode(code + code[0]).problem, CodeProblem::TooLong);
    }
}

TEST(ProgressCode, RefusalsSayWhatIsWrong) {
    const std::string code = Symbols(EncodeProgressCode(Record(950, 12)));
    struct Case {
        std::string typed;
        CodeProblem problem;
        std::string text;
    };
    // Each entry has one thing wrong, and some show which check wins. The two-byte UTF-8 character
    // after 20 symbols makes 22 bytes, yet the answer is BadCharacter and not TooShort; its text
    // names no character, unlike the one-byte cases. The Mistyped entry writes A at index 5, or B
    // if A is already there, so the code really changes. The second argument of EncodeProgressCode
    // sets the version in the code: 2 and 7 count as newer, 0 as no progress code.
    const std::vector<Case> cases = {
        {"", CodeProblem::Empty, "Type the code shown on your other device first."},
        {" - ", CodeProblem::Empty, "Type the code shown on your other device first."},
        {"O" + code.substr(1), CodeProblem::BadCharacter, "Codes never use \"O\". Check the code and type it again."},
        {code.substr(0, 10) + "0" + code.substr(11), CodeProblem::BadCharacter,
         "Codes never use \"0\". Check the code and type it again."},
        {code.substr(0, 23) + "!", CodeProblem::BadCharacter, "Codes never use \"!\". Check the code and type it again."},
        {code.substr(0, 20) + "\xC3\xA9", CodeProblem::BadCharacter,
         "That code has a character that codes never use. Check it and type it again."},
        {code.substr(0, 23), CodeProblem::TooShort, "That code is too short: a code has 24 letters and digits."},
        {code + "A", CodeProblem::TooLong, "That code is too long: a code has 24 letters and digits."},
        {code.substr(0, 5) + (code[5] == 'A' ? "B" : "A") + code.substr(6), CodeProblem::Mistyped,
         "That code does not check out. Look for a mistyped character."},
        {EncodeProgressCode(Record(950, 12), 2), CodeProblem::NewerVersion,
         "That code comes from a newer version of the game. Update this one first."},
        {EncodeProgressCode(Record(950, 12), 7), CodeProblem::NewerVersion,
         "That code comes from a newer version of the game. Update this one first."},
        {EncodeProgressCode(Record(950, 12), 0), CodeProblem::NotProgress, "That is not a progress code of this game."},
    };
    for (const Case& c : cases) {
        const DecodedProgress d = DecodeProgressCode(c.typed);
        EXPECT_EQ(d.problem, c.problem) << c.typed;
        EXPECT_EQ(CodeProblemText(d), c.text) << c.typed;
        EXPECT_EQ(d.progress, PlayerProgress{}) << "a refused code carries nothing";
    }
}

}  // namespace
}  // namespace mirabu
