#include "platform/SoundPlayer.h"

#include "support/SoundServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(SoundPlayer, CarriesATonePerSoundAndNoOther)
{
    for (const char* tone : {"glass", "ping", "tink", "submarine", "hero", "purr"})
        EXPECT_TRUE(platform::SoundPlayer::hasTone(QString::fromLatin1(tone))) << tone;
    for (const char* other : {"", "none", "Glass", "../glass", "bell"})
        EXPECT_FALSE(platform::SoundPlayer::hasTone(QString::fromLatin1(other))) << other;
}

// Tones go to the server as streams of one connection, each ending once it has
// played out; a server that went leaves a tone silent and the player not stuck,
// and one that came back plays the next tone. The connection closes a while
// after the last tone.
TEST(SoundPlayer, PlaysTonesOnOneConnectionAndOutlivesTheServer)
{
    qv::test::SoundServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    platform::SoundPlayer& player = platform::SoundPlayer::system();
    const auto sessions = [&] {
        return server.pactl({"list", "clients"}).count(QStringLiteral("quorvane.session = \"sound\""));
    };
    const auto streams = [&] {
        return server.pactl({"list", "short", "sink-inputs"}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
    };
    player.play(QStringLiteral("glass"));
    player.play(QStringLiteral("glass"));
    EXPECT_TRUE(player.isSounding());
    EXPECT_TRUE(qv::test::waitUntil([&] { return streams() == 2 || !player.isSounding(); }, 10000));
    EXPECT_TRUE(player.isSounding()) << "the tones ended before the server had them";
    EXPECT_EQ(sessions(), 1);
    EXPECT_TRUE(qv::test::waitUntil([&] { return !player.isSounding(); }, 15000));

    server.stop();
    player.play(QStringLiteral("tink"));
    EXPECT_TRUE(qv::test::waitUntil([&] { return !player.isSounding(); }, 15000));

    ASSERT_TRUE(server.start());
    player.play(QStringLiteral("glass"));
    EXPECT_TRUE(qv::test::waitUntil([&] { return streams() > 0; }, 10000));
    EXPECT_TRUE(qv::test::waitUntil([&] { return !player.isSounding(); }, 15000));
    // A while after the last tone the connection and its thread go.
    EXPECT_EQ(sessions(), 1);
    EXPECT_TRUE(qv::test::waitUntil([&] { return sessions() == 0; }, 30000));
}
