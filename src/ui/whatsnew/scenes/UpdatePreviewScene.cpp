/*
 * Builds one What's New page as a tree of views and paints it for the stage. Its tiles are real
 * widget views parented to an off-screen holder, and the tree draws pictures of them, which can be
 * held for a frame or kept until retaken. The constructor makes the holder and glass space before
 * the tree, as both are used by it. The first paint at a size runs the layout and moves the hidden
 * hosts under their tiles; frame lookups, pointer mapping and clicks depend on that layout.
 * Showing and hiding drives film, video and timers together.
 */
#include "UpdatePreviewScene.h"

#include "ShowMeScene.h"
#include "host/GlassChrome.h"
#include "host/InteractionDemoLayer.h"
#include "host/LiquidPreviewBackdrop.h"
#include "ui/whatsnew/LoopingVideoStage.h"
#include "host/WidgetHostView.h"
#include "model/WidgetShowcase.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/PictureOnlyHolder.h"
#include "ui/sidebar/SidebarPrefs.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QUuid>
#include <cmath>
#include <unordered_map>

Q_LOGGING_CATEGORY(lcWhatsNewScene, "quorvane.whatsnew.scene")

namespace qv {

using namespace kit;

namespace {

// Counts the scenes constructed since the program started; destroying a scene does not lower it.
long long& sceneBuilds()
{
    static long long count = 0;
    return count;
}

QColor sceneRgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
QColor sceneWhite(double a) { return sceneRgb(1, 1, 1, a); }
QColor sceneBlack(double a) { return sceneRgb(0, 0, 0, a); }

const QColor kWindowBody = sceneRgb(0.11, 0.11, 0.14, 0.92);
const QColor kSidebarAccent = sceneRgb(0.55, 0.42, 1.0);
const QColor kFavourites = sceneRgb(0.98, 0.31, 0.43);

// The capsule label under a tile or a mock window.
View scenePill(const QString& text, const Font& font, const QColor& ink, qreal padV, const QColor& fill)
{
    return Text(text)
        .font(font)
        .foreground(ink)
        .lineLimit(1)
        .fixedSize()
        .padding(Edge::Horizontal, 10)
        .padding(Edge::Vertical, padV)
        .background(Capsule().fill(fill));
}

} // namespace

long long UpdatePreviewScene::builds() { return sceneBuilds(); }

QStringList UpdatePreviewScene::strayScenePages()
{
    QStringList stray;
    // A slot is stray when its tag names no page. Each is listed once as "kind:tag", even if the
    // cast holds the pair twice.
    for (const ShowcaseEntry& e : WidgetShowcase::cast(Showcase::whatsNewScene))
        if (!WhatsNewPage::fromName(e.slot.tag) && !stray.contains(e.kind + QLatin1Char(':') + e.slot.tag))
            stray << e.kind + QLatin1Char(':') + e.slot.tag;
    return stray;
}

bool UpdatePreviewScene::hasScene(const WhatsNewPage&)
{
    // Every catalogue case and fixed page has its scene in this build.
    return true;
}

// The tiles' pictures of one frame (held) or of every frame until retaken
// (kept), by host, with the ratio they were drawn at.
struct UpdatePreviewScene::Pictures {
    bool held = false;
    bool kept = false;
    // The host's address serves as a key. A new entry starts with a null image, which the drawing
    // code takes as a sign to make the picture.
    std::unordered_map<const QObject*, std::pair<double, QImage>> made;
};

UpdatePreviewScene::UpdatePreviewScene(const WhatsNewPage& page, const Theme& theme, const ViewEnvironment& environment)
    : m_page(page)
    , m_theme(theme)
    , m_environment(environment)
    , m_pictures(std::make_shared<Pictures>())
{
    ++sceneBuilds();
    // A kind's slot for a page that does not exist draws nowhere: said once.
    static const bool checked = [] {
        const QStringList stray = strayScenePages();
        if (!stray.isEmpty())
            qCWarning(lcWhatsNewScene, "What's New scene slots for no page are ignored: %s", qPrintable(stray.join(QStringLiteral(", "))));
        return true;
    }();
    Q_UNUSED(checked);
    m_holder = std::make_unique<LiquidPreviewBackdrop>(QStringLiteral("whatsNewStage"), QSizeF(stageWidth, stageHeight));
    // Lets the holder be shown, and its children with it, without a window appearing on the
    // screen.
    m_holder->setAttribute(Qt::WA_DontShowOnScreen);
    m_holder->resize(int(stageWidth), int(stageHeight));
    m_glassSpace = std::make_shared<GlassChromeSpace>();
    m_glassSpace->snapshotMode = m_environment.snapshotMode;
    // A change in the glass space repaints the whole stage, because the glass is drawn as part of
    // it.
    m_glassSpace->changed = [this] { repaint(); };
    // Runs after the holder and glass space are set up: tiles made here take the holder as their
    // parent and the video connects to it.
    m_body = build();
    // Shown after the tiles are made, since Qt shows existing children together with their parent
    // but not ones added later.
    m_holder->show();
    // The tiles are seen only through the stage, which draws them at its own
    // pace: painted in the holder too, every frame of them would be drawn twice.
    UI::paintOnlyThroughPictures(m_holder.get());
    m_holder->applyToHosts();
}

UpdatePreviewScene::~UpdatePreviewScene()
{
    // The film and the video stop with their page.
    setShown(false);
}

void UpdatePreviewScene::setShown(bool shown)
{
    // A repeated call must not reach the timers: starting a running QTimer begins its interval
    // again.
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (m_showMe)
        m_showMe->setShown(shown);
    if (m_video)
        m_video->setShown(shown);
    // A scene's clocks tick only while it is on a shown stage.
    for (QTimer* timer : {m_stepTimer.get(), m_bobTimer.get()}) {
        if (!timer)
            continue;
        if (shown)
            timer->start();
        else
            timer->stop();
    }
}

bool UpdatePreviewScene::takesPointer() const
{
    // A page without a slide compares unequal here and takes no pointer. In a picture nothing
    // reacts to the mouse.
    return m_page.slide() == UpdatePreviewSlide::calendar && !m_hosts.empty() && !m_environment.snapshotMode;
}

bool UpdatePreviewScene::pointer(QEvent* event, const QPointF& point)
{
    if (!takesPointer())
        return false;
    // Events go to the first host alone.
    const Host& h = m_hosts.front();
    const auto frame = m_layout.frame(h.id);
    if (!h.view || !frame || h.view->width() <= 0)
        return false;
    // The drawn size over the widget's size. A 300 wide frame showing a 200 wide host gives 1.5,
    // so a point 150 from the frame's left edge is 100 inside the host.
    const double f = frame->width() / h.view->width();
    const QPointF inHost = (point - frame->topLeft()) / std::max(f, 1e-3);
    const bool inside = frame->contains(point) && event->type() != QEvent::Leave;
    // childAt() finds nothing where the host's own surface lies under the pointer; the host itself
    // is then the target.
    QWidget* target = inside ? h.view->childAt(inHost.toPoint()) : nullptr;
    if (inside && !target)
        target = h.view.data();
    // Hovering follows the pointer from widget to widget.
    if (target != m_hovered) {
        // The old widget gets its Leave before the new one gets its Enter, as Qt does for a real
        // pointer. Hidden hosts get no such events from the system.
        if (m_hovered) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(m_hovered, &leave);
        }
        m_hovered = target;
        if (target) {
            const QPointF local = target->mapFrom(h.view.data(), inHost.toPoint());
            QEnterEvent enter(local, local, local);
            QCoreApplication::sendEvent(target, &enter);
        }
    }
    if (!target)
        return event->type() != QEvent::Leave && frame->contains(point);
    // Only the origin goes through the whole-number mapping, so the pointer's fraction is kept.
    // For a child at (20, 30) the origin maps to (-20, -30), and (50, 45.5) in the host becomes
    // (30, 15.5) in the child.
    const QPointF local = QPointF(target->mapFrom(h.view.data(), QPoint(0, 0))) + inHost;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* e = static_cast<QMouseEvent*>(event);
        // A new event is needed because the position must be local to the target; the global
        // position, buttons and modifiers pass unchanged.
        QMouseEvent mapped(e->type(), local, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(target, &mapped);
        break;
    }
    case QEvent::Wheel: {
        const auto* e = static_cast<QWheelEvent*>(event);
        QWheelEvent mapped(local, e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(), e->modifiers(), e->phase(),
                           e->inverted());
        QCoreApplication::sendEvent(target, &mapped);
        break;
    }
    // Other event types have done their part through the hover change above; they still repaint
    // and count as taken.
    default:
        break;
    }
    repaint();
    return true;
}

