/*
 * Composes one large promotional picture of a widget desktop: either a laptop screen showing a
 * full board, or one of several numbered scenes with a heading over the wallpaper. Static tables
 * give tile kinds, sizes and grid cells; the constructor turns them into real widget hosts inside
 * a hidden holder, one set for each glass look. The paint pass then draws those hosts through a
 * tree of views, cutting the overlapping sets along slanted seams. Positions exist twice, in board
 * points for drawing and in holder points for the glass, so the constructor and the paint pass
 * must use the same scene frame and offsets. In the sizes scene the hosts get their final places
 * only after layout, just before painting.
 */
#include "tools/promo/PromoBoard.h"
#include "tools/promo/PromoTiles.h"

#include "services/ApplicationTileServices.h"
#include "host/LiquidPreviewBackdrop.h"
#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "custom/view/CustomWidgetView.h"
#include "host/GlassTileModifier.h"
#include "kit/Layout.h"
#include "kit/View.h"
#include "look/PreviewWallpaper.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetShowcase.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "tools/AppIconView.h"
#include "ui/custom/CustomDemoTile.h"
#include "ui/kit/PictureOnlyHolder.h"

#include <QLocale>
#include <QPainter>
#include <QUuid>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

using namespace kit;

namespace PromoBoard {

namespace {

using S = WidgetSize;

// Where the board lies on the screen: below the 30-point menu bar, padded 22
// at the top and 18 at the leading edge, the padded board centred across.
const QPointF kBoardOnScreen((screenWidth - (boardWidth + 18)) / 2 + 18, 30 + 22);

// Ends the white gradient of the widget count and colours the second line beside the badge.
const QColor kLilac = QColor::fromRgbF(0.86f, 0.76f, 1.0f);

// `white` and `black` vary the alpha, whereas `grey` varies the brightness and stays opaque:
// `black(0.5)` is a half-transparent shade, `grey(0.5)` a solid mid grey.
QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor black(double a) { return QColor::fromRgbF(0, 0, 0, float(a)); }
QColor grey(double w) { return QColor::fromRgbF(float(w), float(w), float(w)); }

} // namespace

// Board for the picture with two looks. Each entry is kind, size, column and row, counted in grid
// steps rather than points. The tiles fill 12 columns by 6 rows without gaps or overlaps, so
// changing one size means moving its neighbours: `weather` at column 8 is four wide and three high
// and so takes columns 8 to 11 of rows 0 to 2.
const QList<Tile>& tiles()
{
    static const QList<Tile> table{
        {"system", S::wideTall, 0, 0},   {"apps", S::large, 3, 0},          {"terminal", S::large, 5, 0},
        {"clock", S::small, 7, 0},       {"battery", S::small, 7, 1},       {"weather", S::grand, 8, 0},
        {"nowplaying", S::wide, 0, 2},   {"btdevices", S::wide, 2, 2},      {"worldclock", S::wide, 4, 2},
        {"calendar", S::large, 6, 2},    {"worldmap", S::wide, 0, 3},       {"reminders", S::large, 2, 3},
        {"crypto", S::small, 4, 3},      {"currency", S::small, 5, 3},      {"network", S::wide, 8, 3},
        {"unitconverter", S::wide, 10, 3}, {"trash", S::small, 0, 4},       {"timer", S::small, 1, 4},
        {"countdown", S::small, 4, 4},   {"shortcut", S::small, 5, 4},      {"passwordgenerator", S::small, 6, 4},
        {"disk", S::small, 7, 4},        {"stocks", S::wide, 8, 4},         {"flipclock", S::wide, 10, 4},
        {"airquality", S::wide, 0, 5},   {"sensors", S::small, 2, 5},       {"smarthome", S::small, 3, 5},
        {"toolbox", S::small, 4, 5},     {"github", S::small, 5, 5},        {"simpleclock", S::wide, 6, 5},
        {"yearprogress", S::wide, 8, 5}, {"dropzone", S::wide, 10, 5},
    };
    return table;
}

// Board for three looks, on the same 12 by 6 grid. `calendar` occurs twice, large and small, so a
// kind does not identify a tile here; `addHosts` gives each instance its own fresh id.
const QList<Tile>& tripleTiles()
{
    static const QList<Tile> table{
        {"system", S::wideTall, 0, 0},   {"apps", S::large, 3, 0},          {"terminal", S::large, 5, 0},
        {"clock", S::small, 7, 0},       {"battery", S::small, 7, 1},       {"weather", S::grand, 8, 0},
        {"nowplaying", S::wide, 0, 2},   {"btdevices", S::wide, 2, 2},      {"worldclock", S::wide, 4, 2},
        {"calendar", S::large, 6, 2},    {"worldmap", S::wide, 0, 3},       {"reminders", S::large, 2, 3},
        {"crypto", S::small, 4, 3},      {"currency", S::small, 5, 3},      {"network", S::wide, 8, 3},
        {"dayprogress", S::large, 10, 3}, {"pomodoro", S::small, 0, 4},     {"timer", S::small, 1, 4},
        {"countdown", S::small, 4, 4},   {"appusage", S::small, 5, 4},      {"passwordgenerator", S::small, 6, 4},
        {"disk", S::small, 7, 4},        {"stocks", S::wide, 8, 4},         {"airquality", S::wide, 0, 5},
        {"calendar", S::small, 2, 5},    {"trash", S::small, 3, 5},         {"toolbox", S::small, 4, 5},
        {"sensors", S::small, 5, 5},     {"simpleclock", S::wide, 6, 5},    {"yearprogress", S::wide, 8, 5},
        {"speedtest", S::wide, 10, 5},
    };
    return table;
}

namespace {

// Takes the list by value, so the picture settings land in the copy that is returned. The other
// tables leave `settings` at its default.
QList<Tile> pictured(QList<Tile> tiles)
{
    for (Tile& t : tiles)
        t.settings = WidgetShowcase::pictureSettings(t.kind);
    return tiles;
}

} // namespace

// Board of the live scene, again 12 by 6 cells and fully covered. The settings are fetched once,
// when the static list is first built, and stay the same for the rest of the process.
const QList<Tile>& liveTiles()
{
    // The live scene shows each kind with its picture settings.
    static const QList<Tile> table = pictured({
        {"weather", S::grand, 0, 0},
        {"system", S::wideTall, 4, 0},    {"nowplaying", S::wide, 7, 0},  {"network", S::wide, 9, 0},
        {"battery", S::small, 11, 0},     {"btdevices", S::wide, 7, 1},   {"disk", S::wide, 9, 1},
        {"timer", S::small, 11, 1},       {"crypto", S::banner, 4, 2},    {"worldclock", S::wide, 7, 2},
        {"flipclock", S::banner, 9, 2},   {"worldmap", S::panorama, 0, 3}, {"activity", S::wideTall, 4, 3},
        {"dayprogress", S::large, 7, 3},  {"speedtest", S::wideTall, 9, 3}, {"airquality", S::wide, 0, 5},
        {"pomodoro", S::small, 2, 5},     {"stopwatch", S::small, 3, 5},  {"simpleclock", S::banner, 4, 5},
        {"stocks", S::wide, 7, 5},        {"yearprogress", S::banner, 9, 5},
    });
    return table;
}

// Six large tiles side by side, two cells wide each, at columns 0 to 10. Scene 2 shows this one
// row twice, the liquid copy below the clear one.
const QList<Tile>& rowTiles()
{
    static const QList<Tile> table{
        {"weather", S::large, 0, 0}, {"clock", S::large, 2, 0},   {"calendar", S::large, 4, 0},
        {"system", S::large, 6, 0},  {"battery", S::large, 8, 0}, {"airquality", S::large, 10, 0},
    };
    return table;
}

// Swaps only the kind; size, cell and settings stay. The replacement therefore has to fill the
// same space, which is why the size is part of the lookup.
Tile storeTile(Tile tile)
{
    tile.kind = WidgetShowcase::storeKind(tile.kind, tile.size);
    return tile;
}

// Scenes 2 and 3 have their own tables and ignore `triple`; an empty `scene` compares unequal to
// both and falls through to the `triple` choice, as do the other scene numbers. `out` is a copy,
// so swapping in store kinds leaves the shared static tables untouched.
QList<Tile> table(bool triple, bool storeEdition, std::optional<int> scene)
{
    QList<Tile> out = scene == 2 ? rowTiles() : scene == 3 ? liveTiles() : triple ? tripleTiles() : tiles();
    if (storeEdition)
        for (Tile& t : out)
            t = storeTile(t);
    return out;
}

// Gives the tile's rectangle in unscaled board points, with the board's corner at zero. The size
// comes from a throwaway instance with a null id, so a tile is as large here as the widget model
// says; the corner is simply column and row times `pitch`.
QRectF frame(const Tile& tile)
{
    const WidgetInstance instance(QUuid(), tile.kind, tile.size, 0, 0, -1, -1, std::nullopt, std::nullopt, tile.settings);
    const QSizeF size = instance.pixelSize();
    return {QPointF(tile.col * pitch, tile.row * pitch), size};
}

// The three slanted strips for the looks. In each point, x is the edge's position at the top of
// the board and y its position at the bottom, both as fractions of the width. Neighbours share an
// edge exactly, so no gap opens between them, and each inner edge moves right by 0.18 of the width
// on its way down. The outer edges overshoot by 0.1 so that they do not trim the board's sides.
const QList<Band>& bands()
{
    static const QList<Band> list{
        {{-0.1, -0.1}, {0.243, 0.423}},
        {{0.243, 0.423}, {0.577, 0.757}},
        {{0.577, 0.757}, {1.1, 1.1}},
    };
    return list;
}

// Both coordinates of a band edge are multiplied by the width, since neither is a height. With a
// width of 1000, the first band's right edge runs from 243 at the top to 423 at the bottom.
QPainterPath bandPath(const Band& band, const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    QPainterPath p;
    p.moveTo(band.left.x() * w, 0);
    p.lineTo(band.right.x() * w, 0);
    p.lineTo(band.right.y() * w, h);
    p.lineTo(band.left.y() * w, h);
    p.closeSubpath();
    return p;
}

// Returns the part left of the seam, or with `inverted` the part to its right. Both share the line
// from 0.4 of the width at the top to 0.58 at the bottom, so the two clips meet without
// overlapping. The 40 extra points keep the outer sides clear of the tiles. `paintBoard` draws its
// seam with the same two fractions, which have to change together.
QPainterPath leftOfSeam(bool inverted, const QSizeF& size)
{
    const double w = size.width(), h = size.height(), a = 0.4 * w, b = 0.58 * w;
    QPainterPath p;
    if (inverted) {
        p.moveTo(a, 0);
        p.lineTo(w + 40, 0);
        p.lineTo(w + 40, h);
        p.lineTo(b, h);
    } else {
        p.moveTo(-40, 0);
        p.lineTo(a, 0);
        p.lineTo(b, h);
        p.lineTo(-40, h);
    }
    p.closeSubpath();
    return p;
}

// Outline of the laptop's foot: full width at the top, sides leaning inwards, rounded lower
// corners. At 1440 by 22 the right side runs from (1440, 0) to (1429.6, 14) and then curves to
// (1414, 22). The fixed insets need a shape higher than 8 and wider than 52 points.
QPainterPath basePath(const QSizeF& size)
{
    const double w = size.width(), h = size.height();
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(w, 0);
    p.lineTo(w - 10.4, h - 8);
    p.quadTo(w - 15.6, h, w - 26, h);
    p.lineTo(26, h);
    p.quadTo(15.6, h, 10.4, h - 8);
    p.closeSubpath();
    return p;
}

// The locale is fixed, so the menu bar reads the same whatever language the machine uses. The time
// is converted to the local zone first and shown in 24 hours, after a weekday, a day without
// leading zero and a short month.
QString menuBarClock(const QDateTime& at)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(at.toLocalTime(), QStringLiteral("ddd d MMM  HH:mm"));
}

