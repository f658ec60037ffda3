#include "WidgetRegistry.h"

#include "CustomWidgetProvider.h"
#include "RetiredKind.h"
#include "settings/Localization.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>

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

// Every built-in kind in catalogue order, built or not: a built kind takes
// its place here when its widget family installs its definition.
const QStringList& catalogOrder()
{
    static const QStringList order{
        "clock", "simpleclock", "weather", "rainradar", "airquality", "calendar", "reminders", "nowplaying", "audio",
        "soundmixer", "battery", "energy", "fans", "system", "sensors", "btdevices", "sensoruse", "network", "disk",
        "timemachine", "activity", "appusage", "github", "speedtest", "stickynote", "quote", "photos", "apps",
        "shortcut", "smarthome", "web", "gitstatus", "readinglist", "news", "flipclock", "wordclock", "worldclock",
        "timer", "stopwatch", "pomodoro", "countdown", "yearprogress", "dayprogress", "clipboard", "textdiff",
        "dropzone", "folder", "trash", "calculator", "unitconverter", "currency", "stocks", "crypto",
        "passwordgenerator", "toolbox", "droptools", "revenue", "terminal", "worldmap", "moon", "sun", "sports",
        "companion", "ambientsound", "starfield", "mirror"};
    return order;
}

// The metadata of the kinds whose widgets are not built yet.
QHash<QString, std::shared_ptr<WidgetDefinition>> tableDefinitions()
{
    const CatalogRow rows[] = {
#include "CatalogRows.inc"
    };
    QHash<QString, std::shared_ptr<WidgetDefinition>> table;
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
        table.insert(m.kind, std::move(def));
    }
    return table;
}

QList<WidgetDefinitionPtr> ordered(const QHash<QString, std::shared_ptr<WidgetDefinition>>& definitions)
{
    QList<WidgetDefinitionPtr> list;
    for (const QString& kind : catalogOrder()) {
        if (const auto def = definitions.value(kind))
            list.append(def);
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
    // Every kind's definition, from the table or installed by its widget family.
    QHash<QString, std::shared_ptr<WidgetDefinition>> definitions = tableDefinitions();
    QList<WidgetDefinitionPtr> catalog = ordered(definitions);
    QSet<QString> held{QStringLiteral("companion"), QStringLiteral("ambientsound")};
    std::optional<bool> showsHeldOverride;
    std::unique_ptr<Visible> visible;
    CustomWidgetProvider* custom = nullptr;
    QHash<QString, WidgetTraits> traits; // installed by the built widget families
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
    return visible().byKind.value(RetiredKind::current(kind));
}

int WidgetRegistry::maxInstances(const QString& kind)
{
    if (kind.startsWith(kCustomPrefix))
        return 5;
    if (const WidgetTraits* own = installedTraits(kind); own && own->maxInstances)
        return *own->maxInstances;
    // Kinds whose widgets are not built yet.
    static const QHash<QString, int> limits = [] {
        QHash<QString, int> m;
        auto put = [&m](int limit, std::initializer_list<const char*> kinds) {
            for (const char* k : kinds)
                m.insert(QString::fromLatin1(k), limit);
        };
        put(6, {"shortcut", "stocks", "companion"});
        put(5, {"stickynote"});
        put(4, {"revenue", "crypto", "folder", "gitstatus"});
        put(3, {"apps", "quote", "photos", "sports", "currency", "dropzone", "readinglist", "news",
                "terminal"});
        put(2, {"reminders", "web"});
        return m;
    }();
    return limits.value(kind, 1);
}

const WidgetTraits* WidgetRegistry::installedTraits(const QString& kind)
{
    const State& s = state();
    const auto it = s.traits.constFind(kind);
    return it == s.traits.constEnd() ? nullptr : &*it;
}

const WidgetTraits& WidgetRegistry::traits(const QString& kind)
{
    static const WidgetTraits none;
    const QString current = RetiredKind::current(kind);
    const State& s = state();
    const auto it = s.traits.constFind(current);
    if (it != s.traits.constEnd())
        return *it;
    const WidgetTraits* fallback = WidgetTraits::fallback(current);
    return fallback ? *fallback : none;
}

QSet<QString> WidgetRegistry::contentKeys(const QString& kind)
{
    return traits(kind).contentKeys;
}

const WidgetSchema* WidgetRegistry::schema(const QString& kind)
{
    const WidgetTraits& t = traits(kind);
    return t.options ? &*t.options : nullptr;
}

const WidgetOption& WidgetRegistry::option(const QString& kind, const QString& key)
{
    if (const WidgetSchema* declared = schema(kind))
        return declared->option(key);
    WidgetSchema::reportFault(QStringLiteral("widget kind \"%1\" reads option \"%2\" but declares no option schema").arg(kind, key));
    return WidgetSchema::undeclared(key);
}

std::optional<QString> WidgetRegistry::copyLabel(const WidgetInstance& instance)
{
    const WidgetTraits::Label& label = traits(instance.kind).copyLabel;
    return label ? label(instance) : std::nullopt;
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

bool WidgetRegistry::install(const WidgetMetadata& metadata, WidgetTraits traits)
{
    if (!catalogOrder().contains(metadata.kind))
        return false;
    // A built kind declares every option it reads; a missing or faulty
    // schema is found here, at start-up, not when a tile first reads it.
    if (!traits.options)
        WidgetSchema::reportFault(QStringLiteral("widget kind \"%1\" declares no option schema").arg(metadata.kind));
    else if (traits.options->kind() != metadata.kind)
        WidgetSchema::reportFault(QStringLiteral("widget kind \"%1\" installs the option schema of \"%2\"")
                                      .arg(metadata.kind, traits.options->kind()));
    else
        for (const QString& problem : traits.options->problems())
            WidgetSchema::reportFault(problem);
    State& s = state();
    QMutexLocker lock(&s.mutex);
    auto& def = s.definitions[metadata.kind];
    if (def) {
        def->metadata = metadata;
    } else {
        def = std::make_shared<WidgetDefinition>();
        def->metadata = metadata;
        s.catalog = ordered(s.definitions);
        s.visible.reset();
    }
    s.traits.insert(metadata.kind, std::move(traits));
    return true;
}

bool WidgetRegistry::installViews(const QString& kind, TileViewFactory makeView, SettingsViewFactory makeSettingsView)
{
    const auto def = state().definitions.value(kind);
    if (!def)
        return false;
    def->makeView = std::move(makeView);
    def->makeSettingsView = std::move(makeSettingsView);
    return true;
}

bool WidgetRegistry::installTraits(const QString& kind, WidgetTraits traits)
{
    State& s = state();
    if (!s.definitions.contains(kind))
        return false;
    s.traits.insert(kind, std::move(traits));
    return true;
}

QStringList WidgetRegistry::tableKinds()
{
    static const QStringList kinds = [] {
        const auto table = tableDefinitions();
        QStringList out;
        for (const QString& kind : catalogOrder()) {
            if (table.contains(kind))
                out.append(kind);
        }
        return out;
    }();
    return kinds;
}

void WidgetRegistry::setShowsHeldWidgetsForTesting(std::optional<bool> shows)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.showsHeldOverride = shows;
    s.visible.reset();
}

} // namespace qv
