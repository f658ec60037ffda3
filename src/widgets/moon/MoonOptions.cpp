/*
 * Builds the Moon tile's option descriptions as function-local statics, made on first use and
 * handed out by reference. The two switches come from one helper and differ in key and label
 * alone. schema() points at those two, which is what the settings view turns into rows, while
 * declared() gathers copies of all three options and the shared place options under the widget
 * kind.
 */
#include "widgets/moon/MoonOptions.h"
#include "widgets/common/WidgetPlace.h"
#include "widgets/moon/MoonWidget.h"

namespace qv {

namespace {

WidgetOption moonSwitch(const char* key, const char* labelKey, const char* label)
{
    // The fallback and the first choice are both "on", so the two texts must stay the same.
    return WidgetOption{
        QString::fromLatin1(key),
        QStringLiteral("on"),
        {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
         {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        std::nullopt,
        std::nullopt,
        QString::fromLatin1(labelKey),
        QString::fromLatin1(label),
    };
}

} // namespace

const WidgetOption& MoonOptions::stars()
{
    static const WidgetOption option = moonSwitch("stars", "moon.stars", "Stars");
    return option;
}

const WidgetOption& MoonOptions::animate()
{
    static const WidgetOption option = moonSwitch("animate", "starfield.animation", "Animation");
    return option;
}

const QList<const WidgetOption*>& MoonOptions::schema()
{
    // The stored addresses stay valid because the options are statics too. days() is left out
    // here, so it gets no row in the settings view.
    static const QList<const WidgetOption*> all{&stars(), &animate()};
    return all;
}


const WidgetOption& MoonOptions::days()
{
    static const WidgetOption option{.key = QStringLiteral("_days"), .label = QStringLiteral("Days from today"),
                                     .type = WidgetOptionType::wholeNumber};
    return option;
}

const WidgetSchema& MoonOptions::declared()
{
    static const WidgetSchema schema(MoonWidget::kind, QList<WidgetOption>{stars(), animate(), days()} + WidgetPlace::options());
    return schema;
}

} // namespace qv
