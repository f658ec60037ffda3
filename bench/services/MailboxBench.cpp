// The agent mailbox: one command from the settings process to the agent
// (write, notice on the session bus, drain, handled), and a drain of 100
// waiting files. Both ends live in this process over a private folder.
#include "services/AgentLink.h"
#include "settings/ProcessBridge.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {
QString privateNamespace()
{
    // One log line per handled command would be most of what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvane.agent.info=false"));
    return QStringLiteral("io.quorvane.bench.m") + QUuid::createUuid().toString(QUuid::Id128);
}
} // namespace

static void BM_MailboxRoundTrip(benchmark::State& state)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus (run under dbus-run-session)");
        return;
    }
    QTemporaryDir dir;
    ProcessBridge bridge(privateNamespace());
    AgentLink settings(dir.path(), bridge, AppRole::Settings);
    AgentLink agent(dir.path(), bridge, AppRole::Agent);
    int handled = 0;
    agent.start([&](const AgentCommand&) { ++handled; });
    for (auto _ : state) {
        const int before = handled;
        settings.send(AgentCommand{AgentCommand::SetVisible{false}});
        const QDeadlineTimer deadline(5000);
        while (handled == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (handled == before) {
            state.SkipWithError("the command did not arrive");
            return;
        }
    }
}
BENCHMARK(BM_MailboxRoundTrip)->Unit(benchmark::kMillisecond);

static void BM_MailboxDrain100(benchmark::State& state)
{
    QTemporaryDir dir;
    ProcessBridge bridge(privateNamespace());
    AgentLink settings(dir.path(), bridge, AppRole::Settings);
    AgentLink agent(dir.path(), bridge, AppRole::Agent);
    int handled = 0;
    agent.start([&](const AgentCommand&) { ++handled; });
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i)
            settings.send(AgentCommand{AgentCommand::Widget{"timer", "start", i + 1}});
        state.ResumeTiming();
        if (agent.drain() != 100)
            state.SkipWithError("not every command was handled");
    }
}
BENCHMARK(BM_MailboxDrain100)->Unit(benchmark::kMillisecond);
