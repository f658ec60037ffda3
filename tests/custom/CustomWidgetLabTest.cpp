#include "CustomDocumentFixture.h"
#include "custom/lab/CustomWidgetLab.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "support/LocalHttpServer.h"
#include "support/QtPrinters.h"

#include <QCoroTask>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace qv {
namespace {

using LabTest = test::CustomFixture;

TEST_F(LabTest, ReportLines)
{
    auto checked = CustomWidgetLab::check(QStringLiteral("{}"), true);
    EXPECT_EQ(checked.report.text(), QStringLiteral("json: found\ndecode: ok\n"
                                                    "widget: Untitled widget · sizes small,wide,large · 0 rows · 0 elements\n"
                                                    "BLOCKING: The widget is empty. Add something to show.\n"
                                                    "values resolved: 0\nverdict: BROKEN"));
    ASSERT_TRUE(checked.widget);
    const auto json = nlohmann::json::parse(checked.widget->fileJSON(false).toStdString());
    EXPECT_EQ(json["schema"], 1);
    EXPECT_EQ(json["symbol"], "square.dashed");
    EXPECT_FALSE(json.contains("link"));
    EXPECT_FALSE(json.contains("alerts"));

    checked = CustomWidgetLab::check(QStringLiteral("plain words"), true);
    EXPECT_EQ(checked.report.text(), QStringLiteral("json: NOT FOUND\ndecode: FAILED — no JSON found\nvalues resolved: 0\nverdict: BROKEN"));
    EXPECT_FALSE(checked.widget);

    checked = CustomWidgetLab::check(
        QStringLiteral(R"({"name":"N","sizes":["wide","small"],"rows":[{"elements":[{"type":"text","text":"{nope}"}]},
            {"rows":[{"elements":[{"type":"divider"}]}]}]})"),
        true);
    EXPECT_EQ(checked.report.text(), QStringLiteral("json: found\ndecode: ok\nwidget: N · sizes small,wide · 2 rows · 2 elements\n"
                                                    "warning: Row 1, element 1 uses {nope}, which doesn’t exist.\n"
                                                    "values resolved: 0\nverdict: WORKS"));
    EXPECT_TRUE(checked.report.works());
}

// A chain of filters that multiplies its text at every stage is cut at the
// longest value at each stage, and the check names the element.
TEST_F(LabTest, GrowingFilterChainsAreCutAndNamed)
{
    QString chain = QStringLiteral("data:x|default:oo");
    for (int i = 0; i < 8; ++i)
        chain += QStringLiteral("|replace:o=oooooooooo");
    const QString text = QStringLiteral(R"({"name":"Grow","rows":[{"elements":[{"type":"text","text":"{%1}"}]}]})").arg(chain);
    const auto checked = CustomWidgetLab::check(text, true);
    EXPECT_TRUE(checked.report.warnings.contains(
        QStringLiteral("Row 1, element 1 makes a value longer than 4096 characters; it is cut there.")))
        << checked.report.text().toStdString();
    ASSERT_TRUE(checked.widget);
    const CustomValueBag bag = CustomValueBag::preview(now);
    EXPECT_EQ(CustomTokens::render(QLatin1Char('{') + chain + QLatin1Char('}'), bag).size(), 4096);
    // Ten thousand chained stages stay at the cap and end.
    QString many = QStringLiteral("{data:x|default:o");
    for (int i = 0; i < 10000; ++i)
        many += QStringLiteral("|replace:o=oo");
    many += QLatin1Char('}');
    EXPECT_EQ(CustomTokens::render(many + QStringLiteral(" and ") + many, bag).size(), 4096 * 2 + 5);
    // A value of a plain token is cut too, never half a character.
    CustomValueBag long_ = bag;
    long_.data = CustomJSON::fromJSON(QByteArray("{\"t\":\"") + QByteArray(4095, 'a') + QByteArray("\xf0\x9f\x98\x80\"}"));
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{data:t}"), long_), QString(4095, QLatin1Char('a')));
}

