/*
 * Plays scripted clock readings through a Cadence and checks which of its three streams sent at
 * which reading, then checks where LocalCalendar puts the start of a day and of a minute. Each
 * table row goes to play(), which feeds its steps in order to a new Cadence and returns what was
 * sent as strings to compare with the row's list. The time zone belongs to the whole process, so
 * every scenario begins by setting Berlin.
 */
#include "TimeTestSupport.h"
#include "time/Cadence.h"
#include "time/LocalCalendar.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::local;

namespace {

// One step of a scenario: seed or tick at a local time, optionally after
// switching the process to another zone.
struct Step {
    enum Kind { seed, tick } kind;
    const char* time;
    const char* zone = nullptr;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
    // Events as "<stream>@<index of the step that sent it>", in emission order.
    std::vector<std::string> events;
};

std::vector<std::string> play(const Scenario& s)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    Cadence cadence;
    std::vector<std::string> events;
    int index = 0;
    QDateTime sent;
    // The inner lambda copies `stream`, since the parameter is gone by the time a signal comes,
    // but refers to `index` and `sent`, so that an event is stamped with the step being played and
    // not with the values at connection.
    auto record = [&](const char* stream) {
        return [&, stream](const QDateTime& d) {
            EXPECT_EQ(d, sent) << s.name << ": a stream sends the tick's own date";
            events.push_back(std::string(stream) + "@" + std::to_string(index));
        };
    };
    QObject::connect(&cadence, &Cadence::twoSeconds, record("2s"));
    QObject::connect(&cadence, &Cadence::minutes, record("min"));
    QObject::connect(&cadence, &Cadence::days, record("day"));
    for (const Step& step : s.steps) {
        // The zone must change before the time is read: 18:30:01.5 in New York is 00:30:01.5 in
        // Berlin, one second after the step before it, while read as Berlin time it would be a
        // jump back of six hours.
        if (step.zone)
            qv::test::ScopedZone::set(step.zone);
        // Set before the call below, because the slots run inside it and compare against this
        // date.
        sent = local(QString::fromLatin1(step.time));
        EXPECT_TRUE(sent.isValid()) << s.name << ": " << step.time;
        if (step.kind == Step::seed)
            cadence.seed(sent);
        else
            cadence.advance(sent);
        ++index;
    }
    return events;
}

const Step::Kind S = Step::seed;
const Step::Kind T = Step::tick;

} // namespace