// Looks at the first language only: "de-AT" or "DE" first gives true, while a list with English
// first and German second gives false. An empty list counts as not German.
bool germanFirst(const QStringList& languages)
{
    return !languages.isEmpty() && languages.first().startsWith(QLatin1String("de"), Qt::CaseInsensitive);
}

// Returns the small heading, the headline and the line below it for a scene. Scene 1 and numbers
// without a case of their own share the default text, the only one that uses `count`.
// `storeEdition` changes just the English line of scene 3, where it leaves out the mention of
// music control.
SceneCopy sceneCopy(int scene, bool german, qint64 count, bool storeEdition)
{
    const QString n = QString::number(count);
    switch (scene) {
    case 2:
        return german ? SceneCopy{"ZWEI GLAS LOOKS", "Glasklar oder Liquid Glass.",
                                  "Glas, durch das dein Hintergrund scheint, oder eine Linse, die ihn bricht. Du hast die Wahl."}
                      : SceneCopy{"TWO GLASS LOOKS", "Crystal clear or Liquid Glass.",
                                  "Glass your wallpaper shines through, or a lens that bends it. Your choice."};
    case 3:
        if (german)
            return {"IN ECHTZEIT", "Bewegt statt starr.", "Wetter, das regnet, Werte, die sich bewegen, Kurven, die mitlaufen."};
        return {"REAL TIME", "Live, not static.",
                storeEdition ? QStringLiteral("Weather that rains, readings that move, charts that keep up.")
                             : QStringLiteral("Weather that rains, music you control, charts that move.")};
    case 4:
        return german ? SceneCopy{"EIGENE WIDGETS", "Widgets mit KI bauen.",
                                  "Beschreib ein Widget in deinen eigenen Worten. Ein Modell auf deinem eigenen Rechner baut es, "
                                  "oder du nimmst ChatGPT, Claude oder Gemini."}
                      : SceneCopy{"CUSTOM WIDGETS", "Build widgets with AI.",
                                  "Describe a widget in your own words. A model on your own computer builds it, "
                                  "or use ChatGPT, Claude or Gemini."};
    case 5:
        return german ? SceneCopy{"FÜR JEDEN PLATZ", "Widgets in vielen Größen.",
                                  "Von der einzelnen Kachel bis zum großen Dashboard, 1×1 bis 4×3."}
                      : SceneCopy{"FOR EVERY SPOT", "Widgets in many sizes.", "From a single tile to a full dashboard, 1×1 up to 4×3."};
    default:
        return german ? SceneCopy{"FÜR DEINEN DESKTOP", "Widgets für deinen Schreibtisch.",
                                  n + " Widgets mit aktuellen Daten und 3D Details, in Clear, Liquid Glass oder Solid Dark."}
                      : SceneCopy{"FOR YOUR DESKTOP", "Widgets for your desktop.",
                                  n + " widgets with live data and 3D details, in Clear, Liquid Glass or Solid Dark."};
    }
}

