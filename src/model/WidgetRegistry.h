#pragma once

#include "RetiredKind.h"
#include "WidgetCategory.h"
#include "WidgetDefinition.h"
#include "WidgetSearch.h"
#include "WidgetTraits.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class CustomWidgetProvider;

using WidgetDefinitionPtr = std::shared_ptr<const WidgetDefinition>;

// The one place that knows which widget kinds exist: the catalogue of built-in
// kinds in its fixed order, the kinds held back, look-up by kind (custom kinds
// through the custom-widget store), each kind's traits, instance limits,
// grouping and search.
class WidgetRegistry {
public:
    static inline const QString withHeldWidgetsArgument = QStringLiteral("--with-held-widgets");

    // Every built-in kind, in catalogue order.
    static const QList<WidgetDefinitionPtr>& catalog();
    // The catalogue as users see it: held kinds removed unless the process was
    // started with "--with-held-widgets".
    static const QList<WidgetDefinitionPtr>& all();
    static const QSet<QString>& held();
    // Whether held kinds are shown in this process.
    static bool showsHeldWidgets();
    static bool isHeldNow(const QString& kind) { return !showsHeldWidgets() && held().contains(kind); }

    // Retired kinds map to their successors; "custom." kinds go to the custom store.
    static WidgetDefinitionPtr definition(const QString& kind);
    // The view a tile shows for a kind without definition, when its area has one.
    static TileViewFactory missingView(const QString& kind);
    static int maxInstances(const QString& kind);
    // What the kind alone knows: the traits its widget family installed, else
    // the model's for kinds not built yet, else none. Retired kinds answer
    // with their successor's.
    static const WidgetTraits& traits(const QString& kind);
    // The traits a built kind installed under exactly this name, else none.
    static const WidgetTraits* installedTraits(const QString& kind);
    static QSet<QString> contentKeys(const QString& kind);
    // The size a kind's page previews: its own choice, else large where
    // allowed, else its default size (large for an unknown kind).
    static WidgetSize previewSize(const QString& kind);
    // The badge a built kind's folder drew; a retired id wears its successor's.
    // None for kinds not built (the kit's generic badge draws them).
    static const WidgetBadge* badge(const QString& kind);

    // The option schema a built kind installed with its traits; none for
    // kinds not built. `option` is a fault (naming kind and key) for a key
    // the kind does not declare.
    static const WidgetSchema* schema(const QString& kind);
    static const WidgetOption& option(const QString& kind, const QString& key);
    // A short text that tells this copy apart from other copies of its kind.
    static std::optional<QString> copyLabel(const WidgetInstance& instance);

    static const QList<WidgetSearchEntry<WidgetDefinitionPtr>>& builtInSearchEntries();
    static QList<WidgetDefinitionPtr> search(const QString& typed);
    static QList<QPair<WidgetCategory, QList<WidgetDefinitionPtr>>> grouped();

    // The kinds whose metadata the model's own table holds: those whose
    // widgets are not built yet.
    static QStringList tableKinds();

    // Start-up wiring by the higher layers.
    static void setCustomProvider(CustomWidgetProvider* provider);
    static CustomWidgetProvider* customProvider();
    // A built kind's metadata and traits, as its widget family defines them:
    // the kind takes the catalogue place its traits name (none: after the
    // others). Installing again replaces them and keeps the views. False for
    // an empty or custom kind id.
    static bool install(const WidgetMetadata& metadata, WidgetTraits traits);
    // Installs a kind's view factories; traits replace what the kind had (tests).
    // False for a kind not in the catalogue.
    static bool installViews(const QString& kind, TileViewFactory makeView, SettingsViewFactory makeSettingsView = {});
    static bool installTraits(const QString& kind, WidgetTraits traits);

    // Registration of a kind's folder, once per kind: `owner` tells the folder
    // (the same owner registering again is installing again). A kind that
    // another owner or the model's table already holds is refused and
    // reported: fatal in debug builds and tests, a logged warning in a release.
    static bool registerKind(const void* owner, const WidgetMetadata& metadata, WidgetTraits traits);
    // Says that a kind is registered twice, as a refused registration does.
    static void reportDuplicate(const QString& kind);
    // What a refused second registration does instead (tests); empty: the above.
    static void setDuplicateHandler(std::function<void(const QString& kind)> handler);
    // Takes a kind registered by a test out of the catalogue again.
    static void unregisterForTesting(const QString& kind);
    // The kind a retired id stands for, as the built kinds declare it; none for others.
    static std::optional<RetiredKind> retired(const QString& kind);

    // Tests choose whether held kinds show; none goes back to the launch arguments.
    static void setShowsHeldWidgetsForTesting(std::optional<bool> shows);
};

} // namespace qv
