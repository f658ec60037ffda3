/*
 * Draws a scaled row of demo tiles over a wallpaper, and provides a note for desktops that ask for
 * solid surfaces. The tiles are real host widgets inside a holder that never appears on screen;
 * painting asks each for a picture and draws it at one common scale. rebuild creates the tiles,
 * and layoutHolder then places them and gives them their environment, so a changed setting reaches
 * them through that call. While motion is held, resizing skips the layout, and the release catches
 * up. A timer repaints the strip as long as it is shown, except in snapshot mode.
 */
#include "ui/appearance/GlassPreviewStrip.h"

#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "look/PreviewWallpaper.h"
#include "settings/Localization.h"
#include "ui/kit/PaneShapes.h"
#include "ui/kit/PictureOnlyHolder.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/kit/WindowChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

namespace {
constexpr double kStripRadius = 14;
// This interval sets the repaint timer and also, in environment(), the highest pace of the tiles:
// 1000 / 1000 = 1 frame a second.
constexpr int kFrameMs = 1000;
} // namespace

GlassPreviewStrip::GlassPreviewStrip(const ViewEnvironment& base, bool night, QWidget* parent)
    : QWidget(parent)
    , m_base(base)
    , m_night(night)
    , m_tiles(AppearanceModel::demoTiles(night))
{
    setObjectName(QStringLiteral("glassPreviewStrip"));
    // Clicks and hovering go to the widget underneath; the strip is only a picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(m_geometry.height())));
    // The holder has no parent widget, so the unique_ptr alone owns it, and with it the tiles that
    // are its children.
    m_holder = std::make_unique<QWidget>();
    m_holder->setAttribute(Qt::WA_DontShowOnScreen);
    m_holder->setProperty("qvCoordinateSpace", QString::fromLatin1(space));
    // With WA_DontShowOnScreen set first, show() makes the holder count as visible to Qt without
    // opening a window.
    m_holder->show();
    // The tiles are seen only through this strip, which draws them at its own
    // pace: painted in the holder too, every frame of them would be drawn twice.
    UI::paintOnlyThroughPictures(m_holder.get());
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // The strip's frame and its tiles are drawn in the window's chrome and scheme.
    UI::followChrome(this, [this](const UI::ChromeChangeEvent& change) {
        // Only a strip that still has the outgoing chrome follows the change; one with no chrome
        // or a different one keeps what it has.
        if (!m_base.chrome || *m_base.chrome != change.from())
            return;
        m_base.chrome = change.to();
        m_base.colorScheme = UI::WindowChrome::isDark(change.to()) ? ColorScheme::dark : ColorScheme::light;
        layoutHolder();
    });
    // Comes last because the tiles need the holder as their parent.
    rebuild();
}

GlassPreviewStrip::~GlassPreviewStrip() = default;

QList<WidgetHostView*> GlassPreviewStrip::hosts() const
{
    QList<WidgetHostView*> out;
    // Tiles that no longer exist are left out, so an index in this list need not match one in
    // m_tiles.
    for (const auto& h : m_hosts)
        if (h)
            out << h.data();
    return out;
}

double GlassPreviewStrip::rowScale() const { return m_geometry.scale(width(), m_tiles); }

