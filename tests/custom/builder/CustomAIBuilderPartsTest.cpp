/*
 * Checks the builder's parts one by one, without running a build: cookbook lookup, topic choice,
 * availability, tidying, salvaging, reachability, the prompts and the list of recent wishes.
 * Widgets under test are read from JSON by the strict importer through widgetOf, so they have the
 * form the functions would meet in use. The standard preferences and the environment belong to the
 * whole process, so the tests that change them put them back before they end.
 */
#include "custom/builder/CustomAIBuilder.h"
#include "custom/builder/CustomAIDressing.h"
#include "custom/builder/CustomAIPrompt.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace qv::builderTest {

using namespace CustomAIBuilder;

namespace {

// Reads a test widget strictly. A refused text is recorded as a failed check with the importer's
// reason, and the caller goes on with an empty widget.
CustomWidgetDefinition widgetOf(const QString& json)
{
    CustomWidgetImporter::Options strict;
    strict.strict = true;
    const auto read = CustomWidgetImporter::read(json, strict);
    EXPECT_TRUE(read.widget.has_value()) << json.toStdString() << " " << read.failure.value_or(QString()).toStdString();
    return read.widget.value_or(CustomWidgetDefinition());
}

QString label(const QString& entry) { return entry.section(QLatin1Char(':'), 0, 0); }

// Saves one environment variable and puts it back when the scope ends, also when an ASSERT leaves
// the test early.
struct EnvGuard {
    explicit EnvGuard(const char* name) : name(name), had(qEnvironmentVariableIsSet(name)), old(qgetenv(name)) {}
    ~EnvGuard()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
    // Only the pointer is kept, so the name must outlive the guard; a string literal does.
    const char* name;
    // qgetenv returns an empty value both for an unset and for an empty variable, so this flag is
    // needed to restore the right one of the two.
    bool had;
    QByteArray old;
};

} // namespace

TEST(BuilderCookbook, HasItsEntriesWithTheHostsOfThePreferences)
{
    test::ScopedDataHome home;
    const QStringList entries = CustomAIPrompt::cookbookEntries();
    // Ends the test on a wrong count, since entries are read by index below.
    ASSERT_EQ(entries.size(), 33);
    EXPECT_EQ(label(entries[0]), QStringLiteral("Weather (any place by latitude/longitude)"));
    EXPECT_TRUE(entries[0].contains(QStringLiteral("timezone=auto paths: current.temperature_2m")));
    EXPECT_EQ(label(entries[22]), QStringLiteral("Random joke"));
    EXPECT_TRUE(entries[22].contains(QStringLiteral("setup, punchline")));
    for (const QString& entry : entries)
        EXPECT_FALSE(entry.contains(QStringLiteral("${"))) << entry.toStdString();
    // Host lookups stand on dot boundaries, with or without "www.".
    const struct {
        const char* host;
        // Null means that the lookup must find no entry.
        const char* label;
    } hosts[] = {
        {"api.github.com", "GitHub repository"}, {"API.GITHUB.COM", "GitHub repository"},
        {"www.api.github.com", "GitHub repository"}, {"github.com", "GitHub repository"},
        {"hub.com", nullptr}, {"www.", nullptr}, {"", nullptr}, {"api.github.co", nullptr},
        {"theverge.com", "News headlines (any RSS feed, with \"format\""}, {"nowhere.example.org", nullptr},
    };
    for (const auto& h : hosts) {
        const auto entry = CustomAIPrompt::cookbookEntry(QString::fromLatin1(h.host));
        // Both sides are cut at their first colon. The news entry has one right after the word
        // "format", which is why its expected label ends there.
        if (h.label)
            EXPECT_EQ(entry ? label(*entry) : QString(), QString::fromLatin1(h.label).section(QLatin1Char(':'), 0, 0)) << h.host;
        else
            EXPECT_FALSE(entry.has_value()) << h.host;
    }
}

