/*
 * Turns one moment into the day progress tile's view. The constructor works out all time values
 * once, and view() lays a painted scene and a column of labels over the same area, both fed from
 * those values, so they agree with each other. Another moment needs a new object. The setters for
 * motion, scene clock and uniform colours have to run before view(), which takes their values as
 * it builds.
 */
#include "widgets/dayprogress/DayProgressBody.h"

#include "kit/Drawing.h"

#include "kit/Fill.h"
#include "kit/Font.h"
#include "parts/DateTexts.h"
#include "parts/GradientRamp.h"
#include "parts/RollingNumber.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/CalendarInterval.h"
#include "time/MoonMath.h"

#include <QPainter>
#include <QLocale>
#include <QPainterPath>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;
using TileTheme::withOpacity;

namespace {

// The share of the calendar week (from the locale's first day) or month that
// has passed at `now`.
double calendarShare(CalendarInterval::Unit unit, const QDateTime& now)
{
    const auto interval =
        CalendarInterval::containing(unit, now, QTimeZone::systemTimeZone(), QLocale().firstDayOfWeek());
    if (!interval)
        return 0.0;
    const double total = double(interval->start.msecsTo(interval->end));
    // The length comes from the interval's own ends, so months of different lengths work without a
    // table. Two and a half days into a seven-day week give about 0.36. An empty interval gives 0
    // instead of a division by zero.
    return total > 0 ? std::clamp(double(interval->start.msecsTo(now)) / total, 0.0, 1.0) : 0.0;
}

} // namespace

// Everything is derived from m_shown, which previewNow() may have moved to a set hour, and not
// from `now`. m_shown and m_model are initialised before the body runs, which relies on both.
DayProgressBody::DayProgressBody(WidgetSize size, const QDateTime& now, const WidgetInstance* instance,
                                 const Theme& theme, std::optional<DayProgressModel::SunHours> sun)
    : m_size(size)
    , m_shown(DayProgressModel::previewNow(instance, now))
    , m_theme(theme)
    , m_model(DayProgressModel::read(instance))
    , m_sun(sun)
{
    const QTime t = m_shown.toLocalTime().time();
    // Seconds on the local clock face, not time elapsed since midnight: 15:30 is 55800 even on a
    // day with a clock change.
    const qint64 n = qint64(t.hour()) * 3600 + t.minute() * 60 + t.second();
    m_hour = DayProgressModel::hourOf(m_shown);
    m_fraction = m_model.fraction(n);
    m_remaining = m_model.remaining(n);
    // The colour tables follow a fixed day, so the hour is first mapped onto it. isDay() below
    // compares with the real sun hours and so takes the unmapped hour.
    m_night = DayProgressModel::night(DayProgressModel::canonicalHour(m_hour, m_sun));
    m_isDay = DayProgressModel::isDay(m_hour, m_sun);
    m_phase = DayProgressModel::moonPhase(m_shown);
}

QVector<QColor> DayProgressBody::arcStops() const
{
    QVector<QColor> stops;
    if (m_model.themed) {
        const GradientRamp ramp = GradientRamp::progress(m_theme);
        // A ramp with one colour gives an even arc, and an empty one falls back to the accent.
        const QColor a = ramp.colors.value(0, m_theme.accent.toQColor());
        const QColor b = ramp.colors.value(1, a);
        for (int i = 0; i <= 6; ++i)
            stops << GradientRamp::mix(a, b, i / 6.0);
        return stops;
    }
    const double span = m_model.spanHours();
    for (int i = 0; i <= 6; ++i) {
        // The stops cover only the part already passed. At noon of a full day they fall on hours
        // 0, 2, 4 up to 12. A span from 22 to 6 that is over starts at 22 and passes midnight,
        // where fmod turns 24.67 into 0.67.
        const double h = std::fmod(m_fraction * span * i / 6.0 + m_model.startHour, 24.0);
        stops << DayProgressModel::arcColor(DayProgressModel::canonicalHour(h, m_sun));
    }
    return stops;
}

DayProgressScene::Moment DayProgressBody::moment() const
{
    return {m_fraction, m_night, m_isDay, m_phase, arcStops(), m_model.scaleHours()};
}

QString DayProgressBody::textKey() const
{
    return QStringLiteral("%1|%2").arg(m_shown.toSecsSinceEpoch() / 60).arg(m_model.spanHours());
}

