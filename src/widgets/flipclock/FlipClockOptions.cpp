/*
 * Declares the kind's settings and turns an instance's stored texts into plain values. The options
 * built here are statics made on first use, so references and addresses taken from them hold until
 * the program ends. The settings view walks the shorter list, while the kind's traits carry the
 * full schema with the fold.
 */
#include "widgets/flipclock/FlipClockOptions.h"
#include "widgets/flipclock/FlipClockWidget.h"

#include "widgets/clock/ClockOptions.h"

#include <cmath>

namespace qv {

const WidgetOption& FlipClockOptions::face()
{
    // Filled by position: the two empty optionals hold places so that the label key and label
    // reach their own members. Each choice is an id, a translation key and the English text.
    static const WidgetOption option{
        QStringLiteral("face"),
        QStringLiteral("slate"),
        {{QStringLiteral("slate"), QStringLiteral("flip.face.slate"), QStringLiteral("Slate")},
         {QStringLiteral("ivory"), QStringLiteral("flip.face.ivory"), QStringLiteral("Ivory")},
         {QStringLiteral("accent"), QStringLiteral("flip.face.accent"), QStringLiteral("Accent")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("flip.face"),
        QStringLiteral("Cards"),
    };
    return option;
}

const WidgetOption& FlipClockOptions::hour24()
{
    static const WidgetOption option{
        QStringLiteral("hour24"),
        QStringLiteral("24"),
        {{QStringLiteral("24"), QStringLiteral("clock.24h"), QStringLiteral("24-hour")},
         {QStringLiteral("12"), QStringLiteral("clock.12h"), QStringLiteral("12-hour")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("clock.hourFormat"),
        QStringLiteral("Hours"),
    };
    return option;
}

const WidgetOption& FlipClockOptions::seconds()
{
    // Works on a copy, so the clock's own option keeps its fallback while the choices stay the
    // same for both.
    static const WidgetOption option = [] {
        WidgetOption o = ClockOptions::seconds();
        o.fallback = QStringLiteral("hide");
        return o;
    }();
    return option;
}

const WidgetOption& FlipClockOptions::date() { return ClockOptions::date(); }

const QList<const WidgetOption*>& FlipClockOptions::schema()
{
    // The order here is the order of the rows in the settings view. The fold is left out and so
    // gets no row there.
    static const QList<const WidgetOption*> all{&face(), &hour24(), &seconds(), &date()};
    return all;
}

FlipClockOptions FlipClockOptions::read(const WidgetInstance* instance)
{
    FlipClockOptions o;
    o.cardFace = FlipFaces::fromId(face().text(instance));
    o.is24h = hour24().is(instance, QStringLiteral("24"));
    o.secondsWanted = seconds().is(instance, QStringLiteral("show"));
    o.showsDate = date().is(instance, QStringLiteral("show"));
    // A stored "0.5" pins the fold at 0.5; "abc" fails to parse and "inf" is not finite, so both
    // leave it unset.
    if (const auto text = fold().stored(instance)) {
        bool ok = false;
        const double v = text->toDouble(&ok);
        if (ok && std::isfinite(v))
            o.pinnedFold = v;
    }
    return o;
}

// The two sizes ruled out are the ones FlipClockMetrics stacks. Both tests must agree, or seconds
// would become a third row of cards.
bool FlipClockOptions::wantsSeconds(WidgetSize size) const
{
    return secondsWanted && size != WidgetSize::small && size != WidgetSize::large;
}


const WidgetOption& FlipClockOptions::fold()
{
    static const WidgetOption option{.key = QStringLiteral("_fold"), .label = QStringLiteral("Cards turned"),
                                     .type = WidgetOptionType::number};
    return option;
}

const WidgetSchema& FlipClockOptions::declared()
{
    static const WidgetSchema schema(FlipClockWidget::kind, {face(), hour24(), seconds(), date(), fold()});
    return schema;
}

} // namespace qv