// Scale, unscaled height and top edge of a scene's board on the canvas. The badge matters to scene
// 1 alone, whose copy block is then the taller download one. In scene 2 the height is two rows of
// 204 with a gap of 60, so 468; at scale 1.2 that covers 345.2 to 906.8 on the canvas. The
// constructor and `paintEvent` both call this and must pass the same arguments, or the glass would
// no longer match the tile's place in the picture.
SceneFrame sceneFrame(int scene, bool badge)
{
    if (scene == 1 && badge)
        return {0.98, boardHeight, 352};
    if (scene == 2)
        return {1.2, 468, 345.2};
    return {};
}

} // namespace PromoBoard

namespace {

using namespace PromoBoard;

// Black shadow falling straight down, without sideways offset. Mind the order of the three
// numbers: opacity, blur radius, drop.
View shadowed(View v, double opacity, double radius, double y)
{
    return v.shadow(QColor::fromRgbF(0, 0, 0, float(opacity)), radius, 0, y);
}

// The icon is painted in a 1024-point square, so the painter is scaled to the requested side: for
// the 14-point menu bar icon the factor is about 0.014. Saving and restoring keeps that scale away
// from the views painted afterwards.
View appIcon(double side)
{
    return Canvas([side](QPainter& p, const QRectF& r) {
               p.save();
               p.translate(r.topLeft());
               p.scale(r.width() / 1024, r.height() / 1024);
               AppIconView::paint(p, AppIconColors{}, 1024);
               p.restore();
           })
        .frame(side, side);
}

// Icon size and title size are passed separately, as they do not share one ratio: the plain copy
// block uses 104 and 92, the download block 92 and 80.
View brandRow(double icon, double title)
{
    return HStack({shadowed(appIcon(icon), 0.4, 12, 5),
                   shadowed(Text(QStringLiteral("Quorvane"))
                                .font(Font::system(title, Weight::Bold, Design::Rounded))
                                .foreground(QColor(Qt::white))
                                .lineLimit(1)
                                .fixedSize(),
                            0.45, 18, 4)})
        .alignment(VAlign::Center)
        .spacing(22);
}

// Copy above the laptop: brand row, count with tagline, and a badge row if there is a badge image.
// The number is the size of the widget registry, not the number of tiles on the board.
View copyBlock(const Options& o)
{
    const qsizetype count = WidgetRegistry::all().size();
    const QString tagline = o.triple
        ? L(QStringLiteral("promo.tagline.triple"), QStringLiteral("floating anywhere on your desktop. Clear, Liquid Glass or Dark Frosted."))
        : L(QStringLiteral("promo.tagline"), QStringLiteral("floating anywhere on your desktop. Crystal-clear or Liquid Glass."));
    const View headline =
        shadowed(HStack({Text(L(QStringLiteral("promo.count"), QStringLiteral("%d live widgets"), int(count)))
                             .font(Font::system(40, Weight::Heavy, Design::Rounded))
                             .foregroundAcross(Fill::linear({QColor(Qt::white), kLilac}))
                             .lineLimit(1)
                             .fixedSize(),
                         Text(tagline)
                             .font(Font::system(21, Weight::Medium))
                             .foreground(white(0.8))
                             .lineLimit(1)
                             .fixedSize()})
                     .alignment(VAlign::FirstTextBaseline)
                     .spacing(12),
                 0.4, 12, 3);
    Views rows{brandRow(104, 92), headline};
    if (!o.badge.isNull()) {
        const bool big = !o.triple;
        // Keeps the badge's proportions at a height of 62: an image of 300 by 100 pixels has ratio
        // 3 and becomes 186 by 62. An image without height falls back to a square instead of
        // dividing by zero.
        const double ratio = o.badge.height() > 0 ? double(o.badge.width()) / o.badge.height() : 1;
        const View badge = Image(o.badge).resizable().scaledToFit().frame(62 * ratio, 62);
        const View captions =
            VStack({Text(big ? L(QStringLiteral("promo.badge.now"), QStringLiteral("Now also in the store"))
                             : L(QStringLiteral("promo.badge.also"), QStringLiteral("Also in the store")))
                        .font(Font::system(big ? 32 : 26, Weight::Heavy, Design::Rounded))
                        .foreground(QColor(Qt::white))
                        .lineLimit(1)
                        .fixedSize(),
                    Text(L(QStringLiteral("promo.badge.called"), QStringLiteral("There it is called “Tavelle”")))
                        .font(Font::system(big ? 21 : 17, Weight::Semibold, Design::Rounded))
                        .foreground(kLilac)
                        .lineLimit(1)
                        .fixedSize()})
                .alignment(HAlign::Leading)
                .spacing(big ? 2 : 1);
        rows.push_back(shadowed(HStack({badge, captions}).alignment(VAlign::Center).spacing(big ? 20 : 16), 0.4, 12, 4));
    }
    return VStack(rows).alignment(HAlign::Center).spacing(12);
}

// Look label in a dark, half-transparent capsule, which keeps the white letters readable on a
// bright part of the wallpaper.
View chip(const QString& title)
{
    return Text(title)
        .font(Font::system(13, Weight::Heavy).tracking(1.4))
        .foreground(QColor(Qt::white))
        .lineLimit(1)
        .fixedSize()
        .padding({7, 14, 7, 14})
        .background(Capsule().fill(black(0.5)))
        .overlay(Capsule().strokeBorder(white(0.25), 1));
}

// Imitates the system menu bar. Its height of 30 is also part of `kBoardOnScreen`, which places
// the hosts below it, so both have to change together.
View menuBar()
{
    // A pinned clock makes repeated pictures show the same time; without one, the current time is
    // used.
    const QDateTime at = SnapshotClock::pinned().value_or(QDateTime::currentDateTime());
    Views items{appIcon(14), Text(QStringLiteral("Quorvane")).font(Font::system(13, Weight::Bold))};
    for (const char* menu : {"File", "Edit", "View", "Window"})
        items.push_back(Text(QString::fromLatin1(menu)).font(Font::system(13)));
    // The spacer takes up the free width and so pushes the wireless symbol and the clock to the
    // trailing end.
    items.push_back(Spacer(0));
    items.push_back(Symbol(QStringLiteral("wifi")).font(Font::system(13)));
    items.push_back(Text(menuBarClock(at)).font(Font::system(13, Weight::Medium)));
    return HStack(items)
        .alignment(VAlign::Center)
        .spacing(18)
        .foreground(QColor(Qt::white))
        .padding(Edge::Horizontal, 16)
        .frame(screenWidth, 30)
        .background(Fill(black(0.38)));
}

// Draws one seam between two looks, in the painter's current coordinates, so line widths grow with
// the board's scale.
void strokeSeam(QPainter& painter, const QPointF& from, const QPointF& to)
{
    // A soft white glow under the line stands in for its shadow.
    for (const auto& [width, alpha] : {std::pair{9.0, 0.06}, {6.0, 0.1}, {3.5, 0.16}}) {
        // The strokes run from wide to narrow and lie on top of each other, so the glow gets
        // denser towards the middle: 0.06 at the rim, and about 0.29 where all three overlap, from
        // 1 − 0.94 × 0.9 × 0.84.
        painter.setPen(QPen(white(alpha), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawLine(from, to);
    }
    QPen pen(white(0.5), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.drawLine(from, to);
}

// Environment for one set of hosts: look 0 is clear glass, 1 liquid glass, any other number the
// dark look. The common part turns on snapshot mode, demo content, the pinned time and preview
// services, so tiles show prepared content rather than this machine's state. Theme and ticker come
// from the options and are shared by all looks.
ViewEnvironment lookEnvironment(const Options& o, int look)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.showsDemoContent = true;
    env.colorScheme = ColorScheme::dark;
    env.pinnedTime = SnapshotClock::pinned();
    env.themeStore = o.theme;
    env.tickerReference = o.ticker;
    env.services = ApplicationTileServices::forPreviews();
    switch (look) {
    case 0:
        env.glassClearOverride = true;
        break;
    case 1:
        env.glassLiquidOverride = true;
        break;
    default:
        // Dark means neither kind of glass, so both overrides are set to false explicitly rather
        // than left open. A separate dark theme replaces the normal one here only; without it the
        // normal theme stays in place.
        env.glassClearOverride = false;
        env.glassLiquidOverride = false;
        if (o.darkTheme)
            env.themeStore = o.darkTheme;
        break;
    }
    return env;
}

// Copy for scene 1 when there is a badge: brand row, one line of text and the badge 62 points
// high. It replaces the usual scene heading and is centred lower, at 168 instead of 112, because
// it is taller.
View downloadCopy(const Options& o)
{
    Views rows{brandRow(92, 80),
               shadowed(Text(L(QStringLiteral("promo.download"),
                               QStringLiteral("Live-animated widgets in Clear, Liquid Glass or Solid Dark, floating anywhere on your desktop.")))
                            .font(Font::system(21, Weight::Medium))
                            .foreground(white(0.85))
                            .lineLimit(1)
                            .fixedSize(),
                        0.4, 12, 3)};
    if (!o.badge.isNull()) {
        const double ratio = o.badge.height() > 0 ? double(o.badge.width()) / o.badge.height() : 1;
        rows.push_back(shadowed(Image(o.badge).resizable().scaledToFit().frame(62 * ratio, 62), 0.35, 10, 4));
    }
    return VStack(rows).alignment(HAlign::Center).spacing(14);
}

// Stacks the three texts of a scene. The lighter the text's role, the fainter its white: full for
// the headline, 0.82 for the line, 0.6 for the small heading.
View sceneCopyBlock(const SceneCopy& copy)
{
    return VStack({Text(copy.kicker)
                       .font(Font::system(13, Weight::Bold).tracking(2.4))
                       .foreground(white(0.6))
                       .lineLimit(1)
                       .fixedSize(),
                   shadowed(Text(copy.head).font(Font::system(66, Weight::Bold)).foreground(QColor(Qt::white)).lineLimit(1).fixedSize(),
                            0.45, 18, 4),
                   shadowed(Text(copy.line).font(Font::system(21, Weight::Medium)).foreground(white(0.82)).lineLimit(1).fixedSize(),
                            0.4, 12, 3)})
        .alignment(HAlign::Center)
        .spacing(10);
}

// The tea timer the AI hero shows built.
CustomWidgetDefinition teaTimer()
{
    const QString tea = L(QStringLiteral("custom.tpl.kitchen.tea"), QStringLiteral("Tea"));
    // The braces decide the JSON type: a list made up only of pairs that start with a string
    // becomes an object, any other list an array. The additional pair of braces around the
    // elements is what makes them arrays of objects, so it must be kept when editing. The id is
    // new on each call, and the four minutes match the wish shown in the hero.
    nlohmann::ordered_json j{
        {"schema", 6},
        {"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
        {"name", tea.toStdString()},
        {"symbol", "cup.and.saucer.fill"},
        {"accent", "#F2A33C"},
        {"rows",
         {{{"elements",
            {{{"type", "icon"}, {"symbol", "cup.and.saucer.fill"}, {"color", "accent"}},
             {{"type", "text"}, {"text", tea.toStdString()}, {"style", "caption"}, {"color", "secondary"}}}}},
          {{"align", "center"},
           {"elements",
            {{{"type", "timer"}, {"text", tea.toStdString()}, {"style", "display"}, {"color", "accent"}, {"name", "adtea"},
              {"minutes", 4}}}}}}},
    };
    // Decoding yields either a definition or something else, which is handled by the fallback
    // below: an otherwise blank widget that still carries the tea name. Both ways return a
    // sanitized definition.
    const auto decoded = CustomWidgetImporter::decode(QString::fromStdString(j.dump()));
    if (const auto* d = std::get_if<CustomWidgetDefinition>(&decoded))
        return d->sanitized();
    CustomWidgetDefinition fallback;
    fallback.name = tea;
    return fallback.sanitized();
}

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

QColor rgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// The assistant at work: the wish in a glowing card, three ticked steps, the
// models to ask, an arrow and the built tea timer.
View aiBuildHero(QPointer<WidgetHostView> teaTile)
{
    // The hero is a row of three parts: a column 760 points wide, an arrow and the enlarged tile.
    // The tile is held as a `QPointer` and copied into the canvas closure, because drawing happens
    // later, during the paint pass.
    const QColor violet = rgb(0.55, 0.42, 1.0), lavender = rgb(0.77, 0.71, 0.99), green = rgb(0.29, 0.82, 0.54);
    const QColor teal = rgb(0.31, 0.82, 0.77), pink = rgb(0.96, 0.45, 0.71), ink = rgb(0.07, 0.06, 0.16);
    const auto faded = [](QColor c, double a) {
        c.setAlphaF(float(a));
        return c;
    };
    const View pill = HStack({Symbol(QStringLiteral("sparkles")).font(Font::system(19, Weight::Bold)),
                              Text(L(QStringLiteral("custom.page.assistant"), QStringLiteral("Build with AI")))
                                  .font(Font::system(21, Weight::Bold))
                                  .lineLimit(1)
                                  .fixedSize()})
                          .spacing(9)
                          .foreground(QColor(Qt::white))
                          .padding({9, 18, 9, 18})
                          .background(Capsule().fill(faded(violet, 0.6)))
                          .overlay(Capsule().strokeBorder(white(0.3), 1))
                          .shadow(faded(violet, 0.55), 14);
    // The coloured rim is made of two fills: the dark card with radius 20 lies on a gradient card
    // that is 3 points larger on each side. The outer radius is therefore 23, which keeps the rim
    // equally wide around the corners.
    const View wish = Text(L(QStringLiteral("updatepreview.build224.wish"), QStringLiteral("A tea timer with four minutes")))
                          .font(Font::system(30, Weight::Medium))
                          .foreground(QColor(Qt::white))
                          .lineLimit(1)
                          .minimumScaleFactor(0.7)
                          .frame({.maxWidth = kInfinity, .minHeight = 78, .alignment = Alignment::Leading})
                          .padding(Edge::Horizontal, 24)
                          .background(RoundedRect(20).fill(faded(ink, 0.94)))
                          .padding(3)
                          .background(RoundedRect(23).fill(Fill::linear({violet, teal, pink}, Unit::Leading, Unit::Trailing)))
                          .shadow(faded(violet, 0.5), 22);
    Views steps;
    for (const auto& [key, english] : {std::pair{"updatepreview.build224.step1", "Reading the wish"},
                                       {"updatepreview.build224.step2", "Checking the sources"},
                                       {"updatepreview.build224.checkValue", "Ready"}})
        steps.push_back(HStack({Symbol(QStringLiteral("checkmark")).font(Font::system(13, Weight::Heavy)).foreground(green),
                                Text(L(QString::fromLatin1(key), QString::fromUtf8(english)))
                                    .font(Font::system(16, Weight::Semibold))
                                    .foreground(QColor(Qt::white))
                                    .lineLimit(1)
                                    .fixedSize()})
                            .spacing(7)
                            .padding({7, 14, 7, 14})
                            .background(Capsule().fill(faded(green, 0.18)))
                            .overlay(Capsule().strokeBorder(faded(green, 0.6), 1)));
    Views models;
    // The first model is the one on this computer; the others are named as written.
    for (const QString& name : {QStringLiteral("Local model"), QStringLiteral("ChatGPT"), QStringLiteral("Claude"), QStringLiteral("Gemini")})
        models.push_back(Text(name)
                             .font(Font::system(15, Weight::Semibold))
                             .foreground(rgb(0.8735, 0.8405, 0.9945))
                             .lineLimit(1)
                             .fixedSize()
                             .padding({6, 14, 6, 14})
                             .background(Capsule().fill(faded(ink, 0.78)))
                             .overlay(Capsule().strokeBorder(faded(lavender, 0.35), 1)));
    const View column = VStack({pill, wish, HStack(steps).spacing(10), HStack(models).spacing(10)})
                            .alignment(HAlign::Leading)
                            .spacing(18)
                            .frame({.width = 760, .alignment = Alignment::Leading});
    // The canvas takes up the enlarged size, 204 × 1.35 = 275.4, since the scaling happens inside
    // its own painting where the layout cannot see it.
    const double side = 204 * 1.35;
    const View built = Canvas([teaTile, violet](QPainter& p, const QRectF& r) {
                           // The glow reaches beyond the canvas frame. Its radius is 275.4 × 0.575
                           // + 50, about 208, while the filled square extends 137.7 + 80 = 217.7
                           // from the centre, so the colour has faded to nothing before the
                           // square's edge and no border shows.
                           QRadialGradient glow(r.center(), r.width() * 0.575 + 50);
                           glow.setColorAt(0, withAlpha(violet, 0.55));
                           glow.setColorAt(0.6, withAlpha(violet, 0.3));
                           glow.setColorAt(1, withAlpha(violet, 0));
                           p.fillRect(r.adjusted(-80, -80, 80, 80), glow);
                           const QRectF tile(r.center() - QPointF(102, 102), QSizeF(204, 204));
                           p.save();
                           // Moving to the centre, scaling and moving back enlarges the tile
                           // around its own middle. The 204-point tile then fills the 275.4-point
                           // canvas exactly.
                           p.translate(r.center());
                           p.scale(1.35, 1.35);
                           p.translate(-r.center());
                           drawTile(p, teaTile, tile);
                           p.restore();
                       })
                           .frame(side, side);
    // The height of 312 is fixed because others count on it: `paintEvent` places the hero with its
    // half, 156, and the constructor puts the tea tile's centre at the same height.
    return HStack({column, Symbol(QStringLiteral("arrow.right")).font(Font::system(30, Weight::Bold)).foreground(white(0.8)), built})
        .alignment(VAlign::Center)
        .spacing(56)
        .frame({.height = 312});
}

// One custom widget on the board of scene 4. Column and row are grid cells as in `Tile`; the
// widget comes from a template or from a function.
struct CustomTileRow {
    const char* id; // a template id, unless the widget is made in code
    WidgetSize size;
    int col, row;
    // Takes precedence over `id` when set; null means that the template is looked up by `id`.
    CustomWidgetDefinition (*make)() = nullptr;
};

// Tries the function first, then the template with that id. An unknown id gives a blank sanitized
// definition, so its cell still gets a tile and the picture can be built.
CustomWidgetDefinition customDefinition(const CustomTileRow& row)
{
    if (row.make)
        return row.make();
    if (const auto t = CustomWidgetTemplates::find(QString::fromLatin1(row.id)))
        return t->make();
    return CustomWidgetDefinition().sanitized();
}

// The board of custom widgets under the AI hero: rows 0 to 2 stay empty.
const QList<CustomTileRow>& customTileRows()
{
    // Fills rows 3 to 5 over all 12 columns without overlaps. For example `progress` is one wide
    // and two high in column 11, next to `crypto` and `chart`, which lie one above the other in
    // columns 9 and 10.
    static const QList<CustomTileRow> rows{
        {"pages", S::large, 0, 3},
        {"focus", S::large, 2, 3},
        {"kitchen", S::large, 4, 3},
        {"forecast", S::wideTall, 6, 3, CustomWidgetTemplates::forecast},
        {"crypto", S::wide, 9, 3, CustomWidgetTemplates::crypto},
        {"progress", S::tall, 11, 3},
        {"chart", S::wide, 9, 4, CustomWidgetTemplates::chart},
        {"nextevent", S::wide, 0, 5},
        {"umbrella", S::wide, 2, 5},
        {"launcher", S::wide, 4, 5},
        {"headlines", S::wide, 6, 5, CustomWidgetTemplates::headlines},
        {"curve", S::wide, 8, 5},
        {"system", S::wide, 10, 5, CustomWidgetTemplates::system},
    };
    return rows;
}

} // namespace

// Builds the hidden holder and its hosts. Without a scene the holder has the size of the laptop
// screen, with one it covers the whole canvas; the transform given to `addHosts` leads from board
// points into that holder. Drawing does not happen here.
PromoBoardView::PromoBoardView(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(int(canvasWidth), int(canvasHeight));
    // The store edition has no flag of its own: the presence of a store count stands for it, even
    // if that count is zero.
    const bool storeEdition = m_options.storeCount.has_value();
    if (!m_options.scene) {
        m_holder = std::make_unique<LiquidPreviewBackdrop>(QStringLiteral("promoScreen"), QSizeF(screenWidth, screenHeight));
        m_holder->resize(int(screenWidth), int(screenHeight));
        const QList<Tile> shown = table(m_options.triple, storeEdition);
        // Each look gets a complete board of its own, all at the same places. With three looks
        // that is 31 tiles times 3, or 93 hosts on top of each other; the clipping in `paintBoard`
        // picks which look is seen where.
        for (int look = 0; look < (m_options.triple ? 3 : 2); ++look)
            addHosts(shown, look, m_holder.get(), QTransform::fromTranslate(kBoardOnScreen.x(), kBoardOnScreen.y()));
    } else {
        m_holder = std::make_unique<LiquidPreviewBackdrop>(QStringLiteral("boxfairShot"), QSizeF(canvasWidth, canvasHeight));
        m_holder->resize(int(canvasWidth), int(canvasHeight));
        const int scene = *m_options.scene;
        const SceneFrame f = sceneFrame(scene, !m_options.badge.isNull());
        QTransform toCanvas;
        // `QTransform` applies the later call first, so a board point is scaled and then moved.
        // Board corner (0, 0) lands on the centred board's left edge at `f.top`; in the other
        // order the offset would be scaled as well.
        toCanvas.translate((canvasWidth - f.scale * boardWidth) / 2, f.top);
        toCanvas.scale(f.scale, f.scale);
        const QList<Tile> shown = table(true, storeEdition, scene);
        if (scene == 2) {
            addHosts(shown, 0, m_holder.get(), toCanvas);
            // The liquid row lies 264 board points lower: a tile height of 204 plus a gap of 60.
            // The shift happens before scaling, so at scale 1.2 it comes to 316.8 on the canvas.
            addHosts(shown, 1, m_holder.get(), toCanvas, 204 + 60);
        } else if (scene == 3) {
            addHosts(shown, 1, m_holder.get(), toCanvas);
        } else if (scene == 5) {
            // The sizes scene's tiles, all liquid; placed once the rows are laid out.
            const ViewEnvironment env = lookEnvironment(m_options, 1);
            for (const auto& [kind, sizes] :
                 {std::pair{QStringLiteral("weather"), QList<WidgetSize>{S::small, S::wide, S::large, S::wideTall, S::grand}},
                  {QStringLiteral("clock"), QList<WidgetSize>{S::small, S::wide, S::large, S::banner, S::wideTall}}}) {
                // The id is the kind plus the position in the size list, such as "weather.3" for
                // the 3×2 tile. `paintEvent` rebuilds the same ids from its list of labels, so
                // both lists need the same order and length.
                for (int i = 0; i < sizes.size(); ++i) {
                    const WidgetInstance instance(QUuid::createUuid(), kind, sizes[i], 0, 0, -1, -1);
                    auto* host = new WidgetHostView(instance, false, env, m_holder.get());
                    const QSizeF t = host->tileSize();
                    host->resize(int(std::ceil(t.width())), int(std::ceil(t.height())));
                    // Only the size of this frame is meaningful, as the position is not known
                    // until layout. The non-empty id also keeps these hosts out of `paintTiles`.
                    m_hosts.push_back({host, QRectF(QPointF(), instance.pixelSize()), 1, kind + QLatin1Char('.') + QString::number(i)});
                }
            }
        } else if (scene == 4) {
            // Demo tiles in liquid glass, with the scene's own liquid theme store where there is one.
            ViewEnvironment env = lookEnvironment(m_options, 1);
            if (m_options.customTheme)
                env.themeStore = m_options.customTheme;
            // Creates one liquid sample tile inside the holder and centres it on a canvas point.
            // The tile keeps its natural size even if the board is scaled; the scale is applied
            // when it is drawn.
            const auto demo = [&](const CustomWidgetDefinition& definition, WidgetSize size, const QPointF& centre) {
                CustomDemoTile::Spec spec;
                spec.definition = definition;
                spec.size = size;
                spec.sample = true;
                spec.liquid = true;
                auto* tile = new CustomDemoTile(std::move(spec), env, m_holder.get());
                // Sits where it is drawn, so its glass cuts the matching part of the wallpaper.
                QRect g = tile->geometry();
                g.moveCenter(centre.toPoint());
                tile->setGeometry(g);
                return tile;
            };
            for (const CustomTileRow& r : customTileRows()) {
                // `frame` wants a kind, so "clock" stands in for the custom widget; what is needed
                // is the rectangle for this size and cell.
                const QRectF f = frame({QStringLiteral("clock"), r.size, r.col, r.row});
                // Two coordinate systems meet here: the tile itself is placed in canvas points,
                // but the stored frame stays in board points, because `paintEvent` scales the
                // painter before drawing it.
                m_custom.push_back({demo(customDefinition(r), r.size, toCanvas.map(f.center())), f});
            }
            // The hero's tile sits right of its column on the board's first rows.
            m_tea = demo(teaTimer(), S::large, toCanvas.map(QPointF(boardWidth - 204 * 1.35 / 2, 156)));
        } else {
            // Scene 1 and numbers without a branch of their own: the three-look board, once per
            // look, to be cut into bands.
            for (int look = 0; look < 3; ++look)
                addHosts(shown, look, m_holder.get(), toCanvas);
        }
    }
    // The attribute has to be set before `show()`, otherwise the holder could appear as a window.
    // The backdrop is applied last, when the hosts exist and have their positions.
    m_holder->setAttribute(Qt::WA_DontShowOnScreen);
    m_holder->show();
    UI::paintOnlyThroughPictures(m_holder.get());
    m_holder->applyToHosts();
}

// Defined in this file, where `LiquidPreviewBackdrop` is a complete type, as deleting it through
// the `unique_ptr` requires.
PromoBoardView::~PromoBoardView() = default;

// Adds one host per tile, all with the same look. `yShift` is in board points and moves both the
// drawing frame and the hidden widget. Calls add to `m_hosts`, so the board can be put in several
// times with different looks.
void PromoBoardView::addHosts(const QList<Tile>& tiles, int look, QWidget* holder, const QTransform& toHolder, double yShift)
{
    const ViewEnvironment env = lookEnvironment(m_options, look);
    for (const Tile& t : tiles) {
        const WidgetInstance instance(QUuid::createUuid(), t.kind, t.size, 0, 0, -1, -1, std::nullopt, std::nullopt, t.settings);
        auto* host = new WidgetHostView(instance, false, env, holder);
        const QRectF f = frame(t).translated(0, yShift);
        // Sits where it is drawn, so its glass cuts the matching part of the wallpaper.
        const QSizeF tileSize = host->tileSize();
        // Sizes are rounded up so that a fractional tile is not cut off. `toHolder` moves only the
        // centre: at scale 1.2 the widget keeps its own size but sits in the middle of where it
        // will be drawn.
        QRect g(QPoint(), QSize(int(std::ceil(tileSize.width())), int(std::ceil(tileSize.height()))));
        g.moveCenter(toHolder.map(f.center()).toPoint());
        host->setGeometry(g);
        // The stored frame remains in board points for `paintBoard`; the empty id marks a tile
        // with a fixed place on the board.
        m_hosts.push_back({host, f, look, {}});
    }
}

// Draws one look's board tiles in board points, in table order. Hosts with an id belong to the
// sizes scene, which draws them through canvases of its own.
void PromoBoardView::paintTiles(QPainter& painter, int look) const
{
    for (const Host& h : m_hosts)
        if (h.look == look && h.id.isEmpty())
            drawTile(painter, h.view, h.frame);
}

// The board in its own points from `rect`'s corner, scaled: two looks cut at
// the seam, three in slanted bands, or (one look) every tile as it is.
void PromoBoardView::paintBoard(QPainter& painter, const QRectF& rect, int looks, double scale) const
{
    const QSizeF board(boardWidth, boardHeight);
    painter.save();
    painter.translate(rect.topLeft());
    painter.scale(scale, scale);
    // A single pass without clipping, for scenes whose tiles do not cover each other. It still
    // goes through all three look numbers because scene 2 mixes clear and liquid tiles; numbers
    // without hosts draw nothing.
    if (looks == 1) {
        for (int look = 0; look < 3; ++look)
            paintTiles(painter, look);
        painter.restore();
        return;
    }
    // Back to front: the liquid copy, then the clear one over it (two looks);
    // the three bands left to right.
    const QList<int> order = looks == 2 ? QList<int>{1, 0} : QList<int>{0, 1, 2};
    for (const int look : order) {
        painter.save();
        // With two looks, liquid takes the right side of the seam and clear the left. With three,
        // the look number is also the band's index. The surrounding save and restore drop each
        // clip before the next look sets its own.
        painter.setClipPath(looks == 2 ? leftOfSeam(look == 1, board) : bandPath(bands()[look], board));
        paintTiles(painter, look);
        painter.restore();
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (looks == 2) {
        // The seams come last, after the clips are gone, so that their glow spreads over the tiles
        // on both sides.
        strokeSeam(painter, {0.4 * boardWidth, 0}, {0.58 * boardWidth, boardHeight});
    } else {
        // Only the two inner edges get a line; the third band's right edge lies outside the board
        // at 1.1.
        for (int i = 0; i < 2; ++i)
            strokeSeam(painter, {bands()[i].right.x() * boardWidth, 0}, {bands()[i].right.y() * boardWidth, boardHeight});
    }
    painter.restore();
}

// Describes the whole picture as layers, lays them out, brings the sizes scene's hosts to their
// places and then paints. Later layers cover earlier ones.
void PromoBoardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Positions the centre of a view at a canvas point. The stack centres its children, so the
    // offset is the distance from the canvas centre: a view meant for the exact middle gets offset
    // zero.
    const auto at = [](View v, double x, double y) { return v.offset(x - canvasWidth / 2, y - canvasHeight / 2); };
    const auto wallpaper = [](bool preview) {
        return Canvas([preview](QPainter& p, const QRectF& r) {
            p.save();
            p.translate(r.topLeft());
            if (preview)
                PreviewWallpaper::paint(p, r.size());
            else
                WidgetWallpaper::paint(p, r.size());
            p.restore();
        });
    };
    Views layers;
    if (!m_options.scene) {
        const int looks = m_options.triple ? 3 : 2;
        // Menu bar, padding and centring must add up to `kBoardOnScreen`: 30 + 22 points down, and
        // 18 in from the left edge of the centred, padded board. Otherwise the glass would show
        // another part of the wallpaper than the one behind the drawn tile.
        const View screen =
            ZStack({wallpaper(true),
                    VStack({menuBar(), Canvas([this, looks](QPainter& p, const QRectF& r) { paintBoard(p, r, looks, 1); })
                                           .frame(boardWidth, boardHeight)
                                           .padding(EdgeInsets{22, 18, 0, 0})})
                        .alignment(HAlign::Center)
                        .spacing(0)
                        .frame({.width = screenWidth, .height = screenHeight, .alignment = Alignment::Top})})
                .alignment(Alignment::TopLeading)
                .frame(screenWidth, screenHeight, Alignment::TopLeading)
                .clipShape(Shape::roundedRect(10));
        // The camera notch: square at the top, rounded 12 below.
        const View notch = Canvas([](QPainter& p, const QRectF& r) {
                               QPainterPath path;
                               path.moveTo(r.topLeft());
                               path.lineTo(r.topRight());
                               path.lineTo(r.right(), r.bottom() - 12);
                               path.quadTo(r.bottomRight(), QPointF(r.right() - 12, r.bottom()));
                               path.lineTo(r.left() + 12, r.bottom());
                               path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - 12));
                               path.closeSubpath();
                               p.fillPath(path, QColor(Qt::black));
                           }).frame(170, 28);
        // The bezel is 12 points wide, and the outer radius is the screen's 10 plus these 12, so
        // the rounded corners run parallel.
        const View assembly = screen.overlay(notch, Alignment::Top)
                                  .padding(12)
                                  .background(RoundedRect(22).fill(grey(0.04)))
                                  .overlay(RoundedRect(22).strokeBorder(white(0.22), 1.2));
        const View base = ZStack({Canvas([](QPainter& p, const QRectF& r) {
                                      QLinearGradient g(r.topLeft(), r.bottomLeft());
                                      g.setColorAt(0, grey(0.82));
                                      g.setColorAt(1, grey(0.5));
                                      p.fillPath(basePath(r.size()).translated(r.topLeft()), g);
                                  }),
                                  Capsule().fill(grey(0.34)).frame(190, 6)})
                              .alignment(Alignment::Top)
                              .frame(1440, 22);
        const View mac = shadowed(VStack({assembly, base}).alignment(HAlign::Center).spacing(0), 0.55, 40, 24);
        // The laptop is scaled as a finished view, so the board inside is still drawn at scale 1
        // in screen points and matches the holder. The chips come after it and lie on top.
        layers = {wallpaper(false), at(copyBlock(m_options), 800, 140), at(mac.scale(0.88), 800, 632),
                  at(chip(QStringLiteral("CLEAR")), 200, 296)};
        if (m_options.triple)
            layers.push_back(at(chip(QStringLiteral("LIQUID GLASS")), 800, 296));
        // The right-hand chip names the last look: dark with three looks, liquid with two, where
        // the middle chip is left out.
        layers.push_back(at(chip(m_options.triple ? QStringLiteral("DARK FROSTED") : QStringLiteral("LIQUID GLASS")), 1400, 296));
    } else {
        const int scene = *m_options.scene;
        const bool german = germanFirst(m_options.languages);
        // A given store count wins; otherwise the size of the registry is shown.
        const qint64 count = m_options.storeCount.value_or(WidgetRegistry::all().size());
        // Numbers outside 1 to 5 get the text of scene 1.
        const SceneCopy copy = sceneCopy(scene >= 1 && scene <= 5 ? scene : 1, german, count, m_options.storeCount.has_value());
        // Darkens the wallpaper from the top, fading to nothing at 34 percent of the height, so
        // the white heading stands out while the tiles keep the plain background.
        layers = {wallpaper(true), Color(Fill::linear({black(0.46), black(0)}, Unit::Top, QPointF(0.5, 0.34)))};
        if (scene == 5) {
            Views rows;
            // The labels follow the size lists in the constructor entry by entry: index 3 of
            // `clock` is the banner and reads 3×1, while index 3 of `weather` reads 3×2.
            for (const auto& [kind, labels] : {std::pair{QStringLiteral("weather"), QStringList{"1×1", "2×1", "2×2", "3×2", "4×3"}},
                                               {QStringLiteral("clock"), QStringList{"1×1", "2×1", "2×2", "3×1", "3×2"}}}) {
                Views items;
                for (int i = 0; i < labels.size(); ++i) {
                    const QString id = kind + QLatin1Char('.') + QString::number(i);
                    // Finds the host by its id. If there is none, the view is null and a space of
                    // 96 by 96 is kept, so the row and its label still lay out.
                    const auto host = std::find_if(m_hosts.begin(), m_hosts.end(), [&](const Host& h) { return h.id == id; });
                    const QPointer<WidgetHostView> view = host != m_hosts.end() ? host->view : nullptr;
                    const QSizeF size = host != m_hosts.end() ? host->frame.size() : QSizeF(96, 96);
                    // The canvas carries the host's id so that its final place can be read from
                    // the layout further down.
                    items.push_back(VStack({Canvas([view](QPainter& p, const QRectF& r) { drawTile(p, view, r); })
                                                .frame(size.width(), size.height())
                                                .id(id),
                                            Text(labels[i])
                                                .font(Font::system(12, Weight::Heavy, Design::Rounded))
                                                .foreground(white(0.92))
                                                .lineLimit(1)
                                                .fixedSize()
                                                .padding({4, 10, 4, 10})
                                                .background(Capsule().fill(black(0.5)))
                                                .overlay(Capsule().strokeBorder(white(0.22), 0.8))})
                                        .alignment(HAlign::Center)
                                        .spacing(14));
                }
                // Bottom alignment puts the labels of one row on a common line although the tiles
                // above them differ in height.
                rows.push_back(HStack(items).alignment(VAlign::Bottom).spacing(34));
            }
            layers.push_back(at(VStack(rows).alignment(HAlign::Center).spacing(56), 800, 628));
            layers.push_back(at(sceneCopyBlock(copy), 800, 112));
        } else {
            // Same arguments as in the constructor, so the drawn board lies exactly over the
            // hidden hosts.
            const SceneFrame f = sceneFrame(scene, !m_options.badge.isNull());
            // Scenes 2 and 3 show each tile whole; scene 1 is cut into the three bands.
            const int looks = scene == 2 || scene == 3 ? 1 : 3;
            // Size of the board on the canvas. Since `at` works with centres, the board goes to
            // `f.top + h / 2`: in scene 2 that is 345.2 + 280.8 = 626.
            const double w = f.scale * boardWidth, h = f.scale * f.height;
            if (scene == 4)
                layers.push_back(at(Canvas([this, s = f.scale](QPainter& p, const QRectF& r) {
                                        // The custom tiles' frames are in board points, so the
                                        // painter is moved to the canvas corner and scaled first.
                                        p.save();
                                        p.translate(r.topLeft());
                                        p.scale(s, s);
                                        for (const CustomTile& t : m_custom)
                                            drawTile(p, t.view, t.frame);
                                        p.restore();
                                    }).frame(w, h),
                                    800, f.top + h / 2));
            else
                layers.push_back(at(Canvas([this, looks, s = f.scale](QPainter& p, const QRectF& r) { paintBoard(p, r, looks, s); })
                                        .frame(w, h),
                                    800, f.top + h / 2));
            // The hero covers the upper 312 board points, which the custom table leaves empty. Its
            // centre is therefore 156 scaled points below the board's top, the height the
            // constructor used for the tea tile.
            if (scene == 4)
                layers.push_back(at(aiBuildHero(m_tea).frame(boardWidth, 312).scale(f.scale), 800, f.top + 156 * f.scale));
            // The same condition as in `sceneFrame`, so the taller copy always comes with the
            // board position made for it.
            const bool download = scene == 1 && !m_options.badge.isNull();
            layers.push_back(download ? at(downloadCopy(m_options), 800, 168) : at(sceneCopyBlock(copy), 800, 112));
            if (scene == 1) {
                const double x0 = (canvasWidth - w) / 2;
                // Each chip sits over its own band at the top edge, where the bands cover 0 to
                // 0.243, 0.243 to 0.577 and 0.577 to 1 of the width.
                const double fractions[] = {0.12, 0.5, 0.88};
                const char* titles[] = {"CLEAR", "LIQUID GLASS", "SOLID DARK"};
                for (int i = 0; i < 3; ++i)
                    layers.push_back(at(chip(QString::fromLatin1(titles[i])), x0 + fractions[i] * w, f.top - 16));
            } else if (scene == 2) {
                layers.push_back(at(chip(QStringLiteral("CLEAR")), 800, f.top - 22));
                // The second label belongs to the lower row: 345.2 + 264 × 1.2 − 22 = 640, inside
                // the gap between the first row's end at 590 and the second row's start at 662.
                layers.push_back(at(chip(QStringLiteral("LIQUID GLASS")), 800, f.top + 264 * f.scale - 22));
            }
        }
    }
    if (!m_options.storeCount) {
        // Chosen by the user's first language, not the interface's.
        const bool german = germanFirst(m_options.languages);
        layers.push_back(at(Text(german ? QStringLiteral("Mit KI erstellt") : QStringLiteral("AI-assisted"))
                                .font(Font::system(11, Weight::Semibold))
                                .foreground(white(0.6))
                                .lineLimit(1)
                                .fixedSize()
                                .padding({4, 9, 4, 9})
                                .background(Capsule().fill(black(0.35))),
                            1530, 975));
    }
    const View body = ZStack(layers).frame(canvasWidth, canvasHeight).clipped();
    // The layout runs before anything is painted, because the positions it finds are needed to
    // move the hosts.
    Layout layout;
    layout.run(body, QSizeF(canvasWidth, canvasHeight));
    // The sizes scene's hidden hosts sit where their tiles were laid out.
    for (Host& h : m_hosts) {
        // Board tiles already have their place, and a host whose widget is gone is skipped.
        if (h.id.isEmpty() || !h.view)
            continue;
        if (const auto placed = layout.frame(h.id)) {
            QRect g = h.view->geometry();
            g.moveCenter(placed->center().toPoint());
            // Only a real change moves the host and refreshes the backdrop, so painting again with
            // the same layout does no further work. The refresh is needed because the glass
            // depends on where the host sits.
            if (g != h.view->geometry()) {
                h.view->setGeometry(g);
                m_holder->applyToHosts();
            }
        }
    }
    // Painting comes last: the canvases draw the hosts at this point, and by now these show the
    // part of the wallpaper behind their final place.
    layout.paint(painter);
}

} // namespace qv
