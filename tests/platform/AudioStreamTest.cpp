/*
 * Runs an audio stream against a test sound server and compares what the stream reports with what
 * pactl lists on the server. One stream object goes through the whole sequence: start, stop, start
 * again, lose the server, fail to start, and start once more when the server is back. Changes on
 * the server are polled for, with a limit of ten seconds, because they need not show at once.
 */
#include "platform/AudioStream.h"

#include "support/SoundServer.h"
#include "support/TestEnv.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace qv::platform;

// A running stream is one stream of one connection, pulling from its render
// function; stopped, neither stays on the server. A server that goes breaks
// the running stream, and the next start fails until it is back.
TEST(AudioStream, HoldsTheServerOnlyWhileRunningAndReportsAServerThatGoes)
{
    qv::test::SoundServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const auto count = [&](const QStringList& what, const QString& line) {
        return server.pactl(what).count(line);
    };
    const auto sessions = [&] { return count({"list", "clients"}, QStringLiteral("quorvane.session = \"ambient\"")); };
    // There is one line for each playing stream; skipping empty parts makes empty output count as
    // 0 instead of 1.
    const auto streams = [&] {
        return server.pactl({"list", "short", "sink-inputs"}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
    };
    auto stream = AudioStream::toDefaultOutput();
    EXPECT_GT(stream->sampleRate(), 0);
    // Atomic, because the render function may run on another thread while this one polls the
    // count.
    std::atomic<qint64> rendered{0};
    const AudioStream::Render render = [&](qsizetype frames, float* left, float* right) {
        std::fill_n(left, frames, 0.1f);
        std::fill_n(right, frames, -0.1f);
        rendered += frames;
    };
    QString why;
    ASSERT_TRUE(stream->start(render, 0.5, &why)) << why.toStdString();
    EXPECT_TRUE(stream->isRunning());
    EXPECT_TRUE(qv::test::waitUntil([&] { return rendered > 0 && streams() == 1; }, 10000));
    EXPECT_EQ(sessions(), 1);
    stream->setVolume(0.2);
    stream->stop();
    EXPECT_FALSE(stream->isRunning());
    EXPECT_TRUE(qv::test::waitUntil([&] { return streams() == 0 && sessions() == 0; }, 10000));

    ASSERT_TRUE(stream->start(render, 0.5, &why)) << why.toStdString();
    int broken = 0;
    // Connected before the server stops, so that the signal cannot be missed.
    QObject::connect(stream.get(), &AudioStream::broken, stream.get(), [&] { ++broken; });
    server.stop();
    EXPECT_TRUE(qv::test::waitUntil([&] { return broken == 1; }, 10000));
    EXPECT_FALSE(stream->isRunning());
    EXPECT_FALSE(stream->start(render, 0.5, &why));
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(stream->start(render, 0.5, &why)) << why.toStdString();
    stream->stop();
}
