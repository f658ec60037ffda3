/*
 * Turns one moment, the clock options and a theme into the clock tile's texts and view tree.
 * view() cleans the tile size, layoutFor() picks a layout from the size and the analogue option,
 * and layout() assembles it from small builders that read the same stored time and theme. Hands,
 * hand source, colon opacity, colour setting and motion are set before view() is called, because
 * the builders read them while the tree is made. textKey() and restKey() let a caller compare two
 * bodies and skip a new layout when the texts would be the same.
 */
#include "widgets/clock/ClockBody.h"

#include "time/LocalCalendar.h"

#include "kit/Fill.h"
#include "kit/Font.h"
#include "parts/PlateMaterial.h"
#include "parts/RollingNumber.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "parts/DateTexts.h"
#include "parts/TileTheme.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;
using TileTheme::withOpacity;

namespace {

QString formatted(const std::shared_ptr<const DateFormatter>& f, const QDateTime& now)
{
    // A missing formatter gives an empty text, so the label goes blank instead of a null pointer
    // being followed.
    return f ? f->format(now) : QString();
}

// The formatters are looked up by pattern in the shared cache, so each is made once.
QString fixed(const char* pattern, const QDateTime& now)
{
    return formatted(DateTexts::pattern(QString::fromLatin1(pattern)), now);
}

QString templated(const char* skeleton, const QDateTime& now)
{
    return formatted(DateTexts::skeleton(QString::fromLatin1(skeleton)), now);
}

double displayScale(const QPainter& p)
{
    // The length of the transformed horizontal unit vector is the scale, whatever the rotation: a
    // doubled painter turned by 90 degrees has m11 = 0 and m12 = 2, which still gives 2. A
    // collapsed or non-finite transform falls back to 1.
    const QTransform t = p.deviceTransform();
    const double s = std::hypot(t.m11(), t.m12());
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

// A capsule plate behind a view.
View plate(const QColor& fill, bool raised, double depth, double strength)
{
    // The lambda captures by value because it paints after this function has returned. Saving and
    // restoring the painter keeps the translation from reaching whatever is painted next.
    return Canvas([=](QPainter& p, const QRectF& r) {
        p.save();
        p.translate(r.topLeft());
        PlateMaterial{InsettableShape::capsule(), QBrush(fill), raised, depth, strength, displayScale(p)}.paint(
            p, r.size());
        p.restore();
    });
}

} // namespace

ClockBody::ClockBody(WidgetSize size, const QDateTime& now, const ClockOptions& options, const Theme& theme,
                     bool reduceMotion)
    : m_size(size)
    , m_now(now)
    , m_options(options)
    , m_theme(theme)
    , m_reduceMotion(reduceMotion)
    , m_handTime(now)
{
}

ClockLayout ClockBody::layoutFor(WidgetSize size, bool analog)
{
    // Sizes share layouts: tall and huge use the analogue layout of large, and a digital tall tile
    // uses that of wide. Moving a size to another layout also affects timeSource() and textKey(),
    // which rely on which layouts write seconds.
    switch (size) {
    case WidgetSize::small:
        return analog ? ClockLayout::analogSmall : ClockLayout::digitalSmall;
    case WidgetSize::tall:
        return analog ? ClockLayout::analogLarge : ClockLayout::digitalWide;
    case WidgetSize::wide:
        return analog ? ClockLayout::analogWide : ClockLayout::digitalWide;
    case WidgetSize::large:
        return analog ? ClockLayout::analogLarge : ClockLayout::digitalLarge;
    case WidgetSize::banner:
        return analog ? ClockLayout::analogBanner : ClockLayout::digitalBanner;
    case WidgetSize::wideTall:
        return analog ? ClockLayout::analogWideTall : ClockLayout::digitalWideTall;
    case WidgetSize::huge:
        return analog ? ClockLayout::analogLarge : ClockLayout::digitalBig;
    case WidgetSize::panorama:
    case WidgetSize::grand:
    case WidgetSize::extraLarge:
        return analog ? ClockLayout::analogGrand : ClockLayout::digitalBig;
    }
    // The cases above all return, so this serves a size value that none of them names.
    return analog ? ClockLayout::analogWide : ClockLayout::digitalWide;
}

ClockTimeSource ClockBody::timeSource(const ClockOptions& o, WidgetSize size, bool snapshot, bool live,
                                      bool renderAnyPace, bool pinned)
{
    if (!o.showSeconds)
        return ClockTimeSource::minute;
    // These three sizes use analogGrand, the one analogue layout that writes seconds as digits. A
    // ten-second step would leave those digits standing still, so they stay on the one-second
    // source.
    const bool bigSize = size == WidgetSize::panorama || size == WidgetSize::grand || size == WidgetSize::extraLarge;
    if (snapshot || !o.isAnalog || !(live || renderAnyPace) || pinned || bigSize)
        return ClockTimeSource::second;
    return ClockTimeSource::stepped;
}

QString ClockBody::timeString(bool seconds) const
{
    if (m_options.is24h)
        return seconds ? fixed("HH:mm:ss", m_now) : fixed("HH:mm", m_now);
    return seconds ? fixed("h:mm:ss", m_now) : fixed("h:mm", m_now);
}

QString ClockBody::meridiem() const { return fixed("a", m_now); }
QString ClockBody::weekdayFull() const { return fixed("EEEE", m_now); }
QString ClockBody::weekdayDate() const { return templated("EEEEdMMM", m_now); }
QString ClockBody::dayMonth() const { return templated("dMMM", m_now); }
QString ClockBody::fullDate() const { return templated("EEEEdMMMM", m_now); }
QString ClockBody::zoneAbbreviation() const { return DateTexts::zoneAbbreviation(m_now); }

QString ClockBody::weekText() const
{
    // An invalid time is passed on as a null date, so no week is worked out from meaningless
    // milliseconds.
    const QDate day = m_now.isValid() ? LocalCalendar::date(m_now.toMSecsSinceEpoch()) : QDate();
    return L(QStringLiteral("clock.week"), QStringLiteral("Week %d"), DateTexts::weekOfYear(day));
}

double ClockBody::dayFraction() const { return DateTexts::dayFraction(m_now); }
double ClockBody::yearFraction(const QDateTime& date) { return DateTexts::yearFraction(date); }

bool ClockBody::colonOn() const
{
    // With seconds hidden the tile's time moves once a minute, so a colon that followed the parity
    // of the second could stay dim for the whole minute. Otherwise second 10 lights it and second
    // 11 dims it.
    if (m_reduceMotion || !m_options.showSeconds || !m_now.isValid())
        return true;
    return LocalCalendar::time(m_now.toMSecsSinceEpoch()).second() % 2 == 0;
}

// The floor of 9 takes over below a time size of about 28: 0.32 * 21 is 6.72 and becomes 9, while
// 50 gives 16.
double ClockBody::meridiemSize(double fontSize) { return std::max(0.32 * fontSize, 9.0); }

double ClockBody::digitalBigFontSize(double w, double h, bool seconds, const QString& meridiem)
{
    // With w = 312 the room is 300, which gives about 61 with seconds and 100 without, before the
    // meridiem and the height limit are considered.
    const double divisor = seconds ? 4.9 : 3.0;
    const double room = w - 12;
    double size = room / divisor;
    if (!meridiem.isEmpty()) {
        // Widths per point of size, measured at 100 points: the widest time (its digits
        // are monospaced) and the meridiem, 0.32 of the size (at least 9 points) after
        // a 3-point gap; the whole line then fits without shrinking.
        const auto perPoint = [](const QString& text, const Font& font) {
            // Measuring at 100 points and dividing by 100 gives a width that can be multiplied by
            // any font size. A font that doesn't resolve counts as 0.
            const kit::ResolvedFont rf = kit::resolveFont(font);
            return rf.valid ? kit::textAdvance(rf, text, font.isMonospacedDigit()) / 100 : 0.0;
        };
        const double digits = perPoint(seconds ? QStringLiteral("00:00:00") : QStringLiteral("00:00"),
                                       Font::system(100, Weight::Semibold).monospacedDigit());
        const double m = perPoint(meridiem, Font::system(100, Weight::Bold));
        // Without a usable digit width there is nothing to divide by, so the estimate from the
        // divisor stands.
        if (digits > 0) {
            double fits = (room - 3) / (digits + 0.32 * m);
            // The first result assumes the meridiem scales with the time. Once the floor of 9
            // applies, its width is fixed and must come off the room first. With digits = 4, m =
            // 1.5 and room = 100, the first result is about 21.7, whose meridiem would be 6.9
            // points; at 9 points it takes 13.5, leaving (100 - 3 - 13.5) / 4, or about 20.9.
            if (0.32 * fits < meridiemSize(fits))
                fits = (room - 3 - meridiemSize(fits) * m) / digits;
            size = std::min(size, fits);
        }
    }
    // The height caps the size too: 150 points allow 51. A tile narrower than 12 points makes the
    // room negative, hence the lower bound of 0.
    return std::max(0.0, std::min(size, 0.34 * h));
}

double ClockBody::dialDiameter(ClockLayout layout, double w, double h, bool showDate)
{
    // The results can be negative in a tiny tile; dialSpec() raises them to 0. Digital layouts
    // have no dial and get 0.
    switch (layout) {
    case ClockLayout::analogSmall:
        return std::min(w, h) - 2;
    case ClockLayout::analogWide:
    case ClockLayout::analogBanner:
        return h - 2;
    case ClockLayout::analogLarge:
        // The 48 or 32 points held back are for the time line and the optional date that layout()
        // stacks under the dial. A 170 by 170 tile gives a dial of 120 with the date and 136
        // without.
        return std::min(h - (showDate ? 48.0 : 32.0), w) - 2;
    case ClockLayout::analogWideTall:
        return std::min(0.52 * w, h) - 2;
    case ClockLayout::analogGrand:
        return std::min(0.58 * w, h) - 2;
    default:
        return 0;
    }
}

bool ClockBody::dialDetailed(ClockLayout layout)
{
    return layout == ClockLayout::analogLarge || layout == ClockLayout::analogWideTall
        || layout == ClockLayout::analogGrand;
}

QString ClockBody::textKey() const
{
    // The layouts that write the time without its seconds, whatever the option says.
    bool seconds = m_options.showSeconds;
    // The cases must match what layout() writes. A layout that writes seconds but is listed here
    // would keep its key for a minute, and its digits would not be laid out again in between; one
    // wrongly left out would only be laid out more often.
    switch (layoutFor(m_size, m_options.isAnalog)) {
    case ClockLayout::digitalSmall:
    case ClockLayout::analogSmall:
    case ClockLayout::analogWide:
    case ClockLayout::analogBanner:
    case ClockLayout::analogLarge:
    case ClockLayout::analogWideTall:
        seconds = false;
        break;
    default:
        break;
    }
    if (!m_now.isValid())
        return {};
    // Whole division gives 19:05:09 and 19:05:59 the same step when seconds aren't written. The
    // percent texts are in the key because the progress rows can change while the written time
    // does not. Both go into a single arg() call, so a percent sign in the first can't be taken
    // for the marker of the second.
    const qint64 step = m_now.toSecsSinceEpoch() / (seconds ? 1 : 60);
    // The local offset too: a new zone is written at the next tick, not the next minute.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(step)
        .arg(m_now.offsetFromUtc())
        .arg(LocalCalendar::offsetFromUtc(m_now.toMSecsSinceEpoch()))
        .arg(DateTexts::percentText(dayFraction()), DateTexts::percentText(yearFraction(m_now)));
}

QString ClockBody::restKey() const
{
    if (!m_now.isValid())
        return {};
    // The time of day is left out, so the key holds until the local date changes or an offset
    // moves, as at a daylight saving change.
    const qint64 ms = m_now.toMSecsSinceEpoch();
    return QStringLiteral("%1|%2|%3")
        .arg(m_now.offsetFromUtc())
        .arg(LocalCalendar::offsetFromUtc(ms))
        .arg(LocalCalendar::date(ms).toJulianDay());
}

void ClockBody::setHands(const QDateTime& handTime, bool drawsSecondHand)
{
    // Until this is called the hands show the body's own time, which the constructor stores here,
    // and the second hand is drawn with the dial.
    m_handTime = handTime;
    m_drawsSecondHand = drawsSecondHand;
}

// --- building blocks

namespace {

Fill timeGradient(const Theme& theme, bool keepPicked)
{
    return Fill::linear({theme.textPrimary.toQColor(), theme.labelInk(theme.accent, keepPicked).toQColor()},
                        Unit::TopLeading, Unit::BottomTrailing);
}

} // namespace

View ClockBody::meridiemLabel(double size) const
{
    // The parameter is the size of the time beside the label, not of the label itself: next to a
    // time of 27, 0.32 gives 8.64 and the label is set at 9.
    return Text(meridiem())
        .font(Font::system(meridiemSize(size), Weight::Bold))
        .foreground(m_theme.labelInk(m_theme.accent, m_keepsPickedColors).toQColor())
        .lineLimit(1)
        .fixedSize();
}

View ClockBody::rolling(const QString& id, const QString& text, const Font& font) const
{
    // The id links a text to its rolling state from one pass to the next, so it must stay the same
    // across passes and differ between texts of one layout.
    return RollingNumber::view(m_motion, id, text, font, {0.28, QEasingCurve::OutCubic});
}

View ClockBody::timeLine(double fontSize, bool seconds) const
{
    const View time = rolling(QStringLiteral("digits"), timeString(seconds), Font::system(fontSize, Weight::Semibold))
                          .foreground(timeGradient(m_theme, m_keepsPickedColors));
    if (m_options.is24h)
        return time;
    // The gap of 3 is the one digitalBigFontSize() subtracts when it fits the line to the width,
    // so the two must change together. The meridiem sits outside the gradient and has its own
    // accent ink.
    return HStack({time, meridiemLabel(fontSize)}).alignment(VAlign::FirstTextBaseline).spacing(3);
}

View ClockBody::blinkingTime(double fontSize) const
{
    // "19:05:09" becomes the runs 19, 05 and 09. The colons are put back below as texts of their
    // own, which lets them fade without touching the digits.
    const QStringList runs = timeString(m_options.showSeconds).split(u':', Qt::SkipEmptyParts);
    const Font font = Font::system(fontSize, Weight::Semibold);
    // An opacity set from outside wins but is held between 0.35 and 1, so 0.2 draws as 0.35. With
    // none set, the colon jumps between the two ends by colonOn().
    const double colonOpacity = m_colonOpacity ? std::clamp(*m_colonOpacity, 0.35, 1.0) : colonOn() ? 1.0 : 0.35;
    // Runs are kept by position, so a changed digit rolls inside its run and the colons stay.
    Views parts;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (i > 0)
            parts.push_back(Text(QStringLiteral(":")).font(font.monospacedDigit()).opacity(colonOpacity).id(
                QStringLiteral("colon%1").arg(i)));
        parts.push_back(rolling(QStringLiteral("run%1").arg(i), runs[i], font));
    }
    // One gradient over the digits and colons together, not one per run.
    const View time = HStack(std::move(parts))
                          .alignment(VAlign::FirstTextBaseline)
                          .spacing(1)
                          .foregroundAcross(timeGradient(m_theme, m_keepsPickedColors));
    if (m_options.is24h)
        return time;
    // The padding of 3 adds to the spacing of 1, so the meridiem stands 4 points from the digits,
    // while the runs inside the time keep their gap of 1.
    return HStack({time, meridiemLabel(fontSize).padding(Edge::Leading, 3)})
        .alignment(VAlign::FirstTextBaseline)
        .spacing(1);
}

