#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/sports/SportsData.h"

#include <QColor>
#include <QList>
#include <QString>
#include <algorithm>
#include <memory>

namespace qv {

class DateFormatter;

// The "sports" kind: the current round of a football competition with live
// scores, and on the larger sizes its league table or the cup card.
struct SportsWidget {
    SportsWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The fill of live chips and live scores.
    static QColor liveRed() { return QColor::fromRgbF(0.98f, 0.26f, 0.27f); }
    // The competition's short badge text ("Pokal", "UCL").
    static QString chipName(SportsLeague league);
    // A shared formatter of a date template in the interface locale and the local zone.
    static std::shared_ptr<const DateFormatter> formatter(const QString& skeleton);
    // "jmm" today, "EEEjmm" within six days, "EEEdMMM" further away.
    static QString kickoffTemplate(const QDateTime& kickoff, const QDateTime& now);

    // Full pages of `per` items; the last page is pulled back to end at the
    // last item, so every page is full and page k / per holds item k.
    template<typename T>
    static QList<QList<T>> pages(const QList<T>& items, int per)
    {
        const qsizetype size = std::max(per, 1);
        const qsizetype count = items.size();
        QList<QList<T>> out;
        if (count == 0)
            return out;
        if (count <= size)
            return {items};
        const qsizetype n = (count + size - 1) / size;
        for (qsizetype i = 0; i < n; ++i)
            out << items.mid(std::min(i * size, count - size), size);
        return out;
    }

    // Rows per page of a list area `height` points high.
    static int matchRowsPerPage(double height) { return std::max(1, int((height - 13) * 0.0625)); }
    static int largeTableRowsPerPage(int matchRows) { return matchRows >= 2 ? matchRows - 1 : 1; }
    static int columnTableRowsPerPage(double height) { return std::max(1, int((height - 10 - 3 - 12.5) / 12.5)); }
};

} // namespace qv
