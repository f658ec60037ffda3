/*
 * Builds each option once, on the first call, and returns references to those statics; declared()
 * gathers them into one schema under the widget's kind.
 */
#include "widgets/wordclock/WordClockOptions.h"

#include "widgets/wordclock/WordClockWidget.h"

namespace qv {

const WidgetOption& WordClockOptions::language()
{
    // The first string of each value is the text WordClockWidget::resolve() compares with, so the
    // two must stay equal.
    static const WidgetOption option{
        .key = QStringLiteral("language"),
        .values = {{QStringLiteral("german"), QStringLiteral("wordclock.de"), QStringLiteral("German")},
                   {QStringLiteral("english"), QStringLiteral("wordclock.en"), QStringLiteral("English")}},
        .labelKey = QStringLiteral("wordclock.language"),
        .label = QStringLiteral("Language"),
        .type = WidgetOptionType::text,
    };
    return option;
}

const WidgetOption& WordClockOptions::rest()
{
    // restOpacity() and the settings slider dereference these bounds, so both must stay set.
    static const WidgetOption option{.key = QStringLiteral("rest"), .fallback = QStringLiteral("0.22"), .minimum = 0.0,
                                     .maximum = 0.4, .labelKey = QStringLiteral("wordclock.rest"),
                                     .label = QStringLiteral("Unused letters")};
    return option;
}

const WidgetSchema& WordClockOptions::declared()
{
    static const WidgetSchema schema(WordClockWidget::kind, {language(), rest()});
    return schema;
}

} // namespace qv