bool UpdatePreviewScene::isTicking() const
{
    return (m_stepTimer && m_stepTimer->isActive()) || (m_bobTimer && m_bobTimer->isActive());
}

std::optional<QRectF> UpdatePreviewScene::frameOf(const QString& id) const { return m_layout.frame(id); }

QRectF UpdatePreviewScene::showMeButton() const
{
    // The button is known within the card, the card within the stage. A button at (170, 14) in a
    // card at (400, 100) is reported at (570, 114).
    const auto card = m_layout.frame(QStringLiteral("showme.card"));
    if (!card || m_showMeButton.isEmpty())
        return QRectF();
    return m_showMeButton.translated(card->topLeft());
}

bool UpdatePreviewScene::toggleShowMe()
{
    if (!m_showMe || !m_showMe->hasFilm() || m_environment.snapshotMode)
        return false;
    m_showMe->toggle();
    return true;
}

bool UpdatePreviewScene::click(const QPointF& point)
{
    // An unknown button is an empty rectangle, which contains no point, so a click on another page
    // falls through without toggling.
    return showMeButton().contains(point) && toggleShowMe();
}

QList<WidgetHostView*> UpdatePreviewScene::hosts() const
{
    QList<WidgetHostView*> list;
    // Hosts that have gone are left out, so the list can be shorter than the number of tiles
    // placed.
    for (const Host& h : m_hosts)
        if (h.view)
            list << h.view.data();
    return list;
}