// A widget of 5,000 rows is checked as what sanitising keeps: its first 80
// rows, which is all its JSON holds, and the check says the rest is left out.
TEST_F(LabTest, AHugeWidgetIsCheckedAndWrittenAsItsFirstRows)
{
    QString rows;
    for (int i = 0; i < 5000; ++i)
        rows += QStringLiteral(R"({"elements":[{"type":"text","text":"row %1"}]},)").arg(i);
    rows.chop(1);
    const auto checked = CustomWidgetLab::check(QStringLiteral(R"({"name":"Many","rows":[%1]})").arg(rows), true);
    ASSERT_TRUE(checked.widget);
    EXPECT_TRUE(checked.report.warnings.contains(
        QStringLiteral("The layout is too large. A widget may nest rows six levels deep and hold 80 rows; the rest is left out.")));
    EXPECT_TRUE(checked.report.text().contains(QStringLiteral("· 80 rows ·")));
    const auto json = nlohmann::json::parse(checked.widget->fileJSON(false).toStdString());
    ASSERT_EQ(json["rows"].size(), 80u);
    EXPECT_EQ(json["rows"][79]["elements"][0]["text"], "row 79");
}

// Sources at link-local addresses are BLOCKING; hosts of this computer's
// network are named as waiting for the user's yes.
TEST_F(LabTest, LinkLocalSourcesBlockAndPrivateHostsAreNamed)
{
    const auto checked = CustomWidgetLab::check(QStringLiteral(R"({"name":"Meta","source":{"url":"http://2852039166/latest/"},
        "sources":[{"name":"a","url":"https://[fe80::1]/x"},{"name":"b","url":"http://192.168.1.1/s.json"},
                   {"name":"c","url":"http://printer.local:631/x"}],
        "rows":[{"elements":[{"type":"text","text":"{data.b:x}"}]}]})"), true);
    const QStringList lines = checked.report.text().split(QLatin1Char('\n'));
    for (const char* line : {"BLOCKING: 169.254.169.254 is a link-local address, as a cloud’s metadata service has; no widget ever asks it.",
                             "BLOCKING: fe80::1 is a link-local address, as a cloud’s metadata service has; no widget ever asks it.",
                             "warning: 192.168.1.1:80 is on this computer’s network: the widget asks it only once you allow it on its tile.",
                             "warning: printer.local:631 is on this computer’s network: the widget asks it only once you allow it on its tile.",
                             "verdict: BROKEN"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << checked.report.text().toStdString();
}

// What a document or a server says reaches the terminal with its control
// characters written out.
TEST_F(LabTest, ControlCharactersAreWrittenOut)
{
    EXPECT_EQ(CustomWidgetLab::printable(QStringLiteral("It says: \x1b[31mred\u202e\tok")),
              QStringLiteral("It says: \\u{1b}[31mred\\u{202e}\\u{9}ok"));
    const auto checked = CustomWidgetLab::check(QStringLiteral("{\"name\":\"A\\u001b]0;x\\u0007\",\"rows\":[]}"), true);
    EXPECT_TRUE(checked.report.text().contains(QStringLiteral("widget: A\\u{1b}]0;x\\u{7} · "))) << checked.report.text().toStdString();
}

// Every fixture reads and works: each schema level is a widget that can be added.
TEST_F(LabTest, EveryFixtureWorks)
{
    const QDir fixtures(QStringLiteral(QV_CUSTOM_FIXTURES));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const auto text = CustomWidgetLab::readAnswer(fixtures.filePath(name));
        ASSERT_TRUE(text) << name.toStdString();
        const auto checked = CustomWidgetLab::check(*text, true);
        EXPECT_TRUE(checked.report.works()) << name.toStdString() << "\n" << checked.report.text().toStdString();
    }
}

TEST_F(LabTest, AnswerFilesAreReadOnlyWhenPlainText)
{
    QTemporaryDir dir;
    const auto put = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    EXPECT_EQ(CustomWidgetLab::readAnswer(put("ok.json", "{\"name\":\"é\"}")), QStringLiteral("{\"name\":\"é\"}"));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(put("bad.json", "{\"name\":\"\xff\"}")));
    EXPECT_TRUE(CustomWidgetLab::readAnswer(put("max.json", QByteArray(CustomWidgetLab::largestAnswer, ' '))));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(put("big.json", QByteArray(CustomWidgetLab::largestAnswer + 1, ' '))));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(dir.path()));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(QStringLiteral("/dev/zero")));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(CustomWidgetLab::readAnswer(fifo));
}

