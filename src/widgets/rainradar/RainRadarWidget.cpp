/*
 * Turns a rain radar tile's stored settings into typed values, chooses and captions the picture
 * for a given moment, and paints made-up rain for sample content. The choice of picture keeps no
 * state here: it is worked out anew from the clock time and the pick that the caller passes in.
 * For sample content, image() asks rain() for a value at each pixel, rain() layers noise() over a
 * moving band, and finished pictures stay in one cache that cacheSize() also reads.
 */
#include "widgets/rainradar/RainRadarWidget.h"
#include "widgets/rainradar/RainRadarOptions.h"

#include "parts/DateTexts.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/rainradar/RainRadarSettings.h"
#include "widgets/rainradar/RainRadarView.h"

#include <QHash>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& RainRadarWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new RainRadarView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new RainRadarSettings(instance, chrome); },
    };
    return definition;
}

RainRadarWidget::Zoom RainRadarWidget::zoom(const WidgetInstance* instance)
{
    const QString text = RainRadarOptions::zoom().text(instance);
    if (text == QStringLiteral("city"))
        return Zoom::city;
    if (text == QStringLiteral("country"))
        return Zoom::country;
    // Unknown or missing text ends here too, so a damaged setting still gives a usable zoom.
    return Zoom::region;
}

QString RainRadarWidget::title(Zoom zoom)
{
    switch (zoom) {
    case Zoom::city: return L(QStringLiteral("radar.zoom.city"), QStringLiteral("City"));
    case Zoom::country: return L(QStringLiteral("radar.zoom.country"), QStringLiteral("Country"));
    case Zoom::region: break;
    }
    return L(QStringLiteral("radar.zoom.region"), QStringLiteral("Region"));
}

double RainRadarWidget::widthKm(Zoom zoom, bool sample)
{
    switch (zoom) {
    case Zoom::city: return sample ? 90 : 60;
    case Zoom::country: return sample ? 300 : 900;
    case Zoom::region: break;
    }
    return sample ? 300 : 220;
}

bool RainRadarWidget::isOn(const WidgetInstance* instance, const QString& key)
{
    return RainRadarOptions::declared().option(key).text(instance) != QStringLiteral("off");
}

int RainRadarWidget::step(const WidgetInstance* instance)
{
    const WidgetOption& option = RainRadarOptions::step();
    const auto value = option.wholeNumber(instance);
    // The clamp runs in 64 bits before the narrowing to int, so a huge stored number ends at the
    // maximum instead of wrapping. The option must declare both a minimum and a maximum, as they
    // are read unchecked.
    return int(std::clamp<qint64>(value.value_or(option.fallback.toLongLong()), qint64(*option.minimum), qint64(*option.maximum)));
}

QString RainRadarWidget::label(const QDateTime& frame, const QDateTime& now)
{
    const double seconds = now.msecsTo(frame) / 1000.0;
    // A picture 29 s old gives 0 and reads as now, one 90 s old gives -2. The minus sign is part
    // of the caption's text, so the past case passes the positive count.
    const long m = std::lround(seconds / 60);
    if (m == 0)
        return L(QStringLiteral("radar.now"), QStringLiteral("Now"));
    if (m < 0)
        return L(QStringLiteral("radar.past"), QStringLiteral("\u2212%d min"), int(-m));
    return L(QStringLiteral("radar.future"), QStringLiteral("+%d min"), int(m));
}

QString RainRadarWidget::shortMoment(const QDateTime& date, const QDateTime& now)
{
    // Both moments are converted first because the same instant can fall on different dates in UTC
    // and local time, and mark() returns UTC.
    if (date.toLocalTime().date() == now.toLocalTime().date())
        return Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle)->format(date);
    return Formatters::date(DateTexts::skeletonPattern(QStringLiteral("EEEjmm")))->format(date);
}

int RainRadarWidget::bucket(double points)
{
    if (!std::isfinite(points))
        return 128;
    // For 170 points: 340 / 64 is 5.3, rounded up to 6, so 384 pixels. Rounding up to coarse steps
    // lets small size changes ask for the same picture.
    const double b = 64 * std::ceil(std::clamp(points, 0.0, 10000.0) * 2 / 64);
    return int(std::clamp(b, 128.0, 1280.0));
}