UpdatePreviewScene::TileSpec UpdatePreviewScene::tileSpec(const QString& kind, WidgetSize size, qreal scale,
                                                          const std::optional<WidgetSettings>& settings)
{
    // The instance applies the retired-kind rule: "weatherdashboard" becomes
    // an extra-large weather tile whatever size was asked for.
    TileSpec spec;
    spec.instance = WidgetInstance(QUuid::createUuid(), kind, size, 0, 0, -1, -1, std::nullopt, std::nullopt, settings);
    // Reads the size from the instance, not from the argument, because the instance may have
    // changed it.
    spec.base = nominalPoints(spec.instance.size) * spec.instance.scale();
    // NaN, infinity, zero and negative factors all become 1, so a bad figure in a declaration
    // still gives a visible tile.
    spec.scale = std::isfinite(scale) && scale > 0 ? scale : 1;
    return spec;
}

qreal UpdatePreviewScene::textCompareFit()
{
    const QList<ShowcaseEntry> cast = WidgetShowcase::cast(Showcase::whatsNewScene, QStringLiteral("textdiff226"));
    if (cast.isEmpty())
        return 1;
    const TileSpec spec = tileSpec(cast.first().kind, cast.first().slot.size, 1);
    const qreal h = spec.base.height();
    if (h < 1)
        return 1;
    // Shrinks but never enlarges: a tile 400 high gets 286 / 400 = 0.715, and one 200 high stays
    // at 1.
    return std::min<qreal>(1, 286 / h);
}

View UpdatePreviewScene::tile(const QString& kind, WidgetSize size, qreal scale, const std::optional<WidgetSettings>& settings)
{
    const TileSpec spec = tileSpec(kind, size, scale, settings);
    ViewEnvironment env = m_environment;
    env.widgetInstance.reset();
    // The id takes the number of hosts before this one is added, giving tile.0, tile.1 and so on.
    // Ids have to differ, since a host finds its drawn frame by id.
    return hostedTile(spec.instance, spec.onStage(), env, QStringLiteral("tile.%1").arg(m_hosts.size()));
}

View UpdatePreviewScene::hostedTile(const WidgetInstance& instance, const QSizeF& onStage, const ViewEnvironment& env,
                                    const QString& id, WidgetHostView** made)
{
    // The holder owns the host as its Qt parent; the pointer handed back through `made` is for
    // use, not for deleting.
    auto* host = new WidgetHostView(instance, false, env, m_holder.get());
    if (made)
        *made = host;
    return placedTile(host, onStage, id);
}

