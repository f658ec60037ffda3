#include "WidgetRegistry.h"

#include "CustomWidgetProvider.h"
#include "settings/Localization.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QUrl>

namespace qv {

namespace {

using S = WidgetSize;
using P = WidgetPermission;

struct CatalogRow {
    const char* kind;
    const char* english;
    const char* symbol;
    std::initializer_list<WidgetSize> sizes;
    WidgetSize defaultSize;
    RefreshCadence refresh;
    std::initializer_list<WidgetPermission> permissions;
    bool hasSettings;
    bool fullBleed;
    bool chromeless;
};

// Each kind's metadata as its own widget declares it, in catalogue order.
QList<std::shared_ptr<WidgetDefinition>> buildCatalog()
{
    const CatalogRow rows[] = {
#include "CatalogRows.inc"
    };
    QList<std::shared_ptr<WidgetDefinition>> list;
    for (const CatalogRow& r : rows) {
        auto def = std::make_shared<WidgetDefinition>();
        WidgetMetadata& m = def->metadata;
        m.kind = QString::fromLatin1(r.kind);
        m.displayName = L(WidgetMetadata::nameKey(m.kind), QString::fromUtf8(r.english));
        m.symbol = QString::fromLatin1(r.symbol);
        m.allowedSizes = QList<WidgetSize>(r.sizes);
        m.defaultSize = r.defaultSize;
        m.refresh = r.refresh;
        m.permissions = QList<WidgetPermission>(r.permissions);
        m.hasSettings = r.hasSettings;
        m.fullBleed = r.fullBleed;
        m.chromeless = r.chromeless;
        list.append(std::move(def));
    }
    return list;
}

struct Visible {
    QList<WidgetDefinitionPtr> all;
    QHash<QString, WidgetDefinitionPtr> byKind;
    std::optional<QList<WidgetSearchEntry<WidgetDefinitionPtr>>> entries;
    bool showsHeld = false;
};

struct State {
    QMutex mutex;
    QList<std::shared_ptr<WidgetDefinition>> mutableCatalog = buildCatalog();
    QList<WidgetDefinitionPtr> catalog{mutableCatalog.cbegin(), mutableCatalog.cend()};
    QSet<QString> held{QStringLiteral("companion"), QStringLiteral("ambientsound")};
    std::optional<bool> showsHeldOverride;
    std::unique_ptr<Visible> visible;
    CustomWidgetProvider* custom = nullptr;
    WidgetRegistry::FirstLinkReader firstLink;
};

State& state()
{
    static State s;
    return s;
}

const Visible& visible()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.visible) {
        auto v = std::make_unique<Visible>();
        v->showsHeld = s.showsHeldOverride.value_or(
            QCoreApplication::arguments().contains(WidgetRegistry::withHeldWidgetsArgument));
        for (const auto& def : s.catalog) {
            if (v->showsHeld || !s.held.contains(def->kind())) {
                v->all.append(def);
                v->byKind.insert(def->kind(), def);
            }
        }
        s.visible = std::move(v);
    }
    return *s.visible;
}

const QString kCustomPrefix = QStringLiteral("custom.");

// The last path component, as file paths read: trailing slashes ignored.
QString lastPathComponent(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p == QLatin1String("/"))
        return p;
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

std::optional<QString> lastComponentOf(const WidgetSettings& settings, const QString& key)
{
    const QString value = settings.value(key);
    if (value.isEmpty())
        return std::nullopt;
    QString last = lastPathComponent(value);
    if (last.isEmpty())
        return std::nullopt;
    return last;
}

std::optional<QString> storedValue(const WidgetSettings& settings, const QString& key)
{
    auto it = settings.constFind(key);
    if (it == settings.cend())
        return std::nullopt;
    return *it;
}

} // namespace

const QList<WidgetDefinitionPtr>& WidgetRegistry::catalog()
{
    return state().catalog;
}

const QList<WidgetDefinitionPtr>& WidgetRegistry::all()
{
    return visible().all;
}

const QSet<QString>& WidgetRegistry::held()
{
    return state().held;
}

bool WidgetRegistry::showsHeldWidgets()
{
    return visible().showsHeld;
}

