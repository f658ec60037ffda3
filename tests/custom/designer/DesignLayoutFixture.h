/*
 * Adds widgets with a chosen number of metrics, and a row counter, to the small builders of the
 * designer's tests.
 */
#pragma once

#include "DesignFixture.h"

#include "custom/designer/CustomDesignRows.h"

// Widgets for the layout tests: metrics are values read from a source path.
namespace qv::designfix {

inline CustomElement metricValue(int n)
{
    // The temporary byte array lives until the end of this statement, and withPath has made its
    // own string by then.
    return withPath(Type::value, QStringLiteral("m%1").arg(n).toUtf8().constData());
}

inline CustomWidgetDefinition metricsWidget(int count, QList<WidgetSize> sizes = WidgetSizes::standardSizes())
{
    QList<CustomRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append(row({metricValue(i)}));
    CustomWidgetDefinition d = widget(rows, std::move(sizes), "Meters");
    // The source is optional, so it has to be created before its fields are set.
    d.source = CustomSource{};
    d.source->url = QStringLiteral("https://example.org/data.json");
    d.source->refreshSeconds = 300;
    return d;
}

inline int countRows(const QList<CustomRow>& rows)
{
    int n = 0;
    CustomAIDesigner::detail::walkRows(rows, [&](const CustomRow&, int) {
        ++n;
        return true;
    });
    return n;
}

} // namespace qv::designfix