View ClockBody::zonePill() const
{
    const QColor accent = m_theme.accent.toQColor();
    return Text(zoneAbbreviation())
        .font(Font::system(9, Weight::Semibold))
        .foreground(m_theme.labelInk(m_theme.accent, m_keepsPickedColors).toQColor())
        .lineLimit(1)
        .fixedSize()
        .padding(Edge::Horizontal, 6)
        .padding(Edge::Vertical, 2)
        .background(plate(withOpacity(accent, 0.16), true, 1, 1))
        .id(QStringLiteral("zone"));
}

View ClockBody::pill(const QString& text) const
{
    // The id is "week" whatever the text is; both layouts that use this pill pass weekText(). A
    // second pill in the same layout would need an id of its own.
    return Text(text)
        .font(Font::system(9, Weight::Semibold))
        .foreground(m_theme.textSecondary.toQColor())
        .lineLimit(1)
        .fixedSize()
        .padding(Edge::Horizontal, 6)
        .padding(Edge::Vertical, 2)
        .background(plate(withOpacity(m_theme.textPrimary.toQColor(), 0.08), true, 1, 1))
        .id(QStringLiteral("week"));
}

View ClockBody::progressRow(const QString& title, double fraction) const
{
    // NaN and infinity count as 0, and a fraction beyond either end is clamped, so the percent
    // text and the bar agree: 1.2 shows as a full row.
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    const QColor secondary = m_theme.textSecondary.toQColor();
    const QColor accent = m_theme.accent.toQColor();
    const View header = HStack({
        Text(title).font(Font::system(8.5, Weight::Semibold).tracking(0.8)).foreground(withOpacity(secondary, 0.8))
            .lineLimit(1),
        Spacer(),
        Text(DateTexts::percentText(f)).font(Font::system(9, Weight::Semibold).monospacedDigit())
            .foreground(secondary).lineLimit(1).fixedSize(),
    });
    const View bar = Canvas([f, accent](QPainter& p, const QRectF& r) {
        const double scale = displayScale(p);
        p.save();
        p.translate(r.topLeft());
        PlateMaterial{InsettableShape::capsule(), QBrush(withOpacity(Qt::white, 0.10)), false, 0, 0, scale}.paint(
            p, r.size());
        // A share close to zero still shows a stub 5 points long: in a 200-point track 0.01 would
        // be 2 points and is drawn as 5, while 0.5 gives 100. The outer limit stops at the track's
        // end, except in a track shorter than the stub.
        const double width = std::min(std::max(f * r.width(), 5.0), std::max(r.width(), 5.0));
        // The gradient spans the filled part, not the track, so the full accent colour lands on
        // the bar's tip at any fraction.
        QLinearGradient g(QPointF(0, 0), QPointF(width, 0));
        g.setColorAt(0, withOpacity(accent, 0.55));
        g.setColorAt(1, accent);
        // The fill is 3.6 points taller than the track, and moving it up by 1.8 centres it. In a
        // row 6 points high the fill is 9.6, so it paints 1.8 points past the canvas rectangle
        // above and below.
        p.translate(0, -1.8);
        PlateMaterial{InsettableShape::capsule(), QBrush(g), true, 1, 1, scale}.paint(
            p, QSizeF(width, r.height() + 3.6));
        p.restore();
    }).frame({.height = 6});
    return VStack({header, bar}).spacing(4);
}

