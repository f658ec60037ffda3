/*
 * Keeps the catalogue of widget kinds and answers questions about their definitions, traits,
 * options and search. One shared state starts from the table rows, and widget families add to it
 * through registerKind(), which checks who owns a kind and then calls install(); installViews()
 * needs the definition to exist first. visible() derives a cached list from the catalogue, leaving
 * out held-back kinds unless they are to be shown, and all(), definition() and search() read that
 * list. Kinds with the custom prefix are not stored here: their definitions come from the custom
 * provider.
 */
#include "WidgetRegistry.h"

#include "CustomWidgetProvider.h"
#include "RetiredKind.h"
#include "settings/Localization.h"

#include <QCoreApplication>
#include <initializer_list>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <limits>

namespace qv {

namespace {

using S = WidgetSize;
using P = WidgetPermission;

// One line of the included rows. The size and permission lists are views of arrays that last only
// as long as the rows, which is why tableDefinitions() copies them into QLists.
struct CatalogRow {
    double place;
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

struct Table {
    QHash<QString, std::shared_ptr<WidgetDefinition>> definitions;
    QHash<QString, double> places;
    QStringList kinds; // in catalogue order
};

// The metadata of the kinds whose widgets are not built yet, and their places
// in the catalogue among the built kinds.
Table tableDefinitions()
{
    // Empty once every kind is built.
    const std::initializer_list<CatalogRow> rows = {
#include "CatalogRows.inc"
    };
    Table table;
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
        table.places.insert(m.kind, r.place);
        table.kinds.append(m.kind);
        table.definitions.insert(m.kind, std::move(def));
    }
    return table;
}

// A kind that names no place stands after the others, in the order it came.
constexpr double kNoPlace = std::numeric_limits<double>::infinity();

// A cache derived from the catalogue. The search entries are filled later, when first asked for,
// and live here so that dropping the cache drops them too.
struct Visible {
    QList<WidgetDefinitionPtr> all;
    QHash<QString, WidgetDefinitionPtr> byKind;
    std::optional<QList<WidgetSearchEntry<WidgetDefinitionPtr>>> entries;
    bool showsHeld = false;
};

// Members are initialised in the order they are declared, and that order matters: the table fills
// definitions, places and arrival, and ordered() then reads those three to make the catalogue.
// Moving catalog above one of them would read a member not yet constructed.
struct State {
    QMutex mutex;
    // The definitions copied from it below are shared pointers, so installing over a table kind
    // changes the table's own definition object as well.
    Table table = tableDefinitions();
    // Every kind's definition, from the table or installed by its widget family.
    QHash<QString, std::shared_ptr<WidgetDefinition>> definitions = table.definitions;
    // Where each kind stands in the catalogue, and the order kinds came in.
    QHash<QString, double> places = table.places;
    QStringList arrival = table.kinds;
    QList<WidgetDefinitionPtr> catalog = ordered();
    QSet<QString> held; // the kinds whose traits hold them back
    std::optional<bool> showsHeldOverride;
    std::unique_ptr<Visible> visible;
    CustomWidgetProvider* custom = nullptr;
    QHash<QString, WidgetTraits> traits; // installed by the built widget families

    // Who registered each built kind, retired ids and their successors, and
    // what a kind registered twice does.
    QHash<QString, const void*> owners;
    QHash<QString, RetiredKind> retired;
    std::function<void(const QString&)> onDuplicate;

