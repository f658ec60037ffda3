#include "host/WidgetHostView.h"

#include "host/GlassPaint.h"
#include "host/ScaledContentRelay.h"
#include "host/LiquidGlassTileBackground.h"
#include "host/MissingWidgetView.h"
#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "host/TileShapeClip.h"
#include "kit/Drawing.h"
#include "liquid/LiquidWallpaper.h"
#include "liquid/WidgetBackdropInk.h"
#include "look/ThemeStore.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"
#include "platform/FreedPages.h"
#include "scene/LayerView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <limits>
#include <QTimer>
#include <utility>

namespace qv {

// Paints the rim and the outline above the content.
class WidgetHostView::Overlay : public QWidget {
public:
    explicit Overlay(WidgetHostView* host)
        : QWidget(host)
        , m_host(host)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        m_host->paintOverlayLayer(painter, event->rect());
    }

private:
    WidgetHostView* m_host;
};

WidgetHostView::WidgetHostView(const WidgetInstance& instance, bool focused, const ViewEnvironment& environment,
                               QWidget* parent, std::shared_ptr<const WidgetDefinition> given)
    : QWidget(parent)
    , m_instance(instance)
    , m_focused(focused)
    , m_environment(environment)
    , m_given(std::move(given))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_liquid = new LiquidGlassTileBackground(this);
    connect(m_liquid, &LiquidGlassTileBackground::changed, this, qOverload<>(&QWidget::update));
    // A new desktop picture may change the ink under the tile.
    connect(&LiquidWallpaper::shared(), &LiquidWallpaper::revisionChanged, this, [this] {
        if (m_environment.liquidBackdrop && m_environment.liquidBackdrop->kind != LiquidBackdropSource::Kind::image)
            refreshPlacement();
    });
    m_overlay = new Overlay(this);
    rebuild();
}

WidgetHostView::~WidgetHostView()
{
    // The view may hold this host's own store; it goes first.
    delete m_content;
}

ThemeStore& WidgetHostView::store()
{
    if (m_environment.themeStore)
        return *m_environment.themeStore;
    // Hosts are meant to hand over the shared store; a host given none draws
    // with a store of its own that shows the default theme and writes nothing.
    if (!m_ownStore)
        m_ownStore = std::make_unique<ThemeStore>(ThemeStore::Illustration{}, Theme::defaultTheme());
    return *m_ownStore;
}

void WidgetHostView::watchStore()
{
    ThemeStore* s = &store();
    if (m_watchedStore == s)
        return;
    if (m_watchedStore)
        disconnect(m_watchedStore, nullptr, this, nullptr);
    m_watchedStore = s;
    for (auto signal : {&ThemeStore::currentChanged, &ThemeStore::glassStrengthChanged, &ThemeStore::tileCornerChanged,
                        &ThemeStore::glassClearChanged, &ThemeStore::glassLiquidChanged,
                        &ThemeStore::glassTintChanged, &ThemeStore::accentOverrideChanged,
                        &ThemeStore::uniformColorsChanged, &ThemeStore::outlineWidthChanged,
                        &ThemeStore::outlineColorChanged, &ThemeStore::perDisplayChanged})
        connect(s, signal, this, [this] { refresh(); });
}

void WidgetHostView::setInstance(const WidgetInstance& instance)
{
    if (instance == m_instance)
        return;
    const bool viewChanged = instance.kind != m_instance.kind || instance.size != m_instance.size;
    m_instance = instance;
    if (viewChanged)
        rebuild();
    else
        refresh();
}

void WidgetHostView::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    refresh(false); // the focus ring is the glass's own
}

void WidgetHostView::setEnvironment(const ViewEnvironment& environment)
{
    m_environment = environment;
    // A desktop tile repaints when its panel moves or a drag ends.
    if (m_environment.liquidBackdrop && m_environment.liquidBackdrop->placement)
        connect(m_environment.liquidBackdrop->placement, &LiquidPlacement::changed, this,
                &WidgetHostView::refreshPlacement, Qt::UniqueConnection);
    refresh();
}

namespace {
// Room around the kept glass for its shadow.
constexpr double kUnderlayMargin = 32;
// A tile that has not painted for over a minute is at rest (the window keeps
// what it shows): its kept glass pictures are let go, to be drawn again should
// it paint. A tile that changes every minute keeps them: drawing the glass
// again each minute would cost more than the pixels are worth.
constexpr int kUnderlayRestMs = 65000;
// A while after the kept glass is drawn whole, only the part its repaints
// since then laid is kept: a ticking tile repaints the same few places (a
// repaint beyond them widens the part). Long enough for what a tile plays
// as it shows or turns a minute.
constexpr int kUnderlayTrimMs = 3000;
} // namespace