// The fetching check against a local server: one line per source in order,
// failures counted, fields walked up to 400, secrets in addresses hidden.
class LabFetchTest : public test::CustomFixture {
protected:
    test::LocalHttpServer server;
    CustomSourceProbe probe{3000};
    LabFetchTest()
    {
        EXPECT_TRUE(server.start());
        server.serve(QStringLiteral("/a.json"), QByteArray(R"({"bitcoin":{"eur":90000,"usd":100000},"ethereum":{"eur":3000,"usd":3500}})"));
        server.serve(QStringLiteral("/fail"), QByteArray("{}"), 500);
        QByteArray wide = "{";
        for (int i = 0; i < 1000; ++i)
            wide += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
        server.serve(QStringLiteral("/wide"), wide + "}");
    }
    QString at(const char* path) const { return server.origin().toString() + QString::fromUtf8(path); }
    // A widget reading two texts from its main source and, when given, a named one.
    QString widget(const QString& main, const QString& texts, const QString& extra = {}) const
    {
        QString json = QStringLiteral(R"({"name":"Coins","sizes":["small","wide"],"source":{"url":"%1"},)").arg(main);
        if (!extra.isEmpty())
            json += QStringLiteral(R"("sources":[{"name":"x","url":"%1"}],)").arg(extra);
        return json + QStringLiteral(R"("rows":[{"elements":[%1]}]})").arg(texts);
    }
    CustomWidgetLab::Checked run(const QString& text, CustomWidgetLab::CheckOptions options = {})
    {
        return QCoro::waitFor(CustomWidgetLab::check(text, options, &probe));
    }
};

const QString kTwoPrices = QStringLiteral(R"({"type":"text","text":"{data:bitcoin.eur}"},{"type":"text","text":"{data:bitcoin.usd}"})");

TEST_F(LabFetchTest, ReportOfAWidgetWhoseSourcesAnswer)
{
    const auto checked = run(widget(at("/a.json"), kTwoPrices));
    EXPECT_EQ(checked.report.text(), QStringLiteral("json: found\ndecode: ok\n"
                                                    "widget: Coins · sizes small,wide · 1 rows · 2 elements\n"
                                                    "source: %1 → ok (4 fields)\n"
                                                    "values resolved: 2\nverdict: WORKS")
                                         .arg(at("/a.json")));
    EXPECT_TRUE(checked.report.works());
}

