#pragma once

#include "kit/Layout.h"
#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "widgets/yearprogress/YearProgressWidget.h"

#include <QDateTime>
#include <QSizeF>
#include <QTimeZone>
#include <array>
#include <optional>

namespace qv {

// What the year progress tile shows at one moment: the bar, the ring or the
// four rows, from the instance's span and style, in the given calendar.
class YearProgressBody {
public:
    YearProgressBody(WidgetSize size, const QDateTime& now, const WidgetInstance* instance, const Theme& theme,
                     const QTimeZone& zone, Qt::DayOfWeek firstWeekday);

    YearProgressWidget::Span span() const { return m_span; }
    const QString& style() const { return m_style; }
    bool showsAll() const { return YearProgressWidget::showsAll(m_style, m_size); }
    std::optional<YearProgressWidget::Progress> progress(YearProgressWidget::Span span) const;
    // "170/365 days".
    static QString countText(const YearProgressWidget::Progress& p, YearProgressWidget::Span span);

    kit::View view(const QSizeF& size) const;
    // What of the picture follows the time, in one text: the percentages,
    // counts and filled segments shown. Two moments with the same key draw
    // the same picture; none for the ring, whose arc follows the time smoothly.
    std::optional<QString> shownKey() const;
    // The same for each of the spans shown together (empty for one not shown),
    // in the order of YearProgressWidget::allSpans; none unless they show.
    std::optional<QStringList> spanKeys() const;
    // What of the picture follows the time apart from the figures: the bars'
    // segments lit and which spans show. Two moments with the same key draw
    // alike but for the texts of `figures`; none for the ring.
    std::optional<QString> barsKey() const;
    // The figures shown, by the ids the view gives their texts.
    std::vector<kit::Layout::TextEdit> figures() const;

private:
    kit::View bar(const YearProgressWidget::Progress& p) const;
    kit::View ring(const YearProgressWidget::Progress& p, double w, double h) const;
    kit::View allSpans() const;
    kit::View segments(double fraction, int count, double height) const;

    WidgetSize m_size;
    QDateTime m_now;
    Theme m_theme;
    QTimeZone m_zone;
    Qt::DayOfWeek m_firstWeekday;
    YearProgressWidget::Span m_span;
    QString m_style;
    // Each span's progress and the keys once worked out: the view asks for
    // them more than once a minute, and each progress reads the calendar in the zone.
    mutable std::array<std::optional<std::optional<YearProgressWidget::Progress>>, YearProgressWidget::allSpans.size()>
        m_progress;
    mutable std::optional<std::optional<QStringList>> m_spanKeys;
    mutable std::optional<std::optional<QString>> m_shownKey;
};

} // namespace qv