void WidgetHostView::setBehind(Behind behind)
{
    m_behind = std::move(behind);
    update();
}

QRect WidgetHostView::opaqueBehind() const
{
    if (m_choice.chrome != TileGlassChoice::Chrome::glass || !m_underlayOpaque || !m_underlayKey || !m_behind.revision
        || m_underlayKey->behind != m_behind.revision() || !window()
        || m_underlayKey->inWindow != mapTo(window(), QPoint()))
        return {};
    if (m_modifier.background() == GlassTileModifier::Background::liquid && m_liquid->isFading())
        return {};
    const QTransform t = tileTransform();
    const QRectF glass = glassRect();
    if (t.type() > QTransform::TxTranslate || m_underlayKey->glass != glass.size())
        return {};
    const double margin = kUnderlayMargin;
    const QRectF laid = t.mapRect(glass.adjusted(-margin, -margin, margin, margin));
    // Whole pixels inside what is laid.
    const QRect inner(QPoint(int(std::ceil(laid.left())), int(std::ceil(laid.top()))),
                      QPoint(int(std::floor(laid.right())) - 1, int(std::floor(laid.bottom())) - 1));
    return inner & rect();
}

void WidgetHostView::rebuild()
{
    delete m_content;
    m_definition = m_given ? m_given : WidgetRegistry::definition(m_instance.kind);
    resolve(); // the environment the factory sees
    TileView* view = nullptr;
    if (m_definition && m_definition->makeView)
        view = m_definition->makeView(m_instance.size, widgetEnvironment());
    m_missing = view == nullptr;
    if (!view && !m_definition)
        if (const TileViewFactory missing = WidgetRegistry::missingView(m_instance.kind))
            view = missing(m_instance.size, widgetEnvironment());
    if (!view)
        view = new MissingWidgetView(m_instance.kind, m_definition ? m_definition->metadata.displayName : QString(),
                                     widgetEnvironment());
    view->setParent(this);
    m_content = view;
    connect(view, &TileView::overlayLayerMade, this, &WidgetHostView::relayout);
    // A view made while the tile shows is shown with it.
    if (isVisible())
        view->show();
    m_overlay->raise();
    relayout();
    update();
    m_overlay->update();
    updateGeometry();
}

ViewEnvironment WidgetHostView::widgetEnvironment() const
{
    ViewEnvironment env = m_environment;
    if (m_environment.previewMotionHeld)
        env.animationPace = AnimationPace::paused();
    env.widgetInstance = m_instance;
    env.widgetTheme = m_tileTheme;
    env.tint = m_tint;
    env.solidWhiteTile = m_ink.useDarkInk;
    env.fontDesign = m_choice.font;
    // Without a store given, the host's own, made when the view was first resolved.
    if (!env.themeStore)
        env.themeStore = m_ownStore.get();
    return env;
}

void WidgetHostView::refresh(bool tellView)
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    resolve();
    if (tellView && m_content)
        m_content->setEnvironment(widgetEnvironment());
    relayout();
    update();
    m_overlay->update();
    m_refreshing = false;
}

void WidgetHostView::refreshPlacement()
{
    // Only the ink read from the backdrop under the tile follows its place.
    const TileGlassChoice::Ink before = m_ink;
    refresh(false);
    if (m_ink != before && m_content)
        m_content->setEnvironment(widgetEnvironment());
}

