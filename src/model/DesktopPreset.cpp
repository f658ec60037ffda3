#include "DesktopPreset.h"

#include "GridLayout.h"
#include "WidgetRegistry.h"
#include "settings/Localization.h"

namespace qv {

namespace {

using S = WidgetSize;
using E = DesktopPreset::Entry;

E entry(const char* kind, WidgetSize size, int col, int row, std::optional<WidgetSettings> settings = std::nullopt)
{
    return {QString::fromLatin1(kind), size, col, row, std::move(settings)};
}

DesktopPreset make(const char* id, const char* titleKey, const char* title, const char* subtitleKey,
                   const char* subtitle, const char* symbol, QList<E> entries)
{
    return {QString::fromLatin1(id), L(QString::fromLatin1(titleKey), QString::fromUtf8(title)),
            L(QString::fromLatin1(subtitleKey), QString::fromUtf8(subtitle)), QString::fromLatin1(symbol),
            std::move(entries)};
}

} // namespace

QList<DesktopPreset::Entry> DesktopPreset::availableEntries() const
{
    QList<Entry> out;
    for (const Entry& e : entries) {
        if (WidgetRegistry::definition(e.kind))
            out.append(e);
    }
    return out;
}

const DesktopPreset& DesktopPreset::start()
{
    static const DesktopPreset preset =
        make("start", "starter.title", "Set up Desktop", "starter.description",
             "Adds a selection of widgets to your main display.", "sparkles.rectangle.stack",
             {entry("clock", S::wide, 0, 0), entry("weather", S::wide, 0, 1), entry("calendar", S::wide, 0, 2),
              entry("countdown", S::small, 0, 3), entry("simpleclock", S::small, 1, 3)});
    return preset;
}

const DesktopPreset& DesktopPreset::work()
{
    static const DesktopPreset preset =
        make("work", "preset.work", "Workspace", "preset.work.sub", "Time, weather, calendar, what's playing",
             "briefcase",
             {entry("clock", S::wide, 0, 0), entry("weather", S::large, 0, 1), entry("nowplaying", S::wide, 0, 3),
              entry("calendar", S::wideTall, 2, 0), entry("reminders", S::large, 2, 2),
              entry("battery", S::wide, 5, 0), entry("pomodoro", S::large, 5, 1)});
    return preset;
}

const DesktopPreset& DesktopPreset::calm()
{
    static const DesktopPreset preset =
        make("calm", "preset.calm", "Quiet", "preset.calm.sub", "A word clock, a line to read, stars", "moon.stars",
             {entry("wordclock", S::large, 0, 0), entry("weather", S::large, 0, 2), entry("quote", S::large, 2, 0),
              entry("starfield", S::wide, 2, 2),
              entry("yearprogress", S::wide, 2, 3, WidgetSettings{{QStringLiteral("span"), QStringLiteral("year")}})});
    return preset;
}

const DesktopPreset& DesktopPreset::developer()
{
    static const DesktopPreset preset =
        make("developer", "preset.dev", "Developer", "preset.dev.sub", "Load, temperature, network, a timer",
             "chevron.left.forwardslash.chevron.right",
             {entry("system", S::large, 0, 0), entry("network", S::wide, 0, 2), entry("sensors", S::large, 2, 0),
              entry("clock", S::wide, 2, 2, WidgetSettings{{QStringLiteral("seconds"), QStringLiteral("show")}}),
              entry("folder", S::large, 4, 0), entry("pomodoro", S::large, 4, 2)});
    return preset;
}

const DesktopPreset& DesktopPreset::aesthetic()
{
    static const DesktopPreset preset =
        make("aesthetic", "preset.aesthetic", "Aesthetic", "preset.aesthetic.sub", "A flip clock, photos, a countdown",
             "sparkles",
             {entry("flipclock", S::wide, 0, 0), entry("photos", S::large, 0, 1), entry("countdown", S::wide, 2, 0),
              entry("quote", S::large, 2, 1), entry("worldclock", S::wide, 2, 3)});
    return preset;
}

const QList<DesktopPreset>& DesktopPreset::all()
{
    static const QList<DesktopPreset> list{work(), calm(), developer(), aesthetic()};
    return list;
}

GridLayout DesktopPreset::starterLayout()
{
    GridLayout layout;
    layout.instances = {
        WidgetInstance(QUuid::createUuid(), QStringLiteral("clock"), S::large, 0, 0, 0, 0, std::nullopt, std::nullopt,
                       WidgetSettings{{QStringLiteral("style"), QStringLiteral("analog")}}),
        WidgetInstance(QUuid::createUuid(), QStringLiteral("weather"), S::wide, 1, 0, 2, 0),
        WidgetInstance(QUuid::createUuid(), QStringLiteral("calendar"), S::small, 2, 0, 4, 0),
        WidgetInstance(QUuid::createUuid(), QStringLiteral("battery"), S::small, 3, 0, 5, 0, std::nullopt, std::nullopt,
                       WidgetSettings{{QStringLiteral("style"), QStringLiteral("ring")}}),
    };
    return layout;
}

} // namespace qv
