#include "ui/ConfigSection.h"

#include <gtest/gtest.h>

using qv::ConfigSection;
using Kind = ConfigSection::Kind;

TEST(ConfigSection, ReadsFixedNamesExactlyAndOtherTextsAsWidgetKinds)
{
    const struct {
        const char* text;
        std::optional<ConfigSection> expected;
    } cases[] = {
        {"layouts", ConfigSection::of(Kind::layouts)},
        {"general", ConfigSection::of(Kind::general)},
        {"appearance", ConfigSection::of(Kind::appearance)},
        {"updates", ConfigSection::of(Kind::updates)},
        {"about", ConfigSection::of(Kind::about)},
        {"Layouts", ConfigSection::widget(QStringLiteral("Layouts"))},
        {"weather", ConfigSection::widget(QStringLiteral("weather"))},
        {"stacks", ConfigSection::widget(QStringLiteral("stacks"))},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigSection::fromText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ConfigSection, EmptyEnvironmentValueCountsAsAbsent)
{
    qputenv("QVX_CONFIG_SECTION", "");
    EXPECT_FALSE(ConfigSection::fromEnvironment());
    qputenv("QVX_CONFIG_SECTION", "layouts");
    EXPECT_EQ(ConfigSection::fromEnvironment(), ConfigSection::of(Kind::layouts));
    qunsetenv("QVX_CONFIG_SECTION");
    EXPECT_FALSE(ConfigSection::fromEnvironment());
}
