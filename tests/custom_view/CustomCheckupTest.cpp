/*
 * Runs the checkup on custom widgets whose sources are answered by a local HTTP server. A test
 * parses a definition, may hand in the importer's lines with noteImport, runs check, and then
 * reads the stored result by the widget's id. noteImport has to come before check, because it also
 * makes the widget count as fresh, and only then are sizes left out. The definition passed in
 * stays as it was; repairs and dropped sizes show up in the one that check returns.
 */
#include "CustomViewFixture.h"
#include "custom/document/CustomHostAccess.h"

#include "custom/runtime/CustomSourceProbe.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/view/CustomCheckup.h"
#include "support/LocalHttpServer.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>

using namespace qv;
using namespace qv::customview;

namespace {

// The checkup keeps a plain pointer to the runtime, so it is declared after it and destroyed
// before it. Keep this member order.
struct Checkup : ::testing::Test {
    test::LocalHttpServer server;
    std::unique_ptr<CustomWidgetRuntime> runtime;
    std::unique_ptr<CustomWidgetCheckup> checkup;
    Checkup()
    {
        // EXPECT, not ASSERT: the fatal form returns from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(server.start());
        server.serve(QStringLiteral("/ok"), R"({"temp": 21, "city": "Oslo"})");
        server.serve(QStringLiteral("/gone"), "not here", 404);
        server.serve(QStringLiteral("/weather"), R"({"temp_now": 21, "city": "Oslo"})");
        CustomWidgetRuntime::Options o;
        o.samplers = false;
        runtime = std::make_unique<CustomWidgetRuntime>(o);
        CustomWidgetCheckup::Services s;
        s.runtime = runtime.get();
        s.probe = std::make_shared<CustomSourceProbe>(3000);
        checkup = std::make_unique<CustomWidgetCheckup>(s);
    }
    // The origin is known only once the server has started, so definitions take their addresses
    // through %1 and %2. The path needs its leading slash, or the QUrl becomes invalid.
    QString at(const char* path) const
    {
        QUrl u = server.origin();
        u.setPath(QString::fromUtf8(path));
        return u.toString();
    }
    // Blocks until the checkup's coroutine has finished, so the result can be read on the next
    // line.
    CustomWidgetDefinition check(const CustomWidgetDefinition& d)
    {
        return QCoro::waitFor(checkup->run(d, Theme::appChromeDark()));
    }
};

} // namespace

// A 404 source gives a failed line, the tile shows its message at once, and
// the result is in trouble though no data problem is listed.
TEST_F(Checkup, AFailingSourceIsALineTheTileShowsAtOnce)
{
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "FFFFFFFF-0000-0000-0000-000000000001", "name": "Two", "sizes": ["small"],
      "source": {"url": "%1"}, "sources": [{"name": "extra", "url": "%2"}],
      "rows": [{"elements": [{"type": "value", "path": "temp"}, {"type": "text", "text": "{extra:city}"}]}]})")
                                                .arg(at("/ok"), at("/gone")));
    check(d);
    const auto r = checkup->result(d.id);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->checked);
    EXPECT_FALSE(r->running);
    // The main source comes first and the named ones follow, so index 1 is "extra" here and in
    // allSources() below.
    ASSERT_EQ(r->sources.size(), 2);
    EXPECT_TRUE(r->sources[0].ok);
    EXPECT_EQ(r->sources[0].message, QStringLiteral("answers"));
    EXPECT_FALSE(r->sources[1].ok);
    EXPECT_EQ(r->sources[1].url, at("/gone"));
    EXPECT_TRUE(r->hasTrouble());
    // The main source's data is kept even though the other source failed.
    EXPECT_TRUE(r->values && r->values->data);

    ViewEnvironment env;
    env.isLiveSurface = env.fetchesLiveData = true;
    CustomWidgetView::Sources sources;
    sources.runtime = runtime.get();
    // Without a yes for this widget and host, the tile would show the question whether to allow it
    // and be in the failure state. The checkup above reached the same server without one.
    for (const CustomSource& s : d.allSources())
        CustomHostAccess::confirm(d.id, s.url); // the user allowed this computer's server
    // The tile shares the checkup's runtime and finds the answers already there, so the test waits
    // for no fetch.
    auto v = tile(d, WidgetSize::small, env, sources);
    EXPECT_EQ(v->state(), CustomWidgetView::State::rows); // the main source answered
    EXPECT_TRUE(runtime->state(d.allSources()[1].cacheKey())->error);
    // Tile and checkup must give the same words for the same failure.
    EXPECT_EQ(*runtime->state(d.allSources()[1].cacheKey())->error, r->sources[1].message);

    const QString request = checkup->fixRequest(d);
    EXPECT_TRUE(request.contains(QStringLiteral("- The source ") + at("/gone") + QStringLiteral(" does not answer: ")));
}

