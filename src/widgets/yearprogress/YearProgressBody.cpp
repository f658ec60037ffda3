/*
 * Turns one moment, an instance's span and style, and a tile size into the picture of the year
 * progress tile. view() picks the four rows, the ring, the single bar or a dash, and the key
 * methods and figures() follow the same choices, so a caller can tell from two texts whether the
 * picture changed. All of them read a span through progress(), which keeps its answers because the
 * same spans are asked for repeatedly. A change to what a layout shows therefore has to be made in
 * its keys and in figures() as well.
 */
#include "widgets/yearprogress/YearProgressBody.h"

#include "kit/Font.h"
#include "parts/DialRing.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "widgets/yearprogress/SegmentedProgress.h"
#include "widgets/yearprogress/YearProgressOptions.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;
using TileTheme::withOpacity;

YearProgressBody::YearProgressBody(WidgetSize size, const QDateTime& now, const WidgetInstance* instance,
                                   const Theme& theme, const QTimeZone& zone, Qt::DayOfWeek firstWeekday)
    : m_size(size)
    , m_now(now)
    , m_theme(theme)
    , m_zone(zone)
    , m_firstWeekday(firstWeekday)
    , m_span(YearProgressWidget::span(YearProgressOptions::span().text(instance)))
    , m_style(YearProgressOptions::style().text(instance))
{
}

// The outer optional of a kept entry says whether the span was worked out, the inner one whether
// it has a progress. A span without one is thus remembered too and not looked up in the calendar
// again. The entries need no reset, as the moment, zone and first weekday are set only in the
// constructor.
std::optional<YearProgressWidget::Progress> YearProgressBody::progress(YearProgressWidget::Span span) const
{
    const auto at = std::find(YearProgressWidget::allSpans.begin(), YearProgressWidget::allSpans.end(), span);
    // The position in allSpans is the index into m_progress, so a unit outside that list has no
    // entry and is worked out on every call.
    if (at == YearProgressWidget::allSpans.end())
        return YearProgressWidget::progress(span, m_now, m_zone, m_firstWeekday);
    auto& kept = m_progress[size_t(at - YearProgressWidget::allSpans.begin())];
    if (!kept)
        kept = YearProgressWidget::progress(span, m_now, m_zone, m_firstWeekday);
    return *kept;
}

QString YearProgressBody::countText(const YearProgressWidget::Progress& p, YearProgressWidget::Span span)
{
    return L(QStringLiteral("yearprogress.count"), QStringLiteral("%1/%2 %3"), p.done, p.total,
             YearProgressWidget::stepTitle(span));
}

// The bar is captured by value because the canvas can paint after this body is gone:
// YearProgressView lays out a body that lives for one call and paints the tree later.
View YearProgressBody::segments(double fraction, int count, double height) const
{
    SegmentedProgress bar{fraction, count, m_theme.accent.toQColor(),
                          withOpacity(m_theme.textSecondary.toQColor(), 0.18),
                          m_theme.secondaryAccent ? std::optional<QColor>(m_theme.secondaryAccent->toQColor())
                                                  : std::nullopt};
    return Canvas([bar](QPainter& p, const QRectF& r) { bar.paint(p, r); })
        .frame({.height = height, .maxWidth = kInfinity})
        .id(QStringLiteral("segments"));
}

// A small tile leaves the count out, and figures() does the same. The ids "percent" and "count"
// given here are the ones it sends new texts for.
View YearProgressBody::bar(const YearProgressWidget::Progress& p) const
{
    const bool small = m_size == WidgetSize::small;
    const QColor secondary = m_theme.textSecondary.toQColor();
    const View header = HStack({
        Text(YearProgressWidget::title(m_span).toUpper())
            .font(Font::system(small ? 8.5 : 10, Weight::Semibold).tracking(0.6))
            .foreground(secondary)
            .lineLimit(1),
        Spacer(4),
        small ? View()
              : Text(countText(p, m_span))
                    .font(Font::system(9.5, Weight::Medium).monospacedDigit())
                    .foreground(TileTheme::quietInk(m_theme, secondary, 0.8))
                    .lineLimit(1)
                    .fixedSize()
                    .id(QStringLiteral("count")),
    });
    return VStack({
                      header,
                      Text(YearProgressWidget::percent(p.fraction, small))
                          .font(Font::system(small ? 24 : 38, Weight::Semibold, Design::Rounded).monospacedDigit())
                          .foreground(m_theme.textPrimary.toQColor())
                          .lineLimit(1)
                          .minimumScaleFactor(0.6)
                          .id(QStringLiteral("percent")),
                      segments(p.fraction, YearProgressWidget::barSegments(p.total, small), small ? 12 : 20),
                  })
        .alignment(HAlign::Leading)
        .spacing(small ? 4 : 7)
        .padding(Edge::Horizontal, 2);
}

