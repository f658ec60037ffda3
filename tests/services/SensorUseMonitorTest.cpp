/*
 * Checks how sensor readings become uses with start times and finished events, from the pure
 * transition up to a real process holding a camera node. The transition tests feed timed steps to
 * SensorUseMonitor::apply, which updates a current use and a list of finished ones that the caller
 * keeps between steps. The monitor tests swap in a source that counts calls and can hold back its
 * answers, to check user counting, debouncing and overlapping reads. The system source tests build
 * device files and desktop entries in temporary folders and check the names that come out.
 */
#include "platform/DesktopEntryIndex.h"
#include "services/sensoruse/SensorUseMonitor.h"
#include "services/sensoruse/SensorUseProbe.h"
#include "services/sensoruse/SystemSensorUseSource.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include "support/TestEnv.h"

using namespace qv;

namespace {

using Sensor = SensorEvent::Sensor;

// A fixed UTC start, so expected events can be written as plain seconds and do not depend on the
// machine's time zone.
const QDateTime t0 = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
// Keeps fractions down to a millisecond: 0.9 becomes 900 ms, which the test of uses under a second
// needs.
QDateTime at(double seconds) { return t0.addMSecs(qint64(seconds * 1000)); }

// Runs the event loop for `ms`.
void spin(int ms) { test::waitUntil([] { return false; }, ms); }

SensorAppRef app(const char* id, const char* name) { return {QString::fromLatin1(id), QString::fromLatin1(name)}; }

// One step of readings: camera, its apps, microphone, its apps, at a time.
struct Step {
    bool camera;
    QList<SensorAppRef> cameraApps;
    bool microphone;
    QList<SensorAppRef> microphoneApps;
    // Seconds after `t0`.
    double t;
};

// Carries one `use` and one event list through all the steps, as apply compares each reading with
// the state the previous one left. The caller keeps `use` and can look at the state after the last
// step.
QList<SensorEvent> run(const QList<Step>& steps, SensorUse& use)
{
    QList<SensorEvent> earlier;
    for (const Step& s : steps)
        SensorUseMonitor::apply(s.camera, s.cameraApps, s.microphone, s.microphoneApps, at(s.t), use, earlier);
    return earlier;
}

QString describe(const SensorEvent& e)
{
    // Gives for example "microphone Call 0-70": the sensor, the app or "-" when there is none,
    // then start and end in whole seconds after `t0`.
    return QStringLiteral("%1 %2 %3-%4")
        .arg(SensorEvent::raw(e.sensor), e.app.value_or(QStringLiteral("-")))
        .arg(t0.secsTo(e.from))
        .arg(t0.secsTo(e.to));
}

QStringList described(const QList<SensorEvent>& events)
{
    QStringList out;
    for (const SensorEvent& e : events)
        out << describe(e);
    return out;
}

// A source that answers what the test sets, when the test says so.
class FakeSource : public SensorUseSource {
public:
    // Looked up when an answer is given, not when the read is asked for, so a test can change it
    // while a deferred read is waiting.
    SensorUseReading next;
    // When false, read answers before it returns; when true, the callback waits in `waiting` until
    // answer is called.
    bool deferred = false;
    int reads = 0, starts = 0, stops = 0;
    QList<std::function<void(const SensorUseReading&)>> waiting;

    void startListening() override { ++starts; }
    void stopListening() override { ++stops; }
    void read(std::function<void(const SensorUseReading&)> done) override
    {
        ++reads;
        if (deferred)
            waiting.append(std::move(done));
        else
            done(next);
    }
    void answer()
    {
        // The list is emptied before any callback runs, because a callback can make the monitor
        // start another read. That read then lands in the fresh list and waits for the next answer
        // call.
        const auto pending = std::exchange(waiting, {});
        for (const auto& done : pending)
            done(next);
    }
};

} // namespace

