/*
 * Checks the JSON reader from the caller's side. Parse turns a text into a document, refs taken
 * through operator[] or root() walk its tree, and the tests compare what those refs read or dump
 * with fixed strings. A ref to nothing is an ordinary value, so lookups chain without checks and a
 * wrong path ends in empty text. Another route, ScanArrayMember, passes the elements of a named
 * array to a callback and returns counts. Both routes report a failure kind that tells malformed
 * text from text nested too deeply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/json.h"

using mirabu::host::JsonDocument;

TEST(JsonReader, EveryValueReadsAsText) {
    // The "big" value is 2^53 + 1, the first whole number a double cannot hold. Read through a
    // double it would come back ending in 992, so this catches a loss of integer precision.
    auto doc = JsonDocument::Parse(R"({"i":42,"neg":-7,"big":9007199254740993,"f":1.5,"whole":3.0,
        "exp":1e3,"s":"SUN-FLOWER","t":true,"n":null,"arr":[1,"a"],"obj":{"k":"v"}})");
    ASSERT_TRUE(doc.valid());
    struct Case { const char* key; const char* text; };
    // A fraction of zero disappears (3.0 reads "3", 1e3 reads "1000"), strings come without
    // quotes, and containers come as compact JSON.
    for (auto [key, text] : {Case{"i", "42"}, Case{"neg", "-7"}, Case{"big", "9007199254740993"},
                             Case{"f", "1.5"}, Case{"whole", "3"}, Case{"exp", "1000"},
                             Case{"s", "SUN-FLOWER"}, Case{"t", "true"}, Case{"n", ""},
                             Case{"arr", R"([1,"a"])"}, Case{"obj", R"({"k":"v"})"}})
        EXPECT_EQ(doc[key].text(), text) << key;
    // Null reads as empty text just like a missing member, so exists() is what tells the two
    // apart.
    EXPECT_TRUE(doc["n"].exists());
    EXPECT_TRUE(doc["i"].isNumber());
    EXPECT_TRUE(doc["s"].isString());
}

TEST(JsonReader, AnythingMissingReadsAsEmpty) {
    auto doc = JsonDocument::Parse(R"({"levels":[0,{"ans":"A|B-C D","words":["sun"]}],"num":5})");
    auto levels = doc["levels"];
    EXPECT_EQ(levels.count(), 2u);
    EXPECT_EQ(levels[1]["ans"].text(), "A|B-C D");
    EXPECT_EQ(levels[1]["words"][0].text(), "sun");
    // Past the end, a negative index, members of non-objects, elements of non-arrays.
    for (auto ref : {levels[1]["words"][1], levels[2]["ans"], levels[-1], levels[1]["avc"],
                     doc["num"]["x"], doc["num"][0], doc["levels"]["ans"], doc["missing"]["deeper"][3]}) {
        EXPECT_FALSE(ref.exists());
        EXPECT_EQ(ref.text(), "");
        EXPECT_EQ(ref.count(), 0u);
        // A missing value dumps as nothing at all, whereas a null that is present dumps as the
        // word null, as the scan test below shows.
        EXPECT_EQ(ref.dump(), "");
    }
    // The number exists, yet its count is 0 just as for a missing value, so a zero count does not
    // prove absence.
    EXPECT_EQ(doc["num"].count(), 0u);
    EXPECT_FALSE(doc.root().has("absent"));
    EXPECT_TRUE(doc.root().has("num"));
}

TEST(JsonReader, TextsThatAreNotJsonGiveAnInvalidDocument) {
    // The whole text must be one JSON value: a good object followed by more text fails too,
    // instead of yielding the part that parsed.
    for (const char* text : {"", "   ", "{", "{\"a\":}", "[1,2", "mt=gog", "{\"a\":1} trailing", "\xff\xfe"}) {
        auto doc = JsonDocument::Parse(text);
        EXPECT_FALSE(doc.valid()) << text;
        EXPECT_FALSE(doc.root().exists());
        EXPECT_EQ(doc["mt"].text(), "");
    }
    // A scalar is a valid document too; it just has no members.
    auto scalar = JsonDocument::Parse("17");
    EXPECT_TRUE(scalar.valid());
    EXPECT_EQ(scalar.root().text(), "17");
    EXPECT_FALSE(scalar["mt"].exists());
}

TEST(JsonReader, NestingTooDeepToReadSafelyIsRefused) {
    // Wraps a 1 in the given number of levels: depth 3 with brackets gives [[[1]]].
    auto nested = [](int depth, const char* open, const char* close) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += "1";
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    // Deep enough to overflow the stack when read as text, yet small enough for a reply.
    auto deep = JsonDocument::Parse(nested(200000, "[", "]"));
    EXPECT_FALSE(deep.valid());
    EXPECT_EQ(deep.root().text(), "");
    // The limit covers objects as well as arrays, and levels below a member count: 600 here plus
    // the outer object.
    EXPECT_FALSE(JsonDocument::Parse(R"({"mt":"gog","ogs":)" + nested(600, "{\"a\":", "}") + "}").valid());

    auto ok = JsonDocument::Parse(nested(512, "[", "]"));
    ASSERT_TRUE(ok.valid());
    // 512 opening brackets, the 1 and 512 closing ones make 1025 characters, so nothing was cut
    // off at this depth.
    EXPECT_EQ(ok.root().text().size(), 1025u);
    // Brackets inside strings are only text.
    auto quoted = JsonDocument::Parse(R"({"s":")" + std::string(1000, '[') + R"(\"{"})");
    // The string also holds an escaped quote followed by a brace. A depth count that took that
    // quote for the end of the string would see the brace as structure.
    ASSERT_TRUE(quoted.valid());
    EXPECT_EQ(quoted["s"].text(), std::string(1000, '[') + "\"{");
}

TEST(JsonReader, SetAddsOrReplacesMembersOfObjectsOnly) {
    auto doc = JsonDocument::Parse(R"({"mt":"gog","ogs":[{"w":2}],"n":1})");
    doc.root().set("mt", "flv");
    doc.root().set("ver", "37");
    doc["ogs"][0].set("id", "com.example.a");
    doc["ogs"].set("x", "ignored");  // an array
    doc["n"].set("x", "ignored");    // a number
    // Setting through a missing ref does not create the member on the way; the dump below has no
    // "missing".
    doc["missing"].set("x", "ignored");
    // Members come out sorted by name, not in the order they were added: "id" was set last but
    // stands before "w".
    EXPECT_EQ(doc.root().dump(), R"({"mt":"flv","n":1,"ogs":[{"id":"com.example.a","w":2}],"ver":"37"})");
}

TEST(JsonReader, DumpSurvivesInvalidUtf8InsideStrings) {
    auto doc = JsonDocument::Parse(R"({"a":"x"})");
    doc.root().set("b", "\xc3(");  // a broken two-byte sequence
    // What the broken bytes turn into is left open; the dump must not throw, and the intact member
    // must still be in it.
    EXPECT_NO_THROW({
        std::string out = doc.root().dump();
        EXPECT_NE(out.find("\"a\":\"x\""), std::string::npos);
    });
}

TEST(JsonReader, MovedDocumentKeepsItsTree) {
    auto doc = JsonDocument::Parse(R"({"k":"v"})");
    // Taken before the move on purpose: a ref has to point into the tree, not at the document
    // object, or the read after the move would fail.
    auto ref = doc["k"];
    JsonDocument other = std::move(doc);
    EXPECT_EQ(ref.text(), "v");  // the tree itself did not move
    EXPECT_EQ(other["k"].text(), "v");
    EXPECT_FALSE(doc.valid());  // NOLINT: a moved-from document reads as invalid
}

TEST(JsonReader, AFailedParseSaysWhy) {
    using mirabu::host::JsonFailure;
    EXPECT_EQ(JsonDocument::Parse(R"({"a":1})").failure(), JsonFailure::None);
    EXPECT_EQ(JsonDocument::Parse("{\"a\":").failure(), JsonFailure::NotJson);
    EXPECT_EQ(JsonDocument::Parse("").failure(), JsonFailure::NotJson);
    // The brackets balance, so the text is well-formed and its depth is the sole reason to refuse
    // it.
    std::string deep = R"({"levels":[0],"notes":)" + std::string(600, '[') + std::string(600, ']') + "}";
    EXPECT_EQ(JsonDocument::Parse(deep).failure(), JsonFailure::TooDeep);
    // A document that never parsed anything reports the same failure as an empty text.
    EXPECT_EQ(JsonDocument().failure(), JsonFailure::NotJson);
}

TEST(JsonReader, ScanHandsOutEachElementOfOneMemberArrayAndDropsIt) {
    using mirabu::host::JsonFailure;
    using mirabu::host::JsonRef;
    std::vector<std::string> seen;
    // Turns the element into text during the call, so the test keeps no ref once the callback has
    // returned.
    auto collect = [&](std::size_t index, JsonRef element) {
        seen.push_back(std::to_string(index) + "=" + element.dump());
    };
    // Elements of every kind, nested arrays and objects inside them, other members before
    // and after (one of them an array of its own), and a member of an element named alike.
    auto scan = JsonDocument::ScanArrayMember(
        R"({"before":[1,2],"levels":[null,{"ans":"CAB","words":["CA","B"],"levels":[9]},7,"x",[[1],{"k":[]}]],
            "after":{"levels":[5]}})",
        "levels", collect);
    EXPECT_EQ(scan.failure, JsonFailure::None);
    EXPECT_TRUE(scan.rootIsObject);
    // The "levels" inside an element and the one inside "after" are not counted: the name is
    // matched directly under the root.
    EXPECT_EQ(scan.members, 1);
    EXPECT_EQ(scan.arrays, 1);
    EXPECT_EQ(scan.elements, 5u);
    const std::vector<std::string> expected = {"0=null", R"(1={"ans":"CAB","levels":[9],"words":["CA","B"]})", "2=7",
                                               R"(3="x")", R"(4=[[1],{"k":[]}])"};
    EXPECT_EQ(seen, expected);

    struct Case {
        const char* text;
        JsonFailure failure;
        bool rootIsObject;
        // How often the root has the named member, and how many of those hold an array:
        // {"levels":3} gives 1 and 0.
        int members, arrays;
        // Elements of the last such array, not a sum: [1,2] followed by a second "levels" of [3]
        // gives 1.
        std::size_t elements;
    };
    // The cut-off text in the last case reports false and zeros throughout, although it opens an
    // object and names the member.
    for (const Case& c : {
             Case{R"({"levels":[]})", JsonFailure::None, true, 1, 1, 0},
             Case{R"({"levels":3})", JsonFailure::None, true, 1, 0, 0},
             Case{R"({"levels":{"a":[1]}})", JsonFailure::None, true, 1, 0, 0},
             Case{R"({"other":[1]})", JsonFailure::None, true, 0, 0, 0},
             Case{R"([{"levels":[1]}])", JsonFailure::None, false, 0, 0, 0},
             Case{R"({"levels":[1,2],"levels":[3]})", JsonFailure::None, true, 2, 2, 1},
             Case{R"({"levels":[1,2)", JsonFailure::NotJson, false, 0, 0, 0},
         }) {
        seen.clear();
        auto s = JsonDocument::ScanArrayMember(c.text, "levels", collect);
        EXPECT_EQ(s.failure, c.failure) << c.text;
        EXPECT_EQ(s.rootIsObject, c.rootIsObject) << c.text;
        EXPECT_EQ(s.members, c.members) << c.text;
        EXPECT_EQ(s.arrays, c.arrays) << c.text;
        EXPECT_EQ(s.elements, c.elements) << c.text;
    }
    auto deep = JsonDocument::ScanArrayMember(R"({"levels":[0],"n":)" + std::string(600, '[') + std::string(600, ']') + "}",
                                              "levels", collect);
    // The depth limit also holds for members the scan was not asked for; here the nesting sits in
    // "n", after the array.
    EXPECT_EQ(deep.failure, JsonFailure::TooDeep);
}
