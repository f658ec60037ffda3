/*
 * Checks the design pass from end to end: build takes a widget, a wish, options and a look, lays
 * the widget out anew, and falls back to the widget's own rows restyled when a rebuild would lose
 * something or grow too large. keepsEverything is the judge used throughout, and a shared corpus
 * of templates and edge cases feeds the broad tests. Others repeat the steps of a build by hand
 * (sizes, arrangement, merged) to show why its result differs from a first attempt. The look cache
 * is shared by the whole process, so the tests that count its entries clear it first, and the
 * golden test fixes the id source to get a stable file.
 */
#include "DesignLayoutFixture.h"

#include "custom/templates/CustomWidgetTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <thread>

namespace qv {
namespace {

using namespace CustomAIDesigner;
using namespace designfix;
using WS = WidgetSize;

// Ends at the first blocking issue. Lesser issues do not count, and a widget without issues gives
// false.
bool blocking(const CustomWidgetDefinition& d)
{
    for (const CustomWidgetIssue& i : d.issues())
        if (i.isBlocking())
            return true;
    return false;
}

// Makes a condition that holds while the value is above 1. The threshold is text, like the value
// it is compared with.
CustomCondition above(const char* value)
{
    CustomCondition c;
    c.value = QString::fromUtf8(value);
    c.when = CustomCondition::When::above;
    c.than = QStringLiteral("1");
    return c;
}

// A widget that cannot be taken apart: one of its rows shows only while a condition holds.
CustomWidgetDefinition conditional()
{
    CustomWidgetDefinition d = metricsWidget(2, {WS::small, WS::wide});
    d.rows[1].showIf = above("{m1}");
    // The accent is already in capitals and the symbol is one that build() keeps, so a pass that
    // only settles these two returns an equal widget. AccentSymbolAndFallback relies on that.
    d.accent = QStringLiteral("#FF453A");
    d.symbol = QStringLiteral("star");
    return d;
}

// Feeds three tests, the property test among them, which builds each widget many times over. An
// entry added here is held to the rules of all three and lengthens each of them.
QList<CustomWidgetDefinition> corpus()
{
    QList<CustomWidgetDefinition> all;
    for (const auto& t : CustomWidgetTemplates::all())
        all.append(t.make().sanitized());
    // Runs from a single metric to twelve, so that layouts with one part, few parts and crowded
    // ones are all reached.
    for (int n : {1, 2, 3, 5, 12})
        all.append(metricsWidget(n));
    CustomElement counter(Type::counter);
    counter.name = QStringLiteral("cups");
    counter.max = 8;
    all.append(widget({row({counter}), row({metricValue(0)})}, {WS::small}));
    CustomWidgetDefinition listed = metricsWidget(2);
    listed.rows.append(row({withPath(Type::list, "items")}));
    all.append(listed);
    all.append(conditional());
    // The empty case: no rows at all, offered at extraLarge alone.
    all.append(widget({}, {WS::extraLarge}));
    return all;
}

TEST(DesignPassTest, PropertyOverTemplatesAndFixtures)
{
    // Every design keeps everything or is the widget's own rows restyled;
    // it fits the model's limits, adds no blocking issue and is repeatable.
    const QList<CustomWidgetDefinition> widgets = corpus();
    // The fixtures above add nine widgets, so 39 asks for at least thirty templates. A template
    // list that came back empty would otherwise let the loops pass with little tested.
    ASSERT_GE(widgets.size(), 39);
    // No wish, a wish that names a look, and a wish that names a place.
    const QStringList wishes{QString(), QStringLiteral("in the midnight look"), QStringLiteral("weather in Tokyo")};
    for (const CustomWidgetDefinition& w : widgets) {
        for (auto detail : CustomDesignDetails::allCases())
            for (auto arrangement : {Arrangement::cards, Arrangement::hero, Arrangement::list})
                for (const QString& wish : wishes) {
                    SCOPED_TRACE(w.name.toStdString() + " / " + wish.toStdString());
                    Options o;
                    o.detail = detail;
                    o.arrangement = arrangement;
                    // Fetched once and passed to both builds, so the comparison at the end tests
                    // build() alone.
                    const auto look = lookFor(w, wish);
                    const CustomWidgetDefinition r = build(w, wish, o, look);
                    // The fallback keeps sizes and row count, which is how it is told from a
                    // rebuild here. A result that fits neither description has lost something.
                    const bool fallback = r.sizes == w.sizes && r.rows.size() == w.rows.size();
                    EXPECT_TRUE(keepsEverything(w, r, false) || fallback);
                    EXPECT_LE(depth(r), 6);
                    EXPECT_LE(r.allRows().size(), 80);
                    // A widget that came in with a blocking issue may keep it; the pass is held to
                    // account only where there was none before.
                    if (!blocking(w)) {
                        EXPECT_FALSE(blocking(r));
                    }
                    EXPECT_EQ(r, build(w, wish, o, look));
                }
    }
}

TEST(DesignPassTest, AccentSymbolAndFallback)
{
    // The expected accent and symbol are read from the recipe for the same widget and an empty
    // wish, so the test survives a change of the recipe's values.
    const Recipe general = recipe(topic(metricsWidget(2), anatomy(metricsWidget(2)), QString()));
    struct AccentCase {
        std::optional<QString> accent;
        QString expected;
    };
    // #0a84ff counts as no accent, however it is written: in small letters, with spaces around it
    // or without the hash. The recipe's accent replaces it, as it does for text that is no colour
    // and for an unset accent. Another valid colour is kept and written in capitals.
    const AccentCase cases[] = {
        {QStringLiteral("#0a84ff"), general.accent},   {QStringLiteral(" #0a84ff "), general.accent},
        {QStringLiteral("0a84ff"), general.accent},    {QStringLiteral("#ff453a"), QStringLiteral("#FF453A")},
        {QStringLiteral("not a colour"), general.accent}, {std::nullopt, general.accent},
    };
    for (const AccentCase& c : cases) {
        CustomWidgetDefinition w = metricsWidget(2);
        w.accent = c.accent;
        EXPECT_EQ(build(w, QString(), {}, std::nullopt).accent, c.expected) << c.accent.value_or("none").toStdString();
    }
    // "square.dashed" and the empty string both give way to the recipe's symbol, while a symbol
    // such as "star" stays.
    for (auto [symbol, expected] : {std::pair{QStringLiteral("square.dashed"), general.symbol},
                                    std::pair{QString(), general.symbol},
                                    std::pair{QStringLiteral("star"), QStringLiteral("star")}}) {
        CustomWidgetDefinition w = metricsWidget(2);
        w.symbol = symbol;
        EXPECT_EQ(build(w, QString(), {}, std::nullopt).symbol, expected);
    }
    // Not rearrangeable, normal palette, no look: the input with accent and symbol settled.
    const CustomWidgetDefinition c = conditional();
    Options list;
    // Asking for a list must have no effect, because a row with a condition cannot be moved into
    // another arrangement.
    list.arrangement = Arrangement::list;
    EXPECT_EQ(build(c, QString(), list, std::nullopt), c);
    // Only extraLarge offered: the restyled fallback keeps its rows and sizes.
    CustomWidgetDefinition xl = metricsWidget(2, {WS::extraLarge});
    CustomElement counter(Type::counter), other(Type::counter);
    counter.name = QStringLiteral("a");
    other.name = QStringLiteral("b");
    xl.rows = {row({counter}), row({other})};
    const CustomWidgetDefinition r = build(xl, QString(), {}, std::nullopt);
    EXPECT_EQ(r.sizes, QList<WS>{WS::extraLarge});
    EXPECT_EQ(r.rows, xl.rows);
}

TEST(DesignPassTest, TooManyRowsDropTheLastSize)
{
    const CustomWidgetDefinition w = metricsWidget(30);
    // The steps of a build are repeated by hand to learn how many rows it would need with every
    // size kept.
    Kit kit = kitFor(w);
    // The recipe's accent is written into the kit's widget before the layouts are made, so that
    // they start from a settled accent.
    kit.widget.accent = recipe(kit.recipe.topic).accent;
    const QList<WS> all = sizes(kit);
    QList<std::pair<WS, QList<CustomRow>>> layouts;
    for (WS s : all)
        layouts.append({s, arrangement(kit, s)});
    const int allRows = countRows(merged(layouts));
    const CustomWidgetDefinition r = build(w, QString(), {}, std::nullopt);
    EXPECT_LE(r.allRows().size(), 80);
    // The limit of 80 above holds in any case. Which sizes remain is checked only if the full
    // layout goes over it and the result still keeps everything, since there is otherwise nothing
    // to give up or no rebuild to judge.
    if (allRows > 80 && keepsEverything(w, r, false)) {
        EXPECT_LT(r.sizes.size(), all.size());
        // Sizes are given up from the end, so what remains is an unbroken start of the list: from
        // three sizes, the first two or the first one.
        EXPECT_EQ(r.sizes, all.mid(0, r.sizes.size()));
    }
}

TEST(DesignPassTest, PruneDropsTheSameReferenceVisual)
{
    CustomElement v = withPath(Type::value, "cpu");
    CustomElement g = withPath(Type::gauge, "cpu");
    // Zero metrics gives an empty shell at one size, which the next line fills with the value and
    // gauge of one path.
    CustomWidgetDefinition w = metricsWidget(0, {WS::small});
    w.rows = {row({v, g})};
    Options o;
    o.prune = true;
    const CustomWidgetDefinition pruned = build(w, QString(), o, std::nullopt);
    QSet<Type> types;
    for (const CustomElement& e : pruned.allElements())
        types.insert(e.type);
    EXPECT_TRUE(types.contains(Type::value));
    EXPECT_FALSE(types.contains(Type::gauge));
    // The same widget without prune keeps its gauge, so the loss above is the option's doing and
    // not a side effect of the layout.
    const CustomWidgetDefinition kept = build(w, QString(), {}, std::nullopt);
    bool gauge = false;
    for (const CustomElement& e : kept.allElements())
        gauge = gauge || e.type == Type::gauge;
    EXPECT_TRUE(gauge);
}

TEST(DesignPassTest, ForcedSignatureRetryShowsInTheRows)
{
    // A value with a gauge and a sparkline of it: the first attempt shows only
    // one visual; the retry forces the other in, so the rebuild keeps both.
    CustomWidgetDefinition w = metricsWidget(0);
    const CustomElement gauge = withPath(Type::gauge, "m0"), spark = withPath(Type::sparkline, "m0");
    w.rows = {row({metricValue(0), gauge, spark})};
    // Plays the first attempt by hand: choose the sizes, lay out each of them, merge the rows.
    Kit kit = kitFor(w);
    kit.accent = kit.recipe.accent;
    CustomWidgetDefinition first = w;
    first.sizes = sizes(kit);
    QList<std::pair<WS, QList<CustomRow>>> layouts;
    for (WS s : first.sizes)
        layouts.append({s, arrangement(kit, s)});
    first.rows = merged(layouts);
    // The rest of the test means something only if the first attempt loses a visual. Were it to
    // keep both, the final checks would pass without any retry.
    ASSERT_FALSE(keepsEverything(w, first, false)) << "the fixture no longer needs a retry";

    const CustomWidgetDefinition r = build(w, QString(), {}, std::nullopt);
    EXPECT_TRUE(keepsEverything(w, r, false));
    // The input has one row, and the fallback would keep that number, so more than one row proves
    // a rebuild.
    EXPECT_GT(r.allRows().size(), w.rows.size()) << "rebuilt, not the restyled fallback";
    const QList<CustomElement> shown = r.allElements();
    EXPECT_TRUE(shown.contains(gauge));
    EXPECT_TRUE(shown.contains(spark));
}

TEST(DesignPassTest, GoldenWithCountingIds)
{
    // Two metrics, detailed cards: the stored form, and the same ids on every run.
    const CustomWidgetDefinition w = metricsWidget(2);
    CustomWidgetDefinition a, b;
    {
        // The block ends the life of the source before the next one is installed, so both builds
        // count from the start. Sharing one source would give the second build later numbers.
        ScopedIdSource ids(countingIds());
        a = build(w, QString(), {}, std::nullopt);
    }
    {
        ScopedIdSource ids(countingIds());
        b = build(w, QString(), {}, std::nullopt);
    }
    QStringList idsA, idsB;
    for (const CustomRow& r : a.allRows())
        idsA.append(r.id.toString());
    for (const CustomRow& r : b.allRows())
        idsB.append(r.id.toString());
    EXPECT_EQ(idsA, idsB);
    // Going through QUuid brings the text into the form that toString() gives the row ids, braces
    // included. Compared as typed, it would not be found.
    EXPECT_TRUE(idsA.contains(QUuid(QStringLiteral("00000000-0000-0000-0000-000000000001")).toString()));

    QFile golden(QStringLiteral(QV_SOURCE_DIR "/tests/custom/designer/goldens/two-metrics.json"));
    QString json = a.fileJSON(false);
    // The widget's own id comes from w, which was made before the counting source was installed,
    // so it is replaced by a fixed word both when writing and when comparing.
    json.replace(CustomWidgetDefinition::uuidText(w.id), QStringLiteral("WIDGET-ID"));
    // With the variable set, the test writes the file and returns without comparing anything. Set
    // it for one deliberate run and read the changed file before keeping it, since whatever
    // build() gives becomes the new expectation.
    if (qEnvironmentVariableIsSet("QV_WRITE_GOLDENS")) {
        QDir().mkpath(QFileInfo(golden).path());
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(json.toUtf8());
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "write it with QV_WRITE_GOLDENS=1";
    // Compares the whole text, so a change in key order or number format fails just as a change in
    // the layout does.
    EXPECT_EQ(json, QString::fromUtf8(golden.readAll()));
}

TEST(DesignPassTest, VariantsOrderLooksAndTitles)
{
    const auto system = CustomWidgetTemplates::find(QStringLiteral("system"));
    ASSERT_TRUE(system);
    const CustomWidgetDefinition w = system->make().sanitized();
    const QList<CustomDesignVariant> plain = variants(w, QString(), CustomDesignDetail::detailed);
    // The three are read by index below, so a different count has to end the test here. Their
    // order is fixed: cards, hero, list.
    ASSERT_EQ(plain.size(), 3);
    EXPECT_EQ(plain[0].id, QStringLiteral("cards"));
    EXPECT_EQ(plain[1].id, QStringLiteral("hero"));
    EXPECT_EQ(plain[2].id, QStringLiteral("list"));
    EXPECT_EQ(plain[0].title, QStringLiteral("Cards"));
    EXPECT_EQ(plain[1].title, QStringLiteral("Highlight"));
    EXPECT_EQ(plain[2].title, QStringLiteral("List"));
    // With no look in the wish, the highlight wears aurora and the list graphite, while the cards
    // keep the background the widget came with.
    EXPECT_EQ(plain[1].widget.background, CustomLooks::named(QStringLiteral("aurora"))->background);
    EXPECT_EQ(plain[2].widget.background, CustomLooks::named(QStringLiteral("graphite"))->background);
    EXPECT_EQ(plain[0].widget.background, w.background);

    const auto midnight = CustomLooks::named(QStringLiteral("midnight"))->background;
    // A look named in the wish wins over these, and all three variants then wear it.
    for (const CustomDesignVariant& v : variants(w, QStringLiteral("in the midnight look"), CustomDesignDetail::detailed))
        EXPECT_EQ(v.widget.background, midnight) << v.id.toStdString();

    // Not rearrangeable: titled after the looks they wear, "Glass" without one.
    const QList<CustomDesignVariant> own = variants(conditional(), QString(), CustomDesignDetail::detailed);
    ASSERT_FALSE(own.isEmpty());
    for (const CustomDesignVariant& v : own) {
        const auto worn = currentLook(v.widget);
        EXPECT_EQ(v.title, worn ? worn->title : QStringLiteral("Glass"));
        // Same row count and same sizes as the input: the widget's rows were restyled, not laid
        // out again.
        EXPECT_EQ(v.widget.rows.size(), conditional().rows.size());
        EXPECT_EQ(v.widget.sizes, conditional().sizes);
    }
}

TEST(DesignPassTest, LookCacheTrimmedBlankAndBounded)
{
    // Earlier tests in the same process may have filled the cache, and the exact counts below need
    // it empty.
    clearLookCache();
    EXPECT_EQ(namedLook(QStringLiteral(" \n\t ")), std::nullopt);
    // A blank wish is answered without an entry, so it takes up no room.
    EXPECT_EQ(lookCacheCount(), 0);
    EXPECT_EQ(namedLook(QStringLiteral("in neon look")), QStringLiteral("neon"));
    EXPECT_EQ(namedLook(QStringLiteral("in neon look  \n")), QStringLiteral("neon"));
    // The wish is trimmed before it becomes a key, so the two spellings above share one entry.
    EXPECT_EQ(lookCacheCount(), 1);
    EXPECT_EQ(namedLook(QStringLiteral("a clock")), std::nullopt);
    // A wish without a look is remembered too, which spares a second search for the same text.
    EXPECT_EQ(lookCacheCount(), 2);
    // Together with the two entries already there, 600 different wishes would make 602 if the
    // cache grew freely.
    for (int i = 0; i < 600; ++i)
        namedLook(QStringLiteral("wish %1").arg(i));
    EXPECT_LE(lookCacheCount(), lookCacheLimit);
    // A very long wish is answered and the cache stays bounded.
    const QString longWish = QString(100000, QLatin1Char('a')) + QStringLiteral(" in neon look");
    EXPECT_EQ(namedLook(longWish), QStringLiteral("neon"));
    EXPECT_LE(lookCacheCount(), lookCacheLimit);
}

TEST(DesignPassTest, LookCacheFromManyThreads)
{
    clearLookCache();
    const QStringList wishes{QStringLiteral("in neon look"), QStringLiteral("im Aurora-Stil"), QStringLiteral("plain"),
                             QStringLiteral("dark design")};
    std::vector<std::thread> threads;
    // The threads count their mistakes here and the main thread checks the total once, after they
    // have finished.
    std::atomic<int> wrong{0};
    // The thread number is captured by value because the loop goes on changing t. The rest is
    // captured by reference, which is sound because the threads are joined before those locals go
    // away.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                // Every fifth wish is unique to its thread and step, 200 in each thread and 1600
                // in all, which keeps new entries coming. The others hit the same four keys from
                // all threads at once.
                const QString wish = i % 5 == 0 ? QStringLiteral("wish %1 %2").arg(t).arg(i) : wishes[i % 4];
                const auto id = namedLook(wish);
                // Has to follow the order of the wishes list. For i = 7, which is no multiple of
                // 5, 7 % 4 = 3 picks "dark design", and the answer must be midnight.
                const std::optional<QString> expected = i % 5 == 0 ? std::nullopt
                    : i % 4 == 0                                   ? std::optional<QString>(QStringLiteral("neon"))
                    : i % 4 == 1                                   ? std::optional<QString>(QStringLiteral("aurora"))
                    : i % 4 == 2                                   ? std::nullopt
                                                                   : std::optional<QString>(QStringLiteral("midnight"));
                if (id != expected)
                    ++wrong;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(lookCacheCount(), lookCacheLimit);
}

// A widget of two metrics with a designed header in front, so the badge is the first child row of
// rows[0]. The tests of finished() index it that way.
CustomWidgetDefinition headed()
{
    Kit kit = kitFor(metricsWidget(2));
    CustomWidgetDefinition w = metricsWidget(2);
    w.rows.prepend(kit.header({}));
    return w;
}

// Starts from midnight and replaces accent and ink, so a difference between two results comes from
// those alone.
CustomLook lookWith(const char* accent, std::optional<QString> ink = QStringLiteral("#FFFFFF"))
{
    CustomLook l = *CustomLooks::named(QStringLiteral("midnight"));
    l.accent = QString::fromUtf8(accent);
    l.ink = std::move(ink);
    return l;
}

TEST(DesignPassTest, FinishedBadgeInkAndCorner)
{
    const CustomWidgetDefinition w = headed();
    ASSERT_TRUE(isDesignHeader(w.rows[0]));
    // Without a look there is nothing to finish, and the widget comes back equal.
    EXPECT_EQ(finished(w, std::nullopt), w);
    // The badge is filled with the accent, so its icon needs an ink that can be read on it: the
    // pale yellow takes the dark one, the blue takes white, and a word that is no colour falls
    // back on white.
    for (auto [accent, ink] : {std::pair{"#FFD36B", "#1C1C1E"}, std::pair{"#7AA2FF", "#FFFFFF"}, std::pair{"accent", "#FFFFFF"}}) {
        const CustomWidgetDefinition f = finished(w, lookWith(accent));
        const CustomRow& badge = f.rows[0].rows->first();
        EXPECT_EQ(badge.style->background, QStringList{QStringLiteral("accent")});
        EXPECT_EQ(badge.elements[0].color, QString::fromUtf8(ink)) << accent;
        EXPECT_FALSE(badge.style->shadow.has_value());
        // Finishing may bring in features that need a newer schema, so the stored number must
        // match what the result asks for.
        EXPECT_EQ(f.schema, f.requiredSchema());
    }
    CustomWidgetDefinition twelve = w;
    (*twelve.rows[0].rows)[0].style->corner = 12;
    (*twelve.rows[0].rows)[0].style->shadow = true;
    EXPECT_EQ(finished(twelve, lookWith("#7AA2FF")).rows[0].rows->first().style->corner, 12);
    CustomWidgetDefinition seven = w;
    (*seven.rows[0].rows)[0].style->corner.reset();
    // A badge that came with a corner keeps it, as the 12 above does; one without gets 7.
    EXPECT_EQ(finished(seven, lookWith("#7AA2FF")).rows[0].rows->first().style->corner, 7);

    // Under glass (no ink) the white badge icon keeps its ink on the accent badge.
    const CustomWidgetDefinition g = finished(w, *CustomLooks::named(QStringLiteral("glass")));
    EXPECT_EQ(g.rows[0].rows->first().elements[0].color, QStringLiteral("#FFFFFF"));
}

TEST(DesignPassTest, KeepsEverythingRefusals)
{
    CustomWidgetDefinition w = metricsWidget(2);
    CustomAlert alert;
    alert.value = QStringLiteral("{m0}");
    w.alerts = QList<CustomAlert>{alert};
    w.link = QStringLiteral("https://example.org");
    // The baseline: a widget keeps everything of itself. The copies below differ from it in one
    // respect, so a refusal can be traced to that.
    EXPECT_TRUE(keepsEverything(w, w, false));
    CustomWidgetDefinition noAlert = w;
    noAlert.alerts.reset();
    EXPECT_FALSE(keepsEverything(w, noAlert, false));
    CustomWidgetDefinition link = w;
    link.link = QStringLiteral("https://example.com");
    EXPECT_FALSE(keepsEverything(w, link, false));
    CustomWidgetDefinition lost = w;
    lost.rows.removeLast();
    EXPECT_FALSE(keepsEverything(w, lost, false));
    CustomWidgetDefinition deep = w;
    deep.rows.append(deepWidget(7).rows);
    CustomWidgetDefinition six = w;
    six.rows.append(deepWidget(6).rows);
    EXPECT_TRUE(keepsEverything(six, six, false));
    // Both sides are the same widget, so nothing is lost and the depth alone decides: six levels
    // pass, seven are refused.
    EXPECT_FALSE(keepsEverything(deep, deep, false));
    CustomWidgetDefinition many = w;
    for (int i = 0; i < 79; ++i)
        many.rows.append(row({el(Type::text, "x")}));
    // Two metric rows and 79 added ones make 81, one over the limit of 80. The result is refused
    // although it contains all of the original.
    ASSERT_EQ(many.allRows().size(), 81);
    EXPECT_FALSE(keepsEverything(w, many, false));
    // Dropping: a gauge of a value still shown may go, the value may not.
    CustomWidgetDefinition gauge = metricsWidget(1);
    gauge.rows[0].elements.append(withPath(Type::gauge, "m0"));
    CustomWidgetDefinition withoutGauge = gauge;
    withoutGauge.rows[0].elements.removeLast();
    // The last argument allows dropping. Without it, the loss of the gauge is refused even though
    // its value is still shown.
    EXPECT_FALSE(keepsEverything(gauge, withoutGauge, false));
    EXPECT_TRUE(keepsEverything(gauge, withoutGauge, true));
}

TEST(DesignPassTest, RestyledPalettes)
{
    CustomWidgetDefinition w = metricsWidget(0, {WS::small});
    w.accent = QStringLiteral("#FF0000");
    // Makes a glass card that may hold other cards. Child rows are set only if there are some, so
    // a simple card has none rather than an empty list.
    const auto glassCard = [](QList<CustomRow> rows, QList<CustomElement> elements = {}) {
        CustomRow r(std::move(elements));
        r.style = CustomStyle{};
        r.style->background = QStringList{QStringLiteral("glass")};
        if (!rows.isEmpty())
            r.rows = std::move(rows);
        return r;
    };
    CustomElement plain = el(Type::text, "{a}");
    CustomElement red = el(Type::text, "{b}");
    red.color = QStringLiteral("#FF453A");
    w.rows = {glassCard({glassCard({}, {plain})}, {red}), glassCard({}, {plain})};
    // Default options ask for no palette, so nothing changes, cards included.
    EXPECT_EQ(restyled(w, {}), w);
    Options colourful;
    colourful.palette = Palette::colorful;
    const CustomWidgetDefinition c = restyled(w, colourful);
    const QList<CustomRow> rows = c.allRows();
    int i = 0;
    // Cards are coloured in the order of allRows(), nested ones counted: the outer card gets 0
    // degrees, the one inside it 38 and the second top-level card 76.
    for (double turn : {0.0, 38.0, 76.0}) {
        const QString hue = turned(QStringLiteral("#FF0000"), turn);
        EXPECT_EQ(rows[i].style->background, (QStringList{shade(hue, -0.05), shade(hue, -0.38)})) << turn;
        ++i;
    }
    // The red text keeps its own colour on the coloured card. The text without one takes the white
    // ink.
    EXPECT_EQ(rows[0].elements[0].color, QStringLiteral("#FF453A"));
    EXPECT_EQ(rows[1].elements[0].color, QStringLiteral("#FFFFFF"));
    // The cards carry the colour here, so the widget itself gets no background. The bare widget
    // below has no card, and its background does the work instead.
    EXPECT_FALSE(c.background.has_value());

    // No card and no background: the look made from the accent.
    CustomWidgetDefinition bare = metricsWidget(1, {WS::small});
    bare.accent = QStringLiteral("#FF0000");
    const CustomWidgetDefinition designer = restyled(bare, colourful);
    EXPECT_EQ(designer.background, (QStringList{shade("#FF0000", -0.1), shade(turned("#FF0000", 40), -0.5)}));
    EXPECT_EQ(designer.accent, shade("#FF0000", 0.35));

    // Calm: a candy background becomes midnight, aurora stays.
    Options calm;
    calm.palette = Palette::calm;
    for (auto [look, becomes] : {std::pair{"candy", "midnight"}, std::pair{"aurora", "aurora"}}) {
        CustomWidgetDefinition b = bare;
        b.background = CustomLooks::named(QString::fromUtf8(look))->background;
        EXPECT_EQ(restyled(b, calm).background, CustomLooks::named(QString::fromUtf8(becomes))->background);
    }
}

TEST(DesignPassTest, DeepAndHugeInputsAreRefusedOrRestyled)
{
    // Passed in unsanitised: no crash, nothing walked recursively.
    const CustomWidgetDefinition deep = deepWidget(200);
    // 200 levels cannot be rebuilt within the limit, so the input comes back equal, accent and
    // symbol included.
    EXPECT_EQ(build(deep, QString(), {}, std::nullopt), deep);
    EXPECT_EQ(fixed(deep), deep);
    EXPECT_FALSE(keepsEverything(deep, deep, false));
    for (CustomRefinement r : CustomRefinements::allCases())
        EXPECT_EQ(refine(deep, r, QString()).rows, deep.rows);
    EXPECT_FALSE(inspect(deep).fixable);
    // With no other arrangement possible, the variants come down to a single offer.
    EXPECT_EQ(variants(deep, QString(), CustomDesignDetail::rich).size(), 1);
    CustomWidgetDefinition nine = deepWidget(9);
    const CustomWidgetDefinition r9 = build(nine, QString(), {}, std::nullopt);
    // Nine levels are over the limit of six but not hopeless. Either outcome is accepted: a
    // flatter rebuild that loses nothing, or the original rows.
    EXPECT_TRUE(keepsEverything(nine, r9, false) || r9.rows == nine.rows);
    CustomWidgetDefinition many = metricsWidget(200);
    const CustomWidgetDefinition r = build(many, QStringLiteral("in neon look"), {}, std::nullopt);
    // The same choice for the number of rows: a result within 80, or the fallback with as many
    // top-level rows as came in.
    EXPECT_TRUE(r.allRows().size() <= 80 || r.rows.size() == many.rows.size());
}

// What the designer offers never scores below the widget it was given: a
// variant that would is the given widget, and equal ones collapse.
TEST(DesignPassTest, VariantsNeverScoreBelowTheGivenWidget)
{
    for (const CustomWidgetDefinition& w : corpus()) {
        SCOPED_TRACE(w.name.toStdString());
        // Measured on the widget itself before any variant is made, so this is the floor for all
        // of them.
        const int given = score(w);
        const QList<CustomDesignVariant> offered = variants(w, QString(), CustomDesignDetail::detailed);
        ASSERT_FALSE(offered.isEmpty());
        for (const CustomDesignVariant& v : offered)
            EXPECT_GE(score(v.widget), given) << v.id.toStdString();
    }
    // The pages template's highlight and list would drop to 64 against its 84.
    const auto pages = CustomWidgetTemplates::find(QStringLiteral("pages"));
    ASSERT_TRUE(pages);
    const CustomWidgetDefinition p = pages->make().sanitized();
    EXPECT_EQ(score(p), 84);
    // guarded() gets the given widget, its score and a candidate. The hero layout scores less than
    // 84, so the given widget is returned and the score stays 84.
    EXPECT_EQ(score(guarded(p, 84, build(p, QString(), Options{.arrangement = Arrangement::hero}, std::nullopt))), 84);
}

// A refinement lays a designed widget out again at the sizes it has; only
// "More compact" may give sizes up.
TEST(DesignPassTest, RefinementsKeepTheSizesOfTheDesignTheyRefine)
{
    for (const CustomWidgetDefinition& w : corpus()) {
        // The first build may choose other sizes than w had, so the refined widget is compared
        // with the design, not with w.
        const CustomWidgetDefinition designed = build(w, QString(), Options{}, lookFor(w, QString()));
        for (CustomRefinement r : CustomRefinements::allCases()) {
            if (r == CustomRefinement::compact)
                continue;
            SCOPED_TRACE(w.name.toStdString() + " / " + CustomRefinements::rawValue(r).toStdString());
            EXPECT_EQ(refine(designed, r, QString()).sizes, designed.sizes);
        }
    }
}

} // namespace
} // namespace qv