QRectF GlassPreviewStrip::rowRect() const
{
    const double s = rowScale();
    const QSizeF natural(m_geometry.naturalWidth(m_tiles), m_geometry.height());
    // The whole row, padding included, shrinks or grows by one factor and is then centred in the
    // strip.
    const QSizeF shown = natural * s;
    return {(width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height()};
}

ViewEnvironment GlassPreviewStrip::environment() const
{
    ViewEnvironment env = m_base;
    env.showsDemoContent = true;
    env.isLiveSurface = false;
    env.fetchesLiveData = false;
    env.previewMotionHeld = m_held;
    // This is the wallpaper at the strip's own scale; layoutHolder replaces it with a copy scaled
    // for the holder.
    env.liquidBackdrop = m_source;
    // The tiles move at the pace the strip shows them: frames between its
    // own would be drawn for nobody.
    const double shown = 1000.0 / kFrameMs;
    // A paused pace is kept, since capping it would set the tiles moving again. Other paces are
    // limited to the strip's own rate, and slower ones stay slower.
    if (env.animationPace.kind() != AnimationPace::Kind::paused)
        env.animationPace = AnimationPace::capped(std::min(env.animationPace.fps(shown), shown));
    return env;
}

void GlassPreviewStrip::rebuild()
{
    // Deleting through a pointer that has already been cleared does nothing, so tiles that are
    // gone need no check.
    for (const auto& h : m_hosts)
        delete h.data();
    m_hosts.clear();
    m_tiles = AppearanceModel::demoTiles(m_night);
    const ViewEnvironment env = environment();
    for (const AppearanceModel::DemoTile& tile : m_tiles) {
        WidgetInstance instance(QUuid::createUuid(), tile.kind, tile.size);
        // A demo tile without settings of its own keeps those the new instance starts with.
        if (!tile.settings.isEmpty())
            instance.settings = tile.settings;
        auto* host = new WidgetHostView(instance, false, env, m_holder.get());
        host->setObjectName(QStringLiteral("stripTile_") + tile.kind);
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        host->show();
        // One host is added per demo tile in the same order, because layoutHolder pairs the two
        // lists by index.
        m_hosts << host;
    }
    layoutHolder();
}

// Tiles lay out at their nominal size (96-point cells); the strip's cell
// makes them this much larger.
double GlassPreviewStrip::tileFactor() const { return m_geometry.cell / 96.0; }

// Turns holder points into strip points. With a cell of 120 points the tile factor is 1.25, and a
// row scale of 0.8 then gives a paint scale of 1.
double GlassPreviewStrip::paintScale() const { return rowScale() * tileFactor(); }

void GlassPreviewStrip::layoutHolder()
{
    // Everything below divides by this scale, so a strip without usable width leaves the tiles as
    // they were.
    const double e = paintScale();
    if (e <= 0)
        return;
    const double k = tileFactor();
    // The holder is the strip in the tiles' own (nominal) points, so that a
    // tile's place in it, times the one paint scale, is its place on the
    // wallpaper.
    const QSizeF room(width() / e, height() / e);
    m_holder->resize(int(std::ceil(room.width())), int(std::ceil(room.height())));
    // Sizes from the geometry are divided by the tile factor only, as the row scale is applied in
    // painting. For a cell of 120 points, a row 500 points wide takes 400 in the holder.
    const double natural = m_geometry.naturalWidth(m_tiles) / k;
    double x = (room.width() - natural) / 2 + m_geometry.padding / k;
    const double y = (room.height() - m_geometry.height() / k) / 2 + m_geometry.padding / k;
    for (int i = 0; i < m_hosts.size() && i < m_tiles.size(); ++i) {
        const double w = m_geometry.tileWidth(m_tiles[i].size) / k;
        // A missing tile still uses up its width and gap below, so the ones after it keep their
        // places.
        if (m_hosts[i])
            m_hosts[i]->setGeometry(QRect(int(std::lround(x)), int(std::lround(y)), int(std::lround(w)),
                                          int(std::lround(m_geometry.cell / k))));
        x += w + m_geometry.gap / k;
    }
    // The wallpaper of the strip's size, shared with the liquid tiles; while
    // motion is held the last picture of the space stays.
    m_source = WidgetWallpaper::liquidSource(QSizeF(width(), height()), QString::fromLatin1(space), m_held);
    std::optional<LiquidBackdropSource> scaled = m_source;
    // The copy is changed and m_source keeps the strip's scale. At a paint scale of 0.5 one holder
    // point covers half a strip point, so 2 picture pixels per point become 1.
    if (scaled)
        scaled->scale *= e; // holder points to picture pixels
    for (const auto& h : m_hosts) {
        if (!h)
            continue;
        // Runs on every layout, even if no tile has moved, because this is how changes of chrome,
        // transparency and wallpaper get to existing tiles.
        ViewEnvironment env = environment();
        env.liquidBackdrop = scaled;
        h->setEnvironment(env);
    }
}

void GlassPreviewStrip::setNight(bool night)
{
    if (night == m_night)
        return;
    m_night = night;
    // Day and night have their own lists of demo tiles, so the hosts are replaced and not just
    // updated.
    rebuild();
    update();
}

void GlassPreviewStrip::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // Sizes that arrived during the hold were not laid out, so the release does it once for the
    // current size. Starting a hold leaves the layout alone.
    if (!held)
        layoutHolder();
    update();
}

void GlassPreviewStrip::setReduceTransparency(bool reduce)
{
    if (m_base.reduceTransparency == reduce)
        return;
    m_base.reduceTransparency = reduce;
    layoutHolder();
    update();
}

QSize GlassPreviewStrip::sizeHint() const
{
    // The width at which the row needs no scaling; minimumSizeHint allows far less because the row
    // can shrink.
    return {int(std::ceil(m_geometry.naturalWidth(m_tiles))), int(std::ceil(m_geometry.height()))};
}

QSize GlassPreviewStrip::minimumSizeHint() const { return {60, int(std::ceil(m_geometry.height()))}; }

void GlassPreviewStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // While motion is held (a live resize) the tiles keep their layout and
    // picture; the row is only scaled.
    if (!m_held)
        layoutHolder();
}

void GlassPreviewStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A strip drawn into a picture needs no repeated frames, so its timer never starts.
    if (!m_base.snapshotMode)
        m_frames.start(kFrameMs);
}

