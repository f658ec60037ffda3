/*
 * Builds a 1600 × 1000 advertising picture: centred copy above a board of widget tiles, usually
 * shown in two glass looks that meet at a seam. The variant number picks the tile table, the seam,
 * the labels and the wording through small pure functions. ShotView creates one set of hidden tile
 * hosts per look in its constructor; its paint event then lays out the copy and draws those hosts
 * through clip paths. install() registers the view with PromoScenes, and has to run before that
 * scene can be made from here.
 */
#include "tools/promo/ShotScenes.h"

#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "kit/Layout.h"
#include "kit/View.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "tools/PromoScenes.h"
#include "tools/promo/PromoTiles.h"

#include <QPainter>
#include <QPointer>
#include <QUuid>
#include <memory>
#include <vector>

namespace qv::ShotScenes {

using namespace kit;

namespace {

using S = WidgetSize;

// The board is 14 columns by 5 rows. The last column starts at 13 × 108 = 1404 and the last row at
// 4 × 108 = 432, which leaves 96 points each way for a one-cell tile. Columns or rows added to the
// table need these sizes changed too.
constexpr double kBoardWidth = 1500, kBoardHeight = 528, kPitch = 108;

QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor black(double a) { return QColor::fromRgbF(0, 0, 0, float(a)); }

// One kind with its size, column and row in each of the three sets; tiles() picks the a, b or c
// group. A column of -1 leaves the kind out of that set, and its size is then ignored.
struct Row {
    const char* kind;
    S a;
    int ac, ar;
    S b;
    int bc, br;
    S c;
    int cc, cr;
};

// The three sets list the same kinds in one order; A stops after 34, C after 37.
const Row kRows[] = {
    {"weather", S::grand, 0, 0, S::large, 0, 0, S::wideTall, 0, 0},
    {"system", S::wideTall, 4, 0, S::large, 2, 0, S::wideTall, 3, 0},
    {"apps", S::large, 7, 0, S::large, 4, 0, S::large, 6, 0},
    {"calendar", S::large, 9, 0, S::large, 6, 0, S::large, 8, 0},
    {"stickynote", S::large, 11, 0, S::large, 8, 0, S::large, 10, 0},
    {"nowplaying", S::wide, 4, 2, S::wide, 10, 0, S::wide, 12, 0},
    {"btdevices", S::wide, 6, 2, S::wide, 12, 0, S::wide, 12, 1},
    {"worldclock", S::wide, 8, 2, S::wide, 10, 1, S::wide, 0, 2},
    {"network", S::wide, 10, 2, S::wide, 12, 1, S::wide, 2, 2},
    {"unitconverter", S::wide, 12, 2, S::wide, 0, 2, S::wide, 4, 2},
    {"worldmap", S::wide, 0, 3, S::wide, 2, 2, S::wide, 6, 2},
    {"reminders", S::tall, 13, 0, S::tall, 4, 2, S::tall, 8, 2},
    {"clock", S::small, 2, 3, S::small, 5, 2, S::small, 9, 2},
    {"battery", S::small, 3, 3, S::small, 6, 2, S::small, 10, 2},
    {"crypto", S::small, 4, 3, S::small, 7, 2, S::small, 11, 2},
    {"currency", S::small, 5, 3, S::small, 8, 2, S::small, 12, 2},
    {"timer", S::small, 6, 3, S::small, 9, 2, S::small, 13, 2},
    {"stopwatch", S::small, 7, 3, S::small, 10, 2, S::small, 0, 3},
    {"countdown", S::small, 8, 3, S::small, 11, 2, S::small, 1, 3},
    {"shortcut", S::small, 9, 3, S::small, 12, 2, S::small, 2, 3},
    {"passwordgenerator", S::small, 10, 3, S::small, 13, 2, S::small, 3, 3},
    {"weather", S::small, 11, 3, S::small, 0, 3, S::small, 4, 3},
    {"system", S::small, 12, 3, S::small, 1, 3, S::small, 5, 3},
    {"apps", S::small, 13, 3, S::small, 2, 3, S::small, 6, 3},
    {"calendar", S::small, 0, 4, S::small, 3, 3, S::small, 7, 3},
    {"stickynote", S::small, 1, 4, S::small, 5, 3, S::small, 9, 3},
    {"nowplaying", S::small, 2, 4, S::small, 6, 3, S::small, 10, 3},
    {"btdevices", S::small, 3, 4, S::small, 7, 3, S::small, 11, 3},
    {"worldclock", S::small, 4, 4, S::small, 8, 3, S::small, 12, 3},
    {"network", S::small, 5, 4, S::small, 9, 3, S::small, 13, 3},
    {"clock", S::wide, 6, 4, S::wide, 10, 3, S::wide, 0, 4},
    {"battery", S::wide, 8, 4, S::wide, 12, 3, S::wide, 2, 4},
    {"crypto", S::wide, 10, 4, S::wide, 0, 4, S::wide, 4, 4},
    {"countdown", S::wide, 12, 4, S::wide, 2, 4, S::wide, 6, 4},
    {"timer", S::wide, -1, -1, S::wide, 4, 4, S::wide, 8, 4},
    {"stopwatch", S::wide, -1, -1, S::wide, 6, 4, S::wide, 10, 4},
    {"shortcut", S::wide, -1, -1, S::wide, 8, 4, S::wide, 12, 4},
    {"passwordgenerator", S::wide, -1, -1, S::wide, 10, 4, S::wide, -1, -1},
    {"weather", S::wide, -1, -1, S::wide, 12, 4, S::wide, -1, -1},
};

// The size in points comes from the model itself, through a throwaway instance; the null id and
// the clock kind only fill the constructor.
QSizeF span(WidgetSize size) { return WidgetInstance(QUuid(), QStringLiteral("clock"), size).pixelSize(); }

} // namespace

// The range check comes before the cast, so no value without an enumerator gets through: -1 and 6
// give nothing, and ShotView then falls back to the diagonal.
std::optional<Variant> variantOf(qint64 raw)
{
    if (raw < 0 || raw > 5)
        return std::nullopt;
    return Variant(raw);
}

// Variants share tables in pairs: diagonal and vertical use the first, horizontal and pureClear
// the second, reverse and duo the third. The wide timer, for instance, has column -1 in the first
// and is skipped there, but lies at column 4, row 4 in the second. The list keeps the table's
// order, which is also the order of painting.
QList<Tile> tiles(Variant variant)
{
    const int set = variant == Variant::diagonal || variant == Variant::vertical ? 0
        : variant == Variant::horizontal || variant == Variant::pureClear       ? 1
                                                                                : 2;
    QList<Tile> out;
    for (const Row& r : kRows) {
        const S size = set == 0 ? r.a : set == 1 ? r.b : r.c;
        const int col = set == 0 ? r.ac : set == 1 ? r.bc : r.cc;
        const int row = set == 0 ? r.ar : set == 1 ? r.br : r.cr;
        if (col >= 0)
            out.append({QString::fromLatin1(r.kind), size, col, row});
    }
    return out;
}

// The seam's two ends as fractions of the board. The diagonal's (0.36, 0) to (0.62, 1) becomes
// (540, 0) to (930, 528) on the 1500 × 528 board. No cut means one look over the whole board, so
// pureClear needs only one set of hosts.
std::optional<Cut> cut(Variant variant)
{
    switch (variant) {
    case Variant::diagonal: return Cut{{0.36, 0}, {0.62, 1}};
    case Variant::vertical: return Cut{{0.34, 0}, {0.34, 1}};
    case Variant::horizontal: return Cut{{0, 0.54}, {1, 0.46}};
    case Variant::pureClear: return std::nullopt;
    case Variant::reverse: return Cut{{0.68, 0}, {0.42, 1}};
    case Variant::duo: return Cut{{0.72, 0}, {0.86, 1}};
    }
    return std::nullopt;
}

// Decides whether a seam parts left from right or top from bottom. It compares fractions, not
// points: the diagonal has 0.26 against 1 and is steep, the horizontal has 1 against 0.08 and is
// not. On a board this wide, points could give another answer.
bool steep(const Cut& c) { return std::abs(c.end.x() - c.start.x()) <= std::abs(c.end.y() - c.start.y()); }

// The part of `r` on one side of the seam: left or top when keepFirst is set, right or bottom
// otherwise. The path follows the seam, then returns along the outer edge. The diagonal's first
// half is (540, 0), (930, 528), (0, 528), (0, 0). The two halves fill the rectangle only if the
// seam runs from edge to edge, as each one in cut() does; a shorter seam would leave a strip in
// neither half.
QPainterPath cutHalf(const Cut& c, bool keepFirst, const QRectF& r)
{
    const QPointF p0(r.left() + c.start.x() * r.width(), r.top() + c.start.y() * r.height());
    const QPointF p1(r.left() + c.end.x() * r.width(), r.top() + c.end.y() * r.height());
    QPainterPath path(p0);
    path.lineTo(p1);
    if (steep(c)) {
        const double x = keepFirst ? r.left() : r.right();
        path.lineTo(x, p1.y());
        path.lineTo(x, p0.y());
    } else {
        const double y = keepFirst ? r.top() : r.bottom();
        path.lineTo(p1.x(), y);
        path.lineTo(p0.x(), y);
    }
    path.closeSubpath();
    return path;
}

// The labels over the board, left one first; the flag fills the dot. They have to agree with the
// looks the ShotView constructor gives to sides 0 and 1. With liquid glass side 0 stays clear even
// for reverse, so only the filled dot moves; without it reverse swaps the looks, so the labels
// swap as well. The list holds either nothing or two entries, and the paint code relies on that
// when it reads both.
QList<Pill> pills(Variant variant, bool liquid)
{
    if (variant == Variant::pureClear)
        return {};
    const bool reverse = variant == Variant::reverse;
    if (liquid)
        return {{QStringLiteral("CLEAR"), !reverse}, {QStringLiteral("LIQUID GLASS"), reverse}};
    if (reverse)
        return {{QStringLiteral("FROSTED 0%"), false}, {QStringLiteral("CLEAR"), true}};
    return {{QStringLiteral("CLEAR"), true}, {QStringLiteral("FROSTED 0%"), false}};
}

QString headline(Variant variant, qsizetype widgets)
{
    switch (variant) {
    case Variant::diagonal:
    case Variant::vertical: return QStringLiteral("Your desktop, alive.");
    case Variant::horizontal: return QStringLiteral("%1 widgets. One desktop.").arg(widgets);
    case Variant::pureClear: return QStringLiteral("Glass so clear it disappears.");
    case Variant::reverse: return QStringLiteral("Live widgets, right on your desktop.");
    case Variant::duo: return QStringLiteral("Every size. Every colour.");
    }
    return {};
}

// No value means the variant goes without a line under its headline, and the copy column then
// closes up instead of keeping an empty row.
std::optional<QString> tagline(Variant variant, qsizetype widgets, qsizetype themes)
{
    switch (variant) {
    case Variant::diagonal:
    case Variant::vertical:
        return QStringLiteral("%1 Liquid-Glass widgets, live-animated,\nfree-floating on your desktop.").arg(widgets);
    case Variant::horizontal: return std::nullopt;
    case Variant::pureClear:
        return QStringLiteral("Dial the glass from crystal clear to heavy frost,\nand recolour every tile to match your wallpaper.");
    case Variant::reverse:
        return QStringLiteral("Weather that actually rains, media you can control,\nsystem readings that move. No telemetry, ever.");
    case Variant::duo:
        // The chained arg() calls fill the lowest marker first, so the size count must come before
        // the theme count.
        return QString::fromUtf8("%1 sizes from 1×1 to 4×3, %2 themes,\nand a snap grid that lines them up for you.")
            .arg(int(WidgetSizes::allCases().size()))
            .arg(themes);
    }
    return std::nullopt;
}

namespace {

// One split screen: the copy column over the board, the board drawn twice
// (one copy per look) and cut along the variant's line.
class ShotView : public QWidget {
public:
    // Builds every tile host up front; painting later only draws them. An unknown variant number
    // becomes the diagonal.
    explicit ShotView(const PromoScenes::Inputs& in)
        : m_in(in)
        , m_variant(variantOf(in.variant).value_or(Variant::diagonal))
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(1600, 1000);
        // The liquid tiles measure their frames in the canvas's own space.
        m_holder = std::make_unique<QWidget>();
        m_holder->setAttribute(Qt::WA_DontShowOnScreen);
        // The same name is given to the liquid backdrop source below, which ties the tiles'
        // positions to the backdrop image. Change both together.
        m_holder->setProperty("qvCoordinateSpace", QStringLiteral("shotSpace"));
        m_holder->resize(1600, 1000);
        const bool liquid = in.liquid.has_value();
        // Where the board will lie on the canvas: (1600 - 1500) / 2 = 50 across, and 1000 - 46 -
        // 528 = 426 down, or 448 with the rich copy. The 24 and 46 are repeated as the board
        // column's bottom padding in paintEvent(); if the two differ, liquid tiles sit over
        // another part of the backdrop than the one they are drawn on.
        const QPointF origin(50, 1000 - (in.rich ? 24 : 46) - kBoardHeight);
        const QList<Tile> set = tiles(m_variant);
        // Tested before liquid, so this variant stays plain clear even when liquid inputs are
        // given. Only side 0 is filled, the one side paintBoard() draws when there is no cut.
        if (m_variant == Variant::pureClear) {
            addBoard(set, origin, environment(true, std::nullopt), 0);
        } else if (liquid) {
            addBoard(set, origin, environment(true, std::nullopt), 0);
            // Both glass overrides stay empty here, so nothing set in this view overrides the look
            // of the liquid inputs' own theme store, which replaces the usual one.
            ViewEnvironment env = environment(std::nullopt, std::nullopt);
            env.themeStore = in.liquid->theme;
            env.liquidBackdrop = LiquidBackdropSource::fromImage(in.liquid->image, in.liquid->scale, QStringLiteral("shotSpace"));
            addBoard(set, origin, env, 1);
        } else {
            // Reverse puts frosted glass of strength 0 on the first side and clear on the second;
            // the other variants have it the other way round. pills() follows the same rule.
            const bool reverse = m_variant == Variant::reverse;
            addBoard(set, origin, reverse ? environment(false, 0.0) : environment(true, std::nullopt), 0);
            addBoard(set, origin, reverse ? environment(true, std::nullopt) : environment(false, 0.0), 1);
        }
    }

protected:
    // Composes the whole canvas as a tree of views on each paint, then lays it out and paints it
    // once. The copy column and the board column are gathered first and stacked over the wallpaper
    // at the end.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const bool liquid = m_in.liquid.has_value();
        // Both counts come from the running program, so the wording follows when a widget or theme
        // is added.
        const qsizetype widgets = WidgetRegistry::all().size();
        const qsizetype themes = Theme::builtIns().size();