View UpdatePreviewScene::placedTile(WidgetHostView* host, const QSizeF& onStage, const QString& id)
{
    // Keeps Qt's own hit testing off the host. Where a page takes the pointer, pointer() delivers
    // the events itself.
    host->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSizeF tileSize = host->tileSize();
    // Rounded up so that a fractional tile is not cut at its edge: 169.5 becomes 170.
    host->resize(int(std::ceil(tileSize.width())), int(std::ceil(tileSize.height())));
    m_hosts.push_back({host, id});
    // The view tree keeps this closure and may be painted after the host is gone, so the host is
    // held by a pointer that turns null.
    QPointer<WidgetHostView> guard(host);
    // Drawn at the resolution it ends up with on the device, then placed.
    return Canvas([guard, pictures = m_pictures](QPainter& painter, const QRectF& rect) {
               if (!guard || guard->width() <= 0 || rect.isEmpty())
                   return;
               const QTransform t = painter.deviceTransform();
               // The length of the transformed x axis, which gives the scale even when the painter
               // is rotated; m11 alone would shrink towards 0 at a quarter turn.
               const double device = std::max(1e-3, std::hypot(t.m11(), t.m12()));
               // Never below one pixel per point: tile views keep pictures of
               // their own at whole ratios and go wrong below that.
               const double ratio = std::clamp(device * rect.width() / guard->width(), 1.0, 8.0);
               QImage picture;
               if (pictures->held || pictures->kept) {
                   auto& made = pictures->made[guard.data()];
                   // A stored picture serves only the exact ratio it was made at, so a resize or a
                   // move to another screen scale makes a new one.
                   if (made.second.isNull() || made.first != ratio)
                       made = {ratio, guard->picture(ratio)};
                   picture = made.second;
               } else {
                   picture = guard->picture(ratio);
               }
               if (!picture.isNull())
                   painter.drawImage(rect, picture);
           })
        .frame(onStage.width(), onStage.height())
        .id(id);
}

View UpdatePreviewScene::trio(const QList<QPair<QString, WidgetSize>>& items)
{
    Views tiles;
    for (const auto& [kind, size] : items)
        tiles.push_back(tile(kind, size, 0.8));
    return HStack(tiles).spacing(16);
}

const QList<UpdatePreviewScene::RestFigure>& UpdatePreviewScene::restFigures()
{
    // The cast is read once and shared by later scenes. A figure missing from a slot reads as 0.
    static const QList<RestFigure> figures = [] {
        QList<RestFigure> out;
        for (const ShowcaseEntry& e : WidgetShowcase::cast(Showcase::whatsNewRest))
            out.append({e.kind, e.slot.figures.value(0), e.slot.figures.value(1)});
        return out;
    }();
    return figures;
}

QString UpdatePreviewScene::restCaption(const RestFigure& figure)
{
    // The numbered placeholders let a translation put the two figures in another order.
    return L(QStringLiteral("updatepreview.rest226.caption"), QStringLiteral("%1$.2f %% before, %2$.2f %% now"),
             figure.before, figure.after);
}