void GlassPreviewStrip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden strip asks for no more repaints; the next showEvent starts the timer again.
    m_frames.stop();
}

void GlassPreviewStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const Theme chrome = m_base.chrome.value_or(Theme::appChrome());
    // Half a point on each side leaves room for the outline's pen, which is one point wide.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, kStripRadius, kStripRadius);
    const double s = paintScale();
    // Drawn at the resolution the tile ends up with, never below one pixel
    // per point (a widget does not render below that); once, before the bands.
    const double dpr = std::max(1.0, p.device()->devicePixelRatioF() * s);
    // The place is stored with the picture in holder points; the painter's scale below moves and
    // sizes both together.
    QList<QPair<QRectF, QImage>> pictures;
    if (s > 0)
        for (const auto& h : m_hosts)
            if (h)
                pictures.append({QRectF(h->geometry()), h->picture(dpr)});
    // In short bands of lines: none of the strip's fills is handed to Qt's
    // painting threads.
    kit::paintInBands(
        p,
        [&] {
            p.fillPath(shape, UI::color(chrome.surface));
            p.save();
            // Intersecting keeps a clip that is already set on the painter; replacing it would let
            // the drawing spill outside that clip.
            p.setClipPath(shape, Qt::IntersectClip);
            if (m_source && !m_source->image.isNull())
                p.drawImage(QRectF(rect()), m_source->image);
            else
                PreviewWallpaper::paint(p, size());
            if (s > 0) {
                p.scale(s, s);
                for (const auto& [place, picture] : pictures)
                    if (!picture.isNull())
                        p.drawImage(place, picture);
            }
            // Removes the clip and the scale, so the outline keeps its one-point width and is not
            // cut along its outer half.
            p.restore();
            p.setPen(QPen(UI::color(chrome.separator), 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(shape);
        },
        bandRows);
}

// The note.

std::optional<QStringList> ReduceTransparencyNote::settingsCommand()
{
    // Looked up in the executable path. If it is absent the result is empty and the note appears
    // without its button.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (program.isEmpty())
        return std::nullopt;
    return QStringList{program, QStringLiteral("universal-access")};
}

ReduceTransparencyNote::ReduceTransparencyNote(const Theme& theme, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reduceTransparencyNote"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    const QColor orange = QColor::fromRgbF(1, 0.58f, 0);
    auto* symbol = new SymbolMark(QStringLiteral("circle.lefthalf.filled"), orange, 16, this);
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(UI::label(L(QStringLiteral("appearance.reduceTransparency.title"),
                                  QStringLiteral("Your desktop asks for solid surfaces")),
                                UI::font(12, QFont::DemiBold), UI::ink(theme, &Theme::textPrimary), this));
    QLabel* body = UI::label(L(QStringLiteral("appearance.reduceTransparency.body"),
                               QStringLiteral("High contrast is on in your desktop's accessibility settings, so every look "
                                              "shows as a solid tile, Clear included. Turn it off to see the glass.")),
                             UI::Text::hint(), UI::ink(theme, &Theme::textSecondary), this, true);
    body->setObjectName(QStringLiteral("reduceTransparencyBody"));
    column->addWidget(body);
    if (const auto command = settingsCommand()) {
        auto* open = new QPushButton(L(QStringLiteral("appearance.reduceTransparency.open"),
                                       QStringLiteral("Open accessibility settings")),
                                     this);
        open->setObjectName(QStringLiteral("reduceTransparencyOpen"));
        open->setFlat(true);
        open->setCursor(Qt::PointingHandCursor);
        open->setFont(UI::font(11, QFont::DemiBold));
        // The accent is written into the style sheet as text, alpha included, so the button keeps
        // the colour of the theme it was built with.
        open->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: %1; }")
                                .arg(UI::color(theme.accent).name(QColor::HexArgb)));
        const QStringList cmd = *command;
        // The list holds the program first and its arguments after it. The lambda has its own copy
        // because the command goes out of scope before a click can come, and the detached process
        // does not depend on this one staying open.
        connect(open, &QPushButton::clicked, this, [cmd] { QProcess::startDetached(cmd.first(), cmd.mid(1)); });
        column->addWidget(open, 0, Qt::AlignLeft);
    }
    // The stretch gives the text all the width that the symbol leaves.
    row->addLayout(column, 1);
}

void ReduceTransparencyNote::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the 0.8-point pen, so that the outline stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
    p.setBrush(QColor::fromRgbF(1, 0.58f, 0, 0.1f));
    p.setPen(QPen(QColor::fromRgbF(1, 0.58f, 0, 0.3f), 0.8));
    p.drawRoundedRect(r, 9, 9);
}

} // namespace qv
