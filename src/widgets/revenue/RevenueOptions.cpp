/*
 * Declares the settings the revenue tile stores as option objects, each built on first use and
 * then handed out by reference for the rest of the run. The choices of provider and period, and
 * the set of link options, are generated from the model's lists, so an entry added there appears
 * here too. declared() gathers the single options into one schema and thereby builds any that were
 * not asked for before.
 */
#include "widgets/revenue/RevenueOptions.h"

#include "widgets/revenue/RevenueWidget.h"

namespace qv {

const WidgetOption& RevenueOptions::provider()
{
    static const WidgetOption o = [] {
        WidgetOption w{.key = QStringLiteral("revenueProvider"), .fallback = QStringLiteral("stripe"), .labelKey = QStringLiteral("revenue.provider"),
                       .label = QStringLiteral("Provider")};
        for (RevenueProvider p : Revenue::providers())
            w.values << WidgetOptionValue{Revenue::raw(p), QString(), Revenue::shownName(p)};
        return w;
    }();
    return o;
}

const WidgetOption& RevenueOptions::period()
{
    static const WidgetOption o = [] {
        WidgetOption w{.key = QStringLiteral("revenuePeriod"), .fallback = QStringLiteral("days30"), .labelKey = QStringLiteral("revenue.period.title"),
                       .label = QStringLiteral("Period")};
        // A raw value of days30 gets the text key revenue.period.short.days30, so the raw names
        // are part of the translation keys.
        for (RevenuePeriod p : Revenue::periods())
            w.values << WidgetOptionValue{Revenue::raw(p), QStringLiteral("revenue.period.short.") + Revenue::raw(p), Revenue::raw(p)};
        return w;
    }();
    return o;
}

const WidgetOption& RevenueOptions::metrics()
{
    static const WidgetOption o{.key = QStringLiteral("revenueMetrics"), .labelKey = QStringLiteral("revenue.numbers"),
                                .label = QStringLiteral("Numbers on the tile"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& RevenueOptions::currency()
{
    static const WidgetOption o{.key = QStringLiteral("revenueCurrency"), .labelKey = QStringLiteral("revenue.currency"), .label = QStringLiteral("Currency"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& RevenueOptions::link(RevenueMetric metric)
{
    static const QList<WidgetOption> all = [] {
        QList<WidgetOption> out;
        for (RevenueMetric m : Revenue::metricList())
            out << WidgetOption{.key = RevenueChoice::linkKey(m), .labelKey = QStringLiteral("revenue.link"), .label = QStringLiteral("Page for %@"),
                                .type = WidgetOptionType::text};
        return out;
    }();
    // The metric's number is the index, so metricList() must hold the metrics in numeric order
    // from 0 without gaps. Another order would return a different metric's option.
    return all.at(int(metric));
}

const WidgetOption& RevenueOptions::stateSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_state"), .label = QStringLiteral("Scripted status of pictures"), .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& RevenueOptions::declared()
{
    static const WidgetSchema schema = [] {
        QList<WidgetOption> options{provider(), period(), metrics(), currency()};
        // One link option per metric, whatever the provider, so a stored link keeps its declared
        // key when the provider changes.
        for (RevenueMetric m : Revenue::metricList())
            options << link(m);
        options << stateSeed();
        return WidgetSchema(RevenueWidget::kind, options);
    }();
    return schema;
}

} // namespace qv