View UpdatePreviewScene::miniWindow(qreal width, qreal height, int sidebarColumns, qreal pageWidth, bool fullScreen)
{
    // At least one column, because the grid loop below advances by this number and would never end
    // with 0.
    const int columns = std::max(1, sidebarColumns);
    const bool single = columns == 1;
    const qreal columnWidth = single ? 34 : 30;
    const int cells = single ? 5 : 12;
    const qreal cellHeight = single ? 12 : 20;
    // Columns, the gaps of 4 between them and 6 of padding on either side: one column gives 34 +
    // 12 = 46, two give 60 + 4 + 12 = 76.
    const qreal sidebarWidth = columns * columnWidth + (columns - 1) * 4 + 12;

    Views sidebar;
    if (!fullScreen) {
        Views lights;
        const QColor colours[] = {sceneRgb(1.0, 0.37, 0.34), sceneRgb(1.0, 0.74, 0.18), sceneRgb(0.16, 0.79, 0.25)};
        for (int i = 0; i < 3; ++i)
            lights.push_back(Circle().fill(colours[i]).frame(5, 5).id(QStringLiteral("mini.light.%1").arg(i)));
        sidebar.push_back(HStack(lights).spacing(3).padding(Edge::Bottom, 2));
    }
    sidebar.push_back(Capsule().fill(sceneWhite(0.16)).frame({.height = 7}));
    Views gridRows;
    // Cells fill row by row: 5 cells in one column make 5 rows, 12 in two columns make 6. The
    // inner bound cuts a last row that is not full.
    for (int first = 0; first < cells; first += columns) {
        Views row;
        for (int i = first; i < std::min(cells, first + columns); ++i)
            row.push_back(RoundedRect(4)
                              .fill(i == 0 ? Fill(kSidebarAccent).opacity(0.85) : Fill(sceneWhite(0.13)))
                              .frame(columnWidth, cellHeight)
                              .id(QStringLiteral("mini.cell.%1").arg(i)));
        gridRows.push_back(HStack(row).spacing(4));
    }
    sidebar.push_back(VStack(gridRows).spacing(4));
    sidebar.push_back(Spacer(0));
    const View side = VStack(sidebar)
                          .alignment(HAlign::Leading)
                          .spacing(4)
                          .padding(6)
                          .frame({.width = sidebarWidth, .maxHeight = kInfinity, .alignment = Alignment::TopLeading})
                          .background(Fill(sceneBlack(0.28)));

    // Card heights are shares of the window's height so both mock windows look alike. At 119 they
    // come to about 78.5; with 10 of top padding, 6 of heading and four gaps of 6 that is about
    // 118.5, which just fits. Raising a share would push the small window over.
    const View page = VStack({Capsule().fill(sceneWhite(0.55)).frame(pageWidth * 0.42, 6).id(QStringLiteral("mini.heading")),
                              RoundedRect(6).fill(sceneWhite(0.14)).frame({.height = height * 0.30}).id(QStringLiteral("mini.card.0")),
                              RoundedRect(6).fill(sceneWhite(0.10)).frame({.height = height * 0.18}).id(QStringLiteral("mini.card.1")),
                              RoundedRect(6).fill(sceneWhite(0.10)).frame({.height = height * 0.18}).id(QStringLiteral("mini.card.2")),
                              Spacer(0)})
                          .alignment(HAlign::Leading)
                          .spacing(6)
                          .padding(Edge::Top, 10)
                          .frame({.width = pageWidth, .maxHeight = kInfinity, .alignment = Alignment::Top})
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});

    const qreal radius = fullScreen ? 5 : 9;
    return HStack({side, page})
        .spacing(0)
        .frame(width, height)
        .background(RoundedRect(radius).fill(kWindowBody))
        .clipShape(Shape::roundedRect(radius))
        .overlay(RoundedRect(radius).strokeBorder(sceneWhite(0.22), 1))
        .shadow(sceneBlack(0.35), 10, 0, 5);
}

View UpdatePreviewScene::windowCaption(const QString& text)
{
    return scenePill(text, Font::system(12, Weight::Semibold), sceneWhite(0.9), 3, sceneBlack(0.45));
}

View UpdatePreviewScene::swatch(const QColor& color, const QString& label)
{
    QColor glow = color;
    // The glow is the same colour at half strength; the disc itself keeps the full colour.
    glow.setAlphaF(0.5f);
    const View sample = ZStack({Circle().fill(color).frame(78, 78).overlay(Circle().strokeBorder(sceneWhite(0.22), 1)).shadow(glow, 12)})
                            .frame(130, 130)
                            .background(RoundedRect(22).fill(sceneBlack(0.55)))
                            .overlay(RoundedRect(22).strokeBorder(sceneWhite(0.18), 1));
    return VStack({sample, scenePill(label, Font::system(12, Weight::Semibold), Qt::white, 4, sceneBlack(0.5))}).spacing(8);
}

