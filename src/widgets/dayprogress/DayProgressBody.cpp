#include "widgets/dayprogress/DayProgressBody.h"

#include "kit/Fill.h"
#include "kit/Font.h"
#include "parts/DateTexts.h"
#include "parts/GradientRamp.h"
#include "parts/RollingNumber.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "time/CalendarInterval.h"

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
    return total > 0 ? std::clamp(double(interval->start.msecsTo(now)) / total, 0.0, 1.0) : 0.0;
}

// The moon as a disc lit by `phase`: the dark part drawn over a lit disc.
void paintMoon(QPainter& p, const QRectF& disc, double phase)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 236, 222));
    p.drawEllipse(disc);
    const double r = disc.width() / 2;
    const QPointF c = disc.center();
    // The terminator is an ellipse of half-width r·|cos 2πφ|.
    const double k = std::cos(2 * M_PI * phase);
    QPainterPath dark;
    const bool waxing = phase < 0.5;
    // The unlit half.
    QPainterPath half;
    half.moveTo(c.x(), c.y() - r);
    half.arcTo(disc, 90, waxing ? 180 : -180);
    half.closeSubpath();
    QPainterPath terminator;
    terminator.addEllipse(c, r * std::abs(k), r);
    dark = k > 0 ? half.united(terminator) : half.subtracted(terminator);
    p.setBrush(QColor(40, 44, 70, 215));
    p.drawPath(dark);
}

} // namespace

DayProgressBody::DayProgressBody(WidgetSize size, const QDateTime& now, const WidgetInstance* instance,
                                 const Theme& theme)
    : m_size(size)
    , m_shown(DayProgressModel::previewNow(instance, now))
    , m_theme(theme)
    , m_model(DayProgressModel::read(instance))
{
    const QTime t = m_shown.toLocalTime().time();
    const qint64 n = qint64(t.hour()) * 3600 + t.minute() * 60 + t.second();
    m_hour = DayProgressModel::hourOf(m_shown);
    m_fraction = m_model.fraction(n);
    m_remaining = m_model.remaining(n);
    // Sun hours come only from weather readings; without one, fixed dawn and dusk.
    m_night = DayProgressModel::night(DayProgressModel::canonicalHour(m_hour, std::nullopt));
    m_isDay = DayProgressModel::isDay(m_hour, std::nullopt);
    m_phase = DayProgressModel::moonPhase(m_shown);
}

QVector<QColor> DayProgressBody::arcStops() const
{
    QVector<QColor> stops;
    if (m_model.themed) {
        const GradientRamp ramp = GradientRamp::progress(m_theme);
        const QColor a = ramp.colors.value(0, m_theme.accent.toQColor());
        const QColor b = ramp.colors.value(1, a);
        for (int i = 0; i <= 6; ++i)
            stops << GradientRamp::mix(a, b, i / 6.0);
        return stops;
    }
    const double span = m_model.spanHours();
    for (int i = 0; i <= 6; ++i) {
        const double h = std::fmod(m_fraction * span * i / 6.0 + m_model.startHour, 24.0);
        stops << DayProgressModel::arcColor(DayProgressModel::canonicalHour(h, std::nullopt));
    }
    return stops;
}

QString DayProgressBody::textKey() const
{
    return QStringLiteral("%1|%2").arg(m_shown.toSecsSinceEpoch() / 60).arg(m_model.spanHours());
}

