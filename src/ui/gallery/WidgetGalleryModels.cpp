/*
 * Narrows the widget catalogue by query, category and filters, decides whether the outcome is
 * shown as sections, a flat list or a message, and picks a size and scale for each preview. The
 * page's setters change members and signal nothing, so the caller asks for the content again after
 * them. What is placed and what is a favorite is passed in with each call and not kept here. The
 * functions of WidgetGalleryViewModel serve the second gallery without state and prefer larger
 * tiles: wide comes first there, small comes first on the browse page.
 */
#include "ui/gallery/WidgetGalleryModels.h"

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "settings/Localization.h"
#include "settings/LocalizedStringCache.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

namespace qv {

void WidgetGalleryPaneModel::setQuery(const QString& query)
{
    // Cut here as well as in the search field, so a query set from code keeps the same bound.
    m_query = query.left(maxQueryLength);
}

void WidgetGalleryPaneModel::pressAll()
{
    m_category.reset();
    m_onlyPlaced = false;
    m_onlyFavorites = false;
}

void WidgetGalleryPaneModel::toggleCategory(WidgetCategory category)
{
    // An unset category equals none of them, so the first press sets it; a press on another
    // category replaces the old one, since one category at most is held.
    if (m_category == category)
        m_category.reset();
    else
        m_category = category;
}

bool WidgetGalleryPaneModel::isBrowsing() const
{
    return m_query.isEmpty() && !m_category && !m_onlyPlaced && !m_onlyFavorites;
}

QList<WidgetDefinitionPtr> WidgetGalleryPaneModel::results(const QStringList& placed, const QStringList& favoriteKinds) const
{
    QList<WidgetDefinitionPtr> out;
    // Each test drops a definition and the rest pass on, so the filters combine: a kind must be
    // both placed and a favorite when both are on.
    for (const WidgetDefinitionPtr& definition : WidgetRegistry::search(m_query)) {
        const QString& kind = definition->kind();
        if (m_onlyPlaced && !placed.contains(kind))
            continue;
        if (m_onlyFavorites && !favoriteKinds.contains(kind))
            continue;
        if (m_category && WidgetCategories::of(kind) != *m_category)
            continue;
        out << definition;
    }
    return out;
}

WidgetGalleryPaneModel::Content WidgetGalleryPaneModel::content(const QStringList& placed,
                                                                const QStringList& favoriteKinds) const
{
    // Asked before the browsing test, so an empty outcome gives the message even with nothing
    // filtered.
    if (results(placed, favoriteKinds).isEmpty())
        return Content::message;
    return isBrowsing() ? Content::sections : Content::flat;
}

QList<WidgetGalleryPaneModel::Section> WidgetGalleryPaneModel::browsingSections(const QStringList& existingFavorites)
{
    QList<Section> out;
    if (!existingFavorites.isEmpty())
        out << Section{LocalizedStringCache::string(QStringLiteral("gallery.favorites"), QStringLiteral("Favorites")),
                       existingFavorites};
    for (const auto& [category, widgets] : WidgetRegistry::grouped()) {
        Section section{WidgetCategories::title(category), {}};
        for (const WidgetDefinitionPtr& definition : widgets)
            section.kinds << definition->kind();
        out << section;
    }
    return out;
}

QStringList WidgetGalleryPaneModel::placed(const QList<WidgetInstance>& instances)
{
    QList<WidgetInstance> sorted = instances;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WidgetInstance& a, const WidgetInstance& b) { return a.order < b.order; });
    QStringList out;
    // The first of a kind in ascending order sets its place: kinds b, a, b with orders 3, 1, 2
    // give a, b.
    QSet<QString> seen;
    for (const WidgetInstance& instance : sorted)
        if (!seen.contains(instance.kind)) {
            seen.insert(instance.kind);
            out << instance.kind;
        }
    return out;
}