TEST(SensorUseTransition, SinceTimesAndFinishedUses)
{
    const auto call = app("org.example.Call", "Call");
    const auto notes = app("pid:12", "notes");
    // In the second case notes joins at 10 and Call is missing at 70, which closes Call as 0-70;
    // notes closes at 100 as 10-100 and comes first, being newer. In the last case both readings
    // see the camera on, so a gap between them cannot be known and no event results.
    const struct {
        const char* name;
        QList<Step> steps;
        QStringList events; // newest first
    } cases[] = {
        {"a use under a second leaves nothing", {{false, {}, true, {call}, 0}, {false, {}, false, {}, 0.9}}, {}},
        {"one that joins keeps its own start; the one that leaves is recorded while the microphone stays on",
         {{false, {}, true, {call}, 0}, {false, {}, true, {call, notes}, 10}, {false, {}, true, {notes}, 70}, {false, {}, false, {}, 100}},
         {"microphone notes 10-100", "microphone Call 0-70"}},
        {"inputs running with no process: one event without an app",
         {{false, {}, true, {}, 0}, {false, {}, false, {}, 30}},
         {"microphone - 0-30"}},
        {"the camera going off without an app", {{true, {}, false, {}, 0}, {false, {}, false, {}, 20}}, {"camera - 0-20"}},
        {"the camera going off with apps: one each, from each one's start",
         {{true, {call}, false, {}, 0}, {true, {call, notes}, false, {}, 5}, {false, {}, false, {}, 50}},
         {"camera notes 5-50", "camera Call 0-50"}},
        {"off and on again between two readings that see it on: nothing",
         {{true, {call}, false, {}, 0}, {true, {call}, false, {}, 40}},
         {}},
    };
    for (const auto& c : cases) {
        // A fresh state for each case, so no start time leaks from one into the next.
        SensorUse use;
        EXPECT_EQ(described(run(c.steps, use)), c.events) << c.name;
    }

    // The camera's start stays while it is on; the apps keep theirs.
    SensorUse use;
    // The second reading adds notes to the camera at 30 and repeats Call for the microphone.
    run({{true, {call}, true, {call}, 0}, {true, {call, notes}, true, {call}, 30}}, use);
    EXPECT_EQ(use.cameraSince, at(0));
    EXPECT_EQ(use.cameraApps.size(), 2);
    EXPECT_EQ(use.cameraApps[1].since, at(30));
    // The repeated Call keeps its start at 0; a reading that sees the same app again must not
    // restart its use.
    EXPECT_EQ(use.microphoneApps, (QList<SensorApp>{{call.id, call.name, at(0)}}));
}

TEST(SensorUseTransition, KeepsTheTwelveNewest)
{
    SensorUse use;
    QList<SensorEvent> earlier;
    // Uses of 2 s, above the one-second minimum, start at 0, 10 and so on up to 120. With twelve
    // kept, the newest is 120-122 and the oldest left is 10-12, as 0-2 was pushed out.
    for (int i = 0; i < 13; ++i) {
        SensorUseMonitor::apply(false, {}, true, {app("pid:1", "a")}, at(i * 10), use, earlier);
        SensorUseMonitor::apply(false, {}, false, {}, at(i * 10 + 2), use, earlier);
    }
    ASSERT_EQ(earlier.size(), SensorUseMonitor::keptEvents);
    EXPECT_EQ(describe(earlier.first()), QStringLiteral("microphone a 120-122"));
    EXPECT_EQ(describe(earlier.last()), QStringLiteral("microphone a 10-12")); // the first use went
}

// The first user starts the listeners and reads; later ones only count; the
// last one stops them; a release too many leaves the count at 0. Holds give
// back exactly what they took, also when moved.
TEST(SensorUseMonitor, CountsItsUsersAndListensOnlyWhileHeld)
{
    // The monitor owns the source through the unique_ptr below; this pointer is for reading its
    // counters while the monitor lives.
    auto* source = new FakeSource;
    SensorUseMonitor monitor{std::unique_ptr<SensorUseSource>(source)};
    EXPECT_TRUE(monitor.use().hasCamera); // before any reading
    // A release with no user must neither take the count below zero nor stop listeners that were
    // never started.
    monitor.release();
    EXPECT_EQ(monitor.users(), 0);
    EXPECT_EQ(source->stops, 0);
    {
        // The source answers at once here, so the first reading has already been applied when hold
        // returns.
        SensorUseMonitor::Hold a = monitor.hold();
        EXPECT_TRUE(monitor.isListening());
        EXPECT_EQ(source->reads, 1);
        EXPECT_FALSE(monitor.use().hasCamera); // the reading had no camera
        SensorUseMonitor::Hold b = monitor.hold();
        EXPECT_EQ(monitor.users(), 2);
        EXPECT_EQ(source->starts, 1);
        // Moving hands over the one count and leaves `b` empty, so the total stays at 2 and `b`
        // gives nothing back when it is destroyed.
        SensorUseMonitor::Hold moved = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(monitor.users(), 2);
        // Assigning over a filled hold must release what it held first, which brings the count to
        // 1 before the scope ends.
        moved = SensorUseMonitor::Hold();
        EXPECT_EQ(monitor.users(), 1);
        EXPECT_TRUE(monitor.isListening());
    }
    // At the end of the scope `a` gave back the last count; the two empty holds gave back nothing,
    // so the source was stopped once.
    EXPECT_EQ(monitor.users(), 0);
    EXPECT_FALSE(monitor.isListening());
    EXPECT_EQ(source->stops, 1);
    EXPECT_EQ(source->reads, 1);
}

