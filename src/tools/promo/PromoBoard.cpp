#include "tools/promo/PromoBoard.h"

#include "services/ApplicationTileServices.h"
#include "host/LiquidPreviewBackdrop.h"
#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "kit/Layout.h"
#include "kit/View.h"
#include "look/PreviewWallpaper.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "tools/AppIconView.h"
#include "ui/kit/PictureOnlyHolder.h"

#include <QLocale>
#include <QPainter>
#include <QUuid>
#include <cmath>

namespace qv {

using namespace kit;

namespace PromoBoard {

namespace {

using S = WidgetSize;

// Where the board lies on the screen: below the 30-point menu bar, padded 22
// at the top and 18 at the leading edge, the padded board centred across.
const QPointF kBoardOnScreen((screenWidth - (boardWidth + 18)) / 2 + 18, 30 + 22);

const QColor kLilac = QColor::fromRgbF(0.86f, 0.76f, 1.0f);

QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor black(double a) { return QColor::fromRgbF(0, 0, 0, float(a)); }
QColor grey(double w) { return QColor::fromRgbF(float(w), float(w), float(w)); }

} // namespace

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

Tile storeTile(Tile tile)
{
    if (tile.kind == QLatin1String("terminal"))
        tile.kind = QStringLiteral("clock");
    else if (tile.kind == QLatin1String("trash"))
        tile.kind = QStringLiteral("dayprogress");
    else if (tile.kind == QLatin1String("sensors"))
        tile.kind = QStringLiteral("flipclock");
    else if (tile.kind == QLatin1String("nowplaying"))
        tile.kind = QStringLiteral("unitconverter");
    else if (tile.kind == QLatin1String("activity"))
        tile.kind = tile.size == S::small ? QStringLiteral("network") : QStringLiteral("worldclock");
    return tile;
}

QList<Tile> table(bool triple, bool storeEdition)
{
    QList<Tile> out = triple ? tripleTiles() : tiles();
    if (storeEdition)
        for (Tile& t : out)
            t = storeTile(t);
    return out;
}

QRectF frame(const Tile& tile)
{
    const WidgetInstance instance(QUuid(), tile.kind, tile.size, 0, 0, -1, -1, std::nullopt, std::nullopt, tile.settings);
    const QSizeF size = instance.pixelSize();
    return {QPointF(tile.col * pitch, tile.row * pitch), size};
}

const QList<Band>& bands()
{
    static const QList<Band> list{
        {{-0.1, -0.1}, {0.243, 0.423}},
        {{0.243, 0.423}, {0.577, 0.757}},
        {{0.577, 0.757}, {1.1, 1.1}},
    };
    return list;
}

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

QString menuBarClock(const QDateTime& at)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(at.toLocalTime(), QStringLiteral("ddd d MMM  HH:mm"));
}

bool germanFirst(const QStringList& languages)
{
    return !languages.isEmpty() && languages.first().startsWith(QLatin1String("de"), Qt::CaseInsensitive);
}

} // namespace PromoBoard

