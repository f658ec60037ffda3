#pragma once

#include "CustomAIPlanFetch.h"
#include "CustomAIPlanLines.h"
#include "CustomAIPlanReading.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <optional>

namespace qv {
class Preferences;
namespace platform {
class LanguageRecognizer;
}
} // namespace qv

// The facts the pieces of one plan share, and the place lookup.
namespace qv::CustomAIPlan {

// What the planner learns from this machine, each injectable for tests; an
// absent value is read from the system when it is needed.
struct Surroundings {
    // True when the system locale measures in US units.
    std::optional<bool> usUnits;
    // The system locale's territory code; "US" without one.
    std::optional<QString> country;
    // "h:mm a" or "HH:mm", from the interface locale.
    std::optional<QString> clockPattern;
    // The zone days and dates are read in.
    std::optional<QTimeZone> zone;
    // Whether dates written with slashes put the month first.
    std::optional<bool> monthFirst;
    // The installed application a word names, as its desktop-file id; none
    // when no application matches. Absent: the desktop entries of this machine.
    std::function<std::optional<QString>(const QString&)> findApp;
    // Where the service hosts are read; absent: the standard preferences.
    const Preferences* preferences = nullptr;
    // Tells whether a wish is English; absent: the system recogniser.
    const platform::LanguageRecognizer* recognizer = nullptr;
};

struct Place {
    QString name;
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> zone;
    bool operator==(const Place&) const = default;
};

struct Shared {
    QStringList coins;                 // coin ids, in order of first appearance
    QStringList currencies;            // lower-case codes; never empty after `shared`
    QList<QPair<QString, QStringList>> rates; // from → targets, both in order of first appearance
    QHash<QString, std::optional<Place>> places; // lower-cased text → place or no place
    QDateTime now;
    QString wish;
    bool usUnits = false;
    QString country = QStringLiteral("US");
    QString english;
    Surroundings around;
};

// The currencies the crypto price service quotes in.
const QSet<QString>& coinMoney();

// The shared facts of a grounded plan.
Shared shared(const Plan& plan, const QString& wish, const QDateTime& now, const Surroundings& around = {});
// The place a text names, asked of the geocoding service once per text and
// composition (failures remembered too); none when there is none.
QCoro::Task<std::optional<Place>> place(QString text, Shared& shared, const Fetch& fetch);
// The city of a zone identifier ("America/Los_Angeles" → "Los Angeles").
QString city(const QString& zone);
QString city(const QTimeZone& zone);
// The forecast address of a place.
Address weatherAddress(const Place& place, const Shared& shared);
// "h:mm a" when the interface locale's hour pattern has a day period, else "HH:mm".
QString clockPattern();
QString clockPattern(const Surroundings& around);

// The facts of this machine for every value `around` leaves absent.
Surroundings completed(Surroundings around);

} // namespace qv::CustomAIPlan
