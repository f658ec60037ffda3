/*
 * Takes one model through hiding, ordering and searching, with preferences that have no store
 * behind them and two callbacks that supply the custom widgets and the placed instances. Built-in
 * kinds come from the widget registry, so checks compare against the first catalogue instead of
 * fixed names. The steps build on each other: a hidden kind is shown again before a later step
 * counts or searches kinds.
 */
#include "model/WidgetRegistry.h"
#include "ui/sidebar/SidebarModel.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

QStringList kindsOf(const QList<WidgetDefinitionPtr>& list)
{
    QStringList out;
    for (const auto& d : list)
        out << d->kind();
    return out;
}

// Without a view: the catalogue leaves hidden kinds out, the sort button's
// mark follows the order and the hidden kinds, and a query finds kinds and the
// user's own widgets while a blank one browses.
TEST(SidebarModel, CatalogueHiddenKindsAndSearch)
{
    SidebarPrefs prefs(nullptr);
    const QUuid mine = QUuid::createUuid();
    SidebarModel model(prefs, {[mine] { return QList<SidebarCustomWidget>{{mine, QStringLiteral("Zyxw Board"), QStringLiteral("star")}}; },
                               [] { return QList<WidgetInstance>{}; }});
    const SidebarModel::Catalogue all = model.catalogue();
    ASSERT_FALSE(all.kinds.isEmpty());
    EXPECT_FALSE(model.arrangementChanged());
    const QString favourite = all.favourites.isEmpty() ? QString() : all.favourites.first()->kind();
    // A favourite is preferred because it appears in both lists, so hiding it tests both. Without
    // favourites the first kind serves, and the check on favourites below holds trivially.
    const QString gone = favourite.isEmpty() ? all.kinds.first()->kind() : favourite;

    model.toggleHidden(gone);
    EXPECT_TRUE(model.isHidden(gone));
    EXPECT_FALSE(kindsOf(model.catalogue().kinds).contains(gone));
    EXPECT_FALSE(kindsOf(model.catalogue().favourites).contains(gone));
    EXPECT_EQ(model.hiddenTitle(), QStringLiteral("Show 1 hidden widgets"));
    EXPECT_TRUE(model.arrangementChanged());
    model.toggleHidden(gone);
    EXPECT_FALSE(model.isHidden(gone));
    EXPECT_FALSE(model.arrangementChanged());

    model.setOrder(SidebarPrefs::Order::name);
    EXPECT_TRUE(model.arrangementChanged());
    // Sorting may only reorder the kinds, never drop one.
    EXPECT_EQ(model.catalogue().kinds.size(), all.kinds.size());
    model.toggleHidden(gone);
    model.unhideAll();
    EXPECT_EQ(model.hiddenCount(), 0);

    for (const char* blank : {"", "   "}) {
        EXPECT_TRUE(SidebarModel::browses(QString::fromLatin1(blank))) << blank;
        EXPECT_TRUE(model.hits(QString::fromLatin1(blank)).isEmpty()) << blank;
    }
    const QList<SidebarSearchResult> found = model.hits(QStringLiteral("Zyxw"));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first().title, QStringLiteral("Zyxw Board"));
    const QString name = WidgetRegistry::definition(gone)->metadata.displayName;
    bool kindFound = false;
    // Other entries can match the same display name, so the kind may stand anywhere among the
    // hits.
    for (const SidebarSearchResult& hit : model.hits(name))
        kindFound = kindFound || hit.widgetKind() == gone;
    EXPECT_TRUE(kindFound) << name.toStdString();
}

} // namespace
} // namespace qv