View UpdatePreviewScene::favouritesCard(const QList<WidgetDefinitionPtr>& among)
{
    const QList<WidgetDefinitionPtr> favourites = SidebarPrefs::favourites(among);
    const View heading =
        HStack({Symbol(QStringLiteral("heart.fill")).font(Font::system(12, Weight::Semibold)).foreground(kFavourites).frame({.width = 17}),
                Text(L(QStringLiteral("sidebar.favourites"), QStringLiteral("Customer Favourites")))
                    .font(Font::system(13, Weight::Semibold))
                    .foreground(sceneWhite(0.78))
                    .lineLimit(1)
                    .fixedSize(),
                Rect().fill(Fill(kFavourites).opacity(0.35)).frame({.height = 1})})
            .spacing(7);
    Views rows;
    // Two to a row: five favourites give rows of 2, 2 and 1.
    for (qsizetype first = 0; first < favourites.size(); first += 2) {
        Views cells;
        for (qsizetype i = first; i < std::min<qsizetype>(favourites.size(), first + 2); ++i) {
            const WidgetMetadata& meta = favourites[i]->metadata;
            IconBadge::Spec badge{meta.symbol, BadgePalette::color(meta.kind), 32, meta.kind};
            // The badge is captured by value, as the canvas paints after this loop and its list of
            // favourites are gone. The clock is read at paint time, not when the card is built.
            const View mark = Canvas([badge](QPainter& p, const QRectF& r) {
                                  IconBadge::paint(p, r, badge, SnapshotClock::now());
                              }).frame(32, 32);
            cells.push_back(HStack({mark,
                                    Text(meta.displayName)
                                        .font(Font::system(13, Weight::Medium))
                                        .foreground(Qt::white)
                                        .lineLimit(1)
                                        .minimumScaleFactor(0.8),
                                    Spacer(0)})
                                .spacing(8)
                                .padding(Edge::Horizontal, 6)
                                .padding(Edge::Vertical, 3)
                                .frame({.width = 196, .alignment = Alignment::Leading})
                                .id(QStringLiteral("fav.") + meta.kind));
        }
        rows.push_back(HStack(cells).spacing(8));
    }
    const View grid = VStack(rows).alignment(HAlign::Leading).spacing(5);
    // Two cells of 196 and the gap of 8 make exactly 400. The padding is added outside that frame,
    // so the card is 432 wide.
    return VStack({heading, grid})
        .alignment(HAlign::Leading)
        .spacing(10)
        .frame({.width = 400, .alignment = Alignment::TopLeading})
        .padding(16)
        .background(RoundedRect(14).fill(kWindowBody))
        .overlay(RoundedRect(14).strokeBorder(sceneWhite(0.22), 1))
        .shadow(sceneBlack(0.35), 10, 0, 5)
        .id(QStringLiteral("favourites.card"));
}

View UpdatePreviewScene::build()
{
    using S = UpdatePreviewSlide;
    const auto kind = [](const char* k) { return QString::fromLatin1(k); };
    // The page's tiles, as the kinds that play a part in it declare them.
    const auto sceneTiles = [this](const QString& page) {
        Views tiles;
        // The slot's first figure is the tile's scale, and 1 when it declares none.
        for (const ShowcaseEntry& e : WidgetShowcase::cast(Showcase::whatsNewScene, page))
            tiles.push_back(tile(e.kind, e.slot.size, e.slot.figures.value(0, 1)));
        return tiles;
    };
    // Passes on kind and size without a scale, because trio() draws its tiles at its own 0.8.
    const auto sceneKinds = [](const QString& page) {
        QList<QPair<QString, WidgetSize>> items;
        for (const ShowcaseEntry& e : WidgetShowcase::cast(Showcase::whatsNewScene, page))
            items.append({e.kind, e.slot.size});
        return items;
    };
    // Fixed pages leave here, which is what allows the slide to be dereferenced below without a
    // test.
    if (const auto fixed = m_page.fixed())
        return buildFixed(*fixed);
    switch (*m_page.slide()) {
    case S::show226:
        return showMeScene();
    case S::ai225:
        return ai225();
    case S::custom224:
        return custom224();
    case S::customPlus:
        return customPlus();
    case S::build224:
        return build224();
    case S::rest226: {
        Views rows;
        const auto& figures = restFigures();
        for (qsizetype first = 0; first < figures.size(); first += 2) {
            Views cells;
            for (qsizetype i = first; i < std::min<qsizetype>(figures.size(), first + 2); ++i) {
                const RestFigure& f = figures[i];
                cells.push_back(VStack({tile(f.kind, WidgetSize::wide, 0.9),
                                        scenePill(restCaption(f), Font::system(12, Weight::Semibold).monospacedDigit(),
                                             sceneWhite(0.85), 3, sceneBlack(0.45))
                                            .id(QStringLiteral("rest.caption.") + f.kind)})
                                    .spacing(6)
                                    .frame({.width = 250}));
            }
            rows.push_back(HStack(cells).spacing(18));
        }
        return VStack(rows).spacing(12);
    }
    case S::window226:
        return HStack({VStack({miniWindow(190, 119, 1, 110, false),
                               windowCaption(L(QStringLiteral("updatepreview.window226.small"), QStringLiteral("800 × 500")))})
                           .spacing(8),
                       VStack({miniWindow(350, 219, 2, 178, true),
                               windowCaption(L(QStringLiteral("updatepreview.window226.full"), QStringLiteral("Full screen")))})
                           .spacing(8)})
            .alignment(VAlign::Bottom)
            .spacing(26);
    case S::textdiff226: {
        // The one tile the page's kind declares, fitted to the stage's height.
        const QList<ShowcaseEntry> cast = WidgetShowcase::cast(Showcase::whatsNewScene, QStringLiteral("textdiff226"));
        if (cast.isEmpty())
            return View();
        // textCompareFit() measures the first entry of the same cast, so the scale belongs to the
        // very tile built here.
        return tile(cast.first().kind, cast.first().slot.size, textCompareFit());
    }
    case S::favourites226:
        return favouritesCard(WidgetRegistry::all());
    case S::revenue226:
        return HStack({tile(kind("revenue"), WidgetSize::large, 1.05),
                       VStack({tile(kind("revenue"), WidgetSize::banner, 0.9), tile(kind("revenue"), WidgetSize::wide, 0.9)})
                           .spacing(14)})
            .spacing(18);
    case S::sun225:
        return HStack(sceneTiles(QStringLiteral("sun225"))).spacing(18);
    case S::newWidgets:
        return trio(sceneKinds(QStringLiteral("newWidgets")));
    case S::smarter:
        return trio(sceneKinds(QStringLiteral("smarter")));
    // Slides without a case of their own, the calendar among them, are built elsewhere.
    default:
        return highlightScene(*m_page.slide());
    }
}

