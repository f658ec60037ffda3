/*
 * Pins down how notices are read from JSON, remembered between runs and chosen for display. Small
 * helpers turn JSON literals into notices, error texts, instants and id lists, so that each case
 * stays on one line. The tests follow the data: single notices and their fields first, then the
 * stored impression record, then whole feeds and version comparison. The last group runs parsed
 * notices through the eligibility rules against a shared context, state and session. Exact bytes,
 * orders and boundary values are asserted, so a change to a default, a comparison or the stored
 * form shows up here.
 */
#include "ui/notices/Notice.h"
#include "ui/notices/NoticeEngine.h"
#include "ui/notices/NoticeState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

using Json = nlohmann::ordered_json;

// Json::parse throws on malformed text, so callers must pass valid JSON; what is under test is how
// Notice::read treats well-formed but unsuitable values. The error pointer is optional and goes
// straight through to the reader.
std::optional<Notice> readNotice(const char* text, QString* error = nullptr)
{
    return Notice::read(Json::parse(text), error);
}

// The expectation is non-fatal: if the notice is accepted after all, the test records a failure
// naming the JSON and carries on with whatever the error string holds.
QString rejection(const char* text)
{
    QString error;
    EXPECT_FALSE(readNotice(text, &error)) << text;
    return error;
}

// Dereferences the optional without a check, so only pass instants that noticeInstant accepts.
// Texts meant to be refused have to call noticeInstant directly, as the Instants test does.
QDateTime at(const char* iso) { return *noticeInstant(QString::fromLatin1(iso)); }

QStringList ids(const QList<Notice>& notices)
{
    QStringList out;
    for (const Notice& n : notices)
        out << n.id;
    return out;
}

} // namespace

TEST(NoticeRead, OnlyAnIdTakesEveryDefault)
{
    const auto n = readNotice(R"({"id":"a"})");
    ASSERT_TRUE(n);
    // Comparing against a default-built Notice covers every field that its equality looks at. The
    // literal checks below are still needed, because a changed default would alter both sides of
    // that comparison and go unnoticed.
    Notice expected;
    expected.id = QStringLiteral("a");
    EXPECT_EQ(*n, expected);
    EXPECT_EQ(n->kind, Notice::Kind::news);
    EXPECT_EQ(n->placements, QList<Notice::Placement>{Notice::Placement::banner});
    EXPECT_EQ(n->frequency, Notice::Frequency{});
    EXPECT_EQ(n->frequency.days, 7);
    EXPECT_TRUE(n->dismissible);
    EXPECT_FALSE(n->symbol || n->accent || n->code);
}

TEST(NoticeRead, RejectionsCarryTheirDescription)
{
    EXPECT_EQ(rejection(R"({"id":""})"), "empty id");
    EXPECT_EQ(rejection(R"({"id":"a","kind":"promo"})"), "unknown kind promo");
    EXPECT_EQ(rejection(R"({"id":"a","placements":["toolbar"]})"), "no known placement");
    EXPECT_EQ(rejection(R"({"id":"a","placements":[]})"), "no known placement");
    // A date without a time rejects the whole notice instead of being ignored, so a mistyped limit
    // can't turn into a notice with no limit.
    EXPECT_EQ(rejection(R"({"id":"a","startsAt":"2025-03-01"})"), "bad date 2025-03-01");
    // Missing, null and mistyped values reject too, with the reader's own words.
    for (const char* bad : {R"({})", R"({"id":null})", R"({"id":5})", R"({"id":"a","priority":1e300})",
                            R"({"id":"a","priority":"1"})", R"({"id":"a","title":{"en":5}})",
                            R"({"id":"a","actions":{}})", R"({"id":"a","audience":{"minWidgets":1.5}})",
                            R"({"id":"a","priority":18446744073709551615})", R"([])"})
        EXPECT_FALSE(rejection(bad).isEmpty()) << bad;
}