    // Takes no lock itself; install() and unregisterForTesting() call it with the mutex held.
    QList<WidgetDefinitionPtr> ordered() const
    {
        QStringList kinds = arrival;
        // A stable sort keeps the arrival order of equal places, and two kinds without a place are
        // equal at infinity. Arrivals a at 2, b with none, c at 1 and d with none come out as c,
        // a, b, d.
        std::stable_sort(kinds.begin(), kinds.end(), [this](const QString& a, const QString& b) {
            return places.value(a, kNoPlace) < places.value(b, kNoPlace);
        });
        QList<WidgetDefinitionPtr> list;
        for (const QString& kind : kinds) {
            if (const auto def = definitions.value(kind))
                list.append(def);
        }
        return list;
    }
};

State& state()
{
    static State s;
    return s;
}

// Builds the cache on the first call after a reset. The reference outlives the lock but not the
// cache, so do not keep it across install(), unregisterForTesting() or
// setShowsHeldWidgetsForTesting().
const Visible& visible()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.visible) {
        auto v = std::make_unique<Visible>();
        // An override set by a test wins, even when it is false; without one the command line
        // decides. The result is kept until the next reset.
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

// WidgetPrivacy::of() tests for the same prefix with its own literal, so the two have to change
// together.
const QString kCustomPrefix = QStringLiteral("custom.");

} // namespace

const QList<WidgetDefinitionPtr>& WidgetRegistry::catalog()
{
    return state().catalog;
}

// The list belongs to the cache, so copy it before a call that can reset the cache.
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

// Custom kinds go to the provider, and without one the result is null. Other ids pass through
// RetiredKind::current() and are then sought among the visible kinds, so a held-back kind also
// gives null while it is hidden.
WidgetDefinitionPtr WidgetRegistry::definition(const QString& kind)
{
    if (kind.startsWith(kCustomPrefix)) {
        CustomWidgetProvider* provider = state().custom;
        return provider ? provider->widgetDefinition(kind) : nullptr;
    }
    return visible().byKind.value(RetiredKind::current(kind));
}

TileViewFactory WidgetRegistry::missingView(const QString& kind)
{
    if (!kind.startsWith(kCustomPrefix))
        return {};
    CustomWidgetProvider* provider = state().custom;
    return provider ? provider->missingView(kind) : TileViewFactory();
}

// Custom kinds may have 5 instances whatever any traits say. Others use the number in their
// traits, and 1 when they have no traits or name no number.
int WidgetRegistry::maxInstances(const QString& kind)
{
    if (kind.startsWith(kCustomPrefix))
        return 5;
    if (const WidgetTraits* own = installedTraits(kind); own && own->maxInstances)
        return *own->maxInstances;
    return 1;
}

// Looks up the exact id and returns null when it has no traits, which lets callers tell that apart
// from traits left at their defaults. The pointer leads into the hash, so do not keep it across a
// change to the traits.
const WidgetTraits* WidgetRegistry::installedTraits(const QString& kind)
{
    const State& s = state();
    const auto it = s.traits.constFind(kind);
    return it == s.traits.constEnd() ? nullptr : &*it;
}

// Unlike installedTraits(), this first maps the id through RetiredKind::current() and answers an
// unknown kind with one shared, empty set of traits, so callers need no null check.
const WidgetTraits& WidgetRegistry::traits(const QString& kind)
{
    static const WidgetTraits none;
    const QString current = RetiredKind::current(kind);
    const State& s = state();
    const auto it = s.traits.constFind(current);
    return it != s.traits.constEnd() ? *it : none;
}

// A retired id without traits of its own shows its successor's badge. Null means that neither has
// traits installed.
const WidgetBadge* WidgetRegistry::badge(const QString& kind)
{
    if (const WidgetTraits* own = installedTraits(kind))
        return &own->badge;
    if (const auto retiredKind = retired(kind)) {
        if (const WidgetTraits* successor = installedTraits(retiredKind->successor))
            return &successor->badge;
    }
    return nullptr;
}

// Tries the size named in the traits, then large if the kind allows it, then the kind's default
// size. A kind that definition() does not find, such as a hidden one, gets large.
WidgetSize WidgetRegistry::previewSize(const QString& kind)
{
    const WidgetDefinitionPtr found = definition(kind);
    if (!found)
        return WidgetSize::large;
    if (const WidgetTraits* own = installedTraits(kind); own && own->previewSize)
        return *own->previewSize;
    if (found->metadata.allowedSizes.contains(WidgetSize::large))
        return WidgetSize::large;
    return found->metadata.defaultSize;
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

// A kind without a schema is reported and, if the program goes on, reads as an option with no
// default, so the caller still gets a valid reference.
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
    // Has to come before the lock: visible() takes the same mutex, and a QMutex locked twice by
    // one thread deadlocks. It also makes sure that the cache exists.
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
            // Holds the display name and the English one, so a search can match either in a
            // translated interface.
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

// A query with no text returns the visible kinds in catalogue order; any other returns its matches
// in ranked order.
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

// Groups follow the order of the categories, and members keep catalogue order within each. A
// category with no visible kind is left out.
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

// Keeps a plain pointer and never deletes it, so the provider must outlive its use here or be
// replaced with null first.
void WidgetRegistry::setCustomProvider(CustomWidgetProvider* provider)
{
    state().custom = provider;
}

CustomWidgetProvider* WidgetRegistry::customProvider()
{
    return state().custom;
}

// Adds a kind or replaces its metadata and traits. Empty and custom ids are refused before
// anything changes. Schema faults are reported before the mutex is taken, and where a fault is not
// fatal the kind is installed all the same.
bool WidgetRegistry::install(const WidgetMetadata& metadata, WidgetTraits traits)
{
    if (metadata.kind.isEmpty() || metadata.kind.startsWith(kCustomPrefix))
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
    // For a new kind operator[] inserts a null pointer, which is how the code below tells it from
    // a known one.
    auto& def = s.definitions[metadata.kind];
    // Read before the new place is stored, so the two can be compared below. Traits that name no
    // place leave the earlier one standing.
    const double placeBefore = s.places.value(metadata.kind, kNoPlace);
    if (traits.catalogPlace)
        s.places.insert(metadata.kind, *traits.catalogPlace);
    const bool known = bool(def);
    if (known) {
        // Written into the existing object, so views already installed stay and lists that share
        // the definition see the new metadata.
        def->metadata = metadata;
    } else {
        def = std::make_shared<WidgetDefinition>();
        def->metadata = metadata;
        s.arrival.append(metadata.kind);
    }
    // Sorting again is needed only for a new kind or a changed place. Going from 3 to 5 counts as
    // a change; having no place before and after does not, since infinity equals infinity.
    if (!known || s.places.value(metadata.kind, kNoPlace) != placeBefore) {
        s.catalog = s.ordered();
        s.visible.reset();
    }
    if (traits.heldBack != s.held.contains(metadata.kind)) {
        traits.heldBack ? void(s.held.insert(metadata.kind)) : void(s.held.remove(metadata.kind));
        s.visible.reset();
    }
    for (const auto& [retiredKind, size] : traits.retiredKinds)
        s.retired.insert(retiredKind, RetiredKind{metadata.kind, size});
    // Comes last because the move empties traits, which the steps above still read.
    s.traits.insert(metadata.kind, std::move(traits));
    return true;
}

namespace {

void reportDuplicateByDefault(const QString& kind)
{
    const QByteArray message = "The widget kind \"" + kind.toUtf8()
        + "\" is registered twice: its second definition is ignored.";
#ifdef NDEBUG
    // A release logs it and runs on; test programs (their common main sets
    // QV_TEST_HOME) stop as a debug build does.
    if (!qEnvironmentVariableIsSet("QV_TEST_HOME")) {
        qWarning("%s", message.constData());
        return;
    }
#endif
    qFatal("%s", message.constData());
}

} // namespace

// The owner is only an identity, compared by address and never dereferenced. The kind is claimed
// under the lock, and the inner block ends before install(), which locks the same mutex.
bool WidgetRegistry::registerKind(const void* owner, const WidgetMetadata& metadata, WidgetTraits traits)
{
    State& s = state();
    {
        QMutexLocker lock(&s.mutex);
        const auto it = s.owners.constFind(metadata.kind);
        // A kind is taken if another owner has it, or if it has no owner but stands in the table.
        // The same owner may register again and so update its kind.
        const bool taken = it != s.owners.constEnd() ? *it != owner : s.table.definitions.contains(metadata.kind);
        if (taken) {
            // reportDuplicate() locks this mutex itself, so it has to be free before the call.
            lock.unlock();
            reportDuplicate(metadata.kind);
            return false;
        }
        s.owners.insert(metadata.kind, owner);
    }
    return install(metadata, std::move(traits));
}

// Copies the handler under the lock and calls it after unlocking, so a handler can itself call
// into the registry without a deadlock.
void WidgetRegistry::reportDuplicate(const QString& kind)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    const auto handler = s.onDuplicate;
    lock.unlock();
    handler ? handler(kind) : reportDuplicateByDefault(kind);
}

// An empty function brings back the default report.
void WidgetRegistry::setDuplicateHandler(std::function<void(const QString& kind)> handler)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.onDuplicate = std::move(handler);
}