// One preference has to move the address everywhere at once. If the prompt named one host and the
// reachability check knew another, a widget built as told would lose its source.
TEST(BuilderCookbook, AHostPreferenceMovesPromptSourcesAndReachabilityAlike)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    Preferences::standard().setValue(QStringLiteral("quorvane.custom.host.mempool"), QStringLiteral("http://127.0.0.1:8765"));
    const QString fee = sources(QStringLiteral("the bitcoin network fee")).join(QLatin1Char('\n'));
    EXPECT_TRUE(fee.contains(QStringLiteral("http://127.0.0.1:8765/api/v1/fees/recommended"))) << fee.toStdString();
    EXPECT_TRUE(CustomAIPrompt::en().contains(QStringLiteral("http://127.0.0.1:8765/api/v1/fees/recommended")));
    // A loopback address is accepted here because the preference made it a cookbook host.
    EXPECT_FALSE(isUnreachable(QStringLiteral("http://127.0.0.1:8765/api/v1/fees/recommended"), {}));
    // The checks above are EXPECTs, which do not leave the test, so a failed one still reaches
    // this reset and the changed host does not leak into later tests.
    Preferences::resetStandard();
}

TEST(BuilderRequest, PicksTopicsInTableOrderAsWholeShortWords)
{
    test::ScopedDataHome home;
    const struct {
        // Labels come in the table's order, not the wish's, and three is the most a case gets:
        // "weather, bitcoin, gold and euro" loses the exchange rates that "euro" brings in the
        // first case. Pattern characters are plain text and pick nothing.
        const char* wish;
        QStringList labels;
    } cases[] = {
        {"Bitcoin and Ethereum in euro", {"Crypto prices", "Exchange rates"}},
        {"the GitHub release of a repo", {"GitHub latest release", "GitHub repository"}},
        {"Mississippi weather", {"Weather (any place by latitude/longitude)"}},
        {"Interessen", {"Random recipe"}}, // long keywords match inside words
        {"weather, bitcoin, gold and euro", {"Weather (any place by latitude/longitude)", "Crypto prices", "Gold price in USD"}},
        {"a coinflip", {}},
        {"(.*)+[ regex", {}},
        {"Heute vor 100 Jahren", {"On this day in history"}},
    };
    for (const auto& c : cases) {
        QStringList got;
        // Entries are cut down to their labels, as their addresses depend on the preferences.
        for (const QString& e : sources(QString::fromUtf8(c.wish)))
            got.append(label(e).section(QStringLiteral(" (any RSS"), 0, 0));
        EXPECT_EQ(got, c.labels) << c.wish;
    }
    // A wish that picks no topic still gets a SOURCES part, which tells the model to do without a
    // source. The wish is trimmed first.
    EXPECT_EQ(request(QStringLiteral(" Tokyo time \n")),
              QStringLiteral("WISH\nTokyo time\n\nSOURCES\nNone. This wish is answered with TOKENS: the widget has NO "
                             "\"source\" and no \"path\"."));
    const QString withSources = request(QStringLiteral("bitcoin"));
    EXPECT_TRUE(withSources.startsWith(QStringLiteral("WISH\nbitcoin\n\nSOURCES (verified)\n- Crypto prices: https://")));
    EXPECT_TRUE(withSources.endsWith(QStringLiteral("read its values with \"path\".")));
}

TEST(BuilderNotes, DescribeAndCleanedNote)
{
    // An error without a message gets a fixed sentence; one with a message is passed on unchanged.
    EXPECT_EQ(describe(CustomAIConversationError()), QStringLiteral("The model server did not answer."));
    CustomAIConversationError e;
    e.message = QStringLiteral("The model server at 127.0.0.1:1 answered with status 500.");
    EXPECT_EQ(describe(e), e.message);
    // This sentence describes a note instead of being one, so it counts as no note, just like an
    // empty text.
    EXPECT_FALSE(cleanedNote(QStringLiteral("One sentence that says what could not be built")));
    EXPECT_FALSE(cleanedNote(QString()));
    EXPECT_EQ(cleanedNote(QStringLiteral("Maps are not supported.")), QStringLiteral("Maps are not supported."));
}