QDateTime RainRadarWidget::mark(const QDateTime& now)
{
    const qint64 s = now.toSecsSinceEpoch();
    // The double remainder keeps the result in 0...599 for times before 1970 as well: s = -1 gives
    // 599, so the mark is -600 and not a later moment.
    return QDateTime::fromSecsSinceEpoch(s - ((s % 600) + 600) % 600, QTimeZone::utc());
}

int RainRadarWidget::frameIndex(int count, int nowPos, const Pick& pick, const QDateTime& now, bool loops)
{
    if (count < 1)
        return 0;
    nowPos = std::clamp(nowPos, 0, count - 1);
    // The pick is an offset from now's picture, not an index: with nowPos 6, a pick of -3 shows
    // picture 3. It lapses by itself once now reaches until, so nobody has to clear it.
    if (pick.picked && pick.until.isValid() && now < pick.until)
        return std::clamp(nowPos + *pick.picked, 0, count - 1);
    if (!loops)
        return nowPos;
    const qint64 s = now.toSecsSinceEpoch();
    // One picture a second, then three seconds resting on now's picture. With 13 pictures the
    // round takes 16 s: remainders 0...12 show that picture, 13...15 show nowPos. The clock alone
    // decides, so no counter is needed.
    const qint64 position = ((s % (count + 3)) + (count + 3)) % (count + 3);
    return position < count ? int(position) : nowPos;
}

QList<WeatherWarning> RainRadarWidget::exampleWarnings(const WidgetInstance* instance, const QDateTime& now)
{
    if (RainRadarOptions::warning().stored(instance) != QStringLiteral("1"))
        return {};
    WeatherWarning storm;
    storm.id = QStringLiteral("example");
    storm.title = L(QStringLiteral("warning.thunderstorm"), QStringLiteral("Thunderstorm"));
    storm.severity = WeatherWarning::Severity::moderate;
    storm.from = now;
    const QDateTime local = now.toLocalTime();
    // The storm ends at the next 21:00 local time: at 15:00 that is today, at 22:15 it is
    // tomorrow. The wind warning below is given no end.
    QDateTime nine(local.date(), QTime(21, 0), local.timeZone());
    if (nine < local)
        nine = nine.addDays(1);
    storm.until = nine;
    storm.source = QStringLiteral("DWD");
    WeatherWarning wind;
    wind.id = QStringLiteral("example2");
    wind.title = L(QStringLiteral("warning.wind"), QStringLiteral("Wind"));
    wind.severity = WeatherWarning::Severity::minor;
    wind.from = now;
    wind.source = QStringLiteral("DWD");
    return {storm, wind};
}