void WidgetHostView::resolve()
{
    watchStore();
    ThemeStore& s = store();
    const WidgetSettings settings = m_instance.settings.value_or(WidgetSettings{});
    // A kind whose views are not installed is drawn like an unknown one.
    const bool hasView = m_definition && m_definition->makeView;
    const WidgetTraits& traits = WidgetRegistry::traits(m_instance.kind);
    m_choice = TileGlassChoice::resolve(m_instance, hasView ? m_definition.get() : nullptr, traits, m_environment, s);
    m_frame = TileGlassChoice::frame(m_instance, traits);
    std::optional<WidgetBackdropInk::Levels> backdrop;
    if (m_choice.readsBackdrop()) {
        const auto area = backdropArea();
        m_ink = m_choice.inkFor(area ? WidgetBackdropInk::tone(area->image, area->rect) : WidgetBackdropInk::Tone::regular());
        if (area)
            backdrop = WidgetBackdropInk::levels(area->image, area->rect);
    } else {
        m_ink = m_choice.plainInk();
    }
    // The ink follows what the content really lies on: the glass over the
    // backdrop, so light frost over a bright desktop takes dark ink and
    // over a black one light ink: the ink whose worst place (dark ink over
    // the darkest part of the backdrop, light ink over the brightest) reads
    // better, its roles then made to read there.
    const double unmeasured = TileGlassChoice::unmeasuredBackdrop;
    std::optional<ThemeColor> ground;
    const double darkest = backdrop ? backdrop->lowest : unmeasured;
    // Unmeasured, the frost stays the strength's own (NaN).
    const double frostFor = backdrop ? backdrop->lowest : std::numeric_limits<double>::quiet_NaN();
    if (const auto onDarkest = m_choice.ground(darkest, frostFor)) {
        const ThemeColor onBrightest = *m_choice.ground(backdrop ? backdrop->highest : unmeasured, frostFor);
        m_ink.useDarkInk = TileGlassChoice::darkInkReads(*onDarkest, onBrightest);
        ground = m_ink.useDarkInk ? onDarkest : onBrightest;
    }
    const std::optional<Theme> tileTheme =
        m_choice.tileTheme(s, m_environment, settings, m_ink.useDarkInk, m_ink.patternedBackdrop, ground);

    m_tileTheme = tileTheme;
    m_tint.reset();
    if (s.uniformColors())
        m_tint = (tileTheme ? tileTheme->accent : s.themed().accent).toQColor();

    GlassTileModifier m;
    Theme glassTheme = tileTheme ? *tileTheme : s.themed();
    if (s.uniformColors())
        glassTheme.secondaryAccent.reset();
    m.theme = glassTheme;
    m.strength = m_choice.strength;
    m.clear = m_choice.clear;
    m.focused = m_focused;
    m.fullBleed = m_choice.glassFullBleed();
    m.tint = m_choice.tint;
    m.liquid = m_choice.liquid;
    m.contentShadow = m_choice.contentShadow(m_ink.useDarkInk);
    m.lensShade = m_ink.lensShade;
    m.patternedBackdrop = m_ink.patternedBackdrop;
    m.corner = s.tileCorner();
    m.outlineWidth = s.outlineWidth();
    m.outlineColorName = s.outlineColor();
    m.reduceTransparency = m_environment.reduceTransparency;
    m.dark = m_environment.isDark();
    // The pane's frost is the one the ground above was composed with.
    if (backdrop)
        m.backdrop = backdrop->lowest;
    m_modifier = m;
}

bool WidgetHostView::scaledPath() const
{
    return std::abs(m_frame.scale - 1) > 1e-9;
}

QSize WidgetHostView::sizeHint() const
{
    const QMargins mg = contentsMargins();
    return QSize(int(std::ceil(m_frame.outerSize.width())) + mg.left() + mg.right(),
                 int(std::ceil(m_frame.outerSize.height())) + mg.top() + mg.bottom());
}