TEST(BuilderAvailability, TheEnvironmentDecidesAloneAndExplanationsAddTheRegionNote)
{
    // Must stand before the first qputenv, or the value it restores would be one of the test's
    // own.
    EnvGuard guard("QVX_AI_AVAILABILITY");
    const struct {
        // The words are matched exactly: "Ready" with a capital letter, an empty text and an
        // unknown word all give unavailable.
        const char* value;
        Availability availability;
    } cases[] = {
        {"ready", Availability::ready},       {"old", Availability::needsNewerSystem},
        {"off", Availability::switchedOff},   {"unsupported", Availability::notSupported},
        {"preparing", Availability::preparing}, {"Ready", Availability::unavailable},
        {"", Availability::unavailable},      {"anything", Availability::unavailable},
    };
    for (const auto& c : cases) {
        qputenv("QVX_AI_AVAILABILITY", c.value);
        EXPECT_EQ(availability(), c.availability) << c.value;
    }
    const QString region = QString::fromUtf8("Quorvane asks the model server named in “quorvane.ai.server”.");
    // Being ready needs no explanation, so there is none at all rather than an empty one.
    EXPECT_FALSE(explanation(Availability::ready));
    // While the model is preparing, or when the system is too old, the note about the model server
    // is left out; the three states in the loop below end with it.
    EXPECT_FALSE(explanation(Availability::preparing)->contains(region));
    EXPECT_FALSE(explanation(Availability::needsNewerSystem)->contains(region));
    for (const Availability a : {Availability::switchedOff, Availability::notSupported, Availability::unavailable})
        EXPECT_TRUE(explanation(a)->endsWith(QStringLiteral("any assistant. ") + region)) << caseName(a).toStdString();
    // Not ready: no conversations at all.
    qputenv("QVX_AI_AVAILABILITY", "off");
    EXPECT_FALSE(systemConversation());
    // The set of conversations is still returned, but its writer is null, so callers have to test
    // it.
    EXPECT_FALSE(conversations().writer);
}

TEST(BuilderTidying, NamesAndSourcesTheWidgetDoesNotNeed)
{
    const QString tidyLine = QStringLiteral("Left out a web address the widget does not need or that cannot be reached.");
    // A copied name is replaced; unused and unaskable sources go with one line.
    auto w = widgetOf(QStringLiteral(
        R"({"name":"  Widget name ","source":{"url":"https://api.x.org/a"},"sources":[{"name":"prices","url":"https://api.x.org/p"},)"
        R"({"name":"tokyo","url":"https://api.x.org/t"},{"name":"gone","url":"https://api.x.org/…"}],)"
        R"("rows":[{"elements":[{"type":"text","text":"{data.tokyo:temp} {data.gone:x}"}]}]})"));
    // The name is taken from the third argument, the wish in the user's own words, and not from
    // the English one. Of the four sources only tokyo is both read by the widget and askable: the
    // main source and prices are read by no element, and gone is read but has an ellipsis in its
    // address.
    Tidied t = tidied(w, QStringLiteral("weather in tokyo please"), QStringLiteral("Wetter in Tokio bitte"));
    EXPECT_EQ(t.widget.name, QStringLiteral("Wetter in Tokio bitte"));
    EXPECT_FALSE(t.widget.source.has_value());
    ASSERT_TRUE(t.widget.extraSources.has_value());
    ASSERT_EQ(t.widget.extraSources->size(), 1);
    EXPECT_EQ(t.widget.extraSources->at(0).name, QStringLiteral("tokyo"));
    // Three sources were removed, yet the line appears once.
    EXPECT_EQ(t.lines, QStringList{tidyLine});
    // Nothing to remove: no line, and a real name stays.
    auto clean = widgetOf(QStringLiteral(R"({"name":"Weather","rows":[{"elements":[{"type":"text","text":"{time}"}]}]})"));
    // Called without the third argument. The wish "x" does not replace the name, since "Weather"
    // is a real one.
    t = tidied(clean, QStringLiteral("x"));
    EXPECT_EQ(t.widget.name, QStringLiteral("Weather"));
    EXPECT_TRUE(t.lines.isEmpty());
}