        Views copy{Text(L(QStringLiteral("ad.badge"), QStringLiteral("FOR LINUX DESKTOPS")))
                       .font(Font::system(13, Weight::Bold).tracking(2.2))
                       .foreground(white(0.58))
                       .lineLimit(1)
                       .fixedSize(),
                   Text(headline(m_variant, widgets))
                       .font(Font::system(54, Weight::Bold, Design::Rounded))
                       .foreground(QColor(Qt::white))
                       .multilineTextAlignment(TextAlign::Center)
                       .fixedSize()
                       .shadow(black(0.45), 18, 0, 4)};
        // With liquid glass one fixed line replaces the variant's own, so even the horizontal
        // variant, which has no tagline, gets one.
        const std::optional<QString> sub =
            liquid ? std::optional<QString>(QStringLiteral("%1 live-animated widgets, floating anywhere on your desktop.\n"
                                                           "In crystal-clear or Liquid Glass, your choice.")
                                                .arg(widgets))
                   : tagline(m_variant, widgets, themes);
        if (sub)
            copy.push_back(Text(*sub)
                               .font(Font::system(20, Weight::Medium))
                               .foreground(white(0.74))
                               .multilineTextAlignment(TextAlign::Center)
                               .fixedSize()
                               .shadow(black(0.4), 12, 0, 3));
        if (m_in.rich) {
            Views chips;
            for (const QString& c : {QStringLiteral("%1 widgets").arg(widgets), QString::fromUtf8("1×1 to 4×3"),
                                     QStringLiteral("%1 themes").arg(themes),
                                     liquid ? QStringLiteral("Liquid Glass") : QStringLiteral("Linux desktop"),
                                     QStringLiteral("No telemetry")})
                chips.push_back(Text(c)
                                    .font(Font::system(13, Weight::Semibold))
                                    .foreground(white(0.86))
                                    .lineLimit(1)
                                    .fixedSize()
                                    .padding({6, 12, 6, 12})
                                    .background(Capsule().fill(white(0.1)))
                                    .overlay(Capsule().strokeBorder(white(0.18), 1)));
            copy.push_back(HStack(chips).alignment(VAlign::Center).spacing(8).padding(Edge::Top, 4));
            Views claims;
            // One row per claim; the second wording is for pictures with liquid glass, picked by
            // the index in the loop below.
            const QString bodies[3][2] = {
                {QStringLiteral("Weather that rains, media you can control, readings that move."),
                 QStringLiteral("Weather that rains, media you can control, readings that move.")},
                {QStringLiteral("Free-floating drag & drop with an invisible snap grid."),
                 QStringLiteral("Drag and drop with an invisible snap grid.")},
                {QStringLiteral("Recolour every tile and dial the glass, clear to frosted."),
                 QStringLiteral("Recolour every tile and choose between Clear and Liquid Glass.")}};
            const QString titles[3] = {QStringLiteral("Live, not static"), QStringLiteral("Anywhere you want"),
                                       QStringLiteral("Yours to restyle")};
            for (int i = 0; i < 3; ++i)
                claims.push_back(VStack({Text(titles[i]).font(Font::system(14, Weight::Bold)).foreground(white(0.92)).lineLimit(1),
                                         Text(bodies[i][liquid ? 1 : 0]).font(Font::system(13, Weight::Medium)).foreground(white(0.62))})
                                     .alignment(HAlign::Leading)
                                     .spacing(3)
                                     .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
                                     .shadow(black(0.4), 10, 0, 2));
            copy.push_back(HStack(claims).alignment(VAlign::Top).spacing(34).frame({.width = 1420}).padding(Edge::Top, 2));
        }
        if (!liquid)
            copy.push_back(Text(PromoScenes::webAddress)
                               .font(Font::system(14, Weight::Semibold))
                               .foreground(white(0.5))
                               .lineLimit(1)
                               .fixedSize());