namespace RainRadarDemoField {

namespace {

struct RainClass {
    double threshold;
    quint8 r, g, b;
};

// Thresholds must stay in ascending order, since image() searches from the last entry down and
// takes the first one reached.
const RainClass kRainClasses[] = {{0.1, 51, 255, 255}, {0.2, 26, 204, 154}, {0.4, 1, 153, 52},   {1.0, 77, 179, 27},
                                  {2.0, 153, 204, 1},  {3.0, 204, 230, 1},  {5.0, 255, 255, 1},  {7.5, 255, 196, 1},
                                  {10.0, 255, 153, 0}, {15.0, 255, 51, 0}};

QHash<QString, QImage>& demoCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

double corner(qint64 a, qint64 b)
{
    // Unsigned arithmetic wraps by definition, so negative grid positions work too. The same
    // corner always gives the same value in 0...1, which makes neighbouring cells meet without a
    // seam.
    quint32 h = quint32(a) * 374761393u + quint32(b) * 668265263u;
    h ^= h >> 13;
    h *= 1274126177u;
    h ^= h >> 16;
    return h / 4294967295.0;
}

} // namespace

double noise(double x, double y)
{
    const double fi = std::floor(x), fj = std::floor(y);
    const qint64 i = qint64(fi), j = qint64(fj);
    const double fx = x - fi, fy = y - fj;
    // Eases the blend so that its slope is zero at the cell edges and the grid doesn't show as
    // creases: 0.25 becomes about 0.16, 0.5 stays 0.5.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double c00 = corner(i, j), c10 = corner(i + 1, j), c01 = corner(i, j + 1), c11 = corner(i + 1, j + 1);
    return (1 - sy) * (c00 + sx * (c10 - c00)) + sy * (c01 + sx * (c11 - c01));
}

double rain(double u, double v, double shift)
{
    // The band and both cells hang on c and move right together by 0.03 of the width per step: c
    // runs from 0.18 at shift -6 to 0.54 at shift 6.
    const double c = 0.36 + 0.03 * shift;
    const double a = u - c, b = v - 0.42;
    const double g = (0.55 * b + 0.835 * a) / 0.13;
    const double band = std::exp(-g * g);
    const double ripple = std::sin(9 * (0.55 * a - 0.835 * b) + 1.3);
    const double p = 7 * u + 0.12 * shift, q = 7 * v - 0.05 * shift;
    // Four layers, each 2.1 times finer and half as strong as the last. The weights add up to
    // 0.9375, so gain stays within 0.6...1.1625.
    const double fbm = 0.5 * noise(p, q) + 0.25 * noise(2.1 * p, 2.1 * q) + 0.125 * noise(4.41 * p, 4.41 * q)
        + 0.0625 * noise(9.261 * p, 9.261 * q);
    const double cell1 = std::exp(-((v - 0.3) * (v - 0.3) + (u - (c + 0.03)) * (u - (c + 0.03))) / 0.002025);
    const double cell2 = std::exp(-((v - 0.56) * (v - 0.56) + (u - (c - 0.06)) * (u - (c - 0.06))) / 0.001225);
    const double gain = 0.6 + 0.6 * fbm;
    // Subtracting 0.6 pushes places far from the band and the cells below the lowest threshold,
    // which leaves them dry.
    return 4.5 * band * (0.65 + 0.35 * ripple) * (0.15 + 1.5 * fbm) - 0.6 + 9 * cell1 * gain + 6 * cell2 * gain;
}

QImage image(int step, double aspect)
{
    constexpr int width = 180;
    if (!std::isfinite(aspect))
        aspect = 1;
    const int height = int(std::clamp(std::round(std::clamp(aspect, 0.0, 100.0) * width), 40.0, 1440.0));
    // The key uses the limited height, so aspects that round to the same height share one picture.
    const QString key = QStringLiteral("%1|%2x%3").arg(step).arg(width).arg(height);
    auto& cache = demoCache();
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QImage picture(width, height, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::transparent);
    // Step 6 is the middle of the drift, with shift 0.
    const double shift = step - 6;
    for (int r = 0; r < height; ++r) {
        uchar* line = picture.scanLine(r);
        for (int k = 0; k < width; ++k) {
            // Both coordinates are divided by the width, so a taller picture shows more of the
            // field instead of stretching it.
            const double value = rain(k / double(width), r / double(width), shift);
            // A value of 2.4 passes over 3.0 and takes the 2.0 class. Below 0.1 nothing matches
            // and the pixel stays transparent. Alpha is only ever 0 or 255, so the colours need no
            // premultiplying.
            for (int c = int(std::size(kRainClasses)) - 1; c >= 0; --c) {
                if (kRainClasses[c].threshold <= value) {
                    line[4 * k] = kRainClasses[c].r;
                    line[4 * k + 1] = kRainClasses[c].g;
                    line[4 * k + 2] = kRainClasses[c].b;
                    line[4 * k + 3] = 255;
                    break;
                }
            }
        }
    }
    // Checked before the insert, so the cache holds at most 65 pictures and then starts over with
    // the new one.
    if (cache.size() > 64)
        cache.clear();
    cache.insert(key, picture);
    return picture;
}

int cacheSize() { return int(demoCache().size()); }

} // namespace RainRadarDemoField

} // namespace qv
