#pragma once

#include "model/WidgetCategory.h"
#include "model/WidgetInstance.h"
#include "model/WidgetMetadata.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetSize.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// The browse page's state and what it derives from it; no view, no store.
class WidgetGalleryPaneModel {
public:
    static constexpr double previewBoxWidth = 118;
    static constexpr double previewBoxHeight = 88;
    // Longest query the page keeps (typed or pasted text beyond it is cut).
    static constexpr int maxQueryLength = 200;

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    std::optional<WidgetCategory> category() const { return m_category; }
    bool onlyPlaced() const { return m_onlyPlaced; }
    bool onlyFavorites() const { return m_onlyFavorites; }

    // Chips: All clears the category and both filters (not the query); the
    // two filters invert; a category chip sets its category or clears it.
    void pressAll();
    void toggleFavorites() { m_onlyFavorites = !m_onlyFavorites; }
    void togglePlaced() { m_onlyPlaced = !m_onlyPlaced; }
    void toggleCategory(WidgetCategory category);

    // Nothing filters: an empty query (blanks are not empty), no category, no filter.
    bool isBrowsing() const;

    // The catalogue searched, then kept by the filters, in search order.
    QList<WidgetDefinitionPtr> results(const QStringList& placed, const QStringList& favoriteKinds) const;

    struct Section {
        QString title;
        QStringList kinds;
    };
    enum class Content { message, sections, flat };
    Content content(const QStringList& placed, const QStringList& favoriteKinds) const;
    // While browsing: Favorites (when any exist) then every category of the catalogue.
    static QList<Section> browsingSections(const QStringList& existingFavorites);

    // The kinds on the desktop by ascending order (stable), each once.
    static QStringList placed(const QList<WidgetInstance>& instances);

    // Small when allowed (or nothing is), else large, else the default when allowed, else the first.
    static WidgetSize previewSize(const WidgetMetadata& metadata);
    struct PreviewGeometry {
        QSizeF natural; // the tile laid out at its span
        double scale = 1;
        QSizeF shown() const { return natural * scale; }
    };
    // Fits the 118 × 88 box, never enlarged.
    static PreviewGeometry previewGeometry(WidgetSize size);

    static QString titleText();
    static QString countText();
    static QString messageText(const QString& query);

private:
    QString m_query;
    std::optional<WidgetCategory> m_category;
    bool m_onlyPlaced = false;
    bool m_onlyFavorites = false;
};

// The add-widgets gallery: every kind once, adds instead of opening.
namespace WidgetGalleryViewModel {

inline constexpr double previewWidth = 156;
inline constexpr double previewHeight = 96;
inline constexpr double minimumColumn = 172;
inline constexpr double columnSpacing = 14;

// Small for a kind whose own preview is small (timer, stopwatch); else wide,
// else large when allowed, else the default.
WidgetSize previewSize(const WidgetMetadata& metadata);
// The frame the preview fits its tile into, centred in the preview.
inline constexpr double frameWidth = 140;
inline constexpr double frameHeight = 84;
// The scale that shows the whole tile of `instance` in that frame, never enlarged.
double previewScale(const WidgetInstance& instance);
struct CardState {
    int count = 0;
    int limit = 0;
    bool atLimit() const { return count >= limit; }
};
QString addTooltip(const QString& displayName, bool atLimit);
QString titleText();
QString subtitleText();

} // namespace WidgetGalleryViewModel

// The instance a gallery card previews: a fresh one of the kind at `size`,
// the weather dashboard as the extra-large weather tile.
WidgetInstance galleryPreviewInstance(const QString& kind, WidgetSize size);

} // namespace qv
