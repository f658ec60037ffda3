// Football: mapping a recorded matchday and table of the open football
// database into the widget's records (aim: under 2 ms for both). Backup
// status: one reading of the desktop's own tools without running any (aim:
// under 20 ms), over this machine's /proc and mounts.
#include "services/machinebackup/DesktopBackupStatus.h"
#include "services/sports/OpenLigaDb.h"

#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A Bundesliga matchday in the database's own form: nine matches with their
// results and goals, and the 18-row table.
QByteArray footballRound()
{
    QByteArray out = "[";
    for (int i = 0; i < 9; ++i) {
        const QByteArray n = QByteArray::number(i);
        // `n` is glued onto digits already in the text: match 7300 and n give 73000 to 73008, the
        // home teams become 10 to 18 and the guests 20 to 28, so no team appears twice. The comma
        // goes before each match but the first, which keeps the array valid JSON. The goals agree
        // with the results: 1:1 after minute 21 is the half-time score, and 3:1 after minute 88
        // the final one.
        out += (i ? "," : "") + QByteArray(R"({"matchID":7300)") + n
               + R"(,"matchDateTime":"2026-03-01T15:30:00","timeZoneID":"W. Europe Standard Time","leagueId":4741,"leagueName":"1. Fußball-Bundesliga 2025/2026","leagueSeason":2025,"leagueShortcut":"bl1","matchDateTimeUTC":"2026-03-01T14:30:00Z","group":{"groupName":"25. Spieltag","groupOrderID":25,"groupID":47321},"team1":{"teamId":1)"
               + n + R"(,"teamName":"Heimverein )" + n + R"(","shortName":"Heim )" + n
               + R"(","teamIconUrl":"https://crests.example.invalid/1.png","teamGroupName":null},"team2":{"teamId":2)" + n
               + R"(,"teamName":"Gastverein )" + n + R"(","shortName":"Gast )" + n
               + R"(","teamIconUrl":"https://crests.example.invalid/2.png","teamGroupName":null},"lastUpdateDateTime":"2026-03-01T16:25:00","matchIsFinished":true,"matchResults":[{"resultID":1,"resultName":"Halbzeit","pointsTeam1":1,"pointsTeam2":1,"resultOrderID":1,"resultTypeID":1,"resultDescription":""},{"resultID":2,"resultName":"Endergebnis","pointsTeam1":3,"pointsTeam2":1,"resultOrderID":2,"resultTypeID":2,"resultDescription":""}],"goals":[{"goalID":1,"scoreTeam1":1,"scoreTeam2":0,"matchMinute":9,"goalGetterID":1,"goalGetterName":"Probe, Anton","isPenalty":false,"isOwnGoal":false,"isOvertime":false,"comment":null},{"goalID":2,"scoreTeam1":1,"scoreTeam2":1,"matchMinute":21,"goalGetterID":2,"goalGetterName":"Versuch, Bert","isPenalty":false,"isOwnGoal":false,"isOvertime":false,"comment":null},{"goalID":3,"scoreTeam1":2,"scoreTeam2":1,"matchMinute":58,"goalGetterID":3,"goalGetterName":"Muster, Carl","isPenalty":false,"isOwnGoal":false,"isOvertime":false,"comment":null},{"goalID":4,"scoreTeam1":3,"scoreTeam2":1,"matchMinute":88,"goalGetterID":4,"goalGetterName":"Beispiel, Dora","isPenalty":false,"isOwnGoal":false,"isOvertime":false,"comment":null}],"location":null,"numberOfViewers":null})";
    }
    return out + "]";
}

// Builds 18 rows already in table order: points fall by 3 a row, from 60 for i = 0 to 60 - 3 * 17
// = 9 for the last. The other figures are the same in each row, as only the mapping is measured.
QByteArray footballTable()
{
    QByteArray out = "[";
    for (int i = 0; i < 18; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += (i ? "," : "") + QByteArray(R"({"teamInfoId":)") + n + R"(,"teamName":"Verein )" + n + R"(","shortName":"V)" + n
               + R"(","teamIconUrl":"https://crests.example.invalid/x.png","points":)" + QByteArray::number(60 - 3 * i)
               + R"(,"opponentGoals":30,"goals":40,"matches":25,"won":15,"lost":5,"draw":5,"goalDiff":10,"teamGroupName":null})";
    }
    return out + "]";
}

} // namespace

static void BM_FootballMapMatchdayAndTable(benchmark::State& state)
{
    // The same group object that each match of the round carries, so the group asked for and the
    // matches' own agree.
    const QByteArray group = R"({"groupName":"25. Spieltag","groupOrderID":25,"groupID":47321})";
    const QByteArray round = footballRound();
    const QByteArray table = footballTable();
    const auto g = OpenLigaDb::group(group);
    // Tried once before the timing, because text that fails to map could return early and pass for
    // a fast result. `!g` stands first so that `*g` is not reached when the group is empty.
    if (!g || !OpenLigaDb::matchday(round, QStringLiteral("bl1"), 2025, *g) || !OpenLigaDb::table(table, QStringLiteral("bl1"), 2025)) {
        state.SkipWithError("the answers did not map");
        return;
    }
    for (auto _ : state) {
        // The group is mapped again in each iteration and so is part of the time. Dereferencing it
        // relies on the check above having succeeded on the same bytes.
        const auto md = OpenLigaDb::matchday(round, QStringLiteral("bl1"), 2025, *OpenLigaDb::group(group));
        const auto t = OpenLigaDb::table(table, QStringLiteral("bl1"), 2025);
        benchmark::DoNotOptimize(md);
        benchmark::DoNotOptimize(t);
    }
    // The size of the matchday and the table together; the small group text is not counted.
    state.counters["bytes"] = double(round.size() + table.size());
}
BENCHMARK(BM_FootballMapMatchdayAndTable)->Unit(benchmark::kMicrosecond);

// Looks at the machine afresh in each iteration, so the time depends on the processes and mounts
// of the day and compares only between runs on the same machine. `now` is taken once and stays
// fixed for all of them.
static void BM_BackupStatusReadingThisMachine(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        const DesktopBackupStatus::Found found = DesktopBackupStatus::look();
        benchmark::DoNotOptimize(DesktopBackupStatus::status(found, {}, now));
    }
}
BENCHMARK(BM_BackupStatusReadingThisMachine)->Unit(benchmark::kMillisecond);
