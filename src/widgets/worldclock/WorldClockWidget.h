#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"

#include <QStringList>
#include <optional>

namespace qv {

// The "worldclock" kind: up to twelve cities' times. A city entry is a zone
// id ("Asia/Tokyo") or a zone id, "|" and the name shown ("Asia/Kolkata|Mumbai");
// the instance's "zones" holds the entries joined by commas.
struct WorldClockWidget {
    WorldClockWidget() = delete;

    static constexpr int maxCities = 12;
    // The clocks move by at most this many hours either way, by wheel or by seed.
    static constexpr int maxShift = 24;
    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static const QStringList& defaultZones();
    // The stored cities (trimmed, unknown zones dropped, at most 12), else the defaults. Never empty.
    static QStringList zoneIDs(const WidgetInstance* instance);
    static QStringList zoneIDs(const QString& stored);
    static QString zoneID(const QString& entry);
    static QString label(const QString& entry);
    static bool showsSeconds(const WidgetInstance* instance);
    static bool is24h(const WidgetInstance* instance);
    static int capacity(WidgetSize size);
    // The zones the settings search offers: with an area, none of "Etc/",
    // sorted by city name in the interface locale, ignoring case.
    static QStringList allZones();
    // The city name of a zone id: its last part with spaces for "_".
    static QString cityName(const QString& zoneID);
    // Without tabs and spaces of any width (no-break included) at either end; line breaks stay.
    static QStringView trimmed(QStringView text);
    // The demo seed "_shift" as whole hours: a plain decimal 64-bit integer
    // clamped to the wheel's reach, else none.
    static std::optional<qint64> shiftSeed(const WidgetInstance* instance);
};

} // namespace qv
