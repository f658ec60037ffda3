#pragma once

#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "model/WidgetRegistry.h"
#include "ui/whatsnew/UpdatePreviewSlide.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace qv {

class LiquidPreviewBackdrop;
class WidgetHostView;

// The picture of one update highlight on the What's New stage, made of real
// widget tiles. The tiles run in hidden hosts inside a backdrop of the stage's
// size (so their liquid glass refracts the stage's wallpaper) and are drawn
// through the scene's node tree at their scale. A highlight whose scene this
// build does not draw leaves the stage to its wallpaper.
class UpdatePreviewScene {
public:
    static constexpr qreal stageWidth = 640;
    static constexpr qreal stageHeight = 330;

    // `environment` is what the tiles get (the host's glass overrides, demo
    // content, theme store, snapshot mode).
    UpdatePreviewScene(UpdatePreviewSlide slide, const Theme& theme, const ViewEnvironment& environment);
    ~UpdatePreviewScene();
    UpdatePreviewScene(const UpdatePreviewScene&) = delete;
    UpdatePreviewScene& operator=(const UpdatePreviewScene&) = delete;

    UpdatePreviewSlide slide() const { return m_slide; }
    // Whether this build draws the highlight's scene.
    static bool hasScene(UpdatePreviewSlide slide);
    bool isBuilt() const { return !m_body.isEmpty(); }
    const kit::View& body() const { return m_body; }
    // Lays the scene out centred on a stage of `size` and draws it.
    void paint(QPainter& painter, const QSizeF& size = {stageWidth, stageHeight});
    // While held, each tile is drawn into its picture once, however often the
    // scene is painted (a stage painted in bands of lines); released, the
    // pictures go and the next paint draws the tiles anew.
    void holdPictures(bool held);
    // While kept, each tile's last picture is drawn in every paint, and only
    // retakePictures draws the tiles again; released, the pictures go.
    void keepPictures(bool kept);
    // Draws every kept tile again and keeps the pictures that changed: their
    // places on the stage, as laid out by the last paint.
    QList<QRectF> retakePictures();
    // The hosts of the scene's tiles, in the order they were built.
    QList<WidgetHostView*> hosts() const;
    // Scenes built in this process (a page change builds only the new one).
    static long long builds();

    // What the tile builder makes: the throw-away instance and its size
    // before the requested scale (the span times the instance's own scale).
    struct TileSpec {
        WidgetInstance instance;
        QSizeF base;
        qreal scale = 1;
        QSizeF onStage() const { return base * scale; }
    };
    static TileSpec tileSpec(const QString& kind, WidgetSize size, qreal scale,
                             const std::optional<WidgetSettings>& settings = std::nullopt);
    // The Text Compare tile's factor: never taller than 286 points.
    static qreal textCompareFit();

    // The resting loads under the rest226 tiles: the design's fixed figures.
    struct RestFigure {
        QString kind;
        double before = 0, after = 0;
    };
    static const QList<RestFigure>& restFigures();
    static QString restCaption(const RestFigure& figure);

    // Shared mock pieces; ids "mini.light.N", "mini.cell.N", "mini.card.N".
    static kit::View miniWindow(qreal width, qreal height, int sidebarColumns, qreal pageWidth, bool fullScreen);
    static kit::View windowCaption(const QString& text);
    static kit::View swatch(const QColor& color, const QString& label);
    // The favourites card over a catalogue; ids "favourites.card", "fav.<kind>".
    static kit::View favouritesCard(const QList<WidgetDefinitionPtr>& among);

private:
    kit::View build();
    kit::View tile(const QString& kind, WidgetSize size, qreal scale,
                   const std::optional<WidgetSettings>& settings = std::nullopt);
    // Tiles side by side at 0.8, one per item, equal items included.
    kit::View trio(const QList<QPair<QString, WidgetSize>>& items);
    void placeHosts();

    UpdatePreviewSlide m_slide;
    Theme m_theme;
    ViewEnvironment m_environment;
    std::unique_ptr<LiquidPreviewBackdrop> m_holder;
    struct Host {
        QPointer<WidgetHostView> view;
        QString id;
    };
    std::vector<Host> m_hosts;
    struct Pictures;
    std::shared_ptr<Pictures> m_pictures;
    kit::View m_body;
    kit::Layout m_layout;
    QSizeF m_laidOut;
};

} // namespace qv