WidgetSize WidgetGalleryPaneModel::previewSize(const WidgetMetadata& metadata)
{
    const QList<WidgetSize>& allowed = metadata.allowedSizes;
    // An empty list ends here too, so first() below has an element to return.
    if (allowed.isEmpty() || allowed.contains(WidgetSize::small))
        return WidgetSize::small;
    if (allowed.contains(WidgetSize::large))
        return WidgetSize::large;
    if (allowed.contains(metadata.defaultSize))
        return metadata.defaultSize;
    return allowed.first();
}

WidgetGalleryPaneModel::PreviewGeometry WidgetGalleryPaneModel::previewGeometry(WidgetSize size)
{
    const int c = columns(size), r = rows(size);
    PreviewGeometry g;
    // A cell is 96 points and the gap between cells 12, so 2 columns by 2 rows measure 204 by 204.
    // The box allows 118 / 204 = 0.58 across and 88 / 204 = 0.43 down, and the smaller wins,
    // giving about 88 by 88.
    g.natural = QSizeF(c * 96.0 + (c - 1) * 12.0, r * 96.0 + (r - 1) * 12.0);
    g.scale = std::min({1.0, previewBoxWidth / g.natural.width(), previewBoxHeight / g.natural.height()});
    return g;
}

QString WidgetGalleryPaneModel::titleText()
{
    return LocalizedStringCache::string(QStringLiteral("gallery.title"), QStringLiteral("Widgets"));
}

QString WidgetGalleryPaneModel::countText()
{
    // Counts are written without a locale.
    const QString format =
        LocalizedStringCache::string(QStringLiteral("gallery.count"), QStringLiteral("%d widgets, %d sizes"));
    return fillFormat(format, {qint64(WidgetRegistry::all().size()), qint64(WidgetSizes::allCases().size())});
}

QString WidgetGalleryPaneModel::messageText(const QString& query)
{
    // The query is an argument, never part of the format.
    return L(QStringLiteral("gallery.none"), QStringLiteral("Nothing matches “%@”."), query);
}

namespace WidgetGalleryViewModel {

WidgetSize previewSize(const WidgetMetadata& metadata)
{
    // A kind whose own preview is small (the timer, the stopwatch) stays small.
    if (WidgetRegistry::traits(metadata.kind).previewSize == WidgetSize::small)
        return WidgetSize::small;
    if (metadata.allowedSizes.contains(WidgetSize::wide))
        return WidgetSize::wide;
    if (metadata.allowedSizes.contains(WidgetSize::large))
        return WidgetSize::large;
    return metadata.defaultSize;
}

double previewScale(const WidgetInstance& instance)
{
    const QSizeF tile = nominalPoints(instance.size) * instance.scale();
    // Written as a negated test so that NaN falls out here along with zero and negative sides; the
    // divisions below need positive ones.
    if (!(tile.width() > 0) || !(tile.height() > 0))
        return 1;
    return std::min({1.0, frameWidth / tile.width(), frameHeight / tile.height()});
}

QString addTooltip(const QString& displayName, bool atLimit)
{
    if (atLimit)
        return L(QStringLiteral("gallery.alreadyAdded"), QStringLiteral("%@ is already on your desktop"), displayName);
    return L(QStringLiteral("gallery.add"), QStringLiteral("Add %@"), displayName);
}

QString titleText()
{
    // A key of its own: the browse page's "gallery.title" reads "Widgets".
    return LocalizedStringCache::string(QStringLiteral("gallery.view.title"), QStringLiteral("Widget Gallery"));
}

QString subtitleText()
{
    return L(QStringLiteral("gallery.subtitle"), QStringLiteral("%d widgets · click + to add to your desktop"),
             qint64(WidgetRegistry::all().size()));
}

} // namespace WidgetGalleryViewModel

WidgetInstance galleryPreviewInstance(const QString& kind, WidgetSize size)
{
    // The instance applies the retired-kind rule (the weather dashboard is
    // the extra-large weather tile).
    return WidgetInstance(QUuid::createUuid(), kind, size);
}

} // namespace qv