View DayProgressBody::scene() const
{
    const DayProgressScene::Moment m = moment();
    const QColor ink = m_theme.textPrimary.toQColor();
    const WidgetSize size = m_size;
    const bool live = m_live;
    // The painter captures copies and nothing of this object, so it can outlive it. The clock is a
    // shared pointer read at each paint, so the scene can move on without a new view.
    return Canvas([=, time = m_sceneTime](QPainter& p, const QRectF& r) {
               // Drawn from the GUI thread, the soft glows and the arc's picture
               // went to Qt's thread pool in pieces on every frame of the sky.
               kit::paintAsOnePicture(p, r, [&](QPainter& q) {
                   // drawScene() is given a size but no position, so the origin has to be moved to
                   // the canvas corner first.
                   q.translate(r.topLeft());
                   DayProgressScene::drawScene(q, r.size(), size, m, time ? *time : 0.0, ink, live);
               });
           })
        .id(QStringLiteral("scene"));
}

View DayProgressBody::percentText(double size) const
{
    return RollingNumber::view(m_motion, QStringLiteral("percent"), DayProgressModel::percent(m_fraction),
                               Font::system(size, Weight::Bold).monospacedDigit(), {0.28, QEasingCurve::OutCubic})
        .foreground(m_theme.textPrimary.toQColor())
        .lineLimit(1)
        .fixedSize()
        .id(QStringLiteral("percent"));
}

View DayProgressBody::remainingLine(double size) const
{
    // Digits of equal width keep the line from shifting sideways as the minutes count down.
    return Text(DayProgressModel::remainingText(m_remaining))
        .font(Font::system(size, Weight::Semibold).monospacedDigit())
        .foreground(m_theme.textSecondary.toQColor())
        .lineLimit(1)
        .minimumScaleFactor(0.7)
        .id(QStringLiteral("left"));
}

// Picks one of three labels: the moon's name at night, the sunset time by day when sun hours are
// known, else the date.
View DayProgressBody::cornerLabel() const
{
    const Font font = Font::system(10.5, Weight::Semibold);
    const QColor secondary = m_theme.textSecondary.toQColor();
    const auto line = [&](const QString& symbol, const QString& text, const QString& id) {
        Views parts;
        if (!symbol.isEmpty())
            parts.push_back(Symbol(symbol).font(font));
        parts.push_back(Text(text).font(font).lineLimit(1).minimumScaleFactor(0.75).id(id));
        return HStack(parts).spacing(3).foreground(secondary);
    };
    // Night is tested first, so the sunset label appears only while the sunset is still ahead.
    // With sunset at 20.5 it reads 20:30 during the day, and from then on the moon's name takes
    // its place.
    if (!m_isDay)
        return line(QStringLiteral("moon.stars.fill"), MoonMath::name(m_phase), QStringLiteral("moonName"));
    if (m_sun)
        return line(QStringLiteral("sunset.fill"), DayProgressModel::hm(m_sun->set), QStringLiteral("sunset"));
    return line(QString(), DateTexts::skeleton(QStringLiteral("dMMM"))->format(m_shown), QStringLiteral("date"));
}

View DayProgressBody::shareBar(const QString& title, double share, const QString& id) const
{
    const QColor accent = m_theme.accent.toQColor();
    // Without theme colours the bar runs from a fainter accent to the full one. These two also
    // stay as fallbacks when the theme's ramp has fewer than two colours.
    QColor from = withOpacity(accent, 0.55), to = accent;
    if (m_model.themed) {
        const GradientRamp ramp = GradientRamp::progress(m_theme);
        from = ramp.colors.value(0, from);
        to = ramp.colors.value(1, to);
    }
    return VStack({
                      HStack({Text(title.toUpper()).font(Font::system(8.5, Weight::Bold))
                                  .foreground(m_theme.textSecondary.toQColor())
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.7),
                              Spacer(2),
                              Text(DayProgressModel::percent(share))
                                  .font(Font::system(10, Weight::Semibold).monospacedDigit())
                                  .foreground(withOpacity(m_theme.textPrimary.toQColor(), 0.9))
                                  .fixedSize()})
                          .spacing(4),
                      Canvas([share, from, to](QPainter& p, const QRectF& r) {
                          p.setRenderHint(QPainter::Antialiasing);
                          p.setPen(Qt::NoPen);
                          const double h = r.height();
                          p.setBrush(QColor(255, 255, 255, 26));
                          // A radius of half the height makes the ends round.
                          p.drawRoundedRect(r, h / 2, h / 2);
                          // Never narrower than the bar is high, even at a share of 0.
                          const double w = std::max(std::clamp(share, 0.0, 1.0) * r.width(), 5.0);
                          // The gradient ends where the filled part ends, so even a short bar
                          // reaches the full end colour. The minimum width of 5 equals the height
                          // in the frame below; change both together.
                          QLinearGradient g(r.topLeft(), QPointF(r.left() + w, r.top()));
                          g.setColorAt(0, from);
                          g.setColorAt(1, to);
                          p.setBrush(g);
                          p.drawRoundedRect(QRectF(r.left(), r.top(), w, h), h / 2, h / 2);
                      }).frame({.height = 5, .maxWidth = kInfinity}),
                  })
        .spacing(4)
        .frame({.maxWidth = kInfinity})
        .id(id);
}