View ClockBody::dayProgress() const
{
    // Both progress rows come from progressRow(), so the ids "day" and "year" are what tells them
    // apart.
    return progressRow(L(QStringLiteral("clock.day"), QStringLiteral("DAY")), dayFraction()).id(QStringLiteral("day"));
}

View ClockBody::yearProgress() const
{
    return progressRow(L(QStringLiteral("clock.year"), QStringLiteral("YEAR")), yearFraction(m_now))
        .id(QStringLiteral("year"));
}

View ClockBody::bannerDateColumn() const
{
    // The zone pill is part of this column, so in the two banner layouts hiding the date hides the
    // zone as well. The other layouts that have the pill show it whatever the date option says.
    return VStack({
               Text(weekdayFull()).font(Font::system(13, Weight::Semibold)).foreground(m_theme.textPrimary.toQColor())
                   .lineLimit(1).minimumScaleFactor(0.7),
               HStack({
                   Text(dayMonth()).font(Font::system(11, Weight::Medium))
                       .foreground(m_theme.textSecondary.toQColor()).lineLimit(1).minimumScaleFactor(0.7),
                   zonePill(),
               }).spacing(6),
           })
        .alignment(HAlign::Leading)
        .spacing(4)
        .id(QStringLiteral("dateColumn"));
}