View DayProgressBody::scene() const
{
    const double f = m_fraction;
    const QVector<QColor> stops = arcStops();
    const QColor track = withOpacity(m_theme.textSecondary.toQColor(), 0.22);
    const QColor label = withOpacity(m_theme.textSecondary.toQColor(), 0.85);
    const QColor skyTop = DayProgressModel::skyColor(DayProgressModel::canonicalHour(m_hour, std::nullopt));
    const bool day = m_isDay;
    const double phase = m_phase;
    const double night = m_night;
    const auto marks = m_model.scaleHours();
    const bool showLabels = m_size != WidgetSize::small;
    return Canvas([=](QPainter& p, const QRectF& r) {
               p.save();
               p.setRenderHint(QPainter::Antialiasing);
               const double labelRoom = showLabels ? 12 : 0;
               // The arc: a half ellipse standing on the horizon.
               const double lw = std::max(1.0, std::min(r.width(), r.height()) * 0.018);
               // Room for the sun's glow above the arc and for the end labels beside it.
               const double R = std::max(1.0, std::min((r.width() / 2 - 14) / 1.1, (r.height() - labelRoom - 4) / 1.2));
               const QPointF base(r.center().x(), r.bottom() - labelRoom - 2);
               const QRectF circle(base.x() - R, base.y() - R, 2 * R, 2 * R);
               // A faint wash of the sky's colour under the arc.
               QRadialGradient wash(base, R * 1.2);
               wash.setColorAt(0, withOpacity(skyTop, 0.55));
               wash.setColorAt(1, withOpacity(skyTop, 0));
               QPainterPath dome;
               dome.moveTo(base.x() - R, base.y());
               dome.arcTo(circle, 180, -180);
               dome.closeSubpath();
               p.fillPath(dome, wash);
               if (night > 0.5) {
                   // A few fixed stars over a night dome.
                   p.setPen(Qt::NoPen);
                   for (int i = 0; i < 14; ++i) {
                       const double a = (i * 37 % 180) * M_PI / 180;
                       const double d = R * (0.35 + 0.55 * ((i * 53) % 100) / 100.0);
                       const QPointF s(base.x() - std::cos(a) * d, base.y() - std::sin(a) * d * 0.95);
                       p.setBrush(withOpacity(Qt::white, 0.25 + 0.4 * ((i * 29) % 10) / 10.0 * night));
                       p.drawEllipse(s, 0.7, 0.7);
                   }
               }
               p.setBrush(Qt::NoBrush);
               p.setPen(QPen(track, lw, Qt::SolidLine, Qt::RoundCap));
               p.drawArc(circle, 180 * 16, -180 * 16);
               // The passed part, in the sky's colours from the span's start to now.
               if (f > 0) {
                   QConicalGradient g(base, 180);
                   for (int i = 0; i < stops.size(); ++i)
                       g.setColorAt(std::min(0.999, 0.5 * f * i / 6.0), stops[i]);
                   g.setColorAt(std::min(1.0, 0.5 * f + 0.001), stops.last());
                   p.setPen(QPen(QBrush(g), lw * 1.6, Qt::SolidLine, Qt::RoundCap));
                   p.drawArc(circle, 180 * 16, -int(std::round(180 * 16 * f)));
               }
               // The horizon.
               p.setPen(QPen(withOpacity(label, 0.5), 0.8));
               p.drawLine(QPointF(r.left() + 4, base.y()), QPointF(r.right() - 4, base.y()));
               // Hour marks under the horizon.
               if (showLabels) {
                   QFont font = p.font();
                   font.setPixelSize(8);
                   p.setFont(font);
                   p.setPen(label);
                   for (const auto& m : marks) {
                       if (!m.named)
                           continue;
                       const double x = base.x() - R * std::cos(M_PI * m.at);
                       const QString text = DayProgressModel::hm(m.hour % 24);
                       p.drawText(QRectF(x - 20, base.y() + 2, 40, labelRoom), Qt::AlignCenter, text);
                   }
               }
               // The sun or the moon at the current place.
               const double a = M_PI * f;
               const QPointF at(base.x() - R * std::cos(a), base.y() - R * std::sin(a));
               const double body = std::max(6.0, R * 0.2);
               const QRectF disc(at.x() - body / 2, at.y() - body / 2, body, body);
               if (day) {
                   QRadialGradient glow(at, body * 1.4);
                   glow.setColorAt(0, QColor(255, 214, 90, 200));
                   glow.setColorAt(1, QColor(255, 214, 90, 0));
                   p.setPen(Qt::NoPen);
                   p.setBrush(glow);
                   p.drawEllipse(at, body * 1.4, body * 1.4);
                   Sphere3D::paint(p, disc, QBrush(QColor(255, 200, 60)));
               } else {
                   paintMoon(p, disc, phase);
               }
               p.restore();
           })
        .id(QStringLiteral("scene"));
}

View DayProgressBody::percentText(double size) const
{
    return RollingNumber::view(m_motion, QStringLiteral("percent"), DayProgressModel::percent(m_fraction),
                               Font::system(size, Weight::Semibold, Design::Rounded).monospacedDigit(),
                               {0.28, QEasingCurve::OutCubic})
        .foreground(m_theme.textPrimary.toQColor())
        .id(QStringLiteral("percent"));
}