// Table kinds and unknown ids are left alone, so only a kind added by install() can be removed.
void WidgetRegistry::unregisterForTesting(const QString& kind)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    if (s.table.definitions.contains(kind) || !s.definitions.contains(kind))
        return;
    s.definitions.remove(kind);
    s.traits.remove(kind);
    s.owners.remove(kind);
    s.places.remove(kind);
    s.arrival.removeAll(kind);
    // erase() returns the next valid position, so the loop steps forward itself only when it keeps
    // an entry.
    for (auto it = s.retired.begin(); it != s.retired.end();)
        it = it->successor == kind ? s.retired.erase(it) : std::next(it);
    s.catalog = s.ordered();
    s.visible.reset();
}

// Returns a copy, which stays valid when the hash changes later.
std::optional<RetiredKind> WidgetRegistry::retired(const QString& kind)
{
    const State& s = state();
    const auto it = s.retired.constFind(kind);
    return it == s.retired.constEnd() ? std::nullopt : std::optional<RetiredKind>(*it);
}

// Returns false until the kind has a definition, so it has to follow the table or install(). The
// views go into the shared definition, so the catalogue and the cache see them without being
// rebuilt.
bool WidgetRegistry::installViews(const QString& kind, TileViewFactory makeView, SettingsViewFactory makeSettingsView)
{
    const auto def = state().definitions.value(kind);
    if (!def)
        return false;
    def->makeView = std::move(makeView);
    def->makeSettingsView = std::move(makeSettingsView);
    return true;
}

// Replaces the kind's traits as a whole. Catalogue places, held-back kinds and retired ids are not
// updated from them here; install() does that.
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
    return state().table.kinds;
}

// Passing none hands the choice back to the command line. The reset makes the next visible() call
// decide again.
void WidgetRegistry::setShowsHeldWidgetsForTesting(std::optional<bool> shows)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.showsHeldOverride = shows;
    s.visible.reset();
}

} // namespace qv
