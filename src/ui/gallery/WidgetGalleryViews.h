#pragma once

#include "host/ViewEnvironment.h"
#include "look/Theme.h"
#include "model/WidgetSize.h"
#include "ui/gallery/WidgetGalleryModels.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QVBoxLayout;

namespace qv {

class GalleryFavorites;
class GridStore;
class WidgetHostView;

// What both galleries draw with. `tiles` carries the theme store, the clock,
// snapshot mode and the colour scheme for the previews.
struct GalleryEnvironment {
    GridStore* grid = nullptr;          // required
    GalleryFavorites* favorites = nullptr; // the browse page's stars; none: the shared list
    Theme chrome = Theme::appChrome();
    ViewEnvironment tiles;
};

// A card's preview: the preview wallpaper with a live tile over it, the tile
// laid out at its own size in a hidden holder and painted here at `scale`
// about the centre, clipped to the area (rounded by `radius`). The tile is
// made when the area is first painted; it shows sample content and takes no
// input.
class GalleryCardPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* space = "galleryCard";
    GalleryCardPreview(const WidgetInstance& instance, double scale, const ViewEnvironment& tiles, double radius,
                       QWidget* parent = nullptr);
    ~GalleryCardPreview() override;
    // The tile, once made.
    WidgetHostView* host() const;
    void setTopCornersOnly(bool topOnly) { m_topOnly = topOnly; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ensureHost();

    WidgetInstance m_instance;
    double m_scale;
    ViewEnvironment m_tiles;
    double m_radius;
    bool m_topOnly = false;
    std::unique_ptr<QWidget> m_holder;
    QPointer<WidgetHostView> m_host;
};

// The browse page: title with the counts, search field, filter chips, then
// the favourites and one section per category, or one grid of the matches.
class WidgetGalleryPane : public QWidget {
    Q_OBJECT
public:
    WidgetGalleryPane(const GalleryEnvironment& environment, std::function<void(const QString&)> onOpen = {},
                      QWidget* parent = nullptr);

    WidgetGalleryPaneModel& model() { return m_model; }
    QLineEdit* searchField() const { return m_search; }
    // Draws the page again from the model and the stores.
    void rebuild();
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    GalleryFavorites& favorites() const;
    QWidget* chips(const QStringList& placed);
    QWidget* grid(const QStringList& kinds, const QStringList& placed);
    QWidget* card(const QString& kind, const QStringList& placed);

    GalleryEnvironment m_env;
    std::function<void(const QString&)> m_onOpen;
    WidgetGalleryPaneModel m_model;
    QLineEdit* m_search = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_page = nullptr;
};

// The add-widgets gallery: a card per kind with its live preview, badge,
// name, span and an add button that puts a new copy on the desktop.
class WidgetGalleryView : public QWidget {
    Q_OBJECT
public:
    explicit WidgetGalleryView(const GalleryEnvironment& environment, QWidget* parent = nullptr);

    // The add button of a kind's card.
    QAbstractButton* addButton(const QString& kind) const;
    void rebuild();
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GalleryEnvironment m_env;
    QWidget* m_grid = nullptr;
};

} // namespace qv