        Views boardColumn;
        const QList<Pill> labels = pills(m_variant, liquid);
        if (!labels.isEmpty()) {
            const auto pill = [](const Pill& p) {
                return HStack({Circle().fill(p.filled ? white(1) : white(0.25)).frame(9, 9).overlay(
                                   Circle().strokeBorder(white(p.filled ? 0 : 0.7), 1)),
                               Text(p.label).font(Font::system(13, Weight::Bold).tracking(1.4)).foreground(QColor(Qt::white)).lineLimit(1).fixedSize()})
                    .alignment(VAlign::Center)
                    .spacing(7)
                    .padding({7, 13, 7, 13})
                    .background(Capsule().fill(black(0.45)))
                    .overlay(Capsule().strokeBorder(white(0.22), 1))
                    .fixedSize();
            };
            // The spacer pushes the two labels to opposite ends of a row of 1340, which is centred
            // over the 1500 wide board and so starts 80 points in from each side.
            boardColumn.push_back(HStack({pill(labels[0]), Spacer(0), pill(labels[1])}).frame({.width = 1340}));
        }
        // Capturing `this` is sound because the canvas is painted by layout.paint() within this
        // same paint event; the view tree is not kept afterwards.
        boardColumn.push_back(Canvas([this](QPainter& p, const QRectF& r) { paintBoard(p, r); }).frame(kBoardWidth, kBoardHeight));