// A seed sends nothing and takes the minute and the day as sent, but not the two seconds: each
// seeded row expects only "2s@1" from its first tick, even one at the seed's own time. After that
// a minute or a day sends when it differs from the last, earlier or later, while two seconds need
// a later boundary. So going from 10:00:05.1 back to 09:00:06.1 sends a minute only, and two
// seconds wait until 10:00:06.7.
TEST(Cadence, BoundarySequences)
{
    const Scenario scenarios[] = {
        {"first tick after process start sends on every stream",
         {{T, "2026-06-10 10:00:00.2"}},
         {"2s@0", "min@0", "day@0"}},
        {"one-second ticks: two-second boundary every second tick",
         {{S, "2026-06-10 10:00:00.0"}, {T, "2026-06-10 10:00:00.2"}, {T, "2026-06-10 10:00:01.2"},
          {T, "2026-06-10 10:00:02.2"}, {T, "2026-06-10 10:00:03.2"}},
         {"2s@1", "2s@3"}},
        {"two-second ticks: every tick",
         {{S, "2026-06-10 10:00:00.0"}, {T, "2026-06-10 10:00:00.1"}, {T, "2026-06-10 10:00:02.1"},
          {T, "2026-06-10 10:00:04.1"}},
         {"2s@1", "2s@2", "2s@3"}},
        {"late one-second ticks keep the pattern",
         {{S, "2026-06-10 10:00:00.0"}, {T, "2026-06-10 10:00:00.0"}, {T, "2026-06-10 10:00:01.2"},
          {T, "2026-06-10 10:00:02.0"}, {T, "2026-06-10 10:00:03.2"}, {T, "2026-06-10 10:00:04.1"}},
         {"2s@1", "2s@3", "2s@5"}},
        {"late two-second ticks keep the pattern",
         {{S, "2026-06-10 10:00:00.0"}, {T, "2026-06-10 10:00:00.0"}, {T, "2026-06-10 10:00:02.4"},
          {T, "2026-06-10 10:00:04.0"}, {T, "2026-06-10 10:00:06.4"}},
         {"2s@1", "2s@2", "2s@3", "2s@4"}},
        {"minute sends the first tick of the new minute, not before",
         {{S, "2026-06-10 10:00:30.0"}, {T, "2026-06-10 10:00:30.5"}, {T, "2026-06-10 10:00:59.9"},
          {T, "2026-06-10 10:01:00.3"}},
         {"2s@1", "2s@2", "min@3"}},
        {"midnight: two seconds, then minute, then day",
         {{S, "2026-06-10 23:59:58.5"}, {T, "2026-06-10 23:59:58.5"}, {T, "2026-06-10 23:59:59.5"},
          {T, "2026-06-11 00:00:00.5"}},
         {"2s@1", "2s@3", "min@3", "day@3"}},
        {"clock set back an hour: minute at once, two seconds silent until passed again",
         {{S, "2026-06-10 10:00:05.0"}, {T, "2026-06-10 10:00:05.1"}, {T, "2026-06-10 09:00:06.1"},
          {T, "2026-06-10 09:00:07.1"}, {T, "2026-06-10 09:59:59.0"}, {T, "2026-06-10 10:00:06.7"}},
         {"2s@1", "min@2", "min@4", "2s@5", "min@5"}},
        {"clock set back across midnight: day sends for the earlier day",
         {{S, "2026-06-11 00:00:10.0"}, {T, "2026-06-11 00:00:10.5"}, {T, "2026-06-10 23:59:59.0"}},
         {"2s@1", "min@2", "day@2"}},
        {"a jump forward sends each stream once, nothing replayed",
         {{S, "2026-06-10 10:00:00.0"}, {T, "2026-06-10 10:00:00.5"}, {T, "2026-06-13 14:37:00.5"},
          {T, "2026-06-13 14:37:01.5"}},
         {"2s@1", "2s@2", "min@2", "day@2"}},
        {"spring gap: the minute changes, the day does not",
         {{S, "2026-03-29 01:59:59.0"}, {T, "2026-03-29 01:59:59.5"}, {T, "2026-03-29 03:00:00.5"}},
         {"2s@1", "min@2"}},
        {"autumn repeat: the hour again is a new minute, the same day",
         {{S, "2026-10-25T00:59:59.000Z"}, {T, "2026-10-25T00:59:59.500Z"}, {T, "2026-10-25T01:00:01.500Z"}},
         {"2s@1", "2s@2", "min@2"}},
        {"zone change moves the day start: day sends, the minute does not",
         {{S, "2026-06-11 00:30:00.0"}, {T, "2026-06-11 00:30:00.5"},
          {T, "2026-06-10 18:30:01.5", "America/New_York"}},
         {"2s@1", "day@2"}},
        {"zone change to a half-hour zone keeps the minute, not the day",
         {{S, "2026-06-10 12:00:10.0"}, {T, "2026-06-10 12:00:10.5"},
          {T, "2026-06-10 15:30:12.5", "Asia/Kolkata"}},
         {"2s@1", "2s@2", "day@2"}},
    };
    for (const auto& s : scenarios)
        EXPECT_EQ(play(s), s.events) << s.name;
}

TEST(LocalCalendar, DayStartIsTheFirstInstantOfTheDay)
{
    // Havana skips midnight in spring and repeats its first hour in autumn.
    qv::test::ScopedZone zone("America/Havana");
    LocalCalendar::refreshZone();
    // The times end in Z and so name instants: a plain 00:30 on 1 November comes twice in Havana
    // and could not tell the two cases apart.
    const auto ms = [](const char* iso) { return local(QString::fromLatin1(iso)).toMSecsSinceEpoch(); };
    struct Case { const char* at; const char* start; };
    // Havana is four hours behind UTC in summer and five in winter. On 8 March the day begins at
    // 05:00 UTC, when midnight jumps to 01:00; on 1 November it begins at 04:00 UTC, and the
    // second midnight an hour later does not start it again.
    const Case cases[] = {
        {"2026-06-10T18:20:00.000Z", "2026-06-10T04:00:00.000Z"},
        {"2026-03-08T15:00:00.000Z", "2026-03-08T05:00:00.000Z"}, // begins at 01:00
        {"2026-11-01T04:30:00.000Z", "2026-11-01T04:00:00.000Z"}, // first 00:30
        {"2026-11-01T05:30:00.000Z", "2026-11-01T04:00:00.000Z"}, // second 00:30, same day
        {"2026-11-01T12:00:00.000Z", "2026-11-01T04:00:00.000Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalCalendar::dayStart(ms(c.at)), ms(c.start)) << c.at;
    EXPECT_EQ(LocalCalendar::minuteStart(ms("2026-06-10T18:20:12.345Z")), ms("2026-06-10T18:20:00.000Z"));
}
