#pragma once

#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetInstance.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetShowcase.h"
#include "custom/builder/CustomAIDressing.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "ui/whatsnew/UpdatePreviewSlide.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QTimer>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace qv {

class LiquidPreviewBackdrop;
struct GlassChromeSpace;
class LoopingVideoStage;
class ShowMeScene;
class WidgetHostView;
class InteractionDemoLayer;
struct DemoState;
struct CustomDesignVariant;
struct CustomLook;
enum class CustomDesignDetail;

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
    UpdatePreviewScene(const WhatsNewPage& page, const Theme& theme, const ViewEnvironment& environment);
    ~UpdatePreviewScene();
    UpdatePreviewScene(const UpdatePreviewScene&) = delete;
    UpdatePreviewScene& operator=(const UpdatePreviewScene&) = delete;

    const WhatsNewPage& page() const { return m_page; }
    // Whether this build draws the page's scene.
    static bool hasScene(const WhatsNewPage& page);
    // The page is on a shown stage: films and videos run only then.
    void setShown(bool shown);
    // Called when the scene's own motion (a film, a video) changed the picture.
    void setRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }
    // A click on the stage (stage points); true when a control of the scene took it.
    bool click(const QPointF& point);
    // Whether a tile of the scene takes the pointer (the calendar page's only).
    bool takesPointer() const;
    // A pointer event on the stage (stage points), handed through the tile's
    // scale to the widget under it; false when no tile took it.
    bool pointer(QEvent* event, const QPointF& point);
    const ShowMeScene* showMe() const { return m_showMe.get(); }
    // Where the show-me card's button was last drawn (stage points, at the
    // scene's resting place); empty before the card was drawn.
    QRectF showMeButton() const;
    // The show-me card's button: stops the film or plays it; false without one.
    bool toggleShowMe();
    // Whether a step clock or the batch's bob is running.
    bool isTicking() const;
    const LoopingVideoStage* video() const { return m_video.get(); }
    // Where a node of the scene was laid out by the last paint (stage points).
    std::optional<QRectF> frameOf(const QString& id) const;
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
    // "kind:tag" of every scene slot a kind declares for a page that does not exist.
    static QStringList strayScenePages();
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

    // Custom widgets drawn as tiles: the base size (span × the instance scale
    // a custom widget has at that size), then the demo tile's picture at `scale`.
    static QSizeF customTileBase(WidgetSize size);
    kit::View customTile(const CustomWidgetDefinition& definition, WidgetSize size, qreal scale);
    // A capsule label above a scene; symbol and title in white.
    static kit::View sceneBadge(const QString& symbol, const QString& title, const QColor& color);
    struct CaptionItem {
        QString templateID;
        QString caption;
    };
    // Captioned template tiles at 0.92; ids the gallery lacks are skipped.
    kit::View customTrio(const QList<CaptionItem>& items, const std::optional<QString>& look = std::nullopt);

    // The designer page's shown widget, worked out through these steps
    // (the real ones by default; tests hand fakes).
    struct DesignerSteps {
        std::function<std::optional<CustomWidgetDefinition>(const QString& templateID)> makeTemplate;
        std::function<std::optional<CustomLook>(const QString& lookID)> look;
        std::function<CustomWidgetDefinition(const CustomLook&, const CustomWidgetDefinition&)> applyLook;
        std::function<std::optional<CustomAIDressing::LookPhrase>(const QString& wish)> lookPhrase;
        std::function<QList<CustomDesignVariant>(const CustomWidgetDefinition&, const QString&, CustomDesignDetail)> variants;
        static DesignerSteps real();
    };
    struct DesignedWish {
        QString wish;     // the whole wish, as the card shows it
        QString stripped; // what the designer read
        std::optional<CustomWidgetDefinition> widget;
    };
    static QString designerWish();
    static DesignedWish designWish(const QString& wish, const DesignerSteps& steps = DesignerSteps::real());
    // The wish without its look phrase; a range outside the wish counts as none.
    static QString stripLookPhrase(const QString& wish, const std::optional<CustomAIDressing::LookPhrase>& phrase);
    // The build page's tea timer, as built field by field (before sanitizing).
    static CustomWidgetDefinition teaTimerDefinition();

    // A labelled bar with its percentage; the fill is value × track ÷ maximum
    // (a maximum of 0.01 or less counts as 0.01), never past the track and
    // never below 8 points (or the track, when shorter).
    static kit::View measureBar(const QString& label, double value, double maximum, const QColor& color);
    static qreal measureFill(double value, double maximum, qreal track);
    static kit::View actionCard(const QString& symbol, const QColor& color, const QString& title, const QString& value);
    static kit::View gestureTile(const kit::View& content, const QString& symbol, const QString& caption);
    static kit::View fileTile(const QString& symbol, const std::optional<QString>& format);

    // A scene's step: floor(t ÷ P) mod N with t in seconds since 2001-01-01
    // UTC, or the fixed step R in pictures and with reduce motion.
    struct StepClock {
        double period = 1;
        int steps = 1;
        int still = 0;
    };
    static int stepAt(const StepClock& clock, double seconds, bool still);
    // The batch page's photos bob 5 sin(2t) points; none when still.
    static double bob(double seconds, bool still);
    // The diagonal of the solid looks: T at 0.6 of the width on top, B at 0.4 at the bottom.
    struct DiagonalSlab {
        enum class Side { trailing, seam };
        static QPointF top(const QRectF& rect);
        static QPointF bottom(const QRectF& rect);
        static QPainterPath path(const QRectF& rect, Side side);
    };
    // The free grid's lines: every multiple of `step` strictly inside 0 … length.
    static QList<qreal> gridLines(qreal length, qreal step);
    // Pictures made once per key for the whole process (main thread); a
    // failed rendering stores nothing, so the next showing tries again.
    class PictureCache {
    public:
        QImage get(const QString& key, const std::function<QImage()>& render);
        int size() const { return int(m_pictures.size()); }
        void clear() { m_pictures.clear(); }

    private:
        QHash<QString, QImage> m_pictures;
    };
    static PictureCache& wrongPictures();   // "204x96"
    static PictureCache& comparisonShots(); // "262x144@0.8"
    // The primary screen's pixel ratio; 2 without a screen.
    static double screenScale();

