#include "platform/SoundPlayer.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(SoundPlayer, CarriesATonePerSoundAndNoOther)
{
    for (const char* tone : {"glass", "ping", "tink", "submarine", "hero", "purr"})
        EXPECT_TRUE(platform::SoundPlayer::hasTone(QString::fromLatin1(tone))) << tone;
    for (const char* other : {"", "none", "Glass", "../glass", "bell"})
        EXPECT_FALSE(platform::SoundPlayer::hasTone(QString::fromLatin1(other))) << other;
}