        const View badge = HStack({Symbol(QStringLiteral("sparkles")).font(Font::system(9, Weight::Semibold)),
                                   Text(L(QStringLiteral("ad.ai"), QStringLiteral("AI-assisted")))
                                       .font(Font::system(10, Weight::Semibold).tracking(0.3))
                                       .lineLimit(1)
                                       .fixedSize()})
                               .alignment(VAlign::Center)
                               .spacing(5)
                               .foreground(white(0.55))
                               .padding({5, 9, 5, 9})
                               .background(Capsule().fill(black(0.32)))
                               .overlay(Capsule().strokeBorder(white(0.14), 1))
                               .fixedSize();
        // Layers from back to front: wallpaper, a shade that fades out by the middle so the copy
        // stays readable, the board at the bottom, the copy at the top, and the small badge in the
        // lower right corner. The stack aligns to the top, so the board and the badge need frames
        // that grow to the full height before they can align to the bottom.
        const View canvas =
            ZStack({Canvas([](QPainter& p, const QRectF& r) {
                        p.save();
                        // The wallpaper gets only a size, so the painter is moved to the layer's
                        // corner first.
                        p.translate(r.topLeft());
                        WidgetWallpaper::paint(p, r.size());
                        p.restore();
                    }),
                    Color(Fill::linear({black(0.36), black(0)}, Unit::Top, Unit::Center)),
                    VStack(boardColumn)
                        .alignment(HAlign::Center)
                        .spacing(14)
                        .frame({.maxHeight = kInfinity, .alignment = Alignment::Bottom})
                        .padding(Edge::Bottom, m_in.rich ? 24 : 46),
                    VStack({VStack(copy).alignment(HAlign::Center).spacing(11).padding(Edge::Top, liquid ? 52 : 28), Spacer(0)})
                        .alignment(HAlign::Center)
                        .spacing(0),
                    badge.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::BottomTrailing})
                        .padding(EdgeInsets{0, 0, 16, 22})})
                .alignment(Alignment::Top)
                .frame(1600, 1000)
                .clipped();
        Layout layout;
        layout.run(canvas, QSizeF(1600, 1000));
        layout.paint(painter);
    }

