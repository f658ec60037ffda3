/*
 * Runs complete builds against scripted conversations and scripted source answers, then compares
 * the reported steps, the turns asked, the addresses fetched and the final result. runBuild ties
 * it together: it puts the fakes into a Request, waits for the build coroutine and returns the
 * result with the step texts. The fakes stay in the test's hands, so what they recorded can be
 * read afterwards. A conversation uses up its answers, so a build needs fresh ones, while the
 * source table can serve several builds once its record of asked addresses is cleared.
 */
#include "BuilderFakes.h"
#include "custom/builder/CustomAIPrompt.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace qv::builderTest {

using namespace CustomAIBuilder;

namespace {

// FakeSources looks up the path alone, so this address finds the fixture's "/api/v3/simple/price"
// entry whatever its query says.
const QString kCrypto = QStringLiteral("https://api.coingecko.com/api/v3/simple/price?ids=bitcoin&vs_currencies=eur");

// A writer's answer: a fenced widget that reads `path` of the crypto address,
// with a static label row and, when asked, a clock row that needs no source.
QString cryptoAnswer(const QString& path, bool withClock = true, const QString& url = kCrypto)
{
    // The path goes into the JSON unescaped, so it must not hold quotes or backslashes.
    QString rows = QStringLiteral(R"({"elements":[{"type":"text","text":"Bitcoin","style":"caption"}]},)"
                                  R"({"elements":[{"type":"value","path":"%1","style":"display"}]})")
                       .arg(path);
    // The leading comma continues the rows array. This row is what keeps a widget alive once its
    // source and value row are cut.
    if (withClock)
        rows += QStringLiteral(R"(,{"elements":[{"type":"text","text":"{time:HH:mm}"}]})");
    // The two-argument arg() fills both places in one pass, so a percent sign inside the address
    // or the rows is not taken for a place marker.
    return QStringLiteral("Here it is:\n```json\n{\"schema\":4,\"name\":\"Bitcoin\",\"symbol\":\"bitcoinsign.circle.fill\","
                          "\"sizes\":[\"wide\"],\"source\":{\"url\":\"%1\",\"refreshSeconds\":300},\"rows\":[%2]}\n```")
        .arg(url, rows);
}

// A plan whose one piece needs no source: the build can compose it without a writer turn or a
// fetch.
QString clockPlan()
{
    return QStringLiteral(R"(```json
{"name":"Tokyo","pieces":[{"kind":"clock","label":"Tokyo","place":"Tokyo"}]}
```)");
}

// What a build returned, with the texts of its steps in the order they were reported.
struct Built {
    Result result;
    QStringList steps;
};

// Runs one build to its end before returning. A null planner sends the wish straight to the
// writer, and a null stopper means nothing can stop the build.
Built runBuild(const QString& wish, std::shared_ptr<FakeConversation> writer, std::shared_ptr<FakeConversation> planner,
        FakeSources& sources, int maxCorrections = 2, std::shared_ptr<Stopper> stopper = nullptr)
{
    // The request keeps a bare pointer to the recognizer, so it must outlive the coroutine; a
    // static does.
    static const EnglishRecognizer recognizer;
    Request request;
    request.stopper = std::move(stopper);
    request.wish = wish;
    request.conversations.writer = writer;
    request.conversations.planner = planner;
    request.maxCorrections = maxCorrections;
    // The fetch function holds a pointer to sources, which is why sources comes in by reference
    // and must live until the build is done.
    request.fetch = sources.fetch();
    request.recognizer = &recognizer;
    // The failure is a placeholder that the build's own result overwrites.
    Built out{Failure::noWidget(QString()), {}};
    request.progress = [&out](Step step) { out.steps.append(step.text()); };
    // waitFor runs an event loop until the task is finished, so the progress callback's reference
    // to out stays valid for the whole build.
    out.result = QCoro::waitFor(build(std::move(request)));
    return out;
}

// An empty entry scripts a failing turn, and so does running out: with one answer, the second turn
// gets the scripted error.
std::shared_ptr<FakeConversation> says(QList<std::optional<QString>> answers)
{
    return std::make_shared<FakeConversation>(std::move(answers));
}

class BuildLoop : public ::testing::Test {
protected:
    test::ScopedDataHome home;
    FakeSources sources;
    // The answer holds bitcoin.eur and nothing else, so that path reads 90000 and any other path
    // is a problem for the check to find.
    void SetUp() override { sources.byPath.insert(QStringLiteral("/api/v3/simple/price"), {QByteArray(R"({"bitcoin":{"eur":90000}})"), {}}); }
};

} // namespace

// Each case is one route through the build. Counting turns, fetches and rounds beside the steps
// shows work that the steps alone hide: in the case "no widget, then one" the second writer turn
// reports no step of its own.
TEST_F(BuildLoop, StepsTurnsAndFetchesFollowTheRoute)
{
    const QString good = cryptoAnswer(QStringLiteral("bitcoin.eur"));
    const QString lacking = cryptoAnswer(QStringLiteral("market.total.volume"));
    // A missing planner list means no planner at all, while a list holding an empty entry is a
    // planner whose turn fails. Rounds differ from turns: a correction turn that fails leaves 2
    // turns but 1 round, whereas a correction that answers without a widget makes 2 of both. A
    // limit of 2 corrections allows 3 writer turns.
    const struct {
        const char* what;
        QList<std::optional<QString>> writer;
        std::optional<QList<std::optional<QString>>> planner;
        int maxCorrections;
        QStringList steps;
        int writerTurns;
        int fetches;
        int rounds;
        Verdict verdict;
    } cases[] = {
        {"a plan that composes", {good}, QList<std::optional<QString>>{clockPlan()}, 2,
         {"writing", "checking"}, 0, 0, 1, Verdict::works},
        {"a plan that composes nothing", {lacking, good},
         QList<std::optional<QString>>{QStringLiteral(R"({"name":"Map","pieces":[{"kind":"other","what":"a map"}]})")}, 2,
         {"writing", "checking", "writing", "checking", "correcting(1)", "checking"}, 2, 2, 2, Verdict::works},
        {"a planner that fails", {good}, QList<std::optional<QString>>{std::nullopt}, 2,
         {"writing", "checking"}, 1, 1, 1, Verdict::works},
        {"a plan that reads as nothing", {good}, QList<std::optional<QString>>{QStringLiteral("I cannot.")}, 2,
         {"writing", "checking"}, 1, 1, 1, Verdict::works},
        {"no planner, a right answer", {good}, std::nullopt, 2, {"writing", "checking"}, 1, 1, 1, Verdict::works},
        {"a wrong path, then a right one", {lacking, good}, std::nullopt, 2,
         {"writing", "checking", "correcting(1)", "checking"}, 2, 2, 2, Verdict::works},
        {"no widget, then one", {QStringLiteral("Sorry, no JSON."), good}, std::nullopt, 2, {"writing", "checking"}, 2, 1, 2,
         Verdict::works},
        {"a wrong path until the limit", {lacking, lacking, lacking}, std::nullopt, 2,
         {"writing", "checking", "correcting(1)", "checking", "correcting(2)", "checking"}, 3, 3, 3, Verdict::partly},
        {"a negative limit counts as none", {lacking}, std::nullopt, -3, {"writing", "checking"}, 1, 1, 1, Verdict::partly},
        {"a correction turn that fails", {lacking, std::nullopt}, std::nullopt, 2,
         {"writing", "checking", "correcting(1)"}, 2, 1, 1, Verdict::partly},
        {"a correction without a widget", {lacking, QStringLiteral("no idea")}, std::nullopt, 2,
         {"writing", "checking", "correcting(1)"}, 2, 1, 2, Verdict::partly},
    };
    for (const auto& c : cases) {
        // The cases share one source table, so the record is emptied to make the fetch count
        // belong to this case alone.
        sources.asked.clear();
        auto writer = says(c.writer);
        auto planner = c.planner ? says(*c.planner) : nullptr;
        const Built r = runBuild(QStringLiteral("Bitcoin in euro please"), writer, planner, sources, c.maxCorrections);
        EXPECT_EQ(r.steps, c.steps) << c.what;
        EXPECT_EQ(writer->asked.size(), c.writerTurns) << c.what;
        EXPECT_EQ(sources.asked.size(), c.fetches) << c.what;
        EXPECT_EQ(verdict(r.result), c.verdict) << c.what;
        // Only an Outcome has rounds. A Failure here has already been caught by the verdict check,
        // since no case expects one.
        if (const auto* o = std::get_if<Outcome>(&r.result)) {
            EXPECT_EQ(o->rounds, c.rounds) << c.what;
        }
    }
}

// The first answer reads a path the source lacks, which forces one correction, so both kinds of
// request can be read from the writer's record.
TEST_F(BuildLoop, TheWriterIsAskedTheWishTheSourcesAndThenTheDoctorsRequest)
{
    auto writer = says({cryptoAnswer(QStringLiteral("market.total.volume")), cryptoAnswer(QStringLiteral("bitcoin.eur"))});
    const Built r = runBuild(QStringLiteral("  Bitcoin in euro please "), writer, nullptr, sources);
    // Must end the test when it fails, because the lines below index both turns.
    ASSERT_EQ(writer->asked.size(), 2);
    // The wish was given with blanks around it and arrives trimmed.
    EXPECT_TRUE(writer->asked[0].startsWith(QStringLiteral("WISH\nBitcoin in euro please\n\nSOURCES (verified)\n- Crypto prices: ")))
        << writer->asked[0].toStdString();
    EXPECT_TRUE(writer->asked[1].contains(QStringLiteral("market.total.volume"))) << writer->asked[1].toStdString();
    EXPECT_TRUE(writer->asked[1].contains(QStringLiteral("bitcoin"))) << "the source's answer goes with the request";
    // std::get throws on a Failure, which fails the test. After the good second answer nothing of
    // the first one's problem may remain.
    const auto& outcome = std::get<Outcome>(r.result);
    EXPECT_TRUE(outcome.missing.isEmpty());
    EXPECT_TRUE(outcome.leftOut.isEmpty());
}

TEST_F(BuildLoop, FailuresCarryTheirMessages)
{
    // The writer's first turn fails: a model failure with its message.
    auto silent = says({std::nullopt});
    Built r = runBuild(QStringLiteral("Bitcoin"), silent, nullptr, sources);
    ASSERT_TRUE(std::holds_alternative<Failure>(r.result));
    EXPECT_EQ(std::get<Failure>(r.result), Failure::model(QStringLiteral("scripted error")));
    // Two answers without a widget: the importer's reason.
    auto prose = says({QStringLiteral("Sorry."), QStringLiteral("Still no.")});
    // Prose is answered with one request for plain JSON; when that brings no widget either, the
    // build gives up, although two corrections were allowed.
    r = runBuild(QStringLiteral("Bitcoin"), prose, nullptr, sources);
    ASSERT_TRUE(std::holds_alternative<Failure>(r.result));
    EXPECT_EQ(std::get<Failure>(r.result).kind, Failure::Kind::noWidget);
    EXPECT_EQ(prose->asked.value(1),
              QStringLiteral("Answer with the complete widget as ONE JSON object in a ```json block, and nothing else."));
    // The text is plain ASCII, so its 88 bytes are also 88 characters.
    EXPECT_EQ(prose->asked.value(1).toUtf8().size(), 88);
    // An empty wish sends nothing.
    auto unasked = says({cryptoAnswer(QStringLiteral("bitcoin.eur"))});
    // Blanks and line breaks alone count as empty. The writer has a good answer ready, so an
    // unwanted turn would show up as a success.
    r = runBuild(QStringLiteral("  \n "), unasked, nullptr, sources);
    EXPECT_TRUE(std::holds_alternative<Failure>(r.result));
    EXPECT_TRUE(unasked->asked.isEmpty());
}

// The first turn that runs out of time ends the build: no later turn waits
// out its own time again.
TEST_F(BuildLoop, TheFirstTimeoutEndsTheBuild)
{
    // The same missing answer without timesOut would pass the wish on to the writer, as in the
    // route "a planner that fails".
    auto planner = says({std::nullopt});
    planner->timesOut = true;
    auto writer = says({cryptoAnswer(QStringLiteral("bitcoin.eur"))});
    const Built r = runBuild(QStringLiteral("Bitcoin in euro please"), writer, planner, sources);
    ASSERT_TRUE(std::holds_alternative<Failure>(r.result));
    EXPECT_EQ(std::get<Failure>(r.result), Failure::model(QStringLiteral("scripted error")));
    EXPECT_EQ(planner->asked.size(), 1);
    EXPECT_TRUE(writer->asked.isEmpty());
}

// Stop ends the turn in flight and no later step runs: no fetch, no further turn.
TEST_F(BuildLoop, AStoppedBuildAsksNothingMore)
{
    // The test and the build share this stopper, so the callback below can stop the build from
    // inside a turn.
    auto stopper = std::make_shared<Stopper>();
    auto writer = says({cryptoAnswer(QStringLiteral("bitcoin.eur")), cryptoAnswer(QStringLiteral("bitcoin.eur"))});
    // Called inside reply() before the answer is returned, so a good answer still arrives after
    // the stop and has to be dropped.
    writer->whenAsked = [stopper] { stopper->stop(); };
    const Built r = runBuild(QStringLiteral("Bitcoin in euro please"), writer, nullptr, sources, 2, stopper);
    ASSERT_TRUE(std::holds_alternative<Failure>(r.result));
    EXPECT_EQ(std::get<Failure>(r.result).kind, Failure::Kind::model);
    EXPECT_EQ(writer->asked.size(), 1);
    // The stop must reach the conversation itself; how often it is passed on is left open.
    EXPECT_GE(writer->stops, 1);
    EXPECT_TRUE(sources.asked.isEmpty());
    EXPECT_EQ(r.steps, QStringList{QStringLiteral("writing")});
}

TEST_F(BuildLoop, AGoneAddressIsCutAndTheNoteSaysSo)
{
    // An unknown path gets an entry without JSON or status, which FakeSources turns into a 404.
    sources.byPath.remove(QStringLiteral("/api/v3/simple/price")); // 404 every round
    auto writer = says({cryptoAnswer(QStringLiteral("bitcoin.eur"))});
    // With no corrections allowed, the one answer has to be salvaged as it is: of label, value and
    // clock, the value row goes with its source.
    const Built r = runBuild(QStringLiteral("Bitcoin"), writer, nullptr, sources, 0);
    const auto& outcome = std::get<Outcome>(r.result);
    EXPECT_FALSE(outcome.widget.source.has_value());
    EXPECT_EQ(outcome.widget.rows.size(), 2); // the label and the clock
    ASSERT_FALSE(outcome.leftOut.isEmpty());
    EXPECT_TRUE(outcome.leftOut.last().startsWith(kCrypto + QStringLiteral(": ")));
    EXPECT_TRUE(outcome.note.value_or(QString()).endsWith(QStringLiteral("Part of the wish could not be built and was left out.")));
    // Without the clock only a lone label would remain: nothing works.
    auto bare = says({cryptoAnswer(QStringLiteral("bitcoin.eur"), false)});
    const Built none = runBuild(QStringLiteral("Bitcoin"), bare, nullptr, sources, 0);
    EXPECT_EQ(std::get<Failure>(none.result),
              Failure::noWidget(QStringLiteral("The model could not build a working widget from this wish.")));
}

TEST_F(BuildLoop, AddressesOnThisNetworkAreNotAskedUnlessTheWishNamesThem)
{
    // A link-local address, a private one, and a public host with a user name and password in the
    // address: each is refused before the fetch function is called.
    for (const char* url : {"http://169.254.169.254/latest/meta-data", "http://10.0.0.1/api", "https://user:pw@api.coingecko.com/x"}) {
        sources.asked.clear();
        auto writer = says({cryptoAnswer(QStringLiteral("bitcoin.eur"), true, QString::fromLatin1(url))});
        const Built r = runBuild(QStringLiteral("Bitcoin"), writer, nullptr, sources, 0);
        EXPECT_TRUE(sources.asked.isEmpty()) << url;
        const auto& outcome = std::get<Outcome>(r.result);
        EXPECT_TRUE(outcome.leftOut.join(QLatin1Char('\n'))
                        .contains(QStringLiteral("This address was not asked while building")))
            << url;
    }
    // The user's own server, named in the wish, is asked.
    sources.asked.clear();
    // The entry is stored under the path of the server's address, so the same bitcoin.eur path
    // finds a value there.
    sources.byPath.insert(QStringLiteral("/api"), {QByteArray(R"({"bitcoin":{"eur":1}})"), {}});
    auto writer = says({cryptoAnswer(QStringLiteral("bitcoin.eur"), true, QStringLiteral("http://10.0.0.1/api"))});
    // The same private host that was refused above is asked now, because the wish contains it.
    const Built r = runBuild(QStringLiteral("the price my server 10.0.0.1 knows"), writer, nullptr, sources, 0);
    EXPECT_EQ(sources.asked.size(), 1);
    EXPECT_EQ(verdict(r.result), Verdict::works);
}

TEST_F(BuildLoop, APlanWithLeftOutPartsSaysWhatIsMissing)
{
    // The writer has no answers, so a turn would fail, and the check on its record shows that the
    // plan alone made the widget.
    auto writer = says({});
    auto planner = says({QStringLiteral(R"({"name":"Mix","pieces":[{"kind":"clock","label":"Tokyo","place":"Tokyo"},)"
                                        R"({"kind":"other","what":"a map"}]})")});
    const Built r = runBuild(QStringLiteral("Tokyo time and a map"), writer, planner, sources);
    const auto& outcome = std::get<Outcome>(r.result);
    EXPECT_TRUE(writer->asked.isEmpty());
    EXPECT_TRUE(outcome.repairs.isEmpty());
    ASSERT_FALSE(outcome.leftOut.isEmpty());
    EXPECT_TRUE(outcome.note.value_or(QString()).contains(QStringLiteral("Part of the wish could not be built and was left out. Missing: ")));
    // The clock was built and the map was left out, which makes the result partly rather than
    // failed.
    EXPECT_EQ(verdict(r.result), Verdict::partly);
}

TEST_F(BuildLoop, LongWishesAreCutAtCharacterBoundariesAndPatternsStayText)
{
    // 1 MB of flags (two code points each): the writer reads 2,000 whole ones.
    const QString flags = QString::fromUtf8("🇩🇪").repeated(500000);
    auto writer = says({cryptoAnswer(QStringLiteral("bitcoin.eur"))});
    // A flag is two code points or four UTF-16 units, so a cut after 2,000 units would leave 500
    // flags and one after 2,000 code points 1,000. Keeping 2,000 shows that whole characters are
    // counted.
    runBuild(flags, writer, nullptr, sources);
    ASSERT_EQ(writer->asked.size(), 1);
    const QString sent = writer->asked[0].section(QLatin1Char('\n'), 1, 1);
    EXPECT_EQ(sent, QString::fromUtf8("🇩🇪").repeated(2000));
    // Pattern characters in a wish are never compiled.
    auto other = says({cryptoAnswer(QStringLiteral("bitcoin.eur"))});
    // The word bitcoin stands between unbalanced brackets and must still pick its topic.
    const Built r = runBuild(QStringLiteral("(a+)+$ [bitcoin \\ ((("), other, nullptr, sources);
    EXPECT_EQ(verdict(r.result), Verdict::works);
    EXPECT_TRUE(other->asked.value(0).contains(QStringLiteral("- Crypto prices: ")));
}

} // namespace qv::builderTest
