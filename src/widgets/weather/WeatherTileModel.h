#pragma once

#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "services/weather/FixedLocation.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WxLive.h"
#include "widgets/weather/WeatherDryWindow.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace qv {

// One hour of a tile's strip: "Now" or the two-digit hour.
struct WxHourEntry {
    int id = 0;
    QString hour;
    QString symbol;
    int temp = 0;
    bool operator==(const WxHourEntry&) const = default;
};

struct WxDayEntry {
    int id = 0;
    QString day;
    QString symbol;
    int lo = 0;
    int hi = 0;
    WxDayDetails details;
    QList<WxHourEntry> hours;
    bool operator==(const WxDayEntry&) const = default;
};

// What a weather tile shows, live or sample values; whole degrees.
struct WxReading {
    int temp = 0;
    int feels = 0;
    int hi = 0;
    int lo = 0;
    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> sunset;
    QList<WxHourEntry> hourly;
    QList<WxDayEntry> daily;
    std::optional<WxAirQuality> air;
    QTimeZone timeZone;
    QList<WxRainStep> rain;
    bool operator==(const WxReading&) const = default;
};

// What a tile shows instead of its content.
struct WeatherStatus {
    enum class Kind { loading, denied, notFound, failed };
    Kind kind = Kind::loading;
    QString message; // failed only: the service's one-line message
    bool operator==(const WeatherStatus&) const = default;

    QString title() const;
    QString detail() const;
    QString symbol() const;
};

// The forecast hour or day the pointer rests on.
struct ForecastFocus {
    enum class Kind { hour, day };
    Kind kind = Kind::hour;
    int index = 0;
    bool operator==(const ForecastFocus&) const = default;
};

// Everything a weather tile decides, from its settings, where it is shown,
// the state of its place's weather service and the clock. Pure: the view
// gathers the inputs and paints the answers.
class WeatherTileModel {
public:
    struct Service {
        WeatherService::State state;
        std::optional<WxLive> lastGood;
        std::optional<QDateTime> lastGoodAt; // when the last good reading arrived
    };
    struct Inputs {
        WidgetSize size = WidgetSize::wide;
        WidgetSettings settings;
        bool isLiveSurface = false;
        bool fetchesLiveData = false;
        bool snapshotMode = false;
        bool showsDemoContent = false;
        QDateTime now;
        std::optional<Service> service; // none: the tile reads no service
        QString language = QStringLiteral("en");
        bool systemRegionIsUS = false;
        // The user was never asked whether this computer's location may be used.
        bool consentNotDetermined = false;
        bool overTile = false;
        bool screenReader = false;
        // Captures show the pill on request ("QVX_WEATHER_PRECISE" is "1").
        bool picturePill = false;
        bool interactionDemo = false;
        std::optional<ForecastFocus> focus;
        bool showingDryWindow = false; // the dry-window card is open
    };

    // A reading older than this shows when it arrived.
    static constexpr qint64 staleAfterSeconds = 3 * 3600;

    explicit WeatherTileModel(Inputs inputs);

    // The settings accessors.
    static QString mode(const WidgetSettings& s);
    static std::optional<FixedLocation> fixedLocation(const WidgetSettings& s);
    static WxCondition manualCondition(const WidgetSettings& s);
    static bool fetchAllowed(const Inputs& in);
    static QString locationKey(const Inputs& in);

