#pragma once

#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "settings/AnimationPace.h"
#include "time/LocalCalendar.h"

#include <QDateTime>
#include <QList>
#include <QSizeF>
#include <QTimeZone>
#include <memory>

namespace qv::kit {
class Motion;
}

namespace qv {

class ThemeStore;

// How the dials' second hands move.
enum class WorldClockHands {
    still,        // at the shown time (a still hand only when seconds show and no shift)
    renderServer, // hands step every 10 s, a separate sweeping second hand
    ticks,        // redrawn at each tick of the application clock
    paced,        // redrawn every 0.05 s
};

// The time a tile's dials draw their hands at, read at paint time.
struct WorldClockHandTime {
    QDateTime time;    // invalid: the instant the tile shows
    qint64 easeMs = 0; // how far the hands still lag an hour shift that eases in
    QDateTime at(const QDateTime& shown) const
    {
        const QDateTime t = time.isValid() ? time : shown;
        return easeMs ? t.addMSecs(easeMs) : t;
    }
};

// The world clock's content for one instant (already shifted): the roster of
// cities and their texts, arranged by tile size. Dials carry the ids
// "dial0", "dial1", ... in roster order.
class WorldClockBody {
public:
    struct City {
        QString name;
        QString zoneID;
        friend bool operator==(const City&, const City&) = default;
    };

    WorldClockBody(WidgetSize size, const QDateTime& now, const WidgetInstance* instance, const Theme& theme,
                   const QTimeZone& localZone = LocalCalendar::zone());

    static WorldClockHands handMode(bool snapshot, bool shifted, bool showsSeconds, bool live, bool anyPace,
                                    bool reduceMotion, const AnimationPace& pace);

    // The stored cities, then the missing defaults, cut to the size's capacity.
    static QList<City> roster(const WidgetInstance* instance, WidgetSize size);
    static QTimeZone zoneOf(const QString& zoneID, const QTimeZone& fallback);
    // Day is 06:00 to 18:59 in the zone.
    static bool isDay(const QTimeZone& zone, const QDateTime& now);
    // "local", "+9h", "\u22126h", "+5.5h".
    static QString offsetLabel(const QTimeZone& zone, const QDateTime& now, const QTimeZone& local);

    QString timeString(const QTimeZone& zone) const;
    QString meridiem(const QTimeZone& zone) const;
    const QList<City>& cities() const { return m_cities; }
    // The zone of each city, in roster order.
    const QList<QTimeZone>& zones() const { return m_zones; }
    const QDateTime& now() const { return m_now; }

    // Where dials read their hands' time at paint time; none: the shown time.
    void setHandSource(std::shared_ptr<const WorldClockHandTime> source) { m_handSource = std::move(source); }
    void setDrawsSecondHand(bool draws) { m_drawsSecondHand = draws; }
    // The hands and caps are drawn elsewhere (over the tile): the dials show their faces only.
    void setHandsApart(bool apart) { m_handsApart = apart; }
    void setMotion(kit::Motion* motion) { m_motion = motion; }
    // The store whose tints colour the row plates (uniform colours); none: their own colours.
    void setThemeStore(const ThemeStore* store) { m_themeStore = store; }
    // Every city name drawn at this scale of its size (the smallest one a
    // name shrank to), so that no name stands smaller than its neighbours.
    void setNameScale(double scale) { m_nameScale = scale; }
    // The ids of the city names the view shows.
    QStringList nameIds() const;

    kit::View view(const QSizeF& size) const;

private:
    kit::View dial(int index, double diameter) const;
    kit::View dayNight(int index, double size) const;
    kit::View timeLabel(int index, double size, kit::Weight weight, const QColor& digits) const;
    kit::View offsetText(int index, double size) const;
    kit::View smallLayout() const;
    kit::View cityRow(int index, double nameSize, double timeSize, double offsetSize, double diameter) const;
    kit::View rows(int count, double nameSize, double timeSize, double offsetSize, double diameter) const;
    kit::View dialGrid(int columns, int perColumn) const;
    kit::View dialCell(int index) const;
    kit::View cityName(int index, double size, kit::Weight weight) const;

    WidgetSize m_size;
    double m_nameScale = 1;
    QDateTime m_now;
    Theme m_theme;
    QTimeZone m_local;
    bool m_is24h;
    QList<City> m_cities;
    QList<QTimeZone> m_zones;
    std::shared_ptr<const WorldClockHandTime> m_handSource;
    bool m_drawsSecondHand = true;
    bool m_handsApart = false;
    kit::Motion* m_motion = nullptr;
    const ThemeStore* m_themeStore = nullptr;
};

} // namespace qv