// The text sizes come from the w and h asked for, the arc from the rectangle it is painted in. At
// 200 by 150, s is 0.92 * 150 = 138, so the percentage is set at about 26, the title at about 10,
// and both share a square of about 83.
View YearProgressBody::ring(const YearProgressWidget::Progress& p, double w, double h) const
{
    const double s = 0.92 * std::min(w, h);
    const QColor accent = m_theme.accent.toQColor();
    const double fraction = p.fraction;
    return Canvas([fraction, accent](QPainter& painter, const QRectF& r) {
               const double s = 0.92 * std::min(r.width(), r.height());
               const QRectF square(r.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
               DialRing::paint(painter, square, fraction, accent, std::nullopt, false, 0.35);
           })
        .frame(w, h)
        .overlay(VStack({
                              Text(YearProgressWidget::percent(p.fraction, m_size == WidgetSize::small))
                                  .font(Font::system(0.19 * s, Weight::Semibold, Design::Rounded).monospacedDigit())
                                  .foreground(m_theme.textPrimary.toQColor())
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.5)
                                  .id(QStringLiteral("percent")),
                              Text(YearProgressWidget::title(m_span).toUpper())
                                  .font(Font::system(0.075 * s, Weight::Bold).tracking(0.8))
                                  .foreground(m_theme.accent.toQColor())
                                  .lineLimit(1),
                          })
                .spacing(1)
                .frame(0.6 * s, 0.6 * s))
        .id(QStringLiteral("ring"));
}

// A span without a progress gets no row. The ids carry the span's name: YearProgressView finds a
// changed row by "row-year", and figures() reaches its percentage by "percent-year".
View YearProgressBody::allSpans() const
{
    Views rows;
    for (const auto span : YearProgressWidget::allSpans) {
        const auto p = progress(span);
        if (!p)
            continue;
        rows.push_back(VStack({
                                  HStack({
                                      Text(YearProgressWidget::title(span).toUpper())
                                          .font(Font::system(10, Weight::Semibold).tracking(0.6))
                                          .foreground(m_theme.textSecondary.toQColor())
                                          .lineLimit(1),
                                      Spacer(4),
                                      Text(YearProgressWidget::percent(p->fraction, false))
                                          .font(Font::system(14, Weight::Semibold, Design::Rounded).monospacedDigit())
                                          .foreground(m_theme.textPrimary.toQColor())
                                          .lineLimit(1)
                                          .fixedSize()
                                          .id(QStringLiteral("percent-") + YearProgressWidget::name(span)),
                                  }).spacing(6),
                                  segments(p->fraction, YearProgressWidget::barSegments(p->total, false), 12),
                              })
                           .alignment(HAlign::Leading)
                           .spacing(5)
                           .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                           .id(QStringLiteral("row-") + YearProgressWidget::name(span)));
    }
    return VStack(std::move(rows)).spacing(0).padding(Edge::Horizontal, 2);
}

namespace {

// A segment is filled whole or not at all: the bar shows ceil(filled) of them.
QString barKey(const YearProgressWidget::Progress& p, bool small)
{
    // The number of segments need not be in this key, as it follows from the total, which is. For
    // 170 of 365 days at 0.466 the key starts "46.6 %|170/365|" and ends with how many of the 52
    // segments are lit.
    const int count = YearProgressWidget::barSegments(p.total, small);
    return YearProgressWidget::percent(p.fraction, small) + u'|' + QString::number(p.done) + u'/'
        + QString::number(p.total) + u'|' + QString::number(std::ceil(SegmentedProgress::filled(p.fraction, count)));
}

// The bar's lit segments alone.
QString segmentsKey(const YearProgressWidget::Progress& p, bool small)
{
    // With no total in this key, the number of segments has to be there: months of 30 and 31 days
    // can light equally many but divide the bar differently.
    const int count = YearProgressWidget::barSegments(p.total, small);
    return QString::number(count) + u'|' + QString::number(std::ceil(SegmentedProgress::filled(p.fraction, count)));
}

} // namespace