private:
    // What both looks have in common; an empty argument leaves that override unset. The pinned
    // time is read here, while the hosts are being built, so a clock pinned after construction
    // does not reach this environment.
    ViewEnvironment environment(std::optional<bool> clear, std::optional<double> strength) const
    {
        ViewEnvironment env;
        env.snapshotMode = true;
        env.showsDemoContent = true;
        env.colorScheme = ColorScheme::dark;
        env.pinnedTime = SnapshotClock::pinned();
        env.themeStore = m_in.theme;
        env.tickerReference = m_in.clock;
        env.gridStore = m_in.grid;
        env.services = ApplicationTileServices::forPreviews();
        env.glassClearOverride = clear;
        env.glassStrengthOverride = strength;
        return env;
    }

    // Creates one host per tile for one look. Each tile has two positions: its geometry in the
    // holder, in canvas coordinates, and the frame kept for painting, in board coordinates. A tile
    // at column 4, row 2 has its frame at (432, 216); with an origin of (50, 426) that corner lies
    // at (482, 642) on the canvas.
    void addBoard(const QList<Tile>& set, const QPointF& origin, const ViewEnvironment& env, int side)
    {
        for (const Tile& t : set) {
            const WidgetInstance instance(QUuid::createUuid(), t.kind, t.size, 0, 0, -1, -1);
            // The holder becomes the parent and owns the host, so nothing here deletes it.
            auto* host = new WidgetHostView(instance, false, env, m_holder.get());
            const QRectF frame(QPointF(t.col * kPitch, t.row * kPitch), span(t.size));
            const QSizeF ts = host->tileSize();
            // Rounded up so that a fractional tile size is not cut off, then centred on the cell's
            // place, which spreads any difference between the tile and its span evenly around it.
            QRect g(QPoint(), QSize(int(std::ceil(ts.width())), int(std::ceil(ts.height()))));
            g.moveCenter(frame.translated(origin).center().toPoint());
            host->setGeometry(g);
            // The frame is stored without the origin, because paintBoard() moves the painter to
            // the board's corner itself.
            m_tiles.push_back({host, frame, side});
        }
    }

    void paintSide(QPainter& painter, int side) const
    {
        for (const Placed& t : m_tiles)
            if (t.side == side)
                drawTile(painter, t.host, t.frame);
    }

    // Back to front: the second side, the first over it, then the seam.
    void paintBoard(QPainter& painter, const QRectF& rect) const
    {
        painter.save();
        painter.translate(rect.topLeft());
        const QRectF board(0, 0, kBoardWidth, kBoardHeight);
        const std::optional<Cut> c = cut(m_variant);
        // Without a seam neither clipping nor a line is needed; the restore here balances the save
        // above before leaving early.
        if (!c) {
            paintSide(painter, 0);
            painter.restore();
            return;
        }
        // Each side draws its full set of tiles and the clip keeps its half, so a tile on the seam
        // shows one look on either side of it. Restoring after each pass also drops the clip,
        // which would otherwise cut away part of the seam's strokes.
        for (const int side : {1, 0}) {
            painter.save();
            painter.setClipPath(cutHalf(*c, side == 0, board));
            paintSide(painter, side);
            painter.restore();
        }
        const QPointF p0(c->start.x() * kBoardWidth, c->start.y() * kBoardHeight);
        const QPointF p1(c->end.x() * kBoardWidth, c->end.y() * kBoardHeight);
        // White that fades in over the top third of the board and out over the bottom third. It
        // runs down the board, not along the line: a steep seam fades at both ends, while the
        // horizontal one, between about 243 and 285, lies wholly in the full-strength stretch from
        // 176 to 352.
        const auto gradient = [](double peak) {
            QLinearGradient g(0, 0, 0, kBoardHeight);
            g.setColorAt(0, white(0));
            g.setColorAt(1.0 / 3, white(peak));
            g.setColorAt(2.0 / 3, white(peak));
            g.setColorAt(1, white(0));
            return g;
        };
        painter.setRenderHint(QPainter::Antialiasing);
        // A soft glow stands in for the line's white shadow.
        for (const auto& [width, peak] : {std::pair{12.0, 0.06}, {7.0, 0.12}, {4.0, 0.2}}) {
            // The strokes lie over each other, widest first, so the glow grows towards the middle:
            // 0.06 at the rim, about 0.17 within the 7 point stroke, and 1 - 0.94 × 0.88 × 0.8,
            // about 0.34, within the 4 point one.
            painter.setPen(QPen(QBrush(gradient(peak)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.drawLine(p0, p1);
        }
        QPen pen(QBrush(gradient(0.8)), 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawLine(p0, p1);
        painter.restore();
    }

    // A tile ready to paint. Side 0 is the left or top half, side 1 the other. The guarded pointer
    // turns null if the host is destroyed, and drawTile() skips a null host.
    struct Placed {
        QPointer<WidgetHostView> host;
        QRectF frame;
        int side = 0;
    };
    PromoScenes::Inputs m_in;
    Variant m_variant;
    // Parent of the hosts of both looks, so destroying it destroys them too. It is not a child of
    // this view, which keeps the hosts out of the view's own painting.
    std::unique_ptr<QWidget> m_holder;
    std::vector<Placed> m_tiles;
};

} // namespace

// The view class is local to this unit, so the factory registered here is the only way to create
// one.
void install()
{
    PromoScenes::install(PromoScenes::Scene::shot,
                         [](const PromoScenes::Inputs& in) -> std::unique_ptr<QWidget> { return std::make_unique<ShotView>(in); });
}

} // namespace qv::ShotScenes
