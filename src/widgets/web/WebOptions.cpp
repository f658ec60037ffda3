/*
 * Declares the four settings of a web tile and gathers them into one schema. Each accessor builds
 * its option once, on the first call, and hands out a const reference to that same object
 * afterwards, so the settings panel and the schema share one key and one set of choices.
 */
#include "widgets/web/WebOptions.h"

#include "widgets/web/WebWidget.h"

namespace qv {

const WidgetOption& WebOptions::url()
{
    static const WidgetOption o{.key = QStringLiteral("url"), .labelKey = QStringLiteral("web.url"), .label = QStringLiteral("Address"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& WebOptions::zoom()
{
    // The zoom slider in the settings view repeats this range as its own numbers, so the two have
    // to change together.
    static const WidgetOption o{.key = QStringLiteral("zoom"), .fallback = QStringLiteral("1.00"), .minimum = 0.5, .maximum = 2.0,
                                .labelKey = QStringLiteral("web.zoom"), .label = QStringLiteral("Zoom"), .type = WidgetOptionType::number};
    return o;
}

const WidgetOption& WebOptions::reload()
{
    using R = WebWidget::Reload;
    static const WidgetOption o = [] {
        WidgetOption w{.key = QStringLiteral("reload"), .fallback = QStringLiteral("never"), .labelKey = QStringLiteral("web.reload"),
                       .label = QStringLiteral("Reload"), .type = WidgetOptionType::choice};
        static const char* keys[] = {"web.reload.never", "web.reload.1m", "web.reload.5m", "web.reload.15m", "web.reload.1h"};
        static const char* labels[] = {"Never", "1 min", "5 min", "15 min", "1 h"};
        int i = 0;
        // The position in this list picks the texts: fiveMinutes is the third entry, so i is 2 and
        // it gets "web.reload.5m" and "5 min". A new interval needs an entry at the same place in
        // all three lists.
        for (R r : {R::never, R::minute, R::fiveMinutes, R::fifteenMinutes, R::hour}) {
            w.values << WidgetOptionValue{WebWidget::raw(r), QString::fromLatin1(keys[i]), QString::fromLatin1(labels[i])};
            ++i;
        }
        return w;
    }();
    return o;
}

const WidgetOption& WebOptions::interactive()
{
    static const WidgetOption o{.key = QStringLiteral("interactive"), .fallback = QStringLiteral("off"),
                                .values = {{QStringLiteral("off"), QStringLiteral("web.clicks.stay"), QStringLiteral("Stay on the page")},
                                           {QStringLiteral("on"), QStringLiteral("web.clicks.follow"), QStringLiteral("Follow links")}},
                                .labelKey = QStringLiteral("web.interactive"), .label = QStringLiteral("Clicks"),
                                .type = WidgetOptionType::choice};
    return o;
}

const WidgetSchema& WebOptions::declared()
{
    // Calling the accessors here builds any option that has not been used yet.
    static const WidgetSchema schema(WebWidget::kind, {url(), zoom(), reload(), interactive()});
    return schema;
}

} // namespace qv