// The importer's lines come first and none twice; a fresh widget loses the
// sizes its content leaves mostly empty, a widget not made fresh keeps them.
TEST_F(Checkup, ImportLinesFirstAndOnlyFreshWidgetsNarrow)
{
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "FFFFFFFF-0000-0000-0000-000000000002", "name": "Tiny", "sizes": ["small", "large", "extraLarge"],
      "rows": [{"elements": [{"type": "text", "text": "Hi", "style": "title"}]}, {"elements": [{"type": "text", "text": "Two", "style": "title"}]},
               {"elements": [{"type": "text", "text": "Three", "style": "title"}]}]})"));
    checkup->noteImport(d.id, {QStringLiteral("Fixed a colour."), QStringLiteral("Fixed a path.")}, std::nullopt);
    const CustomWidgetDefinition narrowed = check(d);
    const auto r = checkup->result(d.id);
    ASSERT_TRUE(r);
    // Two importer lines plus at least one for the dropped size. Whether "large" goes too is left
    // open.
    ASSERT_GE(r->repairs.size(), 3);
    EXPECT_EQ(r->repairs[0], QStringLiteral("Fixed a colour."));
    EXPECT_EQ(r->repairs[1], QStringLiteral("Fixed a path."));
    EXPECT_TRUE(r->repairs.last().contains(QStringLiteral("mostly empty"))) << r->repairs.join('|').toStdString();
    EXPECT_TRUE(r->repairs.last().contains(CustomWidgetCheckup::sizeNames({WidgetSize::extraLarge}))) << r->repairs.join('|').toStdString();
    EXPECT_EQ(narrowed.sizes.value(0), WidgetSize::small);
    EXPECT_FALSE(narrowed.sizes.contains(WidgetSize::extraLarge));
    EXPECT_TRUE(r->sources.isEmpty());
    // Repairs alone are no trouble.
    EXPECT_FALSE(r->hasTrouble());
    const qsizetype lines = r->repairs.size();
    // This is the unnarrowed definition, so the same size is left out again, but its line must not
    // be added a second time.
    check(d);
    EXPECT_EQ(checkup->result(d.id)->repairs.size(), lines);

    CustomWidgetDefinition other = d;
    // Freshness hangs on the id given to noteImport: the same content under a new id keeps its
    // sizes.
    other.id = QUuid::createUuid();
    EXPECT_EQ(check(other).sizes, d.sizes);
}

TEST_F(Checkup, AnUncheckedWidgetStillGetsARequest)
{
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "FFFFFFFF-0000-0000-0000-000000000003", "name": "N", "sizes": ["small"], "rows": []})"));
    const QString request = checkup->fixRequest(d);
    EXPECT_TRUE(request.contains(QStringLiteral("- (none found; change what I ask below)")));
    EXPECT_TRUE(request.contains(QStringLiteral("```json")));
    // Names are columns×rows, joined by a comma in the order given.
    EXPECT_EQ(CustomWidgetCheckup::sizeNames({WidgetSize::wide, WidgetSize::extraLarge}), QStringLiteral("2×1, %1×%2").arg(columns(WidgetSize::extraLarge)).arg(rows(WidgetSize::extraLarge)));
}

