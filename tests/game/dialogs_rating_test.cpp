// The rate prompt and the star dialog: what each answer writes into the rate mode, which
// link it opens and which event it sends; and the feedback mail's link, whose body is
// the player's own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "analytics/events.h"
#include "game/director_fixture.h"
#include "menus/rate_dialog.h"
#include "menus/star_dialog.h"
#include "player/player_payloads.h"

namespace mirabu::director_test {
namespace {

// Opens the rate prompt or the star dialog on a fresh host, presses its elements and checks
// everything an answer leaves behind: the rate mode in the player record and on disk, the opened
// links, the events, the last sound and whether the dialog is gone. The prompt's answers wait for
// the input gate, while the stars work during the slide-in. Once a dialog has been answered,
// further presses must not write, open or send anything again. The last tests follow a typed
// comment into the mail link, where the text has to stay inside the body.
std::string StoreLink(DirectorHost& h) { return GameConfig::StoreLinkFor(h.fake.device.appId); }

std::vector<std::string> EventNames(DirectorHost& h) {
    std::vector<std::string> names;
    for (auto& e : h.fake.analytics.events) names.push_back(e.name);
    return names;
}

// Counts stores by key, not by value, so that writing the value already there is seen as well.
int RateModeWrites(DirectorHost& h) {
    return int(std::count(h.fake.prefs.writes.begin(), h.fake.prefs.writes.end(), "rateMode"));
}

TEST(RateDialog, SetUpTexts) {
    DirectorHost h;
    h.Frames(2);
    h.director().OpenRateDialog();
    EXPECT_EQ(h.Find("RateDialog/buttonText").text()->text(), "Rate now");
    EXPECT_EQ(h.Find("RateDialog/descriptionText").text()->text(), "If you like Mirabu, please rate it 5 stars \\(^o^");
}

TEST(RatingDialogs, EveryAnswerWritesTheRateModeAndOpensItsLink) {
    enum class Open { Rate, Star };
    using Steps = std::function<void(DirectorHost&, host::Node& dialog)>;
    struct Case {
        const char* name;
        Open open;
        bool waitForSlide;  // false: the presses come while the gate is still closed
        Steps steps;
        int rateMode;       // afterwards, from a start at 1
        bool written;       // the rate mode was stored (even when its value stays)
        bool storeLink;     // the store page was opened (and nothing else)
        const char* event;  // the one event sent, or ""
        const char* sound;  // the last sound, or ""
        bool closed;
    };
    // Builds a step that taps one named element. The inner lambda copies the pointer, which refers
    // to a string literal and so stays valid after tap has returned.
    auto tap = [](const char* element) {
        return [element](DirectorHost& h, host::Node& d) { h.Tap(*d.find(element)); };
    };
    const Case cases[] = {
        {"rate now", Open::Rate, true, tap("rateButton"), 2, true, true, "RateDialogRate", "sounds/place", true},
        {"rate now twice in one frame", Open::Rate, true,
         [](DirectorHost&, host::Node& d) {
             // The handlers are called directly so that both presses fall into the same frame. The
             // second one must not write the rate mode, open the store or send the event again.
             d.behaviour<RateDialog>()->OnRateButtonClicked();
             d.behaviour<RateDialog>()->OnRateButtonClicked();
         },
         2, true, true, "RateDialogRate", "sounds/place", true},
        {"remind", Open::Rate, true, tap("remindButton"), 1, true, false, "RateDialogRemind", "sounds/place", true},
        {"no", Open::Rate, true, tap("noButton"), 0, true, false, "RateDialogNoRate", "sounds/pull-back", true},
        {"prompt while sliding in", Open::Rate, false,
         [](DirectorHost&, host::Node& d) {
             // With the gate closed none of the three answers may count: the mode stays 1, nothing
             // is written, no sound is played and the dialog stays open.
             auto* r = d.behaviour<RateDialog>();
             r->OnRateButtonClicked();
             r->OnRemindButtonClicked();
             r->OnNoButtonClicked();
         },
         1, false, false, "", "", false},
        {"stars 3, then 1, then the fifth", Open::Star, true,
         [](DirectorHost& h, host::Node& d) {
             // Tapping star n lights the stars 1 to n, whether it was dark or lit: 3 first, then
             // back to 1. The dark fifth star goes further, as it rates at once and opens the
             // store without the send button.
             auto* s = d.behaviour<StarDialog>();
             EXPECT_EQ(s->LitStars(), 0);
             h.Tap(*d.find("starDark3"));
             EXPECT_EQ(s->LitStars(), 3);
             EXPECT_TRUE(d.find("starYellow3")->activeSelf() && !d.find("starDark3")->activeSelf());
             h.Tap(*d.find("starYellow1"));
             EXPECT_EQ(s->LitStars(), 1);
             EXPECT_TRUE(d.find("starDark2")->activeSelf() && !d.find("starYellow2")->activeSelf());
             h.Tap(*d.find("starDark5"));
         },
         2, true, true, "", "sounds/place", true},
        {"the lit fifth star does not rate", Open::Star, true,
         [](DirectorHost& h, host::Node& d) {
             // Lights all five without rating, which a tap on the dark fifth star could not do. A
             // tap on the lit one then plays its sound but stores nothing.
             d.behaviour<StarDialog>()->UpdateStarTo(5);
             h.Tap(*d.find("starYellow5"));
             EXPECT_EQ(d.behaviour<StarDialog>()->LitStars(), 5);
         },
         1, false, false, "", "sounds/place", false},
        {"stars work while sliding in", Open::Star, false,
         [](DirectorHost&, host::Node& d) { d.behaviour<StarDialog>()->OnStarDarkButtonClicked(5); },
         2, true, true, "", "sounds/place", true},
        {"rated once, further presses ignored", Open::Star, true,
         [](DirectorHost&, host::Node& d) {
             // The first call rates; the other three must change nothing, so the lit second star
             // does not bring the count down from 5 to 2.
             auto* s = d.behaviour<StarDialog>();
             s->OnStarDarkButtonClicked(5);
             s->OnStarDarkButtonClicked(5);
             s->OnStarYellowButtonClicked(2);
             s->OnRateButtonClicked();
             EXPECT_EQ(s->LitStars(), 5);
         },
         2, true, true, "", "sounds/place", true},
        {"send without a comment", Open::Star, true, tap("rateButton"), 2, true, false, "", "sounds/place", true},
        {"close", Open::Star, true, tap("closeButton"), 1, false, false, "", "sounds/pull-back", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectorHost h;
        h.Frames(2);
        // Starting at 1 matters for the "remind" row, which stores 1 again: the value alone could
        // not tell a write from no write, so the writes are counted too.
        ASSERT_EQ(h.player().rateMode(), 1);
        if (c.open == Open::Rate) h.director().OpenRateDialog();
        else h.director().OpenStarDialog();
        // The steps may destroy the dialog, and the handle can still be asked afterwards whether
        // it is there.
        host::NodeHandle dialog = h.director().CurrentDialogNode()->handle();
        if (c.waitForSlide) h.Seconds(0.5f);
        // Opening the dialog leaves traces of its own, so the records are emptied here and what
        // follows counts the steps alone.
        h.fake.audio.played.clear();
        h.fake.prefs.writes.clear();
        h.fake.analytics.events.clear();
        const int flushes = h.fake.prefs.flushCount;

        c.steps(h, *dialog.get());
        h.Frames(1);

        EXPECT_EQ(h.player().rateMode(), c.rateMode);
        EXPECT_EQ(RateModeWrites(h) > 0, c.written);
        if (c.written) {
            EXPECT_EQ(RateModeWrites(h), 1) << "one answer per dialog";
            EXPECT_EQ(std::get<std::int32_t>(h.fake.prefs.flushed().at("rateMode")), c.rateMode) << "durable at once";
        } else {
            EXPECT_EQ(h.fake.prefs.flushCount, flushes);
        }
        // Compares the whole list, so a store page opened twice or an extra mail link fails as
        // well. The row that sends without a comment opens neither.
        EXPECT_EQ(h.fake.device.openedUrls, c.storeLink ? std::vector<std::string>{StoreLink(h)} : std::vector<std::string>{});
        EXPECT_EQ(EventNames(h), *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        if (*c.event) {
            // The payload is built from the player after the answer, so the event has to carry the
            // rate mode as it stands then, if the payload includes it.
            EXPECT_EQ(h.fake.analytics.events[0].payload, analytics::StandardPayload(h.player()));
        }
        EXPECT_EQ(h.fake.audio.played.empty() ? "" : h.fake.audio.played.back().first, c.sound);
        EXPECT_EQ(!dialog, c.closed);
        EXPECT_EQ(h.director().CurrentDialogNode() == nullptr, c.closed);
    }
}

TEST(StarDialog, ATypedCommentIsMailedToSupportAfterTheRating) {
    DirectorHost h;
    h.Frames(2);
    h.director().OpenStarDialog();
    h.Seconds(0.5f);
    host::Node& dialog = *h.director().CurrentDialogNode();
    // Four stars do not rate by themselves, unlike the fifth; the dialog stays open for the
    // comment.
    h.Tap(*dialog.find("starDark4"));
    h.Tap(*dialog.find("commentField"));
    h.Type("Fun & hard?");
    EXPECT_EQ(dialog.find("commentField")->textInput()->text(), "Fun & hard?");
    EXPECT_TRUE(h.director().hasStarDialog()) << "the board leaves the typing alone";

    h.Tap(*dialog.find("rateButton"));
    EXPECT_EQ(h.player().rateMode(), 2);
    EXPECT_EQ(h.director().CurrentDialogNode(), nullptr);
    // The mail link is the one link opened: four stars with a comment do not lead to the store.
    EXPECT_EQ(h.fake.device.openedUrls,
              std::vector<std::string>{"mailto:support@mirabu.example?subject=Rate%20Mirabu&body=Fun%20%26%20hard%3f"});
}

// Undoes %xx; anything else is copied.
std::string PercentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Needs two more characters after the percent sign. In "%3f" the last index is 2, which is
        // below the size 3, so it is decoded, while a cut "%3" at the end is copied as it is.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            // Together with the loop's own step this passes over all three characters of the
            // escape.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

TEST(StarDialog, MailLinkEncodesAHostileComment) {
    struct Case {
        // A std::string, because one row holds a zero byte that would end a C string early; that
        // row also passes its length of 4. The encoded body has no such byte.
        std::string comment;
        const char* body;
    };
    // Letters, digits and - . _ ~ ( ) * pass unchanged; the other bytes in these rows become a
    // percent sign and two lowercase hex digits, the apostrophe included. Text beyond ASCII is
    // encoded byte by byte, so the two bytes of the accented letter give two escapes.
    const Case cases[] = {
        {"a b+c", "a%20b%2bc"},  // a blank is %20: a "+" would reach the mail as a plus sign
        {"fish & chips", "fish%20%26%20chips"},
        {"x\r\nBcc: evil@attacker.example", "x%0d%0aBcc%3a%20evil%40attacker.example"},
        {"&to=evil@attacker.example&cc=x?y#z", "%26to%3devil%40attacker.example%26cc%3dx%3fy%23z"},
        {"100% \"q\" 'n' <b>", "100%25%20%22q%22%20%27n%27%20%3cb%3e"},
        {"/\\!$,;{}|^[]`", "%2f%5c%21%24%2c%3b%7b%7d%7c%5e%5b%5d%60"},
        {std::string("a\0b\x7f", 4), "a%00b%7f"},
        {"\xc3\xa9\xf0\x9f\x98\x80", "%c3%a9%f0%9f%98%80"},  // e-acute and an emoji, byte by byte
        {"Az09-._~()*", "Az09-._~()*"},
    };
    const std::string prefix = "mailto:support@mirabu.example?subject=Rate%20Mirabu&body=";
    for (const Case& c : cases) {
        const std::string link = StarDialog::MailLinkFor(c.comment);
        // Stops at a wrong prefix, because the cut below throws if the link is shorter than the
        // prefix.
        ASSERT_EQ(link.substr(0, prefix.size()), prefix) << c.body;
        const std::string body = link.substr(prefix.size());
        EXPECT_EQ(body, c.body);
        // Whatever the player typed, the link keeps one address, one subject and one body.
        EXPECT_EQ(std::count(link.begin(), link.end(), '?'), 1) << c.body;
        EXPECT_EQ(std::count(link.begin(), link.end(), '&'), 1) << c.body;
        // The one "?" and the one "&" counted above already belong to the prefix, so the body
        // holds neither; this adds blanks, line breaks and other characters with a meaning in a
        // link or a mail header.
        EXPECT_EQ(body.find_first_of(" \r\n\t@=#+:"), std::string::npos) << c.body;
        // Decoding gives back the exact comment, so nothing was dropped or encoded twice.
        EXPECT_EQ(PercentDecode(body), c.comment) << c.body;
    }
}

}  // namespace
}  // namespace mirabu::director_test
