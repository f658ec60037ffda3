// The sound widgets' services. A mixer's reconciliation over 50 streams (aim:
// under 1 ms), and a volume drag of 120 events a second against a private
// pulseaudio with a null sink: at most one change with the server at a time,
// the sink settled at the last level within 100 ms of the last event.
#include "platform/PulseAudioDevices.h"
#include "services/audio/AppVolumeMixer.h"
#include "services/audio/AudioDeviceStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace qv;

namespace {

// Answers at once, on the caller's stack: the reconciliation runs whole.
class ListedStreams : public platform::AppStreamBackend {
public:
    QList<platform::AppStream> streams;
    int changes = 0;
    void list(Listed done) override { done(true, streams); }
    void setGain(const GainChange& change, Done done) override
    {
        ++changes;
        // Writing the gain back lets the next list() show it; the count of changes expected
        // further down rests on that.
        for (platform::AppStream& s : streams)
            if (s.index == change.index)
                s.gain = change.gain;
        done(true);
    }
    bool setGainsAndWait(const QList<GainChange>&, int) override { return true; }
    void listen(bool) override {}
};

} // namespace

static void BM_MixerReconcile50Streams(benchmark::State& state)
{
    auto backend = std::make_unique<ListedStreams>();
    // The mixer takes over the backend, so this plain pointer is good only while the mixer lives.
    ListedStreams* streams = backend.get();
    for (int i = 0; i < 50; ++i) {
        platform::AppStream s;
        s.index = quint32(i);
        s.channels = 2;
        s.corked = i % 5 == 0;
        // Some by id (two streams each), some by program only.
        if (i % 3 == 0) {
            s.binary = QStringLiteral("/usr/bin/program%1").arg(i);
        } else {
            // Halving the index pairs neighbours: 4 and 5 share App2, while 7 has App3 to itself
            // because 6 took the branch above. The 50 streams give 25 ids, 8 of them with two
            // streams.
            s.applicationID = QStringLiteral("org.example.App%1").arg(i / 2);
            s.applicationName = QStringLiteral("App %1").arg(i / 2);
        }
        streams->streams.append(s);
    }
    AppVolumeMixer::System system;
    system.consent = [] { return AppVolumeMixer::Consent::granted; };
    // No entry is found for any program, so streams known by their binary get nothing more to go
    // by.
    system.entryForBinary = [](const QString&) { return std::optional<AppVolumeMixer::System::Entry>(); };
    AppVolumeMixer mixer(std::move(backend), nullptr, system);
    mixer.retain();
    for (int i = 0; i < 10; ++i)
        mixer.setLevel(0.5f, QStringLiteral("org.example.App%1").arg(i * 2));
    // The levels set above may have changed gains already; from here on only the loop's changes
    // count.
    streams->changes = 0;
    for (auto _ : state)
        mixer.reconcile();
    state.counters["listed"] = double(mixer.apps().size());
    state.counters["changes"] = double(streams->changes); // none: every stream is at its level
    mixer.release();
}
BENCHMARK(BM_MixerReconcile50Streams)->Unit(benchmark::kMicrosecond);

namespace {

// The real server's backend, counting the volume changes with it at a time.
class CountingDevices : public platform::AudioDeviceBackend {
public:
    platform::PulseAudioDevices real;
    int underWay = 0;
    int mostUnderWay = 0;
    int sent = 0;
    // The store listens to this wrapper, so the real backend's signal has to be passed on.
    CountingDevices() { connect(&real, &AudioDeviceBackend::changed, this, &AudioDeviceBackend::changed); }
    void read(Read done) override { real.read(std::move(done)); }
    void makeDefault(const AudioDevice& d, bool output, Done done) override { real.makeDefault(d, output, std::move(done)); }
    void setVolume(const QString& uid, float level, Done done) override
    {
        ++sent;
        // The peak is taken after the increment, so a change sent alone counts as 1.
        mostUnderWay = std::max(mostUnderWay, ++underWay);
        real.setVolume(uid, level, [this, done = std::move(done)](bool ok) {
            // Lowered before done runs, because done may send the next change at once; the other
            // way round the peak would read 2 with a single change under way.
            --underWay;
            done(ok);
        });
    }
    void setMute(const QString& uid, bool muted, Done done) override { real.setMute(uid, muted, std::move(done)); }
    void listen(bool on) override { real.listen(on); }
};

// Keeps the event loop turning on the calling thread for the given time, so that replies from the
// server can arrive; the short sleep keeps it from taking a whole core.
void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
}

} // namespace

static void BM_VolumeDrag120EventsASecond(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("native"));
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With its home, runtime folder and socket in the temporary folder, the server stays apart
    // from the user's own.
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    server.setProcessEnvironment(env);
    server.start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                  QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                  QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speakers")});
    const QByteArray saved = qgetenv("PULSE_SERVER");
    // Has to be set before the backend is made: libpulse takes its default server from this
    // variable, and the drag is meant for the private sink.
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    QElapsedTimer wait;
    wait.start();
    // A plain sleep will do here, as a file is looked for and no event is awaited. The same ten
    // seconds also bound the wait for the default output below.
    while (!QFileInfo::exists(socket) && wait.elapsed() < 10000)
        QThread::msleep(20);
    if (!QFileInfo::exists(socket)) {
        state.SkipWithError("pulseaudio did not start");
        return;
    }
    auto backend = std::make_unique<CountingDevices>();
    CountingDevices* counting = backend.get();
    AudioDeviceStore store(std::move(backend));
    AudioDeviceStore::Use use = store.use();
    // The sink becomes known through events, so this wait has to run the event loop.
    while (!store.defaultOutput() && wait.elapsed() < 10000)
        spin(10);

    double settledMs = 0;
    int events = 0;
    for (auto _ : state) {
        // One second of a drag from 10 % to 90 %, an event every 8.3 ms.
        QElapsedTimer drag;
        drag.start();
        float last = 0;
        for (int i = 0; i < 120; ++i) {
            // Each event is due at a time counted from the start of the drag, so one late event
            // does not push back the rest. The last, i = 119, is due at about 991.7 ms.
            while (drag.nsecsElapsed() < qint64(i) * 8'333'333) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                QThread::usleep(100);
            }
            // Dividing by 119 makes the ends exact: i = 0 gives 0.1 and i = 119 gives 0.9.
            last = 0.1f + 0.8f * float(i) / 119.0f;
            store.setOutputVolume(last);
            ++events;
        }
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // Settled means both that no change is still with the server and that the store shows
            // the last level to within half a percent. Either alone could hold too early. After
            // two seconds the loop gives up, and the figure then reads about 2000 ms.
            if (counting->underWay == 0 && store.outputVolume() && std::abs(*store.outputVolume() - last) < 0.005f)
                break;
            QThread::usleep(200);
        }
        // Overwritten by each drag, so the counter shows the last one; events and sent add up over
        // all three, which makes 360 events.
        settledMs = double(settle.nsecsElapsed()) / 1e6;
        // The drag timer is still running, so the reported time is the second of dragging plus the
        // settling.
        state.SetIterationTime(double(drag.nsecsElapsed()) / 1e9);
    }
    state.counters["events"] = events;
    state.counters["sent"] = counting->sent;
    state.counters["most_in_flight"] = counting->mostUnderWay;
    state.counters["settled_ms"] = settledMs;
    // The store's use ends while the server is still running; only then is the server killed.
    use.reset();
    server.kill();
    server.waitForFinished();
    qputenv("PULSE_SERVER", saved);
}
BENCHMARK(BM_VolumeDrag120EventsASecond)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