TEST(NoticeRead, PlacementsFrequencyAndActionsReadLeniently)
{
    // Unlike the rejections above, these oddities are repaired or dropped and the notice survives.
    // The unknown placement goes while the repeated one stays twice, the unknown mode becomes
    // once, and days of 0 is raised to 1. A maxImpressions of 0 is kept as given. Of the three
    // actions only copy remains, since one has an unknown kind and one has none.
    auto n = readNotice(R"({"id":"a","placements":["menu","toolbar","menu"],
        "frequency":{"mode":"weekly","days":0,"maxImpressions":0},
        "actions":[{"kind":"open"},{"kind":"copy"},{"label":{"en":"x"}}],
        "title":{"en":"<b>Hi</b>"}})");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->placements, (QList<Notice::Placement>{Notice::Placement::menu, Notice::Placement::menu}));
    EXPECT_EQ(n->frequency.mode, Notice::Mode::once);
    EXPECT_EQ(n->frequency.days, 1);
    EXPECT_EQ(n->frequency.maxImpressions, 0);
    ASSERT_EQ(n->actions.size(), 1);
    EXPECT_EQ(n->actions[0].kind, Notice::Action::Kind::copy);
    EXPECT_EQ(n->title.value("en"), "<b>Hi</b>"); // kept as it stands; views show it as plain text

    n = readNotice(R"({"id":"a","frequency":{"mode":"everyDays","days":-5}})");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->frequency.mode, Notice::Mode::everyDays);
    EXPECT_EQ(n->frequency.days, 1);
}

