/*
 * Checks how stored texts become a widget sound or an alarm length, and when playing is
 * suppressed. Resolving takes a raw value with a fallback and returns the fallback for whatever
 * does not match exactly. The second half sets two environment variables case by case and plays
 * through a recording player, so nothing has to be audible.
 */
#include "services/sound/AlarmLength.h"
#include "services/sound/WidgetSound.h"

#include "support/FakeSound.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(WidgetSound, ResolvesExactRawValuesAndReadsTheSilenceSwitchEachTime)
{
    EXPECT_EQ(WidgetSound::resolve(QStringLiteral("tink"), WidgetSound::glass), WidgetSound::tink);
    // Matching is case-sensitive, so "Tink" is as unknown as "bell"; empty and absent texts also
    // end at the fallback.
    for (const std::optional<QString>& raw : {std::optional<QString>(QStringLiteral("Tink")),
                                              std::optional<QString>(QStringLiteral("bell")),
                                              std::optional<QString>(QString()), std::optional<QString>()})
        EXPECT_EQ(WidgetSound::resolve(raw, WidgetSound::glass), WidgetSound::glass);
    EXPECT_EQ(AlarmLength::resolve(QStringLiteral("thirtySeconds"), AlarmLength::once), AlarmLength::thirtySeconds);
    EXPECT_EQ(AlarmLength::resolve(QStringLiteral("30s"), AlarmLength::tenSeconds), AlarmLength::tenSeconds);
    for (WidgetSound s : WidgetSound::allCases())
        EXPECT_EQ(WidgetSound::resolve(s.rawValue(), WidgetSound::none), s);
    for (AlarmLength a : AlarmLength::allCases())
        EXPECT_EQ(AlarmLength::resolve(a.rawValue(), AlarmLength::once), a);
    EXPECT_EQ(WidgetSound::optionValues().first().label, QStringLiteral("Off"));

    test::ScopedUnsilenced unsilenced;
    // Either variable silences on its own, but only with the exact value "1": "yes" with "0" still
    // plays, "0" with "1" does not. A null pointer means unset, which differs from set but empty.
    const struct {
        const char* silent;
        const char* keychain;
        bool silenced;
    } cases[] = {{nullptr, nullptr, false}, {"1", nullptr, true}, {nullptr, "1", true},
                 {"yes", "0", false},       {"0", "1", true},     {"", "", false}};
    for (const auto& c : cases) {
        for (const auto& [name, value] : {std::pair{"QVX_SILENT", c.silent}, std::pair{"QVX_NO_KEYCHAIN", c.keychain}}) {
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        EXPECT_EQ(WidgetSound::silenced(), c.silenced) << (c.silent ? c.silent : "-") << (c.keychain ? c.keychain : "-");
        // A new player for each case keeps sounds recorded earlier out of the comparison.
        test::RecordingSoundPlayer player;
        WidgetSound(WidgetSound::hero).play(player);
        // The none sound must reach no player even when sound is on, so the expected list holds
        // hero alone.
        WidgetSound(WidgetSound::none).play(player);
        EXPECT_EQ(player.played, c.silenced ? QStringList() : QStringList{QStringLiteral("hero")});
    }
}