    const Inputs& inputs() const { return m_in; }
    bool drivesFetch() const { return m_drives; }
    QString locationKey() const { return locationKey(m_in); }
    const std::optional<WxLive>& liveData() const { return m_live; }
    bool useFahrenheit() const { return m_fahrenheit; }
    const WxReading& reading() const { return m_reading; }
    const std::optional<WeatherStatus>& status() const { return m_status; }
    // Shown condition and whether the tile shows night.
    WxCondition shownCondition() const;
    bool isNight() const;
    QString conditionSymbol() const;
    QString city() const;
    bool approximate() const { return m_live && m_live->approximate; }
    bool skyFill() const;
    bool dryWindowEnabled() const;
    WeatherDryWindow dryWindowOutlook() const;
    // The walking button reacts where the tile is real or shown as a sample.
    bool dryWindowInteractive() const;
    bool showsDryWindowCard() const;
    // "Updated 09:12" once the shown live reading is older than three hours.
    std::optional<QString> staleText() const;
    // Whether the tile may ask for the exact place now; the pill after the
    // place name; the round chip while the tile has no place name yet.
    bool offersPrecise() const;
    bool showsPrecisePill() const;
    bool showsPreciseChip() const;
    // The rain row: what the coming quarter hours tell, or none.
    struct RainInfo {
        QString text;
        QString symbol;
        QList<double> bars; // millimetres per step, at most 8
        bool operator==(const RainInfo&) const = default;
    };
    std::optional<RainInfo> rainInfo() const;

    // The forecast focus, with the "_scrub" and "_scrubDay" seeds of pictures and demos.
    std::optional<int> scrubIndex() const;
    std::optional<WxHourEntry> scrubEntry() const;
    std::optional<WxDayEntry> scrubbedDay() const;
    std::optional<QString> scrubLabel() const;
    // The focused day's high, else the focused hour's temperature, else the current one.
    int focusTemperature() const;
    // Today's range, or the focused day's while a day is focused.
    std::pair<int, int> focusRange() const;
    // The item under `position` along a part `length` long with `count` items.
    static std::optional<int> forecastCell(double position, double length, int count);
    // A slider value for `count` items: clamped and rounded; none when not finite.
    static std::optional<int> sliderItem(double value, int count);
    // The hour nearest to `x` on a curve `width` wide through `count` hours.
    static std::optional<int> curveIndex(double x, double width, int count);
    // The hours the curve draws: the focused day's, else the first 12 coming ones.
    QList<WxHourEntry> curveHours() const;
    // Whether the curve marks and follows the focused hour: not while a day is focused.
    bool curveScrubs() const { return !scrubbedDay().has_value(); }
    // A day's own hours, or 12 made-up ones (lowest at 04, highest at 16) when it has fewer than 2.
    static QList<WxHourEntry> dayCurve(const WxDayEntry& day);
    // What a screen reader hears for the first `count` hours ("Now, 26°") or days ("Mon, 12° – 20°").
    QStringList hourValues(int count) const;
    QStringList dayValues(int count) const;
    // The dashboard's heading over the hours: "Next hours", or "<day> · hourly".
    QString hoursHeading() const;
    // A day's figures as the dashboard writes them; none when the figure is missing.
    static std::optional<QString> chanceText(const std::optional<double>& percent);
    static std::optional<QString> gustText(const std::optional<double>& kmh);
    static std::optional<QString> sunshineText(const std::optional<double>& hours);
    static std::optional<qint64> seed(const QString& text);

    // Texts.
    static QString temperatureText(int degrees);
    QString hiLoText() const;
    QString feelsText() const;

    // The readings.
    static WxReading fromLive(const WxLive& live);
    static WxReading pictureReading(WxCondition condition, const QDateTime& now);
    static WxReading previewReading(WxCondition condition, const QDateTime& now);
    static QList<WxRainStep> demoRain(WxCondition condition, const QDateTime& now);
    static WxReading reskin(WxReading reading, WxCondition condition);
    static WxReading inFahrenheit(WxReading reading);
    static int toFahrenheit(int celsius);
    static QString symbol(WxCondition condition);
    static WxCondition condition(const QString& symbol);

    static std::optional<WeatherStatus> seededStatus(const Inputs& in);

private:
    bool nightByClock() const;

    Inputs m_in;
    bool m_drives = false;
    std::optional<WxLive> m_live;
    bool m_fahrenheit = false;
    WxReading m_reading;
    std::optional<WeatherStatus> m_status;
};

} // namespace qv