TEST(NoticeRead, Instants)
{
    // Results are compared in UTC, so the offset is subtracted: 09:00 at +02:00 is 07:00, and
    // 09:00 at -01:30 is 10:30. Fractions of a second are kept.
    EXPECT_EQ(at("2025-03-01T09:00:00Z"), QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(at("2025-03-01T09:00:00.250+02:00"), QDateTime(QDate(2025, 3, 1), QTime(7, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(at("2025-03-01T09:00:00-01:30"), QDateTime(QDate(2025, 3, 1), QTime(10, 30), Qt::UTC));
    // An instant needs a real calendar date, a T, a time and an explicit zone. February 30, an
    // hour of 24, an offset of 25 hours and non-ASCII digits are all refused.
    for (const char* bad : {"2025-03-01", "2025-03-01T09:00:00", "2025-02-30T09:00:00Z", "2025-03-01T09:00:00+25:00",
                            "2025-03-01T24:00:00Z", "2025-03-01 09:00:00Z", "٢٠٢٥-03-01T09:00:00Z", ""})
        EXPECT_FALSE(noticeInstant(QString::fromUtf8(bad))) << bad;
}

TEST(NoticeText, LocalizedFallsBackByBaseEnglishThenAny)
{
    // de-AT has no entry, so its base de is used; fr has none either, so English steps in.
    // Matching is case-sensitive, which is why DE ends at English. An empty translation counts as
    // absent: with de blank and no English, the French text is taken. Only an empty map gives an
    // empty string.
    const LocalizedText enDe{{"en", "A"}, {"de", "B"}};
    EXPECT_EQ(Notice::localized(enDe, "de-AT"), "B");
    EXPECT_EQ(Notice::localized(enDe, "fr"), "A");
    EXPECT_EQ(Notice::localized(enDe, ""), "A");
    EXPECT_EQ(Notice::localized(enDe, "-de"), "B");
    EXPECT_EQ(Notice::localized(enDe, "DE"), "A");
    EXPECT_EQ(Notice::localized({{"de", ""}, {"fr", "C"}}, "de"), "C");
    EXPECT_EQ(Notice::localized({}, "de"), "");
}

TEST(NoticeText, Hex)
{
    // The hex pairs 80, 85 and F7 are 128, 133 and 247. Letter case, outer spaces and hash signs
    // don't matter, but exactly six hex digits must remain. The +80855 case has six characters and
    // would pass a plain number conversion that allows a sign.
    const QColor expected = QColor::fromRgb(128, 133, 247);
    for (const char* good : {"#8085F7", "8085f7", " #8085F7# "})
        EXPECT_EQ(noticeHex(QString::fromLatin1(good)), expected) << good;
    for (const char* bad : {"#FFF", "80 85 F7", "#8085F7AA", "GG0000", "", "+80855"})
        EXPECT_FALSE(noticeHex(QString::fromLatin1(bad))) << bad;
}

TEST(NoticeMemory, CountsDismissesAndPrunes)
{
    NoticeState s;
    const QDateTime t1 = at("2025-03-02T00:00:00Z"), t0 = at("2025-03-01T00:00:00Z");
    s.noteShown("a", t1);
    EXPECT_EQ(s.record("a"), (NoticeState::Record{1, t1, false}));
    s.noteShown("a", t0); // an earlier instant still becomes the last one
    EXPECT_EQ(s.record("a"), (NoticeState::Record{2, t0, false}));
    // Dismissing an id that was never shown creates a record with count 0 and no instant.
    // Dismissing a known one sets only the flag and leaves its count and instant alone.
    s.noteDismissed("b");
    EXPECT_EQ(s.record("b"), (NoticeState::Record{0, std::nullopt, true}));
    s.noteDismissed("a");
    EXPECT_EQ(s.record("a"), (NoticeState::Record{2, t0, true}));

    const QDateTime now = at("2025-09-01T00:00:00Z");
    NoticeState p;
    p.noteShown("119", now.addDays(-119));
    p.noteShown("120", now.addDays(-120));
    p.noteShown("kept-old", now.addDays(-900));
    p.noteShown("future", now.addDays(3));
    p.noteDismissed("never-counted");
    p.noteDismissed("kept-dismissed");
    // A record survives if its id is in the given set or it was last shown less than 120 days ago,
    // so 119 days stays and exactly 120 goes. An instant in the future also counts as recent. A
    // dismissed record without an instant has no age to save it, so it lasts only while its id is
    // in the set.
    p.prune({"kept-old", "kept-dismissed"}, now, 120);
    EXPECT_EQ(p.records.keys(), (QStringList{"119", "future", "kept-dismissed", "kept-old"}));
}

TEST(NoticeMemory, StoredForm)
{
    NoticeState s;
    s.noteShown("a", at("2001-01-01T00:01:00.500Z"));
    s.noteShown("a", at("2001-01-01T00:01:00.500Z"));
    s.noteDismissed("b");
    const QByteArray json = s.toJson();
    // The stored instant is in seconds since the start of 2001 in UTC, so one minute and 500 ms
    // gives 60.5. A record without an instant leaves out the last key altogether. The comparison
    // is byte for byte, which fixes key order and spacing too.
    EXPECT_EQ(json, R"({"records":{"a":{"count":2,"last":60.5,"dismissed":false},"b":{"count":0,"dismissed":true}}})");
    EXPECT_EQ(NoticeState::fromJson(json), s);

    EXPECT_EQ(NoticeState::fromJson(R"({"records":{}})"), NoticeState{});
    // An explicit null is read like a missing key, although toJson writes no null itself.
    EXPECT_EQ(NoticeState::fromJson(R"({"records":{"a":{"count":1,"last":null,"dismissed":false}}})")->record("a").last,
              std::nullopt);
    // The records object, and count and dismissed in each record, are required with their exact
    // types. One bad record fails the whole load, in contrast to a feed, where a bad notice is
    // dropped alone.
    for (const char* bad : {"{}", "not json", "[]", R"({"records":{"a":{"dismissed":false}}})",
                            R"({"records":{"a":{"count":"1","dismissed":false}}})",
                            R"({"records":{"a":{"count":1,"dismissed":0}}})", R"({"records":{"a":{"count":1,"last":"x","dismissed":false}}})"})
        EXPECT_FALSE(NoticeState::fromJson(bad)) << bad;
}

TEST(NoticeFeed, Decode)
{
    const QByteArray three = R"({"notices":[{"id":"a"},{"id":"b"},{"id":"c"}]})";
    EXPECT_EQ(ids(NoticeEngine::decode(three)), (QStringList{"a", "b", "c"}));
    // The switch empties the feed even though its notices are valid.
    EXPECT_TRUE(NoticeEngine::decode(R"({"noticesDisabled":true,"notices":[{"id":"a"},{"id":"b"},{"id":"c"}]})").isEmpty());
    EXPECT_EQ(NoticeEngine::decode(R"({"noticesDisabled":false,"notices":[{"id":"a"}]})").size(), 1);
    // A bad element goes alone; the first of two equal ids wins.
    EXPECT_EQ(ids(NoticeEngine::decode(R"({"notices":[{"id":"a"},{"id":""},{"id":"c"},5]})")), (QStringList{"a", "c"}));
    const auto dup = NoticeEngine::decode(R"({"notices":[{"id":"a","priority":1},{"id":"a","priority":2}]})");
    ASSERT_EQ(dup.size(), 1);
    EXPECT_EQ(dup[0].priority, 1);

    // Not a feed: nothing, and read() tells it apart from an empty feed.
    QByteArray deep(10000, '[');
    // The last entry is well-formed JSON padded with MaxFeedBytes spaces, so its size alone is
    // what gets it refused. The others cover wrong types, cut-off text, a byte that is invalid in
    // UTF-8 and 10000 levels of nesting.
    for (const QByteArray& bad : {QByteArray("[]"), QByteArray("{"), QByteArray(R"({"notices":{}})"),
                                  QByteArray(R"({"noticesDisabled":"yes"})"), QByteArray("{\"notices\":[{\"id\":\"\xff\"}]}"),
                                  deep, QByteArray(R"({"notices":[)") + QByteArray(NoticeEngine::MaxFeedBytes, ' ') + "]}"}) {
        EXPECT_TRUE(NoticeEngine::decode(bad).isEmpty());
        EXPECT_FALSE(NoticeEngine::read(bad)) << bad.left(40).constData();
    }
    // Many notices, and an id of most of a megabyte, read whole.
    QByteArray many = "{\"notices\":[";
    // Each id must differ, since repeated ids are collapsed and the count would fall short of
    // 10000.
    for (int i = 0; i < 10000; ++i)
        many += (i ? ",{\"id\":\"n" : "{\"id\":\"n") + QByteArray::number(i) + "\"}";
    EXPECT_EQ(NoticeEngine::decode(many + "]}").size(), 10000);
    // value(0) yields a default Notice if the list is empty, so a failed decode shows up as a
    // wrong size and not as an out-of-range access.
    EXPECT_EQ(NoticeEngine::decode("{\"notices\":[{\"id\":\"" + QByteArray(1000000, 'x') + "\"}]}").value(0).id.size(), 1000000);
    // A feed without a notices key is valid and empty, so read returns a list here and not an
    // empty optional.
    EXPECT_EQ(NoticeEngine::read("{}"), QList<Notice>{});
    EXPECT_EQ(NoticeEngine::read(R"({"noticesDisabled":true})"), QList<Notice>{});
}

TEST(NoticeVersionTest, Compare)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Parts compare as numbers, so 1.9 is below 1.10, and missing parts count as zero. Characters
    // other than ASCII digits are dropped within a part, which turns 2.1b3 into 2.13, and empty
    // parts are skipped, as in 1..2. A number too large for 64 signed bits counts as 0, while the
    // largest one that fits still compares exactly.
    for (const Case& c : {Case{"1.2", "1.2.0", 0}, Case{"1.9", "1.10", -1}, Case{"2.1b3", "2.13", 0},
                          Case{"", "0.0.1", -1}, Case{"", "0", 0}, Case{"1.0-beta", "1", 0}, Case{"V2", "2", 0},
                          Case{"beta", "0", 0}, Case{"1..2", "1.2", 0}, Case{"1.٣", "1.0", 0},
                          Case{"99999999999999999999", "0", 0}, Case{"3", "2.9.9", 1},
                          Case{"9223372036854775807", "9223372036854775806", 1}, Case{"1.𝟙", "1.0", 0}})
        EXPECT_EQ(NoticeVersion::compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.order) << c.a << " " << c.b;
}

// GoogleTest builds a new fixture for every test, so changes to context, state or session never
// reach another test. Within one test they add up, and later expectations depend on the steps
// before them.
class NoticeEligibility : public ::testing::Test {
protected:
    NoticeContext context;
    NoticeState state;
    QSet<QString> session;

    void SetUp() override
    {
        context.channel = "directSale";
        context.version = "2.2";
        context.language = "de-CH";
        context.daysInstalled = 10;
        context.widgetKinds = {"clock", "weather"};
        context.widgetCount = 3;
        context.now = at("2025-06-01T12:00:00Z");
    }

    bool eligible(const char* json)
    {
        // A notice that fails to parse is reported as its own failure. Returning false alone would
        // let a typo in the JSON pass as a correct "not eligible".
        const auto n = readNotice(json);
        EXPECT_TRUE(n) << json;
        return n && NoticeEngine::isEligible(*n, context, state, session);
    }
};

TEST_F(NoticeEligibility, Audience)
{
    struct Case {
        const char* json;
        bool eligible;
    };
    for (const Case& c : {
             // The start is inclusive and the end exclusive: at exactly 12:00:00 a notice may
             // begin, and one ending then is already over. The version, day and widget limits
             // include both ends. Every kind in hasWidgets must be present, whereas the one kind
             // in lacksWidgets is enough to exclude.
             Case{R"({"id":"a"})", true},
             Case{R"({"id":"a","startsAt":"2025-06-01T12:00:00Z"})", true},
             Case{R"({"id":"a","endsAt":"2025-06-01T12:00:00Z"})", false},
             Case{R"({"id":"a","startsAt":"2025-06-01T12:00:01Z"})", false},
             Case{R"({"id":"a","audience":{"channels":["directSale"]}})", true},
             Case{R"({"id":"a","audience":{"channels":["appStore"]}})", false},
             Case{R"({"id":"a","audience":{"minVersion":"2.0","maxVersion":"2.5"}})", true},
             Case{R"({"id":"a","audience":{"minVersion":"2.3"}})", false},
             Case{R"({"id":"a","audience":{"maxVersion":"2.1.9"}})", false},
             Case{R"({"id":"a","audience":{"languages":["de"]}})", true},
             Case{R"({"id":"a","audience":{"languages":["DE"]}})", false},
             Case{R"({"id":"a","audience":{"languages":["de-CH"]}})", true},
             Case{R"({"id":"a","audience":{"minDaysInstalled":10,"maxDaysInstalled":10}})", true},
             Case{R"({"id":"a","audience":{"minDaysInstalled":11}})", false},
             Case{R"({"id":"a","audience":{"hasWidgets":["clock","weather"]}})", true},
             Case{R"({"id":"a","audience":{"hasWidgets":["clock","notes"]}})", false},
             Case{R"({"id":"a","audience":{"lacksWidgets":["weather"]}})", false},
             Case{R"({"id":"a","audience":{"minWidgets":3,"maxWidgets":3}})", true},
             Case{R"({"id":"a","audience":{"maxWidgets":2}})", false},
             Case{R"({"id":"a","audience":{"updatedOnly":true}})", false},
         })
        EXPECT_EQ(eligible(c.json), c.eligible) << c.json;

    for (const char* version : {"2.0", "2.5"}) {
        context.version = version;
        EXPECT_TRUE(eligible(R"({"id":"a","audience":{"minVersion":"2.0","maxVersion":"2.5"}})")) << version;
    }
    for (const char* version : {"1.9.9", "2.5.1"}) {
        context.version = version;
        EXPECT_FALSE(eligible(R"({"id":"a","audience":{"minVersion":"2.0","maxVersion":"2.5"}})")) << version;
    }
    // Language matching runs one way: de in a notice covers a de-CH user, but pt-BR does not cover
    // a user whose language is just pt.
    context.language = "pt";
    EXPECT_FALSE(eligible(R"({"id":"a","audience":{"languages":["pt-BR"]}})"));
    context.widgetKinds.clear();
    EXPECT_FALSE(eligible(R"({"id":"a","audience":{"hasWidgets":["clock"]}})"));
}

TEST_F(NoticeEligibility, MemoryAndFrequency)
{
    const char* once = R"({"id":"a"})";
    EXPECT_TRUE(eligible(once));
    state.noteShown("a", context.now);
    // The session holds ids already shown in this run. It keeps a once notice eligible after its
    // first impression has been counted; clearing it stands in for a restart.
    session.insert("a");
    EXPECT_TRUE(eligible(once)); // the rest of this run
    session.clear();
    EXPECT_FALSE(eligible(once)); // the next run

    const char* everyThree = R"({"id":"d","frequency":{"mode":"everyDays","days":3}})";
    EXPECT_TRUE(eligible(everyThree));
    // Three days are 259200 seconds. Exactly that long ago is enough, and one second less is not.
    // The second noteShown works because it overwrites the last instant.
    state.noteShown("d", context.now.addSecs(-3 * 86400));
    EXPECT_TRUE(eligible(everyThree));
    state.noteShown("d", context.now.addSecs(-3 * 86400 + 1));
    EXPECT_FALSE(eligible(everyThree));

    const char* capped = R"({"id":"m","frequency":{"mode":"always","maxImpressions":2}})";
    // The cap compares the stored count: after one impression 1 is below 2, after the second it is
    // reached. Being in the session lifts the cap just as it lifts the once rule.
    state.noteShown("m", context.now);
    EXPECT_TRUE(eligible(capped));
    state.noteShown("m", context.now);
    EXPECT_FALSE(eligible(capped));
    session.insert("m");
    EXPECT_TRUE(eligible(capped));

    // These steps show which rule wins. Dismissal beats the session, testing beats dismissal, and
    // the user's refusal beats testing. With testing off again, the refusal also stops a notice
    // that has no record at all.
    state.noteDismissed("m");
    EXPECT_FALSE(eligible(capped));
    context.testing = true;
    EXPECT_TRUE(eligible(capped));
    context.userAllows = false;
    EXPECT_FALSE(eligible(capped));
    context.testing = false;
    EXPECT_FALSE(eligible(R"({"id":"fresh"})"));
}

TEST_F(NoticeEligibility, PlacementOrder)
{
    const auto feed = NoticeEngine::decode(R"({"notices":[
        {"id":"beta","placements":["banner","menu"]},
        {"id":"alpha","placements":["menu"]},
        {"id":"jan","startsAt":"2025-01-01T00:00:00Z","placements":["menu"]},
        {"id":"B","placements":["menu"]},
        {"id":"mar","startsAt":"2025-03-01T00:00:00Z","placements":["menu"]},
        {"id":"low","priority":1,"placements":["menu"]},
        {"id":"high","priority":5,"placements":["menu"]},
        {"id":"about","priority":9,"placements":["about"]},
        {"id":"late","priority":9,"placements":["menu"],"startsAt":"2026-01-01T00:00:00Z"}]})");
    // Higher priority comes first, then the later start, with undated notices after dated ones,
    // then the id. Ids compare by character code, so B precedes alpha. The two with priority 9 are
    // missing: about is for another placement and late has not started by June 2025.
    EXPECT_EQ(ids(NoticeEngine::notices(feed, Notice::Placement::menu, context, state, session)),
              (QStringList{"high", "low", "mar", "jan", "B", "alpha", "beta"}));
    EXPECT_EQ(ids(NoticeEngine::notices(feed, Notice::Placement::banner, context, state, session)), (QStringList{"beta"}));
}
