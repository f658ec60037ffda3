#include "ui/kit/BadgeGlyph.h"

#include <QHash>
#include <QSet>

namespace qv::BadgeGlyph {

namespace {

const QHash<QString, QString>& glyphTable()
{
    static const QHash<QString, QString> table = [] {
        static constexpr std::pair<const char*, const char*> rows[] = {
            {"clock", "clock.fill"}, {"analogclock", "clock.fill"}, {"simpleclock", "number.square.fill"},
            {"wordclock", "textformat"}, {"worldclock", "globe.americas.fill"}, {"worldmap", "map.fill"},
            {"web", "safari.fill"}, {"btdevices", "airpodspro"}, {"disk", "internaldrive.fill"},
            {"flipclock", "rectangle.split.2x1.fill"}, {"clipboard", "doc.on.clipboard.fill"},
            {"dropzone", "tray.and.arrow.down.fill"}, {"textdiff", "plus.forwardslash.minus"},
            {"photos", "photo.stack.fill"}, {"system", "cpu.fill"}, {"activity", "waveform.path.ecg"},
            {"appusage", "chart.bar.xaxis"}, {"moon", "moon.fill"}, {"sun", "sunrise.fill"},
            {"sports", "soccerball.inverse"}, {"ambientsound", "waveform"}, {"smarthome", "homekit"},
            {"shortcut", "bolt.fill"}, {"quote", "text.quote"}, {"mirror", "person.crop.square.fill"},
            {"unitconverter", "ruler.fill"}, {"currency", "eurosign.circle.fill"},
            {"toolbox", "wrench.and.screwdriver.fill"}, {"trash", "trash.fill"}, {"stopwatch", "stopwatch.fill"},
            {"yearprogress", "chart.pie.fill"}, {"dayprogress", "sun.horizon.fill"}, {"folder", "folder.fill"},
        };
        QHash<QString, QString> out;
        for (const auto& [kind, symbol] : rows)
            out.insert(QString::fromLatin1(kind), QString::fromLatin1(symbol));
        return out;
    }();
    return table;
}

const QSet<QString>& artSet()
{
    static const QSet<QString> set(artBadgeKinds().begin(), artBadgeKinds().end());
    return set;
}

} // namespace

QString symbol(const QString& kind, const QString& fallback)
{
    return glyphTable().value(kind, fallback);
}

std::optional<std::pair<QColor, QColor>> palette(const QString& kind)
{
    if (kind == QLatin1String("dayprogress"))
        return std::pair{QColor::fromRgbF(1.0f, 0.93f, 0.62f), QColor(Qt::white)};
    return std::nullopt;
}

const QStringList& artBadgeKinds()
{
    static const QStringList kinds = {
        "calendar", "clock", "analogclock", "simpleclock", "moon", "pomodoro", "battery", "timer",
        "stopwatch", "countdown", "yearprogress", "dayprogress", "flipclock", "wordclock", "stickynote",
        "photos", "speedtest", "sensors", "passwordgenerator", "stocks", "terminal", "disk", "calculator",
        "worldclock", "weather", "airquality", "network", "companion", "starfield"};
    return kinds;
}

bool isArtKind(const QString& kind) { return artSet().contains(kind); }

} // namespace qv::BadgeGlyph
