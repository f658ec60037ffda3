/*
 * Checks the parts around a custom build inside the test process: the wrapper that writes model
 * turns to a trace file, two text helpers, and the probe that tells whether a model server can be
 * used. Coroutines are driven with QCoro::waitFor, which runs an event loop until they finish, so
 * sockets and signals keep working meanwhile. The probe gets its server from a factory passed in
 * by the test, which then changes what the scripted server lists and compares states, signals and
 * the number of listings asked for. Preferences and environment are shared by the whole process,
 * so tests undo their changes.
 */
#include "BuilderFakes.h"
#include "custom/builder/ModelServerProbe.h"
#include "custom/lab/CustomBuildRun.h"
#include "platform/ModelServer.h"
#include "support/ScriptedModelServer.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qv::builderTest {

using CustomAIBuilder::Availability;
using CustomWidgetLab::Traced;

// Covers both ways into the trace file: through reply(), which passes the inner conversation's
// result on and records it, and through append() directly, whose result tells whether anything was
// written.
TEST(BuildRunTraced, AppendsAnsweredTurnsOnlyAndNeverThroughALink)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    {
        // The inner block closes this file, and so flushes it, before Traced appends to the same
        // path.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\n");
    }
    // The fake gives its replies in order: "answer" for the first question, a failure for the
    // second.
    auto inner = std::make_shared<FakeConversation>(QList<std::optional<QString>>{QStringLiteral("answer"), std::nullopt});
    Traced traced(inner, path);
    EXPECT_TRUE(std::holds_alternative<QString>(QCoro::waitFor(traced.reply(QStringLiteral("question")))));
    EXPECT_FALSE(std::holds_alternative<QString>(QCoro::waitFor(traced.reply(QStringLiteral("fails")))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing all bytes proves three things at once: the earlier text is kept, an entry starts
    // with a blank line, and the failed question left no trace.
    EXPECT_EQ(file.readAll(), QByteArray("earlier\n\n===== ASKED =====\nquestion\n===== ANSWERED =====\nanswer\n"));

    // A new file is private; a link and an unwritable place are skipped.
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    EXPECT_TRUE(Traced::append(fresh, "x"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    // st_mode also holds the file type, hence the mask. 0600 lets only the owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    // The target does not exist, so writing through the link would create it. Its absence
    // afterwards shows that the link was refused before anything was opened behind it.
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(Traced::append(link, "x"));
    EXPECT_FALSE(QFile::exists(target));
    // Missing folders are not created, and an empty path, as with no trace asked for, is simply a
    // false result.
    EXPECT_FALSE(Traced::append(dir.filePath(QStringLiteral("missing/folder/trace.txt")), "x"));
    EXPECT_FALSE(Traced::append(QString(), "x"));
}

TEST(BuildRunFiles, RawJSONBesideTheFinalAndTheWishWithoutItsLook)
{
    // Only a lower-case ".json" at the very end is replaced. A folder called x.json.d keeps its
    // name, and "out.JSON" keeps its ending and gets the whole suffix added.
    const struct {
        const char* path;
        const char* raw;
    } cases[] = {
        {"/x/out.json", "/x/out.raw.json"},
        {"/x.json.d/out.json", "/x.json.d/out.raw.json"},
        {"/x/out", "/x/out.raw.json"},
        {"/x/out.JSON", "/x/out.JSON.raw.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomWidgetLab::rawJSONPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.raw)) << c.path;
    // The look goes together with the words that tie it to the wish, such as "in" or a comma with
    // "im", in English and in German. A wish without a look comes back unchanged, even though it
    // contains "in".
    EXPECT_EQ(CustomWidgetLab::wishWithoutLook(QStringLiteral("Weather in Tokyo in neon look")), QStringLiteral("Weather in Tokyo"));
    EXPECT_EQ(CustomWidgetLab::wishWithoutLook(QStringLiteral("Uhr, im Aurora-Stil")), QStringLiteral("Uhr"));
    EXPECT_EQ(CustomWidgetLab::wishWithoutLook(QStringLiteral("Bitcoin in euro")), QStringLiteral("Bitcoin in euro"));
}

// Takes one probe through its states in order; the expected number of signals depends on that
// order, as it counts changes since the connection was made.
TEST(ModelServerProbeTest, AnswersFromTheServerAndTellsChanges)
{
    test::ScopedDataHome home;
    test::ScriptedModelServer scripted;
    ASSERT_TRUE(scripted.start());
    const QUrl base = scripted.base();
    // The address is captured by value and the probe hands in the key, so the factory can build a
    // server whenever it is called.
    ModelServerProbe probe([base](const std::optional<QString>& key) {
        platform::ModelServer::Settings s;
        s.base = base;
        s.key = key;
        return std::make_shared<platform::ModelServer>(s);
    });
    // Until the first ask() the probe claims nothing, so going from unavailable to ready is the
    // first change that is signalled.
    EXPECT_EQ(probe.availability(), Availability::unavailable);
    QList<Availability> changed;
    QObject::connect(&probe, &ModelServerProbe::availabilityChanged, [&](Availability a) { changed.append(a); });
    EXPECT_EQ(QCoro::waitFor(probe.ask()), Availability::ready);
    EXPECT_EQ(probe.availability(), Availability::ready);
    EXPECT_EQ(changed.size(), 1);
    // The model named in the preferences, else the first the server listed.
    scripted.setModels(200, R"({"data":[{"id":"tiny-7b"},{"id":"other"}]})");
    QCoro::waitFor(probe.ask());
    EXPECT_EQ(probe.modelName(), "tiny-7b");
    // "chosen" is not in the server's list and is still returned: the preference wins without
    // being compared with the list.
    Preferences::standard().setValue(ModelServerProbe::modelKey, QStringLiteral("chosen"));
    EXPECT_EQ(probe.modelName(), "chosen");
    // Removed again so that the name does not stay behind in the shared preferences.
    Preferences::standard().remove(ModelServerProbe::modelKey);
    scripted.setModels(503, "");
    EXPECT_EQ(QCoro::waitFor(probe.ask()), Availability::preparing);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(QCoro::waitFor(probe.ask()), Availability::preparing);
    EXPECT_EQ(changed.size(), 2) << "an unchanged answer is not told again";
    // Watching asks at once and keeps asking until the last viewer stops.
    const int before = scripted.modelLists();
    // Two starts stand for two viewers, so it takes two stops to end the watching.
    probe.startWatching();
    probe.startWatching();
    // Events are handled by hand so that the probe's request can go out and be answered. The loop
    // ends as soon as a new listing arrives, and the 3 seconds only limit a failing run.
    QDeadlineTimer deadline(3000);
    while (scripted.modelLists() <= before && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    EXPECT_GT(scripted.modelLists(), before);
    probe.stopWatching();
    EXPECT_TRUE(probe.isWatching());
    probe.stopWatching();
    EXPECT_FALSE(probe.isWatching());
}

// A server that listed its model once and is gone: a build asks no listing
// of its own and says that the server does not answer; one whose listing
// itself fails says so too, not that it names no model.
TEST(ModelServerProbeTest, ABuildUsesTheListedModelAndAServerGoneSaysSo)
{
    test::ScopedDataHome home;
    // Held by pointer so that the server can be destroyed in the middle of the test. Its address
    // is copied first, because it is needed after that.
    auto scripted = std::make_unique<test::ScriptedModelServer>();
    ASSERT_TRUE(scripted->start());
    const QUrl base = scripted->base();
    ModelServerProbe probe([base](const std::optional<QString>&) {
        platform::ModelServer::Settings s;
        s.base = base;
        return std::make_shared<platform::ModelServer>(s);
    });
    int listings = 0;
    QObject::connect(&probe, &ModelServerProbe::listingChanged, [&] { ++listings; });
    scripted->setModels(200, R"({"data":[{"id":"tiny-7b"},{"id":"other"}]})");
    // This listing is what the later completion relies on: the server object obtained from the
    // probe already knows the first model and need not ask.
    ASSERT_EQ(QCoro::waitFor(probe.ask()), Availability::ready);
    EXPECT_EQ(probe.listedModels(), QStringList({"tiny-7b", "other"}));
    EXPECT_EQ(listings, 1);
    scripted->script(QStringLiteral("You write"), {test::ScriptedModelServer::says(QStringLiteral("done"))});
    // Taken after ask(), so a listing made by complete() itself would show as a difference.
    const int asked = scripted->modelLists();
    const auto answer = QCoro::waitFor(probe.server()->complete({{QStringLiteral("system"), QStringLiteral("You write")},
                                                                  {QStringLiteral("user"), QStringLiteral("hi")}}));
    EXPECT_EQ(std::get<QString>(answer), QStringLiteral("done"));
    EXPECT_EQ(scripted->modelLists(), asked) << "no listing of its own";
    // The request names the first listed model, as no other was chosen.
    EXPECT_EQ(scripted->completions().last().value(QStringLiteral("model")).toString(), QStringLiteral("tiny-7b"));

    scripted.reset(); // gone
    const auto gone = QCoro::waitFor(probe.server()->complete({{QStringLiteral("user"), QStringLiteral("hi")}}));
    ASSERT_TRUE(std::holds_alternative<platform::ModelServer::Error>(gone));
    EXPECT_EQ(std::get<platform::ModelServer::Error>(gone).message,
              QStringLiteral("The model server at %1:%2 does not answer.").arg(base.host()).arg(base.port()));
    // This server object has never listed, so it fails at its listing and not at the completion.
    // The user should read the same message in both cases, which the comparison demands.
    platform::ModelServer::Settings fresh;
    fresh.base = base;
    const auto unlisted = QCoro::waitFor(platform::ModelServer(fresh).complete({{QStringLiteral("user"), QStringLiteral("hi")}}));
    EXPECT_EQ(std::get<platform::ModelServer::Error>(unlisted).message, std::get<platform::ModelServer::Error>(gone).message);
}

// Each case here must be settled without a request, which the count of listings confirms at the
// end.
TEST(ModelServerProbeTest, TheSwitchAndTheEnvironmentDecideWithoutAsking)
{
    test::ScopedDataHome home;
    test::ScriptedModelServer scripted;
    ASSERT_TRUE(scripted.start());
    const QUrl base = scripted.base();
    ModelServerProbe probe([base](const std::optional<QString>&) {
        platform::ModelServer::Settings s;
        s.base = base;
        return std::make_shared<platform::ModelServer>(s);
    });
    Preferences::resetStandard();
    Preferences::standard().setValue(ModelServerProbe::enabledKey, false);
    EXPECT_EQ(QCoro::waitFor(probe.ask()), Availability::switchedOff);
    Preferences::standard().remove(ModelServerProbe::enabledKey);
    // Whether the variable was set is remembered apart from its value, since qgetenv returns an
    // empty array both for an unset and for an empty variable, and the two are restored
    // differently.
    const bool had = qEnvironmentVariableIsSet("QVX_AI_AVAILABILITY");
    const QByteArray old = qgetenv("QVX_AI_AVAILABILITY");
    qputenv("QVX_AI_AVAILABILITY", "preparing");
    EXPECT_EQ(QCoro::waitFor(probe.ask()), Availability::preparing);
    if (had)
        qputenv("QVX_AI_AVAILABILITY", old);
    else
        qunsetenv("QVX_AI_AVAILABILITY");
    // Zero listings prove that both answers above came from the preference and the environment,
    // although a working server stood ready.
    EXPECT_EQ(scripted.modelLists(), 0);
    // A refused address is never asked.
    ModelServerProbe refused([](const std::optional<QString>&) { return std::shared_ptr<platform::ModelServer>(); });
    // The factory returns no server here, and the probe has to answer unavailable instead of using
    // the null pointer.
    EXPECT_EQ(QCoro::waitFor(refused.ask()), Availability::unavailable);
    Preferences::resetStandard();
}

} // namespace qv::builderTest