void UpdatePreviewScene::placeHosts()
{
    // Each hidden host sits where its tile is drawn, so the liquid glass cuts
    // the matching part of the stage's wallpaper.
    for (const Host& h : m_hosts) {
        const auto frame = m_layout.frame(h.id);
        if (!h.view || !frame)
            continue;
        QRect g = h.view->geometry();
        // Moves the centre and keeps the size: the host stays at its natural size even where its
        // tile is drawn scaled. The geometry is set only when it differs, which spares needless
        // move events.
        g.moveCenter(frame->center().toPoint());
        if (g != h.view->geometry())
            h.view->setGeometry(g);
    }
}

void UpdatePreviewScene::holdPictures(bool held)
{
    m_pictures->held = held;
    // Held and kept are independent reasons to store pictures. Ending one must not drop what the
    // other still needs, so the store is emptied when neither is left.
    if (!held && !m_pictures->kept)
        m_pictures->made.clear();
}

void UpdatePreviewScene::keepPictures(bool kept)
{
    m_pictures->kept = kept;
    if (!kept && !m_pictures->held)
        m_pictures->made.clear();
}

QList<QRectF> UpdatePreviewScene::retakePictures()
{
    QList<QRectF> changed;
    // Without keeping there is nothing to retake, as paints outside a held frame ask the host for
    // a new picture each time.
    if (!m_pictures->kept)
        return changed;
    for (const Host& h : m_hosts) {
        auto made = m_pictures->made.find(h.view.data());
        // A host that has not been drawn yet has no entry; its first paint will make the picture
        // at the right ratio.
        if (!h.view || made == m_pictures->made.end())
            continue;
        // A tile that drew the same pixels leaves the stage as it is.
        QImage picture = h.view->picture(made->second.first);
        // Taken at the stored ratio, so the two images can be compared directly. Only tiles that
        // differ add their frame to the list the caller gets.
        if (picture == made->second.second)
            continue;
        made->second.second = std::move(picture);
        if (const auto frame = m_layout.frame(h.id))
            changed.append(*frame);
    }
    return changed;
}

void UpdatePreviewScene::paint(QPainter& painter, const QSizeF& size)
{
    if (!isBuilt())
        return;
    // The layout is run again for a new size, not for every paint. The hosts are placed after it
    // because placeHosts() reads the frames it has just worked out.
    if (m_laidOut != size) {
        m_layout.run(m_body, size);
        m_laidOut = size;
        placeHosts();
    }
    // The scene's glass surfaces find their place on the stage from here.
    m_glassSpace->source = m_holder->source();
    // Read at each paint, since the painter's transform can change while the size, and so the
    // layout, stays the same. It must be set before the layout paints the glass that uses it.
    m_glassSpace->origin = painter.worldTransform();
    m_layout.paint(painter);
}

} // namespace qv