View ClockBody::divider() const
{
    return Rect().fill(withOpacity(Qt::white, 0.14)).frame(1, 36).id(QStringLiteral("divider"));
}

View ClockBody::dateText(const QString& text, double size, double minScale) const
{
    return Text(text)
        .font(Font::system(size, Weight::Medium))
        .foreground(m_theme.textSecondary.toQColor())
        .lineLimit(1)
        .minimumScaleFactor(minScale)
        .id(QStringLiteral("date"));
}

ClockDialSpec ClockBody::dialSpec(double d, bool detailed) const
{
    ClockDialSpec spec;
    // dialDiameter() can go below zero in a tiny tile, and this value is also used as the frame's
    // width and height in dial().
    spec.d = std::max(d, 0.0);
    spec.detailed = detailed;
    spec.showsSecondHand = m_options.showSeconds;
    spec.showsDateWindow = detailed && m_options.showDate;
    spec.now = m_now;
    spec.handTime = m_handTime;
    spec.drawsSecondHand = m_drawsSecondHand;
    // The hub goes with the second hand. When seconds are on but this pass leaves the hand out,
    // the hub is left out too; with seconds off there is no such hand to wait for, and the hub is
    // drawn.
    spec.drawsHub = m_drawsSecondHand || !m_options.showSeconds;
    spec.colors = {m_theme.textSecondary.toQColor(), m_theme.textPrimary.toQColor(), m_theme.accent.toQColor()};
    return spec;
}