// A problem names its row by a number counted through nested rows, parent before children.
// Salvaging must count in the same way, or it would cut a sound element and leave the broken one.
TEST(BuilderSalvage, CutsBrokenElementsAtEveryLevelInTheDoctorsRowOrder)
{
    // Rows in pre-order: 0 (label), 1 (container), 2 and 3 (its children), 4 (value).
    const auto widget = widgetOf(QStringLiteral(
        R"({"name":"W","source":{"url":"https://api.coingecko.com/x"},"rows":[)"
        R"({"elements":[{"type":"icon","symbol":"star"},{"type":"text","text":"Label"}]},)"
        R"({"layout":"row","rows":[{"elements":[{"type":"value","path":"a"}]},{"elements":[{"type":"value","path":"b"}]}]},)"
        R"({"elements":[{"type":"value","path":"c"}]}]})"));
    // Builds a finding for one element: row is the pre-order number of its row, index its place
    // among that row's elements.
    const auto problem = [](int row, int index) {
        CustomWidgetDoctor::Problem p;
        p.row = row;
        p.index = index;
        return p;
    };
    // The first child is broken: it goes, its sibling and the container stay.
    auto cut = salvaged(widget, {problem(2, 0)}, {});
    ASSERT_TRUE(cut.has_value());
    ASSERT_EQ(cut->rows.size(), 3);
    ASSERT_TRUE(cut->rows[1].rows.has_value());
    // The container shrinks to its second child, which keeps path b.
    ASSERT_EQ(cut->rows[1].rows->size(), 1);
    EXPECT_EQ(cut->rows[1].rows->at(0).elements[0].path, QStringLiteral("b"));
    // Both children broken: the emptied container goes too; the label row lost nothing and stays.
    cut = salvaged(widget, {problem(2, 0), problem(3, 0)}, {});
    ASSERT_TRUE(cut.has_value());
    ASSERT_EQ(cut->rows.size(), 2);
    EXPECT_EQ(cut->rows[1].elements[0].path, QStringLiteral("c"));
    // The main source unreachable: every reading of it goes, and with it the source; a lone label is nothing.
    EXPECT_FALSE(salvaged(widget, {}, {QStringLiteral("https://api.coingecko.com/x")}).has_value());
    // No problem and no dead source: unchanged, whatever the set holds.
    cut = salvaged(widget, {}, {QStringLiteral("https://elsewhere.org/")});
    ASSERT_TRUE(cut.has_value());
    // Compares the whole widget, so a change in any field that equality covers would show.
    EXPECT_EQ(*cut, widget);
}