// A burst of change notices gives one reading 0.2 s after the last; one asked
// for while a reading runs follows it once; equal readings publish nothing.
TEST(SensorUseMonitor, DebouncesAndReadsOneAtATime)
{
    auto* source = new FakeSource;
    SensorUseMonitor monitor{std::unique_ptr<SensorUseSource>(source)};
    // Set before the hold, so the first reading already contains this camera and the second one
    // equals it.
    source->next.cameras = {{QStringLiteral("/dev/video0"), QStringLiteral("Cam"), false}};
    const SensorUseMonitor::Hold hold = monitor.hold();
    int uses = 0, earlier = 0;
    // Connected after the first reading, so what that one published is not counted.
    QObject::connect(&monitor, &SensorUseMonitor::useChanged, [&] { ++uses; });
    QObject::connect(&monitor, &SensorUseMonitor::earlierChanged, [&] { ++earlier; });
    for (int i = 0; i < 5; ++i)
        emit source->changed();
    // Shorter than the 0.2 s delay. The notice after it starts the delay again, so the burst of
    // five must not have caused a read yet.
    spin(100);
    emit source->changed();
    EXPECT_EQ(source->reads, 1);
    ASSERT_TRUE(test::waitUntil([&] { return source->reads == 2; }, 1000));
    // Longer than the delay, so a second read left over from the burst would show up here.
    spin(300);
    EXPECT_EQ(source->reads, 2);
    EXPECT_EQ(uses, 0); // the same reading again
    EXPECT_EQ(earlier, 0);

    source->deferred = true;
    // The first call starts read 3, which stays unanswered; the other two find it running and
    // together ask for one follow-up.
    monitor.refresh();
    monitor.refresh();
    monitor.refresh();
    EXPECT_EQ(source->reads, 3);
    // Changed before the first answer, so that answer publishes the new use and the follow-up,
    // equal to it, publishes nothing: `uses` ends at 1.
    source->next.microphoneApps = {app("pid:3", "rec")};
    source->answer();
    // The follow-up began inside answer and now waits in the list for the second call.
    EXPECT_EQ(source->reads, 4); // one more, after the first
    source->answer();
    EXPECT_EQ(source->reads, 4);
    EXPECT_TRUE(monitor.use().microphoneOn);
    EXPECT_EQ(uses, 1);
}

// A camera node that is a temporary file: a child that opens it turns the
// camera on, named by its program, and its exit turns it off with one finished
// use, both noticed by watching the node.
TEST(SystemSensorUseSource, FollowsAProcessHoldingACameraNode)
{
    QTemporaryDir dir;
    const QString sys = dir.filePath(QStringLiteral("sys")), dev = dir.filePath(QStringLiteral("dev"));
    QDir().mkpath(sys + QStringLiteral("/video0"));
    QDir().mkpath(dev);
    QDir().mkpath(dir.filePath(QStringLiteral("apps")));
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(sys + QStringLiteral("/video0/uevent"), "DEVNAME=video0\n");
    put(sys + QStringLiteral("/video0/name"), "Fixture Cam\n");
    put(sys + QStringLiteral("/video0/index"), "0\n");
    const QString node = dev + QStringLiteral("/video0");
    put(node, {});
    // The folder has no desktop entries, so the child can be named by its program alone.
    platform::DesktopEntryIndex apps(QStringList{dir.filePath(QStringLiteral("apps"))});
    // The node is an ordinary file and could not answer a device query, so the capability is given
    // by a function that always says capture.
    auto* source = new SystemSensorUseSource({sys, dev, QStringLiteral("/proc")},
                                             [](const QString&) { return platform::VideoCaptureDevices::Capability::capture; }, &apps);
    SensorUseMonitor monitor{std::unique_ptr<SensorUseSource>(source)};
    // The reading runs apart from this call, hence the wait: the child must not open the node
    // before it is being watched, or the opening could go unnoticed.
    const SensorUseMonitor::Hold hold = monitor.hold();
    // The first reading watches the node.
    ASSERT_TRUE(test::waitUntil([&] { return source->readings() == 1; }));
    EXPECT_TRUE(monitor.use().hasCamera);
    EXPECT_FALSE(monitor.use().cameraOn);

    QProcess child;
    // The shell opens the node, passed as `$0`, on descriptor 3 and then replaces itself with
    // sleep. The process id and the open descriptor survive that, so the holder has the child's id
    // and the name "sleep".
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; exec sleep 30"), node});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return monitor.use().cameraOn; }, 3000));
    const SensorUse on = monitor.use();
    EXPECT_EQ(on.cameraName, QStringLiteral("Fixture Cam"));
    ASSERT_EQ(on.cameraApps.size(), 1);
    EXPECT_EQ(on.cameraApps[0].id, QStringLiteral("pid:%1").arg(child.processId()));
    EXPECT_EQ(on.cameraApps[0].name, QStringLiteral("sleep"));
    EXPECT_TRUE(monitor.earlier().isEmpty());

    // Makes the use last more than a second, since a shorter one would leave no finished event.
    spin(1100);
    // Killing the process closes its descriptor, and that close is what the watch on the node can
    // notice.
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(test::waitUntil([&] { return !monitor.use().cameraOn; }, 3000));
    ASSERT_EQ(monitor.earlier().size(), 1);
    EXPECT_EQ(monitor.earlier()[0].sensor, Sensor::camera);
    EXPECT_EQ(monitor.earlier()[0].app, QStringLiteral("sleep"));
    // A lower bound, because both ends are the times of readings and vary with scheduling.
    EXPECT_GE(monitor.earlier()[0].from.msecsTo(monitor.earlier()[0].to), 1000);
}

