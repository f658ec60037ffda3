// The agent mailbox: one command from the settings process to the agent
// (write, notice on the session bus, drain, handled), and a drain of 100
// waiting files. Both ends live in this process over a private folder.
#include "services/agentlink/AgentLink.h"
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
// Both ends over a private folder and namespace, the agent listening.
struct Ends {
    QTemporaryDir dir;
    ProcessBridge bridge{QStringLiteral("io.quorvane.bench.m") + QUuid::createUuid().toString(QUuid::Id128)};
    AgentLink settings{dir.path(), bridge, AppRole::Settings};
    AgentLink agent{dir.path(), bridge, AppRole::Agent};
    int handled = 0;

    Ends()
    {
        // One log line per handled command would be most of what is measured.
        QLoggingCategory::setFilterRules(QStringLiteral("quorvane.agent.info=false"));
        agent.start([this](const AgentCommand&) { ++handled; });
    }
};
} // namespace

static void BM_MailboxRoundTrip(benchmark::State& state)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus (run under dbus-run-session)");
        return;
    }
    Ends e;
    for (auto _ : state) {
        const int before = e.handled;
        e.settings.send(AgentCommand{AgentCommand::SetVisible{false}});
        const QDeadlineTimer deadline(5000);
        while (e.handled == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (e.handled == before) {
            state.SkipWithError("the command did not arrive");
            return;
        }
    }
}
BENCHMARK(BM_MailboxRoundTrip)->Unit(benchmark::kMillisecond);

static void BM_MailboxDrain100(benchmark::State& state)
{
    Ends e;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i)
            e.settings.send(AgentCommand{AgentCommand::Widget{"timer", "start", i + 1}});
        state.ResumeTiming();
        if (e.agent.drain() != 100)
            state.SkipWithError("not every command was handled");
    }
}
BENCHMARK(BM_MailboxDrain100)->Unit(benchmark::kMillisecond);