QImage WidgetHostView::picture(double pixelRatio)
{
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio))
        return {};
    // Below one pixel a point the views draw their own pictures at full size
    // (each keeps whole ratios): drawn at one, then made smaller.
    const double drawn = std::max(pixelRatio, 1.0);
    const auto pixels = [this](double ratio) {
        return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    };
    QImage image(pixels(drawn), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(drawn);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    if (drawn == pixelRatio)
        return image;
    QImage smaller = image.scaled(pixels(pixelRatio).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    smaller.setDevicePixelRatio(pixelRatio);
    return smaller;
}

QImage WidgetHostView::pictureFor(const QPainter& painter, double scale)
{
    const QTransform device = painter.deviceTransform();
    return picture(std::max(std::hypot(device.m11(), device.m12()), 1e-3) * scale);
}

QRectF WidgetHostView::tileRect() const
{
    const QRectF area = contentsRect();
    if (!scaledPath() && m_frame.layoutSize == nominalPoints(m_instance.size))
        return area; // the tile takes the size its host gives it
    QRectF outer(QPointF(), m_frame.outerSize);
    outer.moveCenter(area.center());
    return outer;
}

QRectF WidgetHostView::glassRect() const
{
    if (!scaledPath())
        return tileRect();
    return QRectF(QPointF(), m_frame.layoutSize);
}

QTransform WidgetHostView::contentTransform() const
{
    if (!m_content)
        return {};
    // The content sits at its inner corner, and a scaled tile is drawn through the tile's transform.
    const QPointF corner = scaledPath() ? tileTransform().inverted().map(QPointF(m_content->pos())) : QPointF(m_content->pos());
    return QTransform::fromTranslate(corner.x(), corner.y()) * tileTransform();
}

QMap<QString, QPointF> WidgetHostView::demoAnchors() const
{
    QMap<QString, QPointF> out;
    if (!m_environment.interactionDemo || !m_content)
        return out;
    const QTransform toHost = contentTransform();
    const QMap<QString, QPointF> own = m_content->demoAnchors();
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        out.insert(it.key(), toHost.map(it.value()));
    return out;
}

QTransform WidgetHostView::tileTransform() const
{
    if (!scaledPath())
        return {};
    const QRectF t = tileRect();
    QTransform tr;
    tr.translate(t.left(), t.top());
    tr.scale(m_frame.scale, m_frame.scale);
    return tr;
}

void WidgetHostView::relayout()
{
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    // Without a rim or an outline it would only cost a painter on every repaint.
    m_overlay->setVisible(m_choice.chrome == TileGlassChoice::Chrome::glass
                          && (m_modifier.background() == GlassTileModifier::Background::fullBleed
                              || m_modifier.outlineWidth > 0));
    if (!m_content)
        return;
    const QRectF glass = glassRect();
    QRectF inner = glass;
    if (m_choice.chrome == TileGlassChoice::Chrome::glass) {
        const double p = m_modifier.padding().padding;
        inner = glass.adjusted(p, p, -p, -p);
    }
    // Scaled tiles are drawn by the host itself: the view keeps its laid-out
    // size but sits outside the host, where it never shows.
    // Scaled, the content keeps its laid-out size where the scaled tile starts
    // (inside the host, so Qt still repaints where it changes); the relay
    // draws nothing there and has the host draw the whole tile again, and
    // presses reach it through the host.
    if (scaledPath()) {
        m_content->setGeometry(QRect(tileTransform().map(inner.topLeft()).toPoint(), inner.size().toSize()));
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    } else {
        m_content->setGeometry(inner.toRect());
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }

    const auto shadow = m_choice.chrome == TileGlassChoice::Chrome::glass && !m_modifier.fullBleed
        ? m_modifier.contentShadowSpec()
        : std::nullopt;
    const bool clipped = m_choice.chrome == TileGlassChoice::Chrome::glass && m_modifier.fullBleed && !scaledPath();
    if (shadow && !scaledPath()) {
        auto* effect = qobject_cast<TileContentShadow*>(m_content->graphicsEffect());
        if (!effect) {
            effect = new TileContentShadow;
            effect->setContentWidget(m_content);
            m_content->setGraphicsEffect(effect);
        }
        effect->setColor(shadow->color);
        effect->setBlurRadius(shadow->radius * 2);
        effect->setOffset(shadow->offset);
    } else if (clipped) {
        // Full-bleed content is cut to the tile's rounded shape, with smooth corners.
        auto* effect = qobject_cast<TileShapeClip*>(m_content->graphicsEffect());
        if (!effect) {
            effect = new TileShapeClip;
            m_content->setGraphicsEffect(effect);
        }
        effect->setShape(GlassPaint::tileShape(glass.translated(-inner.topLeft()), m_modifier.corner));
    } else if (scaledPath()) {
        if (!qobject_cast<ScaledContentRelay*>(m_content->graphicsEffect())) {
            auto* relay = new ScaledContentRelay;
            relay->onRepaint = [this] {
                // The host drew only part of the tile in this pass: the
                // content changed there, and shows through the scale elsewhere.
                if (!m_paintedWholeTile)
                    update();
            };
            m_content->setGraphicsEffect(relay);
        }
    } else if (m_content->graphicsEffect()) {
        m_content->setGraphicsEffect(nullptr);
    }

    // Pieces that repaint often sit above the content where it is drawn in
    // place; cut to shape or scaled, they stay in it and are drawn with it.
    if (TileOverlayLayer* layer = m_content->existingOverlayLayer()) {
        const bool lifted = !scaledPath() && !clipped;
        layer->setShadow(lifted ? shadow : std::nullopt);
        layer->lift(lifted ? this : nullptr);
        if (lifted) {
            layer->raise();
            m_overlay->raise();
        }
    }
}

std::optional<WidgetHostView::BackdropArea> WidgetHostView::behindArea() const
{
    if (!m_behind.paint || !m_behind.revision || m_behind.revision() < 0)
        return std::nullopt;
    const QRectF tile = tileTransform().mapRect(glassRect());
    const QSize size = tile.size().toSize();
    if (size.isEmpty())
        return std::nullopt;
    const BehindToneKey key{m_behind.revision(), window() ? mapTo(window(), QPoint()) : QPoint(), tile};
    if (m_behindArea && m_behindArea->first == key)
        return m_behindArea->second;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.translate(-tile.topLeft());
    m_behind.paint(p, tile);
    p.end();
    const BackdropArea area{picture, QRectF(picture.rect())};
    m_behindArea = std::make_pair(key, area);
    return area;
}

void WidgetHostView::behindChanged()
{
    refreshPlacement();
}

std::optional<WidgetHostView::BackdropArea> WidgetHostView::backdropArea() const
{
    // Without a compositor what the window draws behind the tile is what shows.
    if (auto behind = behindArea())
        return behind;
    const auto& source = m_environment.liquidBackdrop;
    if (source && source->kind != LiquidBackdropSource::Kind::image)
        return screenArea(*source);
    if (!source || source->image.isNull())
        return std::nullopt;
    const QRectF tile = tileTransform().mapRect(glassRect());
    const auto frame = LiquidGlassTileBackground::frameInSpace(this, tile, source->space);
    if (!frame)
        return std::nullopt;
    const double s = source->scale;
    return BackdropArea{source->image, QRectF(frame->x() * s, frame->y() * s, frame->width() * s, frame->height() * s)};
}

std::optional<WidgetHostView::BackdropArea> WidgetHostView::screenArea(const LiquidBackdropSource& source) const
{
    QScreen* screen = nullptr;
    QRectF onScreen;
    if (source.kind == LiquidBackdropSource::Kind::desktop) {
        if (!source.placement || source.placement->tileRect().isEmpty())
            return std::nullopt;
        screen = source.placement->screen() ? source.placement->screen() : QGuiApplication::primaryScreen();
        if (screen)
            onScreen = LiquidPlacement::rectOnScreen(source.placement->tileRect(),
                                                     LiquidGlassTileBackground::screenFrame(screen));
    } else {
        screen = source.screen ? source.screen.data() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRectF tile = tileTransform().mapRect(glassRect());
            onScreen = QRectF(mapToGlobal(tile.topLeft()) - QPointF(screen->geometry().topLeft()), tile.size());
        }
    }
    if (!screen || !(onScreen.width() > 0) || !(onScreen.height() > 0))
        return std::nullopt;
    const auto backdrop = LiquidWallpaper::shared().backdrop(screen, false);
    if (!backdrop)
        return std::nullopt;
    return BackdropArea{backdrop->image, backdrop->transform.mapRect(onScreen)};
}