TEST(BuilderReachability, OnlyCookbookHostsThatDidNotSayGoneCanBeReached)
{
    test::ScopedDataHome home;
    const QString crypto = QStringLiteral("https://api.coingecko.com/api/v3/simple/price?ids=x");
    // The second argument holds the addresses that were found gone. The same address is reachable
    // with an empty set and unreachable once the set contains it.
    EXPECT_FALSE(isUnreachable(crypto, {}));
    EXPECT_TRUE(isUnreachable(crypto, {crypto}));
    // The date placeholders stand in the path and must not keep the host from being recognised.
    EXPECT_FALSE(isUnreachable(QStringLiteral("https://api.wikimedia.org/feed/v1/wikipedia/en/onthisday/events/{date:MM}/{date:dd}"), {}));
    // These have no cookbook host: some yield no host at all, "hub.com" is merely the tail of a
    // known name, and the last is a well-formed address of an unknown host.
    for (const char* url : {"(no address)", "https://hub.com/x", "https:///x", "not a url", "https://made.up.org/api"})
        EXPECT_TRUE(isUnreachable(QString::fromLatin1(url), {})) << url;

    const struct {
        // mayAsk is a different question from isUnreachable: an unknown public host may be asked
        // while building, although it is not in the cookbook.
        const char* url;
        const char* wish;
        // Refused are link-local, private, .local and localhost hosts, an address with a user name
        // and password, and the ftp scheme, the last two even on a cookbook host.
        bool asked;
    } cases[] = {
        {"https://api.coingecko.com/api/v3/simple/price", "", true},
        {"https://some.public.org/api", "", true},
        {"http://169.254.169.254/latest", "", false},
        {"http://10.0.0.1/x", "", false},
        {"http://10.0.0.1/x", "read 10.0.0.1 please", true},
        {"http://printer.local/x", "", false},
        {"http://localhost:8080/x", "", false},
        {"https://user:pw@api.coingecko.com/x", "", false},
        {"ftp://api.coingecko.com/x", "", false},
        {"https://…/x", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayAsk(QString::fromLatin1(c.url), QString::fromLatin1(c.wish)), c.asked) << c.url;
}

TEST(BuilderSteps, TextsAndVerdicts)
{
    EXPECT_EQ(Step::correcting(2).text(), QStringLiteral("correcting(2)"));
    Outcome o;
    // An outcome with nothing missing and nothing left out works.
    EXPECT_EQ(verdict(o), Verdict::works);
    o.leftOut = {QStringLiteral("x")};
    EXPECT_EQ(verdict(o), Verdict::partly);
    // leftOut is still filled from above, so this also shows the order of the two: a missing value
    // outweighs a part left out.
    o.missing = {QStringLiteral("y")};
    EXPECT_EQ(verdict(o), Verdict::broken);
    EXPECT_EQ(verdict(Failure::model(QStringLiteral("m"))), Verdict::failed);
}

TEST(BuilderPrompt, PlaceholderFilledAndExampleWidget)
{
    test::ScopedDataHome home;
    const QString en = CustomAIPrompt::en();
    EXPECT_TRUE(en.startsWith(QStringLiteral("You are an expert designer of desktop widgets.")));
    // This exact heading and placeholder are what the filled prompt is compared with further down.
    EXPECT_TRUE(en.contains(QStringLiteral("===== MY WISH =====\n[PUT YOUR WISH HERE]\n")));
    EXPECT_TRUE(en.endsWith(QStringLiteral("\n```")));
    EXPECT_TRUE(CustomAIPrompt::de().contains(QString::fromUtf8("„Quorvane“")));
    // The example is a widget that reads cleanly, schema 6, from the crypto host.
    const auto example = widgetOf(CustomAIPrompt::example());
    // The example is shown to models as a pattern, so it must itself pass the strict reader. An
    // example without a source would fail at this line.
    EXPECT_EQ(example.source->refreshSeconds, 300);
    EXPECT_TRUE(example.source->url.startsWith(QStringLiteral("https://api.coingecko.com/api/v3/simple/price")));
    EXPECT_TRUE(CustomAIPrompt::example().contains(QStringLiteral("\"schema\": 6")));
    // The wish replaces every placeholder; an empty wish leaves it.
    const QString filled = CustomAIPrompt::filled(QStringLiteral("  Tokyo time \n"));
    // The wish takes the placeholder's place without the blanks around it.
    EXPECT_TRUE(filled.contains(QStringLiteral("===== MY WISH =====\nTokyo time\n")));
    EXPECT_FALSE(filled.contains(QStringLiteral("[PUT YOUR WISH HERE]")));
    // A wish of blanks counts as empty, and the result equals the unfilled prompt.
    EXPECT_EQ(CustomAIPrompt::filled(QStringLiteral("   ")), en);
    // The writer's instructions name the same crypto host.
    EXPECT_TRUE(writerInstructions().contains(QStringLiteral("https://api.coingecko.com/api/v3/simple/price")));
    EXPECT_TRUE(translatorInstructions().startsWith(QStringLiteral("You translate one sentence into English.")));
    EXPECT_TRUE(plannerInstructions().startsWith(QStringLiteral("You plan ONE desktop widget")));
}

TEST(BuilderDressing, RecentWishesAndChanges)
{
    test::ScopedDataHome home;
    // A preferences file of its own in the temporary home, so the list starts empty and the
    // standard preferences stay untouched.
    Preferences prefs(home.configDir() + QStringLiteral("/prefs.json"));
    // Two characters are too short to be worth remembering, so the list stays empty.
    CustomAIDressing::remember(QStringLiteral("ab"), prefs);
    EXPECT_TRUE(CustomAIDressing::recentWishes(prefs).isEmpty());
    for (const char* w : {"weather", "one", "two", "three", "four"})
        CustomAIDressing::remember(QString::fromLatin1(w), prefs);
    // Trimmed and without regard to case this equals the oldest wish. It moves to the front in its
    // new spelling instead of being added, so the list still has five entries.
    CustomAIDressing::remember(QStringLiteral(" Weather "), prefs);
    EXPECT_EQ(CustomAIDressing::recentWishes(prefs),
              (QStringList{"Weather", "four", "three", "two", "one"}));
    // A sixth wish pushes out the oldest: "one" goes, and "two" is now last.
    CustomAIDressing::remember(QStringLiteral("five"), prefs);
    EXPECT_EQ(CustomAIDressing::recentWishes(prefs).size(), 5);
    EXPECT_EQ(CustomAIDressing::recentWishes(prefs).last(), QStringLiteral("two"));
    // Long wishes are compared after cutting, at grapheme boundaries.
    const QString flags = QString::fromUtf8("🇩🇪").repeated(200);
    // Of 200 flags 140 are kept, each of them whole.
    CustomAIDressing::remember(flags, prefs);
    // Differs from the previous wish only beyond the cut, so after cutting the two are equal and
    // share one entry.
    CustomAIDressing::remember(flags + QStringLiteral("tail"), prefs);
    const QStringList recent = CustomAIDressing::recentWishes(prefs);
    EXPECT_EQ(recent.first(), QString::fromUtf8("🇩🇪").repeated(140));
    // The second entry must be an older wish; the same flags here would mean that the duplicate
    // was stored.
    EXPECT_NE(recent.value(1), recent.first());

    // The change becomes a sentence of its own after the wish. A full stop is added only when the
    // wish has none, and a blank change leaves the wish as it was.
    EXPECT_EQ(CustomAIDressing::changedWish(QStringLiteral("Bitcoin price"), QStringLiteral("in euros")),
              QStringLiteral("Bitcoin price. in euros"));
    EXPECT_EQ(CustomAIDressing::changedWish(QStringLiteral("Bitcoin price."), QStringLiteral(" in euros ")),
              QStringLiteral("Bitcoin price. in euros"));
    EXPECT_EQ(CustomAIDressing::changedWish(QStringLiteral("Bitcoin price"), QStringLiteral("  ")), QStringLiteral("Bitcoin price"));

    const QString surprise = CustomAIDressing::surprises().at(3);
    // The surprise shown last must not come again. One call could differ by chance, so it is
    // repeated.
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(CustomAIDressing::surprise(surprise), surprise);
    EXPECT_EQ(CustomAIDressing::ideas().size(), 8);
}

// The prompt is text the user may hand to an outside assistant, so the widget goes into it without
// its credentials.
TEST(BuilderDressing, TheChangePromptCarriesNoSecrets)
{
    test::ScopedDataHome home;
    const auto widget = widgetOf(QStringLiteral(
        R"({"name":"Keys","source":{"url":"https://user:pw@api.x.org/v1?city=Paris&apikey=S3CRET&Token=T0K","headers":{"X-Key":"H3ADER"}},)"
        R"("link":"https://site.org/?sig=SIG1&page=2","rows":[{"elements":[{"type":"text","text":"{data:x}"}]}]})"));
    // Credentials sit in four places here: the user part of the address, its query, a header and
    // the query of the link. The parameter "Token" has a capital letter, so names written that way
    // have to be caught too.
    const QString prompt = CustomAIDressing::changePrompt(widget, QStringLiteral(" in red "));
    for (const char* secret : {"S3CRET", "T0K", "H3ADER", "pw@", "SIG1"})
        EXPECT_FALSE(prompt.contains(QString::fromLatin1(secret))) << secret;
    // Ordinary parameters stay, in the source as well as in the link: only the values that must be
    // kept private may go, or the changed widget would read something else.
    EXPECT_TRUE(prompt.contains(QStringLiteral("city=Paris")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("page=2")));
    // The change is trimmed and directly followed by the request to keep the rest.
    EXPECT_TRUE(prompt.contains(QStringLiteral("Change this widget like this: in red\nKeep everything else")));
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("You are an expert designer")));
}

} // namespace qv::builderTest
