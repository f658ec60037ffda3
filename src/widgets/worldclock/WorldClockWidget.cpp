/*
 * Turns the stored settings of a world clock into the values a tile needs, and supplies the
 * factories for its tile and its settings page. The stored city text is cut at commas, and each
 * piece is trimmed and kept only if Qt knows its zone. A kept entry stays whole, so zone id and
 * shown name are split out of it again by the same helper whenever one is asked for. The
 * definition and the default cities are built on first call and shared from then on.
 */
#include "widgets/worldclock/WorldClockWidget.h"
#include "widgets/worldclock/WorldClockOptions.h"

#include "settings/Localization.h"
#include "widgets/worldclock/WorldClockSettingsView.h"
#include "widgets/worldclock/WorldClockView.h"

#include <QCollator>
#include <QTimeZone>
#include <algorithm>

namespace qv {

namespace {

// Tabs and spaces of any width (no-break included), not line breaks.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QStringView WorldClockWidget::trimmed(QStringView piece)
{
    // The result is a view into the caller's text, which must outlive it. " \tAsia/Tokyo " gives a
    // = 2 and b = 12, so ten characters remain; in an all-blank piece the two ends meet and the
    // view is empty.
    qsizetype a = 0;
    qsizetype b = piece.size();
    while (a < b && isBlank(piece[a]))
        ++a;
    while (b > a && isBlank(piece[b - 1]))
        --b;
    return piece.mid(a, b - a);
}

namespace {

// The entry split once on "|", empty pieces left out.
QStringList entryParts(const QString& entry)
{
    // Only the first "|" after any leading ones splits, so a later one stays in the name:
    // "Asia/Kolkata|A|B" gives "Asia/Kolkata" and "A|B", while "Asia/Kolkata|" gives the id alone.
    const qsizetype bar = entry.indexOf(u'|');
    if (bar < 0)
        return entry.isEmpty() ? QStringList() : QStringList{entry};
    QStringList parts;
    const QString head = entry.left(bar);
    if (!head.isEmpty()) {
        parts << head;
        const QString tail = entry.mid(bar + 1);
        if (!tail.isEmpty())
            parts << tail;
        return parts;
    }
    // A leading "|" gives an empty piece, which does not use up the split.
    return entryParts(entry.mid(bar + 1));
}

bool zoneKnown(const QString& id)
{
    return !id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id.toUtf8());
}

} // namespace

const WidgetDefinition& WorldClockWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            // The view gets no parent here, so the caller of the factory has to take charge of it.
            return new WorldClockView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new WorldClockSettingsView(instance, chrome); },
    };
    return definition;
}

const QStringList& WorldClockWidget::defaultZones()
{
    static const QStringList zones{
        QStringLiteral("America/New_York"), QStringLiteral("Europe/London"),     QStringLiteral("Asia/Tokyo"),
        QStringLiteral("Australia/Sydney"), QStringLiteral("Asia/Dubai"),        QStringLiteral("America/Los_Angeles"),
        QStringLiteral("Europe/Berlin"),    QStringLiteral("Asia/Singapore"),    QStringLiteral("America/Chicago"),
        QStringLiteral("Asia/Kolkata"),     QStringLiteral("America/Sao_Paulo"), QStringLiteral("Europe/Moscow")};
    return zones;
}

QStringList WorldClockWidget::zoneIDs(const WidgetInstance* instance)
{
    return zoneIDs(WorldClockOptions::zones().text(instance));
}

QStringList WorldClockWidget::zoneIDs(const QString& stored)
{
    QStringList out;
    // One pass that stops at twelve: a huge stored text costs no more than its scan.
    for (const QStringView piece : QStringView(stored).tokenize(u',', Qt::SkipEmptyParts)) {
        // Only the ends of the whole entry are trimmed; a blank beside the "|" stays part of the
        // id or the name.
        const QString entry = trimmed(piece).toString();
        if (zoneKnown(zoneID(entry)))
            out << entry;
        // Counts accepted entries, not pieces: an unknown zone takes up no place, a repeated one
        // does.
        if (out.size() == maxCities)
            break;
    }
    return out.isEmpty() ? defaultZones() : out;
}

QString WorldClockWidget::zoneID(const QString& entry)
{
    const QStringList parts = entryParts(entry);
    // An entry of nothing but bars has no parts and comes back as it is, which the zone check then
    // refuses.
    return parts.isEmpty() ? entry : parts.first();
}

QString WorldClockWidget::label(const QString& entry)
{
    const QStringList parts = entryParts(entry);
    if (parts.size() == 2)
        return parts[1];
    // Without a name of its own the entry shows its city: "America/Sao_Paulo" becomes "Sao Paulo".
    return cityName(parts.isEmpty() ? entry : parts.first());
}

QString WorldClockWidget::cityName(const QString& zoneID)
{
    const QStringList pieces = zoneID.split(u'/', Qt::SkipEmptyParts);
    // An id without "/" is its own last piece, so "UTC" stays "UTC".
    QString last = pieces.isEmpty() ? zoneID : pieces.last();
    return last.replace(u'_', u' ');
}

bool WorldClockWidget::showsSeconds(const WidgetInstance* instance)
{
    // Anything but the exact text "hide" shows the seconds, an unrecognised value included.
    return WorldClockOptions::seconds().text(instance) != QStringLiteral("hide");
}

bool WorldClockWidget::is24h(const WidgetInstance* instance)
{
    return WorldClockOptions::format().text(instance) != QStringLiteral("12h");
}

int WorldClockWidget::capacity(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return 1;
    case WidgetSize::tall:
    case WidgetSize::wide:
    case WidgetSize::banner: return 2;
    case WidgetSize::large: return 4;
    case WidgetSize::wideTall: return 6;
    case WidgetSize::huge:
    case WidgetSize::panorama: return 8;
    case WidgetSize::grand:
    case WidgetSize::extraLarge: return 12;
    }
    // Reached only by a value outside the sizes listed above.
    return 2;
}

QStringList WorldClockWidget::allZones()
{
    struct Named {
        QString id;
        QString city;
    };
    std::vector<Named> zones;
    for (const QByteArray& raw : QTimeZone::availableTimeZoneIds()) {
        const QString id = QString::fromUtf8(raw);
        if (id.contains(u'/') && !id.startsWith(QLatin1String("Etc/")))
            zones.push_back({id, cityName(id)});
    }
    QCollator collator(Localization::locale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The city names were worked out beforehand, so comparing does not split ids again. Zones
    // whose names compare equal keep the order Qt listed them in.
    std::stable_sort(zones.begin(), zones.end(),
                     [&](const Named& a, const Named& b) { return collator.compare(a.city, b.city) < 0; });
    QStringList out;
    out.reserve(qsizetype(zones.size()));
    for (const Named& z : zones)
        out << z.id;
    return out;
}

std::optional<qint64> WorldClockWidget::shiftSeed(const WidgetInstance* instance)
{
    const auto hours = WorldClockOptions::shift().wholeNumber(instance);
    if (!hours)
        return std::nullopt;
    // A stored 30 becomes 24 and -100 becomes -24. A stored 0 is still a seed, distinct from
    // having none.
    return std::clamp<qint64>(*hours, -maxShift, maxShift);
}

} // namespace qv