View DayProgressBody::remainingLine(double size) const
{
    return Text(DayProgressModel::remainingText(m_remaining))
        .font(Font::system(size, Weight::Medium))
        .foreground(m_theme.textSecondary.toQColor())
        .lineLimit(1)
        .minimumScaleFactor(0.7)
        .id(QStringLiteral("left"));
}

View DayProgressBody::shareBar(const QString& title, double share, const QString& id) const
{
    const QColor accent = m_theme.accent.toQColor();
    const QColor secondary = m_theme.textSecondary.toQColor();
    return VStack({
                      HStack({Text(title).font(Font::system(9, Weight::Semibold)).foreground(secondary), Spacer(0),
                              Text(DayProgressModel::percent(share)).font(Font::system(9, Weight::Semibold)
                                                                              .monospacedDigit())
                                  .foreground(secondary)}),
                      ZStack({Capsule().fill(withOpacity(secondary, 0.18)),
                              Canvas([share, accent](QPainter& p, const QRectF& r) {
                                  p.setPen(Qt::NoPen);
                                  p.setBrush(accent);
                                  const double w = std::max(r.height(), r.width() * share);
                                  p.drawRoundedRect(QRectF(r.left(), r.top(), w, r.height()), r.height() / 2,
                                                    r.height() / 2);
                              })})
                          .frame({.height = 5}),
                  })
        .spacing(3)
        .id(id);
}

View DayProgressBody::view(const QSizeF& size) const
{
    const double w = std::isfinite(size.width()) ? std::max(size.width(), 0.0) : 0.0;
    const double h = std::isfinite(size.height()) ? std::max(size.height(), 0.0) : 0.0;
    const QColor secondary = m_theme.textSecondary.toQColor();
    const View ofHours = m_model.custom ? Text(L(QStringLiteral("dayprogress.ofHours"), QStringLiteral("of your hours")))
                                              .font(Font::system(10, Weight::Medium))
                                              .foreground(secondary)
                                              .lineLimit(1)
                                              .minimumScaleFactor(0.7)
                                              .id(QStringLiteral("ofHours"))
                                        : View();
    const View moon = !m_isDay && (m_size == WidgetSize::large || m_size == WidgetSize::wideTall
                                   || m_size == WidgetSize::huge || m_size == WidgetSize::grand
                                   || m_size == WidgetSize::panorama)
        ? Text(DayProgressModel::moonName(m_phase)).font(Font::system(10, Weight::Medium)).foreground(secondary)
              .lineLimit(1).id(QStringLiteral("moonName"))
        : View();
    View body;
    switch (m_size) {
    case WidgetSize::small:
        body = VStack({scene(), percentText(22)}).spacing(4);
        break;
    case WidgetSize::tall:
        body = VStack({scene(), percentText(26), ofHours, remainingLine(11)}).spacing(4);
        break;
    case WidgetSize::wide:
    case WidgetSize::banner:
        body = HStack({scene().frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                       VStack({percentText(28), ofHours, remainingLine(11), moon})
                           .alignment(HAlign::Leading)
                           .spacing(3)
                           .frame({.width = std::min(140.0, w * 0.42), .alignment = Alignment::Leading})})
                   .spacing(10);
        break;
    case WidgetSize::grand:
    case WidgetSize::panorama:
    case WidgetSize::extraLarge:
        body = HStack({scene().frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                       VStack({percentText(40), ofHours, remainingLine(13), moon, Spacer(0),
                               shareBar(L(QStringLiteral("dayprogress.week"), QStringLiteral("WEEK")),
                                        calendarShare(CalendarInterval::Unit::week, m_shown), QStringLiteral("week")),
                               shareBar(L(QStringLiteral("dayprogress.month"), QStringLiteral("MONTH")),
                                        calendarShare(CalendarInterval::Unit::month, m_shown), QStringLiteral("month")),
                               shareBar(L(QStringLiteral("dayprogress.year"), QStringLiteral("YEAR")),
                                        DateTexts::yearFraction(m_shown), QStringLiteral("year"))})
                           .alignment(HAlign::Leading)
                           .spacing(6)
                           .frame({.width = std::min(240.0, w * 0.4), .maxHeight = kInfinity,
                                   .alignment = Alignment::Leading})})
                   .spacing(16);
        break;
    default: // large, wideTall, huge
        body = VStack({scene(), percentText(30), ofHours, remainingLine(12), moon}).spacing(4);
        break;
    }
    return body.frame(w, h);
}

} // namespace qv
