/*
 * Draws the advertising pictures: a board of real widget tiles, painted twice in two glass looks
 * and cut by one slanted line, with the copy, pills and optional extras around it. install() hands
 * PromoScenes a factory, and each call of it builds an AdShotView from the raw layout number in
 * its inputs. The view takes its measures from geometry() and its tiles from tiles(), both chosen
 * by the same Variant, and creates its hidden tile hosts once, in the constructor. Each paint then
 * lays out a fresh view tree over the wallpaper and draws those hosts through paintHalves(). A
 * layout's tile table and its column and row counts must agree, as both are written out by hand.
 */
#include "tools/promo/AdScenes.h"

#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "kit/Layout.h"
#include "kit/View.h"
#include "model/WidgetShowcase.h"
#include "services/ApplicationTileServices.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "tools/CatalogCounts.h"
#include "tools/PromoScenes.h"
#include "tools/promo/PromoTiles.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <memory>
#include <vector>

namespace qv::AdScenes {

using namespace kit;

namespace {

using S = WidgetSize;

// Board units before Geometry::scale is applied. Columns and rows start every 108 points, so a
// tile in column 3 begins at x = 324.
constexpr double kCell = 96, kGap = 12, kPitch = kCell + kGap;

QColor adWhite(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor adBlack(double a) { return QColor::fromRgbF(0, 0, 0, float(a)); }
QColor adRgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

// One entry of the tables below, in the order they are written: kind and size first, then the cell
// of the tile's top left corner, counted from 0.
struct Row {
    const char* kind;
    S size;
    int col, row;
};

QList<Tile> table(std::initializer_list<Row> rows)
{
    QList<Tile> out;
    for (const Row& r : rows) {
        const QString kind = QString::fromLatin1(r.kind);
        // Tile is filled by position, and its order (id, column, row, kind, size, settings)
        // differs from Row's, so a change to the members of either struct has to be followed here.
        // The settings are asked for by kind alone, not by size or layout.
        out.append({QUuid::createUuid(), r.col, r.row, kind, r.size, WidgetShowcase::pictureSettings(kind)});
    }
    return out;
}

// The gaps inside a tile's span belong to the tile: three columns give 3 × 96 + 2 × 12 = 312
// points, not 288.
QSizeF span(WidgetSize size) { return QSizeF(columns(size) * kCell + (columns(size) - 1) * kGap, rows(size) * kCell + (rows(size) - 1) * kGap); }

} // namespace

std::optional<Variant> variantOf(qint64 raw)
{
    // The upper bound is the last enumerator, deckTools, so it has to grow with the enum. Checking
    // the 64-bit number before the cast keeps a large value from being narrowed into a valid
    // layout.
    if (raw < 0 || raw > 7)
        return std::nullopt;
    return Variant(raw);
}

// For example, the split layout's 5 × 4 cells make 528 × 420 points, which drawnBoard() turns into
// about 707.5 × 562.8 at scale 1.34.
QSizeF Geometry::board() const { return QSizeF(columns * kCell + (columns - 1) * kGap, rows * kCell + (rows - 1) * kGap); }

Geometry geometry(Variant variant)
{
    const QSizeF wide(1600, 900);
    // The values are positional: canvas, columns, rows, scale, the line's top and bottom
    // fractions, then the flags sideBySide, compact, facts and inset. Flags left out keep the
    // defaults in the struct, so a layout that names none has the compact copy and the inset but
    // no corner facts.
    switch (variant) {
    case Variant::wide: return {wide, 8, 3, 1.44, 0.30, 0.66};
    case Variant::square: return {QSizeF(1200, 1200), 4, 4, 1.55, 0.18, 0.74, false, false, false, false};
    case Variant::portrait: return {QSizeF(1200, 1500), 4, 4, 2.04, 0.22, 0.70, false, false, false, false};
    case Variant::split: return {wide, 5, 4, 1.34, 0.26, 0.62, true, false};
    case Variant::deckWork: return {wide, 8, 3, 1.44, 0.36, 0.60};
    case Variant::deckAmbient: return {wide, 8, 3, 1.44, 0.26, 0.72};
    case Variant::deckEverything: return {wide, 8, 3, 1.44, 0.33, 0.63, false, true, true};
    case Variant::deckTools: return {wide, 8, 3, 1.44, 0.29, 0.69};
    }
    // Reached only by a value that is no enumerator; the member defaults then give the same
    // measures as the wide layout.
    return {wide};
}

QList<Tile> tiles(Variant variant)
{
    // Every tile has to fit the columns and rows that geometry() gives for the same layout: a
    // two-column tile on an eight-column board can start at column 6 at the latest. Square and
    // portrait share one table because both have a 4 × 4 board.
    switch (variant) {
    case Variant::wide:
        return table({{"weather", S::large, 0, 0}, {"clock", S::wide, 2, 0}, {"calendar", S::small, 4, 0}, {"battery", S::small, 5, 0},
                      {"system", S::wide, 6, 0}, {"nowplaying", S::wide, 2, 1}, {"btdevices", S::wide, 4, 1}, {"worldclock", S::wide, 6, 1},
                      {"starfield", S::wide, 0, 2}, {"crypto", S::wide, 2, 2}, {"network", S::wide, 4, 2}, {"stopwatch", S::wide, 6, 2}});
    case Variant::square:
    case Variant::portrait:
        return table({{"weather", S::large, 0, 0}, {"calendar", S::small, 2, 0}, {"battery", S::small, 3, 0}, {"clock", S::wide, 2, 1},
                      {"nowplaying", S::wide, 0, 2}, {"system", S::wide, 2, 2}, {"starfield", S::wide, 0, 3}, {"btdevices", S::wide, 2, 3}});
    case Variant::split:
        // Column 4 stays empty in rows 2 and 3. That corner of the board lies under the
        // lock-screen inset, which this layout shows.
        return table({{"weather", S::large, 0, 0}, {"clock", S::wide, 2, 0}, {"calendar", S::small, 4, 0}, {"nowplaying", S::wide, 2, 1},
                      {"battery", S::small, 4, 1}, {"btdevices", S::wide, 0, 2}, {"system", S::wide, 2, 2}, {"starfield", S::wide, 0, 3},
                      {"worldclock", S::wide, 2, 3}});
    case Variant::deckWork:
        return table({{"reminders", S::tall, 0, 0}, {"calendar", S::large, 1, 0}, {"clock", S::banner, 3, 0}, {"system", S::wide, 6, 0},
                      {"stickynote", S::wide, 3, 1}, {"timer", S::small, 5, 1}, {"unitconverter", S::wide, 6, 1}, {"apps", S::wide, 0, 2},
                      {"passwordgenerator", S::wide, 2, 2}, {"countdown", S::wide, 4, 2}, {"shortcut", S::small, 6, 2},
                      {"battery", S::small, 7, 2}});
    case Variant::deckAmbient:
        return table({{"weather", S::wideTall, 0, 0}, {"nowplaying", S::large, 3, 0}, {"starfield", S::large, 5, 0}, {"clock", S::small, 7, 0},
                      {"crypto", S::small, 7, 1}, {"worldmap", S::wide, 0, 2}, {"btdevices", S::wide, 2, 2}, {"worldclock", S::wide, 4, 2},
                      {"battery", S::wide, 6, 2}});
    case Variant::deckEverything:
        return table({{"weather", S::large, 0, 0}, {"clock", S::small, 2, 0}, {"calendar", S::small, 3, 0}, {"battery", S::small, 4, 0},
                      {"crypto", S::small, 5, 0}, {"shortcut", S::small, 6, 0}, {"timer", S::small, 7, 0}, {"system", S::large, 2, 1},
                      {"stopwatch", S::small, 4, 1}, {"worldclock", S::small, 5, 1}, {"btdevices", S::small, 6, 1},
                      {"passwordgenerator", S::small, 7, 1}, {"nowplaying", S::wide, 0, 2}, {"network", S::wide, 4, 2}, {"apps", S::wide, 6, 2}});
    case Variant::deckTools:
        return table({{"system", S::wideTall, 0, 0}, {"btdevices", S::large, 3, 0}, {"network", S::large, 5, 0}, {"battery", S::small, 7, 0},
                      {"shortcut", S::small, 7, 1}, {"apps", S::wide, 0, 2}, {"passwordgenerator", S::wide, 2, 2}, {"stickynote", S::wide, 4, 2},
                      {"clock", S::wide, 6, 2}});
    }
    return {};
}

// Follows the line from start to end, then closes the shape around the kept side by way of the
// bottom and top edges. This order fits a line that runs from top to bottom; with start at the
// bottom the outline would cross itself.
QPainterPath DiagonalHalf::path(const QRectF& r) const
{
    const double w = r.width();
    QPainterPath p(QPointF(r.left() + start.x() * w, r.top() + start.y() * r.height()));
    p.lineTo(r.left() + end.x() * w, r.top() + end.y() * r.height());
    // On a board 852 wide at x = 0, the line of the wide layout runs from x = 255.6 at the top to
    // 562.3 at the bottom. The left half then reaches out to x = -852 and the right half to x =
    // 1704, so both cover their side of the board completely.
    const double x = keepLeft ? r.left() - w : r.right() + w;
    p.lineTo(x, r.bottom());
    p.lineTo(x, r.top());
    p.closeSubpath();
    return p;
}

QPainterPath DiagonalLine::path(const QRectF& r) const
{
    // Uses the same mapping from unit coordinates as DiagonalHalf, so the stroked line falls
    // exactly on the edge between the two clips. The path stays open and is meant for stroking.
    QPainterPath p(QPointF(r.left() + start.x() * r.width(), r.top() + start.y() * r.height()));
    p.lineTo(r.left() + end.x() * r.width(), r.top() + end.y() * r.height());
    return p;
}

void paintHalves(QPainter& painter, const QRectF& board, const Geometry& geometry,
                 const std::function<void(QPainter&, int side)>& paintSide)
{
    // The fractions become unit points on the board's top edge (y = 0) and bottom edge (y = 1),
    // whatever the size of the rectangle.
    const QPointF top(geometry.top, 0), bottom(geometry.bottom, 1);
    for (const int side : {0, 1}) {
        // Each side needs its own save and restore. The clip is intersected with the one already
        // set, so without the restore the second half would be cut by the first and nothing but
        // the seam could remain.
        painter.save();
        painter.setClipPath(DiagonalHalf{top, bottom, side == 1}.path(board), Qt::IntersectClip);
        paintSide(painter, side);
        painter.restore();
    }
}

BrandMarkMetrics brandMark(double side)
{
    // Two cells and one gap fill the side exactly. For a side of 58 the gap is 5.22, the cell
    // 26.39, the corner about 7.65, the shadow radius 8.12 and its drop 2.9.
    const double gap = side * 0.09, cell = (side - gap) * 0.5;
    return {gap, cell, cell * 0.29, side * 0.14, side * 0.05};
}

QList<Fact> leftFacts()
{
    // The counts are read from the catalogue at each call, so the captions follow it without an
    // edit here. The number fills the %d in the text.
    return {{QStringLiteral("square.grid.2x2.fill"), L(QStringLiteral("ad.fact.widgets"), QStringLiteral("%d widgets"), CatalogCounts::widgets())},
            {QStringLiteral("paintpalette.fill"), L(QStringLiteral("ad.fact.themes"), QStringLiteral("%d themes"), CatalogCounts::themes())},
            {QStringLiteral("rectangle.stack.fill"),
             L(QStringLiteral("ad.fact.sizes"), QStringLiteral("Up to %d sizes per widget"), CatalogCounts::mostSizesOfOneKind())}};
}

QList<Fact> rightFacts()
{
    return {{QStringLiteral("hand.raised.fill"), L(QStringLiteral("ad.fact.privacy"), QStringLiteral("No telemetry, no account"))},
            {QStringLiteral("bolt.fill"), L(QStringLiteral("ad.fact.idle"), QString::fromUtf8("≈0 % CPU when idle"))},
            {QStringLiteral("cursorarrow.motionlines"), L(QStringLiteral("ad.fact.drag"), QStringLiteral("Drag anywhere, snaps neatly"))},
            {QStringLiteral("globe"), L(QStringLiteral("ad.fact.languages"), QStringLiteral("English, German & French"))}};
}

QString tagline()
{
    // The line break is part of the text. copyBlock() sets no line limit on it and fixes its
    // height, so both lines keep their room.
    return L(QStringLiteral("ad.tagline"), QStringLiteral("%d widgets in Liquid glass,\nanimated and placed freely on your desktop."),
             CatalogCounts::widgets());
}

namespace {

View brandMarkView(double side)
{
    const BrandMarkMetrics m = brandMark(side);
    const auto square = [&m](const QColor& colour) { return RoundedRect(m.corner).fill(colour).frame(m.cell, m.cell); };
    const QColor grey = adWhite(0.34);
    // Three squares are grey and the last one, at the bottom right, is violet. The rows and the
    // column use the same gap, which keeps the mark square.
    return VStack({HStack({square(grey), square(grey)}).alignment(VAlign::Center).spacing(m.gap),
                   HStack({square(grey), square(adRgb(0.65, 0.51, 1.0))}).alignment(VAlign::Center).spacing(m.gap)})
        .alignment(HAlign::Center)
        .spacing(m.gap)
        .frame(side, side)
        .shadow(adBlack(0.4), m.shadowRadius, 0, m.shadowY);
}

View miniTile(const QString& title, const QString& value)
{
    return VStack({Text(title).font(Font::system(9, Weight::Semibold)).foreground(adWhite(0.7)).lineLimit(1).fixedSize(),
                   Text(value).font(Font::system(16, Weight::Semibold, Design::Rounded)).foreground(QColor(Qt::white)).lineLimit(1).fixedSize()})
        .alignment(HAlign::Leading)
        .spacing(2)
        .padding({7, 9, 7, 9})
        .background(RoundedRect(9).fill(adWhite(0.14)))
        .overlay(RoundedRect(9).strokeBorder(adWhite(0.26), 1));
}

View lockScreenInset()
{
    const View label = Text(L(QStringLiteral("ad.lockScreen"), QStringLiteral("ALSO ON THE LOCK SCREEN")))
                           .font(Font::system(12, Weight::Heavy).tracking(1.6))
                           .foreground(adWhite(0.92))
                           .lineLimit(1)
                           .fixedSize()
                           .padding({7, 13, 7, 13})
                           .background(Capsule().fill(adBlack(0.62)))
                           .overlay(Capsule().strokeBorder(adWhite(0.22), 1))
                           .fixedSize();
    const QString time = QStringLiteral("9:41");
    // The three small tiles are moved by offsets around the clock column: upper left, right and
    // lower left. The clip comes before the border and the shadow, because a clip applied last
    // would cut off the shadow, which falls outside the panel.
    const View panel =
        ZStack({RoundedRect(14).fill(Fill::linear({adRgb(0.10, 0.13, 0.30), adRgb(0.06, 0.16, 0.28)}, Unit::TopLeading, Unit::BottomTrailing)),
                VStack({Text(L(time, time)).font(Font::system(40, Weight::Light, Design::Rounded)).foreground(QColor(Qt::white)).lineLimit(1).fixedSize(),
                        Circle().fill(adWhite(0.22)).frame(22, 22),
                        Capsule().fill(adWhite(0.12)).overlay(Capsule().strokeBorder(adWhite(0.22), 1)).frame(96, 15)})
                    .alignment(HAlign::Center)
                    .spacing(7),
                miniTile(QStringLiteral("Berlin"), QString::fromUtf8("18°")).offset(-104, -44),
                miniTile(QStringLiteral("Battery"), QStringLiteral("84%")).offset(108, -30),
                miniTile(QStringLiteral("New York"), QStringLiteral("03:41")).offset(-96, 52)})
            .frame(306, 190)
            .clipShape(Shape::roundedRect(14))
            .overlay(RoundedRect(14).strokeBorder(adWhite(0.2), 1))
            .shadow(adBlack(0.55), 26, 0, 12);
    return VStack({label, panel}).alignment(HAlign::Leading).spacing(10).fixedSize();
}

View pill(const QString& text, bool filled)
{
    // The dot tells the two pills apart: the filled one is solid white with its border faded to
    // nothing, the other a faint disc with a visible ring.
    return HStack({Circle().fill(filled ? adWhite(1) : adWhite(0.25)).overlay(Circle().strokeBorder(adWhite(filled ? 0 : 0.7), 1)).frame(9, 9),
                   Text(text).font(Font::system(13, Weight::Bold).tracking(1.4)).foreground(QColor(Qt::white)).lineLimit(1).fixedSize()})
        .alignment(VAlign::Center)
        .spacing(7)
        .padding({7, 13, 7, 13})
        .background(Capsule().fill(adBlack(0.45)))
        .overlay(Capsule().strokeBorder(adWhite(0.22), 1))
        .fixedSize();
}

// Returns the bare rows, from the badge to the web address, so that the caller chooses stack
// alignment and spacing. `leading` aligns the copy to the left for the side-by-side layout and
// centres it otherwise; `compact` shrinks the mark, the name and the space between them together.
Views copyBlock(bool leading, bool compact)
{
    const QString name = QStringLiteral("Quorvane");
    const QString web = PromoScenes::webAddress;
    return {Text(L(QStringLiteral("ad.badge"), QStringLiteral("FOR LINUX DESKTOPS")))
                .font(Font::system(13, Weight::Bold).tracking(2))
                .foreground(adWhite(0.55))
                .lineLimit(1)
                .fixedSize(),
            HStack({brandMarkView(compact ? 54 : 58),
                    Text(L(name, name)).font(Font::system(compact ? 56 : 60, Weight::Bold, Design::Rounded)).foreground(QColor(Qt::white)).lineLimit(1).fixedSize()})
                .alignment(VAlign::Center)
                .spacing(compact ? 16 : 18)
                .frame({.maxWidth = kInfinity, .alignment = leading ? Alignment::Leading : Alignment::Center}),
            Text(tagline())
                .font(Font::system(21, Weight::Medium))
                .foreground(adWhite(0.72))
                .multilineTextAlignment(leading ? TextAlign::Leading : TextAlign::Center)
                .fixedSize(Axes::Vertical),
            Text(L(web, web)).font(Font::system(15, Weight::Semibold)).foreground(adWhite(0.5)).lineLimit(1).fixedSize().padding(Edge::Top, 2)};
}

View factColumn(const QList<Fact>& facts, bool leading)
{
    Views rows;
    for (const Fact& f : facts) {
        const View symbol = Symbol(f.symbol).font(Font::system(14, Weight::Semibold)).foreground(adWhite(0.55)).frame({.width = 20});
        const View caption = Text(f.caption).font(Font::system(15, Weight::Medium)).foreground(adWhite(0.62)).lineLimit(1).fixedSize(Axes::Horizontal);
        // The right column is mirrored, with the symbol after the caption, so in both columns the
        // symbols stand at the outer edge. The caption is also the row's id and must therefore
        // differ within a column.
        rows.push_back(HStack(leading ? Views{symbol, caption} : Views{caption, symbol}).alignment(VAlign::Center).spacing(9).id(f.caption));
    }
    return VStack(rows)
        .alignment(leading ? HAlign::Leading : HAlign::Trailing)
        .spacing(13)
        .frame({.width = 260, .alignment = leading ? Alignment::Leading : Alignment::Trailing});
}

View cornerFacts(const QSizeF& canvas)
{
    // The row is 176 points narrower than the canvas. On a canvas of 1600 that leaves 1424, of
    // which the two columns take 260 each and the spacer the remaining 904.
    return HStack({factColumn(leftFacts(), true), Spacer(0), factColumn(rightFacts(), false)})
        .alignment(VAlign::Top)
        .spacing(0)
        .frame({.width = canvas.width() - 176})
        .padding(Edge::Top, 30);
}

// One advertising picture. Its tiles run in hidden hosts, one set per look:
// the frosted copy first (right of the line), then the clear one.
class AdShotView : public QWidget {
public:
    // An unknown layout number falls back to the wide layout. The call to geometry() is qualified
    // because inside a QWidget the plain name would find QWidget::geometry().
    explicit AdShotView(const PromoScenes::Inputs& in)
        : m_variant(variantOf(in.variant).value_or(Variant::wide))
        , m_geometry(AdScenes::geometry(m_variant))
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(m_geometry.canvas.toSize());
        // A parent for the tile hosts that is itself never part of this widget: the hosts are
        // drawn by hand in paintEvent() and must not be painted as child widgets on top of the
        // picture.
        m_holder = std::make_unique<QWidget>();
        m_holder->setAttribute(Qt::WA_DontShowOnScreen);
        // The board is built in full for each side, so every tile has two hosts that differ only
        // in their glass. The clip decides at paint time which part of each copy is seen.
        for (const int side : {0, 1}) {
            ViewEnvironment env;
            env.snapshotMode = true;
            env.showsDemoContent = true;
            env.colorScheme = ColorScheme::dark;
            // Read once, here: a clock pinned after the view is built does not reach the
            // environment of these tiles.
            env.pinnedTime = SnapshotClock::pinned();
            env.themeStore = in.theme;
            env.tickerReference = in.clock;
            env.gridStore = in.grid;
            env.services = ApplicationTileServices::forPreviews();
            env.animationPace = AnimationPace::smooth();
            // Side 1 is the clear copy. Side 0 gets an explicit glass strength of zero instead,
            // which is what its pill "FROSTED 0%" announces.
            env.glassClearOverride = side == 1;
            if (side == 0)
                env.glassStrengthOverride = 0.0;
            for (const Tile& t : tiles(m_variant)) {
                // The instance gets an id of its own, so the clear and the frosted copy of a tile
                // never share one.
                const WidgetInstance instance(QUuid::createUuid(), t.kind, t.size, 0, 0, -1, -1, std::nullopt, std::nullopt, t.settings);
                auto* host = new WidgetHostView(instance, false, env, m_holder.get());
                const QSizeF ts = host->tileSize();
                // Widget sizes are whole numbers. Rounding up keeps a fractional tile size from
                // losing its last column or row of pixels.
                host->resize(int(std::ceil(ts.width())), int(std::ceil(ts.height())));
                // The frame comes from the board's grid, not from the host's rounded size, so
                // rounding cannot shift a tile or close a gap.
                m_tiles.push_back({host, QRectF(QPointF(t.col * kPitch, t.row * kPitch), span(instance.size)), side});
            }
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const QSizeF canvas = m_geometry.canvas;
        // Both branches are turned into a View because the conditional needs one common type. Side
        // by side, the copy takes 34 % of the width, 544 of 1600 points, plus 60 at its left;
        // after the spacing of 28 the board is centred in the remaining 968. Otherwise the copy
        // stands above the board, and the corner facts share its stack so that they do not push it
        // down.
        const View content = m_geometry.sideBySide
            ? View(HStack({VStack(copyBlock(true, false))
                               .alignment(HAlign::Leading)
                               .spacing(18)
                               .frame({.width = canvas.width() * 0.34, .alignment = Alignment::Leading})
                               .padding(Edge::Leading, 60),
                           VStack(labelledBoard()).alignment(HAlign::Center).spacing(14).frame({.maxWidth = kInfinity})})
                       .alignment(VAlign::Center)
                       .spacing(28))
            : View(VStack({ZStack({m_geometry.facts ? cornerFacts(canvas) : View(),
                                   VStack(copyBlock(false, m_geometry.compact)).alignment(HAlign::Center).spacing(m_geometry.compact ? 14 : 18)})
                               .alignment(Alignment::Top)
                               .padding(Edge::Top, m_variant == Variant::square ? 68 : m_variant == Variant::portrait ? 46 : 54),
                           VStack(labelledBoard()).alignment(HAlign::Center).spacing(14).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
                       .alignment(HAlign::Center)
                       .spacing(0));
        // The wallpaper comes first in the stack and so lies behind everything. It is painted from
        // the origin for a given size, hence the shift to the canvas's corner.
        const View picture = ZStack({Canvas([](QPainter& p, const QRectF& r) {
                                         p.save();
                                         p.translate(r.topLeft());
                                         WidgetWallpaper::paint(p, r.size());
                                         p.restore();
                                     }),
                                     content})
                                 .frame(canvas.width(), canvas.height())
                                 .clipped();
        Layout layout;
        // The layout pass has to come before paint(), which draws the places it worked out.
        layout.run(picture, canvas);
        layout.paint(painter);
    }

private:
    Views labelledBoard() const
    {
        // The pill row is as wide as the scaled board, so the spacer pushes CLEAR to the board's
        // left edge and FROSTED to its right edge, each above its own half.
        const QSizeF drawn = m_geometry.drawnBoard();
        const View pills = HStack({pill(QStringLiteral("CLEAR"), true), Spacer(0), pill(QStringLiteral("FROSTED 0%"), false)})
                               .alignment(VAlign::Center)
                               .spacing(0)
                               .frame({.width = drawn.width()});
        // Order matters: the inset is added after the board and so covers it. It also stays
        // outside the board's scaling and measures 306 × 190 in every layout that shows it.
        Views board{splitBoard()};
        if (m_geometry.inset)
            board.push_back(lockScreenInset().padding({0, 0, 34, 18}));
        return {pills, ZStack(board).alignment(Alignment::BottomTrailing)};
    }

    View splitBoard() const
    {
        const QSizeF b = m_geometry.board();
        const double s = m_geometry.scale;
        const QPointF top(m_geometry.top, 0), bottom(m_geometry.bottom, 1);
        // Tile frames count from the board's own corner, so they are shifted to where the layout
        // placed the canvas. Capturing `r` by reference is fine because paintHalves() calls the
        // function before it returns.
        const View halves = Canvas([this](QPainter& p, const QRectF& r) {
            paintHalves(p, r, m_geometry, [this, &r](QPainter& painter, int side) {
                for (const Placed& t : m_tiles)
                    if (t.side == side)
                        drawTile(painter, t.host, t.frame.translated(r.topLeft()));
            });
        });
        // The gradient runs down the board, not along the slanted line: the stroke fades in over
        // the top third, holds its full strength in the middle and fades out over the bottom
        // third.
        const View line = Canvas([top, bottom](QPainter& p, const QRectF& r) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, adWhite(0));
            g.setColorAt(1.0 / 3, adWhite(0.85));
            g.setColorAt(2.0 / 3, adWhite(0.85));
            g.setColorAt(1, adWhite(0));
            QPen pen(QBrush(g), 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(DiagonalLine{top, bottom}.path(r));
            p.restore();
        }).shadow(adWhite(0.45), 7);
        // The first frame is the unscaled board that the tile frames refer to. The second reserves
        // the scaled size, equal to drawnBoard(), so that the pills and the inset line up with
        // what is drawn. The line lies inside the scaling too: its width of 1.6 becomes about 2.3
        // at scale 1.44.
        return ZStack({halves, line}).frame(b.width(), b.height()).scale(s).frame(b.width() * s, b.height() * s);
    }

    // A tile host with its place. The pointer does not own the host; m_holder does.
    struct Placed {
        QPointer<WidgetHostView> host;
        QRectF frame; // on the board, unscaled
        int side = 0; // 0 frosted, 1 clear
    };
    // Must stay declared before m_geometry, which the constructor initialises from it.
    Variant m_variant;
    Geometry m_geometry;
    // Owns the hosts of both copies as their parent and deletes them with itself.
    std::unique_ptr<QWidget> m_holder;
    std::vector<Placed> m_tiles;
};

} // namespace

void install()
{
    // Only the factory is handed over here; the hosts are created when a picture is asked for, and
    // the caller owns the widget it gets.
    PromoScenes::install(PromoScenes::Scene::ad,
                         [](const PromoScenes::Inputs& in) -> std::unique_ptr<QWidget> { return std::make_unique<AdShotView>(in); });
}

} // namespace qv::AdScenes