namespace {

using namespace PromoBoard;

View shadowed(View v, double opacity, double radius, double y)
{
    return v.shadow(QColor::fromRgbF(0, 0, 0, float(opacity)), radius, 0, y);
}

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

View menuBar()
{
    const QDateTime at = SnapshotClock::pinned().value_or(QDateTime::currentDateTime());
    Views items{appIcon(14), Text(QStringLiteral("Quorvane")).font(Font::system(13, Weight::Bold))};
    for (const char* menu : {"File", "Edit", "View", "Window"})
        items.push_back(Text(QString::fromLatin1(menu)).font(Font::system(13)));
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

// A tile drawn at the pixel density it ends up with, never a 1× picture scaled.
void drawHost(QPainter& painter, WidgetHostView* host, const QRectF& rect)
{
    if (!host || host->width() <= 0 || rect.isEmpty())
        return;
    const QTransform t = painter.deviceTransform();
    const double device = std::max(1e-3, std::hypot(t.m11(), t.m12()));
    const double ratio = std::clamp(device * rect.width() / host->width(), 1.0, 8.0);
    const QImage picture = host->picture(ratio);
    if (!picture.isNull())
        painter.drawImage(rect, picture);
}

void strokeSeam(QPainter& painter, const QPointF& from, const QPointF& to)
{
    // A soft white glow under the line stands in for its shadow.
    for (const auto& [width, alpha] : {std::pair{9.0, 0.06}, {6.0, 0.1}, {3.5, 0.16}}) {
        painter.setPen(QPen(white(alpha), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawLine(from, to);
    }
    QPen pen(white(0.5), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.drawLine(from, to);
}

} // namespace

PromoBoardView::PromoBoardView(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(int(canvasWidth), int(canvasHeight));
    m_screen = std::make_unique<LiquidPreviewBackdrop>(QStringLiteral("promoScreen"), QSizeF(screenWidth, screenHeight));
    m_screen->setAttribute(Qt::WA_DontShowOnScreen);
    m_screen->resize(int(screenWidth), int(screenHeight));

    const QList<Tile> shown = table(m_options.triple, m_options.storeCount.has_value());
    const int looks = m_options.triple ? 3 : 2;
    for (int look = 0; look < looks; ++look) {
        ViewEnvironment env;
        env.snapshotMode = true;
        env.showsDemoContent = true;
        env.colorScheme = ColorScheme::dark;
        env.pinnedTime = SnapshotClock::pinned();
        env.themeStore = m_options.theme;
        env.tickerReference = m_options.ticker;
        env.services = ApplicationTileServices::forPreviews();
        // Two looks: clear left, liquid right. Three: clear, liquid, dark frosted.
        const bool clear = look == 0, liquid = look == 1;
        if (clear)
            env.glassClearOverride = true;
        else if (liquid)
            env.glassLiquidOverride = true;
        else {
            env.glassClearOverride = false;
            env.glassLiquidOverride = false;
            if (m_options.darkTheme)
                env.themeStore = m_options.darkTheme;
        }
        for (const Tile& t : shown) {
            const WidgetInstance instance(QUuid::createUuid(), t.kind, t.size, 0, 0, -1, -1, std::nullopt, std::nullopt,
                                          t.settings);
            auto* host = new WidgetHostView(instance, false, env, m_screen.get());
            const QRectF f = frame(t);
            // Sits where it is drawn, so its glass cuts the matching part of the screen.
            const QRectF onScreen = f.translated(kBoardOnScreen);
            const QSizeF tileSize = host->tileSize();
            QRect g(QPoint(), QSize(int(std::ceil(tileSize.width())), int(std::ceil(tileSize.height()))));
            g.moveCenter(onScreen.center().toPoint());
            host->setGeometry(g);
            m_hosts.push_back({host, f, look});
        }
    }
    m_screen->show();
    UI::paintOnlyThroughPictures(m_screen.get());
    m_screen->applyToHosts();
}

PromoBoardView::~PromoBoardView() = default;

void PromoBoardView::paintDesktop(QPainter& painter, const QPointF& origin) const
{
    const QSizeF board(boardWidth, boardHeight);
    const int looks = m_options.triple ? 3 : 2;
    // Back to front: the liquid copy, then the clear one over it (two looks);
    // the three bands left to right.
    const QList<int> order = looks == 2 ? QList<int>{1, 0} : QList<int>{0, 1, 2};
    painter.save();
    painter.translate(origin);
    for (const int look : order) {
        const QPainterPath mask = looks == 2 ? leftOfSeam(look == 1, board) : bandPath(bands()[look], board);
        painter.save();
        painter.setClipPath(mask);
        for (const Host& h : m_hosts)
            if (h.look == look)
                drawHost(painter, h.view, h.frame);
        painter.restore();
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (looks == 2) {
        strokeSeam(painter, {0.4 * boardWidth, 0}, {0.58 * boardWidth, boardHeight});
    } else {
        for (int i = 0; i < 2; ++i)
            strokeSeam(painter, {bands()[i].right.x() * boardWidth, 0}, {bands()[i].right.y() * boardWidth, boardHeight});
    }
    painter.restore();
}

void PromoBoardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    const View screen =
        ZStack({Canvas([](QPainter& p, const QRectF& r) {
                    p.save();
                    p.translate(r.topLeft());
                    PreviewWallpaper::paint(p, r.size());
                    p.restore();
                }),
                VStack({menuBar(),
                        Canvas([this](QPainter& p, const QRectF& r) { paintDesktop(p, r.topLeft()); })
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

    const auto at = [](View v, double x, double y) { return v.offset(x - canvasWidth / 2, y - canvasHeight / 2); };
    Views layers{Canvas([](QPainter& p, const QRectF& r) {
                     p.save();
                     p.translate(r.topLeft());
                     WidgetWallpaper::paint(p, r.size());
                     p.restore();
                 }),
                 at(copyBlock(m_options), 800, 140), at(mac.scale(0.88), 800, 632), at(chip(QStringLiteral("CLEAR")), 200, 296)};
    if (m_options.triple)
        layers.push_back(at(chip(QStringLiteral("LIQUID GLASS")), 800, 296));
    layers.push_back(at(chip(m_options.triple ? QStringLiteral("DARK FROSTED") : QStringLiteral("LIQUID GLASS")), 1400, 296));
    if (!m_options.storeCount) {
        const bool german = germanFirst(m_options.languages);
        // Chosen by the user's first language, not the interface's.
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
    Layout layout;
    layout.run(body, QSizeF(canvasWidth, canvasHeight));
    layout.paint(painter);
}

} // namespace qv
