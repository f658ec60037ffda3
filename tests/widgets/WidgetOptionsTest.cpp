/*
 * Checks how a stored setting is turned into a yes or no. Each table row puts a value, or none,
 * into a settings map, wraps it in an instance and compares WidgetOptions::choice with the
 * expected bool. A near miss in case or spacing reads false, while a missing value gives the
 * default passed in.
 */
#include "widgets/common/WidgetOptions.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace qv;

namespace {
WidgetInstance withSettings(const WidgetSettings& s)
{
    WidgetInstance i;
    i.kind = QStringLiteral("clock");
    i.settings = s;
    return i;
}
} // namespace

TEST(WidgetOptions, ChoiceMatchesOnlyTheExactNamedValue)
{
    struct Case {
        std::optional<QString> stored;
        bool expected;
    };
    const Case cases[] = {
        {std::nullopt, true},          // absent: the default
        {QStringLiteral("analog"), true},
        {QStringLiteral("Analog"), false},
        {QStringLiteral(""), false},
        {QStringLiteral(" analog"), false},
        {QStringLiteral("digital"), false},
        {QStringLiteral("\u0000junk\uFFFF"), false},
    };
    for (const Case& c : cases) {
        // The unrelated key keeps the map filled, so the absent row tests a missing key and not a
        // missing map.
        WidgetSettings s{{QStringLiteral("other"), QStringLiteral("x")}};
        if (c.stored)
            s.insert(QStringLiteral("style"), *c.stored);
        const WidgetInstance i = withSettings(s);
        EXPECT_EQ(WidgetOptions::choice(&i, QStringLiteral("style"), QStringLiteral("analog"), true), c.expected)
            << c.stored.value_or(QStringLiteral("<absent>")).toStdString();
    }
    // No instance and no map read as absent; a default of "off" is honoured too.
    EXPECT_TRUE(WidgetOptions::choice(nullptr, QStringLiteral("style"), QStringLiteral("analog"), true));
    WidgetInstance bare;
    EXPECT_FALSE(WidgetOptions::choice(&bare, QStringLiteral("seconds"), QStringLiteral("show"), false));
}