TEST(SensorUseProbe, FourLinesWithNoneWhereEmpty)
{
    EXPECT_EQ(SensorUseProbe::report({}), QStringLiteral("cameras: none\n"
                                                         "microphone, device running: false\n"
                                                         "microphone, apps: none\n"
                                                         "camera, apps: none"));
    SensorUseReading r;
    // The second camera has no name, so its entry in the report is an empty name followed by
    // "(off)", which gives the two spaces after the comma.
    r.cameras = {{QStringLiteral("/dev/video0"), QStringLiteral("Cam A"), true}, {QStringLiteral("/dev/video2"), {}, false}};
    r.cameraApps = {app("org.example.Call", "Call")};
    r.microphoneApps = {app("pid:42", "parec"), app("org.example.Call", "Call")};
    r.inputDeviceRunning = true;
    EXPECT_EQ(SensorUseProbe::report(r), QStringLiteral("cameras: Cam A (on),  (off)\n"
                                                        "microphone, device running: true\n"
                                                        "microphone, apps: parec [pid:42], Call [org.example.Call]\n"
                                                        "camera, apps: Call [org.example.Call]"));
}

// Streams are named by the process's installed entry, else the name they
// give, else the program; one per application; markup and line breaks stay
// plain text on one line.
TEST(SystemSensorUseSource, NamesStreamsAndCameraHolders)
{
    QTemporaryDir dir;
    QFile entry(dir.filePath(QStringLiteral("org.example.Call.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Call\nExec=true\n");
    entry.close();
    platform::DesktopEntryIndex apps(QStringList{dir.path()});
    using Stream = platform::PulseSourceOutputs::Stream;
    using Holder = platform::VideoCaptureDevices::Holder;
    // The scope's name contains the id of the desktop entry written above, and that links a
    // process to its installed application.
    const QString scope = QStringLiteral("0::/user.slice/app.slice/app-gnome-org.example.Call-7.scope");
    SystemSensorUseSource::Found found;
    // Streams 7 and 8 share a scope and become one app named by the entry, not by their stream
    // names. Stream 9 has no scope, so its own name is used with the line break turned into a
    // space; stream 10 has no name either and falls back to the program. The last one has no
    // process, so its id is built from its name as "app:Remote".
    found.streams = {
        {Stream{7, QStringLiteral("Call audio"), {}}, Holder{7, scope, QStringLiteral("call")}},
        {Stream{8, QStringLiteral("Call helper"), {}}, Holder{8, scope, QStringLiteral("call")}}, // same app
        {Stream{9, QStringLiteral("<b>rec</b>\nder"), {}}, Holder{9, {}, QStringLiteral("parec")}},
        {Stream{10, {}, {}}, Holder{10, {}, QStringLiteral("arecord")}},
        {Stream{0, QStringLiteral("Remote"), {}}, Holder{}},
    };
    // The first holder has an empty program name but a scope, so the entry names it; the second
    // has a program name alone.
    found.cameras = {{QStringLiteral("/dev/video0"), QStringLiteral("Cam"), {Holder{7, scope, {}}, Holder{11, {}, QStringLiteral("cheese")}}}};
    const SensorUseReading r = SystemSensorUseSource::named(found, apps);
    QStringList mic;
    for (const auto& a : r.microphoneApps)
        mic << a.id + QLatin1Char('=') + a.name;
    EXPECT_EQ(mic, (QStringList{"org.example.Call=Call", "pid:9=<b>rec</b> der", "pid:10=arecord", "app:Remote=Remote"}));
    ASSERT_EQ(r.cameraApps.size(), 2);
    EXPECT_EQ(r.cameraApps[1], (SensorAppRef{QStringLiteral("pid:11"), QStringLiteral("cheese")}));
    // Nothing in `found` says the camera is on; that follows from it having holders.
    EXPECT_TRUE(r.cameras[0].running);
}