// The doctor's certain repairs are applied and listed after the importer's
// lines; a guess is left a problem; a second check adds nothing.
TEST_F(Checkup, CertainPathRepairsAreAppliedAndListedOnce)
{
    // The server's keys are "temp_now" and "city". "temp-now" differs only in its separator and is
    // repaired; "cty" lacks a letter and is only reported.
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "FFFFFFFF-0000-0000-0000-000000000004", "name": "W", "sizes": ["small"],
      "source": {"url": "%1"},
      "rows": [{"elements": [{"type": "value", "path": "temp-now"}, {"type": "text", "text": "{data:cty}"}]}]})")
                                                .arg(at("/weather")));
    checkup->noteImport(d.id, {QStringLiteral("Fixed a colour.")}, QStringLiteral("read as JSON"));
    const CustomWidgetDefinition repaired = check(d);
    EXPECT_EQ(repaired.rows[0].elements[0].path, QStringLiteral("temp_now"));
    EXPECT_EQ(repaired.rows[0].elements[1].text, QStringLiteral("{data:cty}")) << "a near spelling is only a guess";
    auto r = checkup->result(d.id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->note, QStringLiteral("read as JSON"));
    ASSERT_GE(r->repairs.size(), 2);
    EXPECT_EQ(r->repairs[0], QStringLiteral("Fixed a colour."));
    EXPECT_TRUE(r->repairs[1].contains(QStringLiteral("temp_now"))) << r->repairs.join('|').toStdString();
    // The repaired path no longer counts as a problem, so one is left of the two wrong references.
    ASSERT_EQ(r->problems.size(), 1) << "the guess is left";
    EXPECT_EQ(r->problems[0].reference, QStringLiteral("{data:cty}"));
    EXPECT_TRUE(r->hasTrouble());
    EXPECT_TRUE(checkup->fixRequest(d).contains(QStringLiteral("{data:cty}")));

    // The caller may keep the original: checking it again lists each line once.
    const qsizetype lines = r->repairs.size();
    check(d);
    EXPECT_EQ(checkup->result(d.id)->repairs.size(), lines);
}

// A fresh widget whose wide tile would be mostly empty loses it with the roomy
// sentence naming "2×1"; the same widget not made fresh keeps its sizes.
TEST_F(Checkup, AFreshWidgetLosesAMostlyEmptyWideSize)
{
    // Two of the three rows show only in small, so the wide tile would hold nothing but "Tue".
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "FFFFFFFF-0000-0000-0000-000000000005", "name": "Day", "sizes": ["small", "wide"],
      "rows": [{"elements": [{"type": "text", "text": "Tue", "style": "headline"}]},
               {"showIn": ["small"], "elements": [{"type": "text", "text": "14", "style": "display"}]},
               {"showIn": ["small"], "elements": [{"type": "text", "text": "March", "style": "caption"}]}]})"));
    // An empty list of lines still makes the widget fresh, and the dropped size is then the only
    // repair.
    checkup->noteImport(d.id, {}, std::nullopt);
    const CustomWidgetDefinition narrowed = check(d);
    EXPECT_EQ(narrowed.sizes, QList<WidgetSize>{WidgetSize::small});
    const auto r = checkup->result(d.id);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->repairs.size(), 1) << r->repairs.join('|').toStdString();
    EXPECT_EQ(r->repairs[0], QStringLiteral("Left out 2×1: the tile would be mostly empty there."));

    CustomWidgetDefinition other = d;
    other.id = QUuid::createUuid();
    EXPECT_EQ(check(other).sizes, d.sizes);
    EXPECT_TRUE(checkup->result(other.id)->repairs.isEmpty());
}