WidgetDefinitionPtr WidgetRegistry::definition(const QString& kind)
{
    if (kind.startsWith(kCustomPrefix)) {
        CustomWidgetProvider* provider = state().custom;
        return provider ? provider->widgetDefinition(kind) : nullptr;
    }
    QString mapped = kind;
    if (kind == QLatin1String("analogclock"))
        mapped = QStringLiteral("clock");
    else if (kind == QLatin1String("weatherdashboard"))
        mapped = QStringLiteral("weather");
    return visible().byKind.value(mapped);
}

int WidgetRegistry::maxInstances(const QString& kind)
{
    if (kind.startsWith(kCustomPrefix))
        return 5;
    static const QHash<QString, int> limits = [] {
        QHash<QString, int> m;
        auto put = [&m](int limit, std::initializer_list<const char*> kinds) {
            for (const char* k : kinds)
                m.insert(QString::fromLatin1(k), limit);
        };
        put(6, {"shortcut", "stocks", "companion"});
        put(5, {"stickynote"});
        put(4, {"revenue", "crypto", "folder", "gitstatus", "yearprogress"});
        put(3, {"clock", "simpleclock", "apps", "quote", "photos", "weather", "sports", "timer", "currency",
                "dropzone", "readinglist", "news", "terminal"});
        put(2, {"worldclock", "flipclock", "wordclock", "reminders", "web", "pomodoro", "rainradar", "dayprogress"});
        return m;
    }();
    return limits.value(kind, 1);
}

QSet<QString> WidgetRegistry::contentKeys(const QString& kind)
{
    auto keys = [](std::initializer_list<const char*> names) {
        QSet<QString> set;
        for (const char* n : names)
            set.insert(QString::fromLatin1(n));
        return set;
    };
    if (kind == QLatin1String("stickynote")) {
        QSet<QString> set = keys({"text", "noteCount", "activeNote"});
        for (int i = 0; i < 6; ++i)
            set.insert(QStringLiteral("note%1").arg(i));
        return set;
    }
    if (kind == QLatin1String("dropzone"))
        return keys({"items"});
    if (kind == QLatin1String("photos"))
        return keys({"folder", "caption"});
    if (kind == QLatin1String("countdown"))
        return keys({"title", "target", "created"});
    if (kind == QLatin1String("apps"))
        return keys({"apps"});
    if (kind == QLatin1String("quote"))
        return keys({"own"});
    if (kind == QLatin1String("web"))
        return keys({"url"});
    if (kind == QLatin1String("folder"))
        return keys({"path"});
    if (kind == QLatin1String("gitstatus"))
        return keys({"repositoryPath", "repositoryBookmark"});
    if (kind == QLatin1String("readinglist"))
        return keys({"readingLinks"});
    if (kind == QLatin1String("timer"))
        return keys({"endsAt", "paused"});
    if (kind == QLatin1String("pomodoro"))
        return keys({"pomoPhase", "pomoDone", "pomoEnds", "pomoLeft"});
    if (kind == QLatin1String("stopwatch"))
        return keys({"swAnchor", "swAcc", "swLaps", "swDropped", "swLapBook"});
    return {};
}

