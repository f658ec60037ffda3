/*
 * Works out where a widget stands and, failing that, why it cannot tell. The stored options go
 * through fixed, which gives a place only when the mode, the city and both coordinates hold up;
 * otherwise the widget behaves as if it followed this computer. coordinate and name prefer that
 * place and then turn to what the weather service last learned. trouble asks coordinate first and
 * looks at the service's status only when that has nothing.
 */
#include "widgets/common/WidgetPlace.h"

#include "services/weather/WeatherService.h"
#include "settings/Localization.h"

#include <QLocale>
#include <cmath>

namespace qv::WidgetPlace {

namespace {

// Takes one sign at the front, at most one point and at least one digit: "-12.5", "5." and ".5"
// pass, while "1e3", " 12", "1.2.3" and "-" do not.
bool isPlainDecimal(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int digits = 0, point = 0;
    for (; i < n; ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            ++digits;
        else if (text[i] == u'.' && point == 0)
            ++point;
        else
            return false;
    }
    return digits > 0;
}

} // namespace

std::optional<double> coordinate(const QString& text, double limit)
{
    if (!isPlainDecimal(text))
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    // The limit itself is allowed: with 90, "90" passes and "90.01" does not. A very long row of
    // digits can pass the check above and still be too large for a double, so it is caught here.
    if (!ok || !std::isfinite(v) || std::abs(v) > limit)
        return std::nullopt;
    return v;
}

QString coordinateText(double degrees)
{
    // Format 'f' writes no exponent, so a finite number gives a text that coordinate can read
    // back: 13 becomes "13" and then "13.0", 52.52 stays "52.52".
    QString text = QString::number(degrees, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

const WidgetOption& loc()
{
    static const WidgetOption option{
        QStringLiteral("loc"),
        QStringLiteral("auto"),
        {{QStringLiteral("auto"), QStringLiteral("weather.loc.thisMac"), QStringLiteral("This computer")},
         {QStringLiteral("custom"), QStringLiteral("weather.loc.chooseCity"), QStringLiteral("Choose City")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("weather.location"),
        QStringLiteral("Location"),
    };
    return option;
}

const WidgetOption& name()
{
    static const WidgetOption option{QStringLiteral("locName"), QString(), {}, std::nullopt, std::nullopt, {},
                                     QStringLiteral("City")};
    return option;
}

const WidgetOption& latitude()
{
    // fixed repeats this bound as its limit of 90, and the longitude's as 180; change them
    // together.
    static const WidgetOption option{QStringLiteral("locLat"), QString(), {}, -90.0, 90.0, {}, QStringLiteral("Latitude")};
    return option;
}

const WidgetOption& longitude()
{
    static const WidgetOption option{QStringLiteral("locLon"), QString(), {}, -180.0, 180.0, {}, QStringLiteral("Longitude")};
    return option;
}

const WidgetOption& country()
{
    static const WidgetOption option{QStringLiteral("locCountry"), QString(), {}, std::nullopt, std::nullopt, {},
                                     QStringLiteral("Country")};
    return option;
}

QList<WidgetOption> options()
{
    return {loc(), name(), latitude(), longitude(), country()};
}

std::optional<FixedLocation> fixed(const std::optional<WidgetSettings>& settings)
{
    if (!settings || loc().text(*settings) != QStringLiteral("custom"))
        return std::nullopt;
    const QString city = name().text(*settings);
    // Without a name the place does not count as chosen, even if its coordinates are good.
    if (city.isEmpty())
        return std::nullopt;
    const auto lat = coordinate(latitude().text(*settings), 90);
    const auto lon = coordinate(longitude().text(*settings), 180);
    // One bad coordinate drops the whole place; a half-valid pair is never used.
    if (!lat || !lon)
        return std::nullopt;
    FixedLocation place{*lat, *lon, city, std::nullopt};
    // stored, unlike text, tells a missing entry apart, so countryCode stays unset when there is
    // none.
    if (const auto code = country().stored(*settings))
        place.countryCode = *code;
    return place;
}

std::optional<FixedLocation> fixed(const WidgetInstance* instance)
{
    return instance ? fixed(instance->settings) : std::nullopt;
}

std::optional<QPointF> coordinate(const WidgetInstance* instance)
{
    const auto place = fixed(instance);
    if (place)
        return QPointF(place->latitude, place->longitude);
    // `place` is empty here, so this is the service for this computer's own place.
    if (const auto& c = WeatherService::service(place).lastCoordinate())
        return QPointF(c->latitude, c->longitude);
    return std::nullopt;
}

std::optional<Trouble> trouble(const WidgetInstance* instance)
{
    // A position found earlier is enough: later failures of the service are not reported while it
    // is known.
    if (coordinate(instance))
        return std::nullopt;
    using Status = WeatherService::Status;
    // With no coordinate there is no fixed place either, so this asks about this computer's
    // lookup.
    switch (WeatherService::service(fixed(instance)).state().status) {
    case Status::error:
        return Trouble{QStringLiteral("wifi.slash"), L(QStringLiteral("data.offline"), QStringLiteral("No connection"))};
    case Status::noLocation:
    case Status::permissionDenied:
        return Trouble{QStringLiteral("mappin.slash"), L(QStringLiteral("place.notFound"), QStringLiteral("Place not found"))};
    case Status::idle:
    case Status::loading:
    case Status::ready:
        break;
    }
    return std::nullopt;
}

QString name(const WidgetInstance* instance, const WeatherService* place)
{
    if (const auto fixedPlace = fixed(instance))
        return fixedPlace->name;
    // `place` may be null, and a reading with an empty city counts as none.
    if (place)
        if (const auto& reading = place->lastGood(); reading && !reading->city.isEmpty())
            return reading->city;
    return L(QStringLiteral("place.thisMac"), QStringLiteral("This computer"));
}

} // namespace qv::WidgetPlace