void WidgetHostView::resizeEvent(QResizeEvent*)
{
    refreshPlacement();
}

void WidgetHostView::showEvent(QShowEvent*)
{
    refreshPlacement();
}

void WidgetHostView::paintEvent(QPaintEvent* event)
{
    const QRectF glass = glassRect();
    // (QRegion::contains(QRect) answers whether they overlap.)
    m_paintedWholeTile = (QRegion(tileTransform().mapRect(glass).toAlignedRect() & rect()) - event->region()).isEmpty();
    // Begun only where something is laid through it.
    std::optional<QPainter> painting;
    const auto painter = [&]() -> QPainter& {
        if (!painting) {
            painting.emplace(this);
            painting->setRenderHint(QPainter::Antialiasing);
            painting->setTransform(tileTransform(), true);
        }
        return *painting;
    };
    const auto ratio = [&] { return painter().device()->devicePixelRatioF() * m_frame.scale; };

    switch (m_choice.chrome) {
    case TileGlassChoice::Chrome::glass: {
        if (m_modifier.background() != GlassTileModifier::Background::liquid) {
            if (!layGlassAlone(glass, {}, 0))
                paintCachedUnderlay(painter(), glass, ratio(), {}, 0);
            break;
        }
        LiquidGlassParams params;
        params.size = glass.size();
        params.cornerRadius = m_modifier.corner;
        params.frost = 0;
        params.lightGlass = m_modifier.lightGlass();
        params.focused = m_focused;
        const auto placement = LiquidGlassTileBackground::place(m_environment.liquidBackdrop, this,
                                                                tileTransform().mapRect(glass), params,
                                                                m_environment.snapshotMode);
        const QImage image = m_liquid->prepare(placement);
        auto liquid = [&](QPainter& p, const QRectF& rect) {
            m_liquid->paintPrepared(p, rect, image, placement.synchronous);
        };
        if (m_liquid->isFading())
            m_modifier.paintUnderlay(painter(), glass, ratio(), liquid);
        else if (!layGlassAlone(glass, liquid, image.cacheKey()))
            paintCachedUnderlay(painter(), glass, ratio(), liquid, image.cacheKey());
        break;
    }
    case TileGlassChoice::Chrome::mirrorCircle: {
        QPainter& p = painter();
        kit::paintInBands(p, [&] { p.fillRect(glass, GlassPaint::white(0.005)); });
        break;
    }
    case TileGlassChoice::Chrome::none:
        break;
    }

    if (scaledPath() && m_content) {
        QPainter& p = painter();
        const double dpr = ratio();
        // Draw the hidden view at its laid-out size through the tile's scale.
        const double pad = m_choice.chrome == TileGlassChoice::Chrome::glass ? m_modifier.padding().padding : 0;
        const QRectF inner = glass.adjusted(pad, pad, -pad, -pad);
        QImage image((inner.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        auto* relay = qobject_cast<ScaledContentRelay*>(m_content->graphicsEffect());
        if (relay)
            relay->setPassing(true);
        m_content->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        if (relay)
            relay->setPassing(false);
        p.save();
        if (m_choice.chrome == TileGlassChoice::Chrome::glass && m_modifier.fullBleed)
            p.setClipPath(GlassPaint::tileShape(glass, m_modifier.corner));
        const auto shadow = m_choice.chrome == TileGlassChoice::Chrome::glass && !m_modifier.fullBleed
            ? m_modifier.contentShadowSpec()
            : std::nullopt;
        if (shadow)
            kit::drawContentShadow(
                p, inner, [&](QPainter& q) { q.drawImage(inner, image); }, shadow->color, shadow->radius,
                shadow->offset, 0);
        kit::paintInBands(p, [&] { p.drawImage(inner, image); });
        p.restore();
    }
}


void WidgetHostView::keepUnderlay(const QRectF& glass, double dpr, const GlassTileModifier::LiquidPainter& liquid,
                                  qint64 liquidKey, const QRect& needed)
{
    // The glass under the content changes only with its look and size, so it
    // is drawn once into a picture (with room for its shadow) and reused.
    constexpr double margin = kUnderlayMargin;
    const GlassTileModifier& m = m_modifier;
    const UnderlayKey key{liquidKey,
                          m.strength,
                          int(m.clear) | int(m.focused) << 1 | int(m.fullBleed) << 2 | int(m.reduceTransparency) << 3
                              | int(m.dark) << 4 | int(m.liquid) << 5,
                          int(m.tint),
                          m.corner,
                          m.theme.accent.toQColor().rgba(),
                          glass.size(),
                          dpr,
                          m.lensShade,
                          m.backdrop.value_or(-1),
                          m_behind.paint && m_behind.revision ? m_behind.revision() : -1,
                          m_behind.paint && window() ? mapTo(window(), QPoint()) : QPoint()};
    // Pushed back by every use: a tile painting within the rest keeps its glass.
    if (m_underlayRest)
        killTimer(m_underlayRest);
    m_underlayRest = startTimer(kUnderlayRestMs, Qt::VeryCoarseTimer);
    const QSizeF size = glass.size() + QSizeF(2 * margin, 2 * margin);
    const QRect whole(QPoint(), (size * dpr).toSize());
    const QRect wanted = needed.isNull() ? whole : needed & whole;
    // What counts towards the part kept: the places repaints of a part lay;
    // never the tile drawn whole (as it shows, moves, settles or repaints
    // whole after a quiet while, once a minute for a minute's tile): its
    // glass is drawn for that repaint and trimmed back soon after.
    const bool same = key == m_underlayKey;
    if (same) {
        if (wanted.isEmpty())
            return;
        const bool held = m_underlayPart.contains(wanted);
        if (!m_paintedWholeTile)
            m_underlayUsed |= wanted;
        if (held)
            return;
    } else {
        m_underlayUsed = m_paintedWholeTile ? QRect() : wanted;
    }
    QImage image(whole.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    bool opaque = false;
    if (key.behind >= 0) {
        const QPointF origin = glass.topLeft() - QPointF(margin, margin);
        p.save();
        p.translate(-origin);
        opaque = m_behind.paint(p, QRectF(origin, size));
        p.restore();
    }
    m.paintUnderlay(p, QRectF(QPointF(margin, margin), glass.size()), dpr, liquid);
    p.end();
    if (same) {
        // A repaint beyond the part kept: the part grows by it, at once, and
        // by a few pixels around it: a clock's repaint moves by a pixel or two
        // with its hands, and each step out would draw the glass again.
        m_underlayPart |= wanted.adjusted(-8, -8, 8, 8) & whole;
        m_underlay = m_underlayPart == whole ? image : image.copy(m_underlayPart);
        if (m_paintedWholeTile && !m_underlayTrim)
            m_underlayTrim = startTimer(kUnderlayTrimMs, Qt::VeryCoarseTimer);
        return;
    }
    m_underlay = image;
    m_underlayPart = whole;
    m_underlayOpaque = opaque;
    m_underlayKey = key;
    if (m_underlayTrim)
        killTimer(m_underlayTrim);
    m_underlayTrim = startTimer(kUnderlayTrimMs, Qt::VeryCoarseTimer);
}

void WidgetHostView::trimKeptGlass()
{
    if (m_underlayTrim)
        killTimer(m_underlayTrim);
    m_underlayTrim = 0;
    // The part the repaints laid since the glass was drawn; nothing when none did.
    const QRect kept = m_underlayUsed & m_underlayPart;
    if (kept == m_underlayPart)
        return;
    m_underlay = kept.isEmpty() ? QImage() : m_underlay.copy(kept.translated(-m_underlayPart.topLeft()));
    m_underlayPart = kept;
    // The freed pixels lie amid the heap: their pages go back once for all
    // the tiles trimmed together.
    platform::FreedPages::handBackSoon();
}

void WidgetHostView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_underlayTrim) {
        trimKeptGlass();
        return;
    }
    if (event->timerId() != m_underlayRest) {
        QWidget::timerEvent(event);
        return;
    }
    letGoOfKeptGlass();
}

void WidgetHostView::letGoAtRest()
{
    letGoOfKeptGlass();
    if (auto* shadow = m_content ? qobject_cast<TileContentShadow*>(m_content->graphicsEffect()) : nullptr)
        shadow->letGoAtRest();
    if (auto* clip = m_content ? qobject_cast<TileShapeClip*>(m_content->graphicsEffect()) : nullptr)
        clip->letGoAtRest(m_content);
    for (LayerView* layers : m_content ? m_content->findChildren<LayerView*>() : QList<LayerView*>())
        layers->letGoOfFrame();
}

void WidgetHostView::letGoAfterWholeRepaint()
{
    if (m_underlayTrim)
        trimKeptGlass();
    if (auto* shadow = m_content ? qobject_cast<TileContentShadow*>(m_content->graphicsEffect()) : nullptr)
        shadow->letGoOfContent();
}

void WidgetHostView::letGoOfKeptGlass()
{
    if (m_underlayRest)
        killTimer(m_underlayRest);
    m_underlayRest = 0;
    if (m_underlayTrim)
        killTimer(m_underlayTrim);
    m_underlayTrim = 0;
    m_underlay = QImage();
    m_underlayPart = QRect();
    m_underlayUsed = QRect();
    m_resampled = QImage();
    m_resampledFor = {};
    m_underlayKey.reset();
}

bool WidgetHostView::layGlassAlone(const QRectF& glass, const GlassTileModifier::LiquidPainter& liquid, qint64 liquidKey)
{
    // Only on a window's own store as Qt hands it to each paint event: not
    // through a painter shared for a picture of the tile.
    if (scaledPath() || sharedPainter())
        return false;
    QPoint redirection;
    QPaintDevice* device = redirected(&redirection);
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* target = static_cast<QImage*>(device);
    QPaintEngine* engine = target->paintEngine();
    const double dpr = devicePixelRatioF() * m_frame.scale;
    if (!engine || engine->isActive() || target->devicePixelRatio() != 1 || dpr != 1)
        return false;
    const QRegion clip = engine->systemClip();
    if (clip.isEmpty())
        return false;
    // A painter here would move by the opposite of the redirection.
    const QPointF corner = glass.topLeft() - QPointF(kUnderlayMargin, kUnderlayMargin) - QPointF(redirection);
    const QPoint cornerPixel(int(std::floor(corner.x())), int(std::floor(corner.y())));
    if (corner != QPointF(cornerPixel))
        return false;
    // Only the kept glass's pixels this repaint lays need be at hand.
    keepUnderlay(glass, dpr, liquid, liquidKey, clip.boundingRect().translated(-cornerPixel));
    if (m_underlay.isNull())
        return true; // nothing of it lies in the repaint
    const QPoint at = cornerPixel + m_underlayPart.topLeft();
    return m_underlayOpaque ? GlassPaint::layOpaque(*target, clip, m_underlay, at)
                            : GlassPaint::layOntoClear(*target, clip, m_underlay, at);
}

void WidgetHostView::paintCachedUnderlay(QPainter& painter, const QRectF& glass, double dpr,
                                         const GlassTileModifier::LiquidPainter& liquid, qint64 liquidKey)
{
    constexpr double margin = kUnderlayMargin;
    keepUnderlay(glass, dpr, liquid, liquidKey);
    // In bands of lines, each under a rectangular clip: a repaint of a moving
    // piece's ragged region, and a picture of the tile for a preview (whose
    // painter has no region to cut, and may resample through a scale), would
    // otherwise hand the whole glass to Qt's painting threads in every frame.
    const QPointF topLeft = glass.topLeft() - QPointF(margin, margin);
    // Drawn through a scale (a picture at twice the screen's ratio, a
    // preview), Qt resamples every pixel of the glass in every frame: the
    // resampled pixels are kept for that scale and place within a pixel, and
    // copied one to one. Laid on nothing they are exactly what the scaled
    // drawing lays down.
    const QTransform device = painter.deviceTransform();
    const bool scaled = device.type() == QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0;
    const QPointF corner = device.map(topLeft);
    const QPoint cornerPixel(int(std::floor(corner.x())), int(std::floor(corner.y())));
    const QPointF within = corner - QPointF(cornerPixel);
    if (scaled) {
        const qint64 source = m_underlay.cacheKey();
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        if (m_resampledFor != std::make_tuple(source, device.m11(), within, smooth)) {
            const QSizeF shown = QSizeF(m_underlay.size()) / m_underlay.devicePixelRatio() * device.m11();
            QImage resampled(QSize(int(std::ceil(shown.width() + within.x())) + 1, int(std::ceil(shown.height() + within.y())) + 1),
                             QImage::Format_ARGB32_Premultiplied);
            resampled.fill(Qt::transparent);
            QPainter rp(&resampled);
            rp.setRenderHints(painter.renderHints());
            rp.setTransform(QTransform::fromScale(device.m11(), device.m22()) * QTransform::fromTranslate(within.x(), within.y()));
            kit::paintInBands(rp, QRegion(resampled.rect()), [&] { rp.drawImage(QPointF(), m_underlay); }, 24);
            rp.end();
            m_resampled = std::move(resampled);
            m_resampledFor = {source, device.m11(), within, smooth};
        }
    }
    // The world transform that leaves the painter's whole transform a move by
    // whole device pixels.
    const QTransform ownScale = painter.worldTransform().inverted() * device;
    const QTransform onePixel = QTransform::fromTranslate(cornerPixel.x(), cornerPixel.y()) * ownScale.inverted();
    const auto lay = [&] {
        if (!scaled) {
            painter.drawImage(topLeft, m_underlay);
            return;
        }
        painter.save();
        painter.setWorldTransform(onePixel);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QPoint(), m_resampled);
        painter.restore();
    };
    // On a window Qt cleared for this repaint (a tile's own, with its alpha)
    // the blend would lay the glass's own pixels: they are copied.
    if (scaled ? GlassPaint::layOntoClear(painter, m_resampled, cornerPixel)
               : device.type() <= QTransform::TxTranslate && m_underlay.devicePixelRatio() == 1
                   && corner == QPointF(cornerPixel)
                   && (m_underlayOpaque ? GlassPaint::layOpaque(painter, m_underlay, cornerPixel)
                                        : GlassPaint::layOntoClear(painter, m_underlay, cornerPixel)))
        return;
    const QPaintEngine* engine = painter.paintEngine();
    if (engine && !engine->systemClip().isEmpty())
        kit::paintInBands(painter, lay);
    else
        kit::paintAreaInBands(painter, QRectF(topLeft, glass.size() + QSizeF(2 * margin, 2 * margin)), lay, 64);
}

