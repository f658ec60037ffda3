/*
 * Checks how a config section is read from a text and from the QVX_CONFIG_SECTION environment
 * variable. The reader is static, so no window is needed, but the environment belongs to the whole
 * process.
 */
#include "ui/window/ConfigSection.h"

#include <gtest/gtest.h>

using qv::ConfigSection;
using SectionKind = ConfigSection::Kind;

TEST(ConfigSection, ReadsFixedNamesExactlyAndOtherTextsAsWidgetKinds)
{
    // Letter case decides: "lockScreen" is the fixed section, while "lockscreen" becomes a widget
    // kind of that name. Only the empty text gives no section at all.
    const struct {
        const char* text;
        std::optional<ConfigSection> expected;
    } cases[] = {
        {"layouts", ConfigSection::of(SectionKind::layouts)},
        {"general", ConfigSection::of(SectionKind::general)},
        {"appearance", ConfigSection::of(SectionKind::appearance)},
        {"updates", ConfigSection::of(SectionKind::updates)},
        {"about", ConfigSection::of(SectionKind::about)},
        {"lockScreen", ConfigSection::of(SectionKind::lockScreen)},
        {"lockscreen", ConfigSection::widget(QStringLiteral("lockscreen"))},
        {"Layouts", ConfigSection::widget(QStringLiteral("Layouts"))},
        {"weather", ConfigSection::widget(QStringLiteral("weather"))},
        {"stacks", ConfigSection::of(SectionKind::stacks)},
        {"Stacks", ConfigSection::widget(QStringLiteral("Stacks"))},
        {"custom", ConfigSection::of(SectionKind::custom)},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigSection::fromText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ConfigSection, EmptyEnvironmentValueCountsAsAbsent)
{
    // Set but empty, which on Unix is not the same as unset; both have to read as no section.
    qputenv("QVX_CONFIG_SECTION", "");
    EXPECT_FALSE(ConfigSection::fromEnvironment());
    qputenv("QVX_CONFIG_SECTION", "layouts");
    EXPECT_EQ(ConfigSection::fromEnvironment(), ConfigSection::of(SectionKind::layouts));
    // Taken out again so that later tests in this process do not inherit "layouts".
    qunsetenv("QVX_CONFIG_SECTION");
    EXPECT_FALSE(ConfigSection::fromEnvironment());
}