private:
    kit::View build();
    kit::View buildFixed(WhatsNewFixedPage page);
    kit::View custom224();
    kit::View customPlus();
    kit::View build224();
    kit::View ai225();
    kit::View showMeScene();
    kit::View showMeCard(const DemoState& state) const;
    qreal showMeCardHeight() const;
    kit::View layeredStage();
    kit::View highlightScene(UpdatePreviewSlide slide);
    kit::View fixedScene(WhatsNewFixedPage page);
    kit::View partnerScene();
    kit::View freeScene();
    kit::View solidScene();
    kit::View wallpaperScene();
    kit::View glassScene();
    QImage renderComparison(const QSizeF& size, double scale);
    // Tiles the kinds declare for a page (Showcase::whatsNewScene, tagged with
    // the page's name): scale in figures[0], group (a column) in figures[1].
    kit::View castTile(const ShowcaseEntry& entry, const std::optional<ViewEnvironment>& env = std::nullopt);
    QList<QList<kit::View>> castGroups(const QString& tag, const std::optional<ViewEnvironment>& env = std::nullopt);
    kit::View castRow(const QString& tag, qreal spacing, qreal columnSpacing = 12, kit::VAlign align = kit::VAlign::Center);
    QString stepValue(const QString& placeholder) const;
    void startClock(const StepClock& clock);
    // A host of an instance drawn at `onStage`; `made` gets the host.
    kit::View hostedTile(const WidgetInstance& instance, const QSizeF& onStage, const ViewEnvironment& env,
                         const QString& id, WidgetHostView** made = nullptr);
    // A host made in the holder, drawn at `onStage` through its picture.
    kit::View placedTile(WidgetHostView* host, const QSizeF& onStage, const QString& id);
    kit::View tile(const QString& kind, WidgetSize size, qreal scale,
                   const std::optional<WidgetSettings>& settings = std::nullopt);
    // Tiles side by side at 0.8, one per item, equal items included.
    kit::View trio(const QList<QPair<QString, WidgetSize>>& items);
    void placeHosts();

    void repaint() const
    {
        if (m_repaint)
            m_repaint();
    }

    WhatsNewPage m_page;
    bool m_shown = false;
    std::function<void()> m_repaint;
    std::unique_ptr<ShowMeScene> m_showMe;
    QRectF m_showMeButton; // where the card's button was last drawn, in the card
    QPointer<QWidget> m_hovered; // the widget of the interactive tile under the pointer
    std::unique_ptr<InteractionDemoLayer> m_showMeLayer;
    QPointer<WidgetHostView> m_showMeHost;
    std::unique_ptr<LoopingVideoStage> m_video;
    // A step clock's tiles, their declared settings and instances.
    struct Stepped {
        QPointer<WidgetHostView> host;
        WidgetSettings templ;
        WidgetInstance instance;
    };
    std::vector<Stepped> m_stepped;
    std::optional<StepClock> m_clock;
    int m_step = 0;
    std::unique_ptr<QTimer> m_stepTimer;
    std::unique_ptr<QTimer> m_bobTimer;
    Theme m_theme;
    ViewEnvironment m_environment;
    std::unique_ptr<LiquidPreviewBackdrop> m_holder;
    // Where the scene's own glass surfaces cut their liquid glass: the holder's picture.
    std::shared_ptr<GlassChromeSpace> m_glassSpace;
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