// Builds the rows from top to bottom, with the size deciding which appear. Small has just the
// percentage and the time left under it; wide puts both in one row; large adds the top row and the
// caption; huge, grand and extraLarge also get the three bars.
View DayProgressBody::labels() const
{
    using S = WidgetSize;
    const S s = m_size;
    const QColor secondary = m_theme.textSecondary.toQColor();
    const bool topRow = s == S::large || s == S::wideTall || s == S::huge || s == S::panorama || s == S::grand
        || s == S::extraLarge;
    const bool bars = s == S::huge || s == S::grand || s == S::extraLarge;
    const bool caption = s != S::small && s != S::tall && s != S::wide;
    // Large is the exception among the sizes with a caption: its time left goes on a row of its
    // own.
    const bool leftInRow = s != S::small && s != S::tall && s != S::large;
    const double percentSize = (s == S::small || s == S::tall) ? 22 : (s == S::wide || s == S::banner) ? 26 : 34;

    Views rows;
    if (topRow)
        rows.push_back(HStack({Text(DateTexts::skeleton(QStringLiteral("EEEE"))->format(m_shown))
                                   .font(Font::system(12, Weight::Semibold))
                                   .foreground(secondary)
                                   .lineLimit(1)
                                   .fixedSize(),
                               Spacer(0), cornerLabel()}));
    // Takes up the free height, so the rows after it sit at the bottom edge.
    rows.push_back(Spacer(0));
    // The shares use m_shown as well, so a preset hour moves the bars along with the arc.
    if (bars)
        rows.push_back(HStack({shareBar(L(QStringLiteral("span.week"), QStringLiteral("Week")),
                                        calendarShare(CalendarInterval::Unit::week, m_shown), QStringLiteral("week")),
                               shareBar(L(QStringLiteral("span.month"), QStringLiteral("Month")),
                                        calendarShare(CalendarInterval::Unit::month, m_shown), QStringLiteral("month")),
                               shareBar(L(QStringLiteral("span.year"), QStringLiteral("Year")),
                                        DateTexts::yearFraction(m_shown), QStringLiteral("year"))})
                           .spacing(s == S::huge ? 12 : 18)
                           .padding(Edge::Bottom, 10));
    Views bottom{percentText(percentSize)};
    if (caption)
        bottom.push_back(Text(m_model.custom ? L(QStringLiteral("dayprogress.ofSpan"), QStringLiteral("of your hours"))
                                             : L(QStringLiteral("dayprogress.ofDay"), QStringLiteral("of the day")))
                             .font(Font::system(11, Weight::Semibold))
                             .foreground(secondary)
                             .lineLimit(1)
                             .fixedSize()
                             .id(m_model.custom ? QStringLiteral("ofHours") : QStringLiteral("ofDay")));
    // Pushes the time left, where it shares this row, to the right edge.
    bottom.push_back(Spacer(0));
    if (leftInRow)
        bottom.push_back(remainingLine(11).fixedSize());
    // The large percentage and the small texts beside it stand on one baseline instead of being
    // centred on each other.
    rows.push_back(HStack(bottom).alignment(VAlign::LastTextBaseline).spacing(6));
    // The counterpart of the test above: the time left appears exactly once at every size.
    if (!leftInRow)
        rows.push_back(remainingLine(s == S::large ? 11 : 9.5));
    return VStack(rows).alignment(HAlign::Leading).spacing(2).padding(s == S::small ? 0 : 3);
}

View DayProgressBody::view(const QSizeF& size) const
{
    // An infinite, NaN or negative measure becomes 0, so no such number reaches the frames or the
    // painter.
    const double w = std::isfinite(size.width()) ? std::max(size.width(), 0.0) : 0.0;
    const double h = std::isfinite(size.height()) ? std::max(size.height(), 0.0) : 0.0;
    return ZStack({scene().frame(w, h), labels().frame(w, h, Alignment::TopLeading)})
        .alignment(Alignment::TopLeading)
        .frame(w, h);
}

} // namespace qv
