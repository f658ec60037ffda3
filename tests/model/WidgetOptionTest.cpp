#include "model/WidgetOption.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(WidgetOption, ReadsTheStoredTextElseTheDefault)
{
    const WidgetOption option{QStringLiteral("style"),
                              QStringLiteral("analog"),
                              {{QStringLiteral("analog"), QString(), QStringLiteral("Analog")},
                               {QStringLiteral("digital"), QString(), QStringLiteral("Digital")}}};
    WidgetInstance bare;
    WidgetInstance emptyText;
    emptyText.settings = WidgetSettings{{QStringLiteral("style"), QString()}};
    WidgetInstance other;
    other.settings = WidgetSettings{{QStringLiteral("style"), QStringLiteral("Analog")}};
    const struct {
        const WidgetInstance* instance;
        std::optional<QString> stored;
        QString text;
        bool analog;
    } cases[] = {
        {nullptr, std::nullopt, QStringLiteral("analog"), true},
        {&bare, std::nullopt, QStringLiteral("analog"), true},
        {&emptyText, QString(), QString(), false},              // stored as it is
        {&other, QStringLiteral("Analog"), QStringLiteral("Analog"), false}, // exact match only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(option.stored(c.instance), c.stored);
        EXPECT_EQ(option.text(c.instance), c.text);
        EXPECT_EQ(option.is(c.instance, QStringLiteral("analog")), c.analog);
    }
    EXPECT_TRUE(option.offers(QStringLiteral("digital")));
    EXPECT_FALSE(option.offers(QStringLiteral("Analog")));
}

TEST(WidgetOption, TileScaleDeclaresTheRangeItIsReadIn)
{
    const WidgetOption& scale = WidgetInstance::tileScaleOption();
    EXPECT_EQ(scale.key, QStringLiteral("tileScale"));
    EXPECT_EQ(WidgetInstance::scaleFrom(scale.fallback), 1.0);
    EXPECT_EQ(WidgetInstance::scaleFrom(QStringLiteral("9")), *scale.maximum);
    EXPECT_EQ(WidgetInstance::scaleFrom(QStringLiteral("0.2")), *scale.minimum);
    WidgetInstance i;
    i.size = WidgetSize::small;
    i.setSetting(scale.key, QStringLiteral("2"));
    EXPECT_EQ(i.scale(), 2.0);
    EXPECT_FALSE(i.withoutFreeScale().setting(scale.key));
}