void WidgetHostView::paintOverlayLayer(QPainter& painter, const QRect& dirty)
{
    if (m_choice.chrome != TileGlassChoice::Chrome::glass)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(tileTransform(), true);
    const double scale = painter.device()->devicePixelRatioF() * m_frame.scale;
    const QRectF glass = glassRect();
    const QRectF area = tileTransform().inverted().mapRect(QRectF(dirty)).intersected(glass.adjusted(-2, -2, 2, 2));
    // Stroked here, the rim around the whole tile goes to Qt's painting
    // threads in many pieces: where most of the tile is repainted (a content
    // that moves every frame), it is stroked on one pool thread as one picture.
    if (area.width() * area.height() > 0.5 * glass.width() * glass.height())
        kit::paintAsOnePicture(painter, area, [&](QPainter& q) { m_modifier.paintOverlay(q, glass, scale); });
    else
        m_modifier.paintOverlay(painter, glass, scale);
}

void WidgetHostView::forwardMouse(QMouseEvent* event)
{
    // A forwarded press its target ignores climbs back up to this host: it
    // goes on to the host's own parents, not round again.
    if (!scaledPath() || !m_content || m_forwardingMouse) {
        event->ignore();
        return;
    }
    const double p = m_choice.chrome == TileGlassChoice::Chrome::glass ? m_modifier.padding().padding : 0;
    const QPointF local = tileTransform().inverted().map(event->position()) - glassRect().topLeft() - QPointF(p, p);
    QWidget* target = m_content->childAt(local.toPoint());
    if (!target)
        target = m_content;
    const QPointF targetPos = local - QPointF(target->mapTo(m_content, QPoint()));
    QMouseEvent forwarded(event->type(), targetPos, event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers());
    const QPointer<WidgetHostView> alive(this); // a press may remove the tile
    m_forwardingMouse = true;
    QApplication::sendEvent(target, &forwarded);
    if (alive)
        m_forwardingMouse = false;
    event->setAccepted(forwarded.isAccepted());
}

void WidgetHostView::mousePressEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void WidgetHostView::mouseReleaseEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void WidgetHostView::mouseMoveEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

} // namespace qv