std::optional<QString> YearProgressBody::barsKey() const
{
    if (showsAll()) {
        QString key;
        for (const auto span : YearProgressWidget::allSpans) {
            const auto p = progress(span);
            // A missing span still adds its ";", so the key changes when a row comes or goes.
            key += (p ? segmentsKey(*p, false) : QString()) + u';';
        }
        return key;
    }
    const auto p = progress(m_span);
    // Tested before the ring, since view() draws the dash whatever the style.
    if (!p)
        return QString();
    if (m_style == QLatin1String("ring"))
        return std::nullopt;
    return segmentsKey(*p, m_size == WidgetSize::small);
}

// The texts have to be worded just as the view words them, or a tile with replaced figures would
// differ from one laid out anew. For the dash the list is empty, which makes
// YearProgressView::refigure give up and leave the work to a new layout.
std::vector<kit::Layout::TextEdit> YearProgressBody::figures() const
{
    std::vector<kit::Layout::TextEdit> out;
    if (showsAll()) {
        for (const auto span : YearProgressWidget::allSpans)
            if (const auto p = progress(span))
                out.push_back({QStringLiteral("percent-") + YearProgressWidget::name(span),
                               YearProgressWidget::percent(p->fraction, false)});
        return out;
    }
    const auto p = progress(m_span);
    if (!p || m_style == QLatin1String("ring"))
        return out;
    const bool small = m_size == WidgetSize::small;
    out.push_back({QStringLiteral("percent"), YearProgressWidget::percent(p->fraction, small)});
    if (!small)
        out.push_back({QStringLiteral("count"), countText(*p, m_span)});
    return out;
}

std::optional<QStringList> YearProgressBody::spanKeys() const
{
    if (m_spanKeys)
        return *m_spanKeys;
    // emplace() marks the answer as worked out while the list itself is still none, so "no rows
    // shown" is kept as well. `keys` refers to the kept value and is filled in place.
    std::optional<QStringList>& keys = m_spanKeys.emplace();
    if (!showsAll())
        return keys;
    keys.emplace();
    for (const auto span : YearProgressWidget::allSpans) {
        // A missing span holds its place with an empty text, so entry i stays the span i of
        // allSpans, as YearProgressView::minuteChanged expects.
        const auto p = progress(span);
        *keys << (p ? barKey(*p, false) : QString());
    }
    return keys;
}

std::optional<QString> YearProgressBody::shownKey() const
{
    // The outer optional records that the key was worked out, so the ring's "none" is kept like
    // any other answer.
    if (!m_shownKey)
        m_shownKey.emplace([this]() -> std::optional<QString> {
            if (const auto keys = spanKeys())
                return keys->join(u';') + u';';
            const auto p = progress(m_span);
            // The dash does not follow the time, hence an empty key and not none: with none the
            // tile would be drawn again at every tick.
            if (!p)
                return QString();
            if (m_style == QLatin1String("ring"))
                return std::nullopt;
            return barKey(*p, m_size == WidgetSize::small);
        }());
    return *m_shownKey;
}

View YearProgressBody::view(const QSizeF& size) const
{
    // An infinite, NaN or negative side becomes 0, so the ring's sizes and the frames are built
    // from finite numbers.
    const double w = std::isfinite(size.width()) ? std::max(size.width(), 0.0) : 0.0;
    const double h = std::isfinite(size.height()) ? std::max(size.height(), 0.0) : 0.0;
    if (showsAll())
        return allSpans().frame(w, h);
    const auto p = progress(m_span);
    if (!p)
        return Text(QStringLiteral("\u2014")).foreground(m_theme.textSecondary.toQColor()).frame(w, h);
    // Any style but "ring" ends as a bar here, so "all" on a small tile, where showsAll() is
    // false, draws the one bar of its span.
    return (m_style == QLatin1String("ring") ? ring(*p, w, h) : bar(*p)).frame(w, h);
}

} // namespace qv