std::optional<QString> WidgetRegistry::copyLabel(const WidgetInstance& instance)
{
    const WidgetSettings settings = instance.settings.value_or(WidgetSettings{});
    const QString& kind = instance.kind;
    if (kind == QLatin1String("folder")) {
        if (auto last = lastComponentOf(settings, QStringLiteral("path")))
            return last;
        return L(QStringLiteral("folder.defaultCopy"), QStringLiteral("Desktop"));
    }
    if (kind == QLatin1String("gitstatus"))
        return lastComponentOf(settings, QStringLiteral("repositoryPath"));
    if (kind == QLatin1String("photos"))
        return lastComponentOf(settings, QStringLiteral("folder"));
    if (kind == QLatin1String("readinglist")) {
        const auto& reader = state().firstLink;
        auto address = reader ? reader(instance) : std::nullopt;
        if (!address)
            return std::nullopt;
        const QUrl url(*address, QUrl::StrictMode);
        const QString host = url.isValid() ? url.host(QUrl::FullyEncoded) : QString();
        return host.isEmpty() ? *address : host;
    }
    if (kind == QLatin1String("web")) {
        auto text = storedValue(settings, QStringLiteral("url"));
        if (!text)
            return std::nullopt;
        const QUrl url(*text, QUrl::StrictMode);
        const QString host = url.isValid() ? url.host() : QString();
        return host.isEmpty() ? std::nullopt : std::optional<QString>(host);
    }
    if (kind == QLatin1String("clock") || kind == QLatin1String("worldclock")) {
        auto zone = storedValue(settings, QStringLiteral("zone"));
        if (!zone)
            return std::nullopt;
        return zone->isEmpty() ? QString() : lastPathComponent(*zone);
    }
    static const QHash<QString, QString> storedKeys = {
        {QStringLiteral("shortcut"), QStringLiteral("name")},   {QStringLiteral("countdown"), QStringLiteral("title")},
        {QStringLiteral("stocks"), QStringLiteral("symbol")},   {QStringLiteral("crypto"), QStringLiteral("coin")},
        {QStringLiteral("currency"), QStringLiteral("to")},
    };
    auto it = storedKeys.constFind(kind);
    if (it != storedKeys.cend())
        return storedValue(settings, *it);
    return std::nullopt;
}

const QList<WidgetSearchEntry<WidgetDefinitionPtr>>& WidgetRegistry::builtInSearchEntries()
{
    const Visible& v = visible();
    State& s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.visible->entries) {
        QList<WidgetSearchEntry<WidgetDefinitionPtr>> entries;
        entries.reserve(v.all.size());
        for (const auto& def : v.all) {
            const WidgetMetadata& m = def->metadata;
            WidgetSearchEntry<WidgetDefinitionPtr> e;
            e.value = def;
            e.names = normalizedSearchTexts(
                {m.displayName, Localization::english(WidgetMetadata::nameKey(m.kind), m.displayName)});
            e.keywords = normalizedSearchTexts(QStringList{m.kind} + m.searchKeywords());
            e.categories = normalizedSearchTexts(WidgetCategories::searchNames(WidgetCategories::of(m.kind)));
            entries.append(std::move(e));
        }
        s.visible->entries = std::move(entries);
    }
    return *s.visible->entries;
}

QList<WidgetDefinitionPtr> WidgetRegistry::search(const QString& typed)
{
    const WidgetSearchQuery query(typed);
    if (query.text().isEmpty())
        return all();
    QList<WidgetDefinitionPtr> out;
    for (const auto& entry : query.ranked(builtInSearchEntries()))
        out.append(entry.value);
    return out;
}

QList<QPair<WidgetCategory, QList<WidgetDefinitionPtr>>> WidgetRegistry::grouped()
{
    QList<QPair<WidgetCategory, QList<WidgetDefinitionPtr>>> groups;
    for (WidgetCategory category : WidgetCategories::allCases()) {
        QList<WidgetDefinitionPtr> members;
        for (const auto& def : all()) {
            if (WidgetCategories::of(def->kind()) == category)
                members.append(def);
        }
        if (!members.isEmpty())
            groups.append({category, members});
    }
    return groups;
}

void WidgetRegistry::setCustomProvider(CustomWidgetProvider* provider)
{
    state().custom = provider;
}

CustomWidgetProvider* WidgetRegistry::customProvider()
{
    return state().custom;
}

bool WidgetRegistry::installViews(const QString& kind, TileViewFactory makeView, SettingsViewFactory makeSettingsView)
{
    for (const auto& def : state().mutableCatalog) {
        if (def->kind() == kind) {
            def->makeView = std::move(makeView);
            def->makeSettingsView = std::move(makeSettingsView);
            return true;
        }
    }
    return false;
}

void WidgetRegistry::setReadingListFirstLink(FirstLinkReader reader)
{
    state().firstLink = std::move(reader);
}

void WidgetRegistry::setShowsHeldWidgetsForTesting(std::optional<bool> shows)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.showsHeldOverride = shows;
    s.visible.reset();
}

} // namespace qv