TEST_F(LabFetchTest, VerdictsOfFetchedChecks)
{
    using Options = CustomWidgetLab::CheckOptions;
    const QString missing = QStringLiteral(R"({"type":"text","text":"{data:bitcoin.euro}"})");
    struct Case {
        const char* what;
        QString text;
        Options options;
        bool works;
        int failed;
        QStringList lines; // each must be a line of the report
        QStringList absent; // no line may contain these
    };
    const QList<Case> cases = {
        {"a path the answer lacks, not repaired", widget(at("/a.json"), missing), Options{true, false, false, {}}, false, 0,
         {QStringLiteral("MISSING: Row 1, element 1: “bitcoin.euro” is not in the answer. Closest: “bitcoin.eur”."),
          QStringLiteral("values resolved: 0")},
         {QStringLiteral("repaired:")}},
        {"a path whose closest path is certain is repaired",
         widget(at("/a.json"), QStringLiteral(R"({"type":"text","text":"{data:bitcoin_eur}"})")), Options{}, true, 0,
         {QStringLiteral("repaired: “bitcoin_eur” is not in the answer; reading “bitcoin.eur” instead."),
          QStringLiteral("values resolved: 1")},
         {QStringLiteral("MISSING:")}},
        {"strict: no data-path repair even when asked", widget(at("/a.json"), missing), Options{true, true, true, {}}, false, 0,
         {QStringLiteral("MISSING: Row 1, element 1: “bitcoin.euro” is not in the answer. Closest: “bitcoin.eur”.")},
         {QStringLiteral("repaired:")}},
        {"a path that differs only in letter case is repaired and said",
         widget(at("/a.json"), QStringLiteral(R"({"type":"value","path":"Bitcoin.EUR"},{"type":"text","text":"{data:BITCOIN.usd}"})")),
         Options{}, true, 0,
         {QStringLiteral("repaired: “Bitcoin.EUR” is not in the answer; reading “bitcoin.eur” instead."),
          QStringLiteral("repaired: “BITCOIN.usd” is not in the answer; reading “bitcoin.usd” instead."),
          QStringLiteral("values resolved: 2")},
         {QStringLiteral("MISSING:")}},
        {"without repairs a case-only difference is missing", widget(at("/a.json"), QStringLiteral(R"({"type":"value","path":"Bitcoin.EUR"})")),
         Options{true, false, false, {}}, false, 0,
         {QStringLiteral("MISSING: Row 1, element 1: “Bitcoin.EUR” is not in the answer. Closest: “bitcoin.eur”.")},
         {QStringLiteral("repaired:")}},
        {"a failing source alone breaks the widget", widget(at("/a.json"), kTwoPrices, at("/fail")), Options{}, false, 1,
         {QStringLiteral("source: %1 → ok (4 fields)").arg(at("/a.json")), QStringLiteral("values resolved: 2")},
         {QStringLiteral("MISSING:")}},
        {"without fetching nothing is asked", widget(at("/fail"), missing), Options{false, false, true, {}}, true, 0,
         {QStringLiteral("values resolved: 0")},
         {QStringLiteral("source:"), QStringLiteral("MISSING:")}},
        {"a large answer counts at most 400 fields", widget(at("/wide"), QStringLiteral(R"({"type":"text","text":"{data:k1}"})")),
         Options{}, true, 0, {QStringLiteral("source: %1 → ok (400 fields)").arg(at("/wide"))}, {}},
        {"secrets in the query are hidden", widget(at("/a.json?api_key=S3CRET&n=1"), kTwoPrices, at("/fail?Token=T0KEN")),
         Options{}, false, 1,
         {QStringLiteral("source: %1 → ok (4 fields)").arg(at("/a.json?api_key=…&n=1"))},
         {QStringLiteral("S3CRET"), QStringLiteral("T0KEN")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto checked = run(c.text, c.options);
        const QString text = checked.report.text();
        EXPECT_EQ(checked.report.works(), c.works) << text.toStdString();
        EXPECT_EQ(checked.report.sourcesFailed, c.failed);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << text.toStdString();
        for (const QString& word : c.absent)
            EXPECT_FALSE(text.contains(word)) << word.toStdString() << "\n" << text.toStdString();
    }
    // The failure line names the address and the probe's message.
    const auto failed = run(widget(at("/fail"), kTwoPrices));
    ASSERT_EQ(failed.report.sources.size(), 1);
    EXPECT_TRUE(failed.report.sources[0].startsWith(at("/fail") + QStringLiteral(" → FAILED: "))) << failed.report.sources[0].toStdString();
    EXPECT_GT(failed.report.sources[0].size(), (at("/fail") + QStringLiteral(" → FAILED: ")).size());
    // A server's own words come without their control characters.
    server.serve(QStringLiteral("/esc"), QByteArray(R"({"error":"\u001b[2Jgone"})"), 404);
    const QString said = run(widget(at("/esc"), kTwoPrices)).report.text();
    EXPECT_TRUE(said.contains(QStringLiteral("“\\u{1b}[2Jgone”"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QChar(0x1b)));
}

// A source that never answers, or answers past the probe's cap, fails at the
// probe's limit and the check goes on with the next source.
TEST_F(LabFetchTest, HangingAndOversizedSourcesFail)
{
    test::LocalHttpServer::Answer hang;
    hang.hang = true;
    server.serve(QStringLiteral("/hang"), hang);
    server.serve(QStringLiteral("/huge"), QByteArray("[") + QByteArray(CustomSourceProbe::largestAnswer + 10, '1') + "]");
    CustomSourceProbe quick(400);
    const QString text = QStringLiteral(R"({"name":"H","source":{"url":"%1"},"sources":[{"name":"b","url":"%2"},{"name":"c","url":"%3"}],
        "rows":[{"elements":[{"type":"text","text":"{data:bitcoin.eur}"}]}]})").arg(at("/hang"), at("/huge"), at("/a.json"));
    const auto checked = QCoro::waitFor(CustomWidgetLab::check(text, {}, &quick));
    EXPECT_EQ(checked.report.sourcesFailed, 2) << checked.report.text().toStdString();
    ASSERT_EQ(checked.report.sources.size(), 3);
    EXPECT_EQ(checked.report.sources[0], at("/hang") + QStringLiteral(" → FAILED: ") + CustomSourceProbe::timeoutMessage());
    EXPECT_EQ(checked.report.sources[1], at("/huge") + QStringLiteral(" → FAILED: ") + CustomSourceProbe::tooBigMessage());
    EXPECT_EQ(checked.report.sources[2], at("/a.json") + QStringLiteral(" → ok (4 fields)"));
}

// A file source the user never confirmed is not read, whoever named it.
TEST_F(LabFetchTest, AnUnconfirmedFileSourceFails)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("d.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"v":1})");
    f.close();
    const auto checked = run(QStringLiteral(R"({"name":"F","source":{"file":"%1"},"rows":[{"elements":[{"type":"text","text":"{data:v}"}]}]})")
                                 .arg(f.fileName()));
    EXPECT_EQ(checked.report.sourcesFailed, 1) << checked.report.text().toStdString();
    EXPECT_FALSE(checked.report.works());
}

TEST_F(LabFetchTest, LiveValuesHoldEachAnswerUnderItsName)
{
    auto definition = CustomWidgetLab::check(widget(at("/a.json"), kTwoPrices, at("/wide")), false).widget;
    ASSERT_TRUE(definition);
    CustomValueBag values = QCoro::waitFor(CustomWidgetLab::liveValues(*definition, &probe));
    ASSERT_TRUE(values.data);
    EXPECT_EQ(values.data->number(QStringLiteral("bitcoin.eur")), 90000);
    ASSERT_TRUE(values.named.contains(QStringLiteral("x")));
    EXPECT_EQ(values.named.find(QStringLiteral("x"))->number(QStringLiteral("k7")), 7);

    // A failing source leaves its answer out; the others stay.
    definition = CustomWidgetLab::check(widget(at("/fail"), kTwoPrices, at("/wide")), false).widget;
    values = QCoro::waitFor(CustomWidgetLab::liveValues(*definition, &probe));
    EXPECT_FALSE(values.data);
    EXPECT_TRUE(values.named.contains(QStringLiteral("x")));
}

TEST(LabAddresses, SecretQueryValuesAreHidden)
{
    const QList<std::pair<const char*, const char*>> cases = {
        {"https://a.example/p", "https://a.example/p"},
        {"https://a.example/p?q=1&apikey=abc&API_KEY=d", "https://a.example/p?q=1&apikey=…&API_KEY=…"},
        {"https://a.example/?access_token=t&sig=s&x_secret=u&password=p&auth=z&oauth=o",
         "https://a.example/?access_token=…&sig=…&x_secret=…&password=…&auth=…&oauth=…"},
        {"https://a.example/?keys=1&signal=2&author=3", "https://a.example/?keys=1&signal=2&author=3"},
        {"https://a.example/?api%5Fkey=abc#frag", "https://a.example/?api%5Fkey=…#frag"},
        {"https://a.example/#x?token=t", "https://a.example/#x?token=t"},
        {"https://a.example/?token", "https://a.example/?token"},
        {"https://me:hunter2@a.example/p?x=1", "https://me:…@a.example/p?x=1"},
        {"/home/me/data.json", "/home/me/data.json"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CustomWidgetLab::shownAddress(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// The template check over fixed candidates: headlines, detail lines after
// nine blanks, the fill line, the broken count; the views' hooks as installed.
class LabTemplatesTest : public LabFetchTest {
protected:
    QStringList drawn;
    LabTemplatesTest()
    {
        CustomWidgetLab::Views views;
        views.sheet = [this](const CustomWidgetDefinition&, const std::optional<CustomValueBag>& values, const QString& path) {
            drawn.append(path + (values ? QStringLiteral(" with values") : QString()));
            return true;
        };
        views.fills = [](const CustomWidgetDefinition& d, const CustomValueBag&) {
            QList<QSizeF> out;
            for (qsizetype i = 0; i < d.sizes.size(); ++i)
                out.append(QSizeF(0.504 + 0.1 * double(i), 1.0));
            return out;
        };
        CustomWidgetLab::setViews(std::move(views));
    }
    ~LabTemplatesTest() override { CustomWidgetLab::setViews({}); }
    CustomWidgetLab::Candidate candidate(const char* id, const QString& text) const
    {
        return {QString::fromLatin1(id), [text] { return *CustomWidgetLab::check(text, true).widget; }};
    }
    CustomWidgetLab::TemplateReport run(const QList<CustomWidgetLab::Candidate>& all, std::optional<QString> only = std::nullopt,
                                        std::optional<QString> folder = std::nullopt)
    {
        return QCoro::waitFor(CustomWidgetLab::checkTemplates(all, only, folder, &probe));
    }
};

TEST_F(LabTemplatesTest, HeadlinesDetailsAndFill)
{
    const QString text = QStringLiteral(R"({"type":"text","text":"{data:bitcoin.eur}"})");
    const QString three = QStringLiteral(R"({"name":"T","sizes":["small"],"source":{"url":"%1"},"sources":[{"name":"p","url":"%1"},{"name":"q","url":"%1"}],
        "rows":[{"elements":[%2]}]})").arg(at("/a.json"), text);
    const QList<CustomWidgetLab::Candidate> all = {
        candidate("one", widget(at("/a.json"), text)),
        candidate("down", widget(at("/fail"), text)),
        candidate("none", QStringLiteral(R"({"name":"N","sizes":["wide"],"rows":[{"elements":[{"type":"text","text":"Hi"}]}]})")),
        candidate("three", three),
        candidate("warned", QStringLiteral(R"({"name":"W","sizes":["small"],"rows":[{"elements":[{"type":"text","text":"{nope}"}]}]})")),
    };
    const auto report = run(all);
    EXPECT_EQ(report.broken, 2);
    const QString origin = server.origin().toString();
    QStringList lines = report.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13) << report.text.toStdString();
    // The failure's wording is the probe's.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("         %1/fail → ").arg(origin))) << lines[3].toStdString();
    lines[3] = QStringLiteral("(failure)");
    const QString fill = QStringLiteral("         fill: small 50×100, wide 60×100");
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ok     one (1 source)"), fill, QStringLiteral("BROKEN down (1 source)"),
                                  QStringLiteral("(failure)"), fill, QStringLiteral("ok     none (0 sources)"),
                                  QStringLiteral("         fill: wide 50×100"), QStringLiteral("ok     three (3 sources)"),
                                  QStringLiteral("         fill: small 50×100"), QStringLiteral("BROKEN warned (0 sources)"),
                                  QStringLiteral("         Row 1, element 1 uses {nope}, which doesn’t exist."),
                                  QStringLiteral("         fill: small 50×100"), QStringLiteral("2 broken")}));
    EXPECT_TRUE(drawn.isEmpty());

    // Only the named template runs, and is drawn into the folder; an unknown id runs none.
    const auto one = run(all, QStringLiteral("none"), QStringLiteral("/pics"));
    EXPECT_EQ(one.text, QStringLiteral("ok     none (0 sources)\n         fill: wide 50×100\n0 broken"));
    EXPECT_EQ(drawn, QStringList{QStringLiteral("/pics/none.png with values")});
    // An empty folder is none: nothing goes to the root.
    run(all, QStringLiteral("none"), QString());
    EXPECT_EQ(drawn.size(), 1);
    for (const QString& unknown : {QStringLiteral("../x"), QString(10000, QLatin1Char('x')), QStringLiteral("ONE")}) {
        const auto r = run(all, unknown, QStringLiteral("/pics"));
        EXPECT_EQ(r.text, QStringLiteral("0 broken"));
        EXPECT_EQ(r.broken, 0);
    }
    EXPECT_EQ(drawn.size(), 1);
}

TEST_F(LabTemplatesTest, WithoutViewsNothingIsDrawnAndNothingFills)
{
    CustomWidgetLab::setViews({});
    EXPECT_FALSE(CustomWidgetLab::renderSheet(CustomWidgetDefinition(), std::nullopt, QStringLiteral("/tmp/x.png")));
    const auto r = run({candidate("one", widget(at("/a.json"), kTwoPrices))}, std::nullopt, QStringLiteral("/pics"));
    EXPECT_EQ(r.text, QStringLiteral("ok     one (1 source)\n         fill: small 0×0, wide 0×0\n0 broken"));
}

TEST_F(LabFetchTest, CorrectionRequest)
{
    EXPECT_FALSE(QCoro::waitFor(CustomWidgetLab::fixRequest(QStringLiteral("no json here"), false, &probe)));
    // A failed source is named without its secret; a certain path is repaired before the request is written.
    const auto request = QCoro::waitFor(CustomWidgetLab::fixRequest(
        widget(at("/a.json"), QStringLiteral(R"({"type":"text","text":"{data:bitcoin_eur}"})"), at("/fail?sig=S1G")), false, &probe));
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->contains(at("/fail?sig=…"))) << request->toStdString();
    EXPECT_FALSE(request->contains(QStringLiteral("S1G")));
    EXPECT_FALSE(request->contains(QStringLiteral("bitcoin_eur"))) << request->toStdString();
}

} // namespace
} // namespace qv