View ClockBody::dial(double d, bool detailed) const
{
    const ClockDialSpec spec = dialSpec(d, detailed);
    // The source is read at each paint, which is how new hand times show up in a tree that is
    // already built. The shared pointer keeps the time alive as long as the canvas. It is captured
    // here, so a later setHandSource() reaches only dials built after it.
    return Canvas([spec, source = m_handSource](QPainter& p, const QRectF& r) {
               if (!source)
                   return ClockDial::paint(p, r, spec);
               // The captured spec is const and serves later paints too, so the current hand time
               // goes into a copy.
               ClockDialSpec now = spec;
               now.handTime = *source;
               ClockDial::paint(p, r, now);
           })
        .frame(spec.d, spec.d)
        .id(QStringLiteral("dial"));
}

// --- layouts

View ClockBody::view(const QSizeF& size) const
{
    // A negative or non-finite side becomes 0 before any dial diameter or font size is worked out
    // from it.
    const double w = std::isfinite(size.width()) ? std::max(size.width(), 0.0) : 0.0;
    const double h = std::isfinite(size.height()) ? std::max(size.height(), 0.0) : 0.0;
    return layout(layoutFor(m_size, m_options.isAnalog), w, h).frame(w, h);
}

View ClockBody::layout(ClockLayout which, double w, double h) const
{
    const bool date = m_options.showDate;
    const bool seconds = m_options.showSeconds;
    const QColor primary = m_theme.textPrimary.toQColor();
    // This is 0 for the digital layouts, which don't use it.
    const double d = dialDiameter(which, w, h, date);
    const bool detailed = dialDetailed(which);
    switch (which) {
    case ClockLayout::digitalSmall:
        // This goes to rolling() directly instead of through timeLine(), so the smallest digital
        // tile has no meridiem: in 12-hour mode 19:05 reads 7:05.
        return rolling(QStringLiteral("digits"), timeString(false), Font::system(25, Weight::Bold))
            .foreground(timeGradient(m_theme, m_keepsPickedColors))
            .id(QStringLiteral("time"));
    case ClockLayout::digitalWide:
        return VStack({timeLine(27, seconds).id(QStringLiteral("time")),
                       date ? dateText(weekdayDate(), 11, 0.7) : View()})
            .spacing(2);
    case ClockLayout::digitalLarge:
        return VStack({
                          Spacer(0),
                          timeLine(32, seconds).id(QStringLiteral("time")),
                          date ? VStack({Text(weekdayFull()).font(Font::system(13, Weight::Semibold))
                                             .foreground(primary).lineLimit(1).minimumScaleFactor(0.7),
                                         dateText(dayMonth(), 11, 0.7)})
                                     .spacing(2)
                               : View(),
                          Spacer(0),
                          dayProgress().padding(Edge::Horizontal, 6),
                      })
            .spacing(6)
            .frame(w, h);
    case ClockLayout::digitalWideTall:
        return VStack({
                          timeLine(50, seconds).id(QStringLiteral("time")),
                          date ? dateText(fullDate(), 13, 0.7) : View(),
                          dayProgress().padding(EdgeInsets{4, 10, 0, 10}),
                      })
            .spacing(8);
    case ClockLayout::digitalBanner:
        // This is the one layout whose colons blink, so setColonOpacity() has no effect on the
        // others.
        return HStack({blinkingTime(33).id(QStringLiteral("time")), date ? divider() : View(),
                       date ? bannerDateColumn() : View()})
            .spacing(12);
    case ClockLayout::digitalBig: {
        // In 24-hour mode the meridiem is passed as empty, which skips the width measurement,
        // since timeLine() then draws the digits alone. The date below takes a fifth of the result
        // but at least 14: a time of 100 gives 20, a time of 50 gives 14.
        const double F = digitalBigFontSize(w, h, seconds, m_options.is24h ? QString() : meridiem());
        return VStack({
                          Spacer(0),
                          timeLine(F, seconds).id(QStringLiteral("time")),
                          date ? dateText(fullDate(), std::max(0.2 * F, 14.0), 0.7) : View(),
                          HStack({zonePill(), pill(weekText())}).spacing(6),
                          Spacer(0),
                          VStack({dayProgress(), yearProgress()}).spacing(8).padding(Edge::Horizontal, 6),
                      })
            .spacing(8)
            .frame(w, h);
    }
    case ClockLayout::analogSmall:
        return dial(d, false);
    case ClockLayout::analogWide:
        // The written time leaves its seconds out whatever the option says; the dial's second hand
        // shows them instead. textKey() counts on this for the analogue layouts up to
        // analogWideTall.
        return HStack({dial(d, false),
                       VStack({timeLine(21, false).id(QStringLiteral("time")),
                               date ? dateText(weekdayDate(), 10, 0.65) : View()})
                           .alignment(HAlign::Leading)
                           .spacing(2)})
            .spacing(12);
    case ClockLayout::analogBanner:
        return HStack({dial(d, false), timeLine(29, false).id(QStringLiteral("time")), date ? divider() : View(),
                       date ? bannerDateColumn() : View()})
            .spacing(14);
    case ClockLayout::analogLarge:
        // The time, the date and the gaps of 5 have to fit in the height that dialDiameter() holds
        // back, so larger fonts here need a larger reserve there.
        return VStack({dial(d, detailed), timeLine(17, false).id(QStringLiteral("time")),
                       date ? dateText(weekdayDate(), 10.5, 0.7) : View()})
            .spacing(5);
    case ClockLayout::analogWideTall:
        return HStack({dial(d, detailed),
                       VStack({timeLine(31, false).id(QStringLiteral("time")),
                               date ? dateText(fullDate(), 12.5, 0.6) : View(), zonePill()})
                           .alignment(HAlign::Leading)
                           .spacing(6)})
            .spacing(16);
    case ClockLayout::analogGrand:
        // Unlike in the other analogue layouts, the time follows the seconds option here, so it
        // needs a new text each second.
        return HStack({dial(d, detailed),
                       VStack({
                                  Spacer(0),
                                  timeLine(40, seconds).id(QStringLiteral("time")),
                                  date ? dateText(fullDate(), 14, 0.7) : View(),
                                  HStack({zonePill(), pill(weekText())}).spacing(6),
                                  Spacer(0),
                                  dayProgress(),
                                  yearProgress(),
                              })
                           .alignment(HAlign::Leading)
                           .spacing(8)
                           .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading})})
            .spacing(20);
    }
    // The twelve layouts return above, so this empty view is left for a value outside the enum.
    return View();
}

} // namespace qv
