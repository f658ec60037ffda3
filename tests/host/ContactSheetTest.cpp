// Draws one sample tile in every glass look, plus ring gauges, dial rings and
// spheres, each named beneath, at scale 2 into tile-looks@2x.png in
// $QV_HOST_SHEET_DIR (else the temporary folder):
//   QV_HOST_SHEET_DIR=/tmp QT_QPA_PLATFORM=offscreen ./tests/host/test_host --gtest_filter='ContactSheet.*'

#include "HostTestEnv.h"

#include "parts/DialRing.h"
#include "parts/RingGauge.h"
#include "parts/Sphere3D.h"
#include "host/WidgetHostView.h"
#include "kit/Kit.h"
#include "host/WidgetWallpaper.h"
#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"

#include <QLabel>
#include <QPainter>
#include <cmath>

using namespace qv;
using qv::test::make;

namespace {

// Names the coordinate space in two places that must agree: the wallpaper source is made for it,
// and the sheet carries it as a property.
const QString kSpace = QStringLiteral("glassLookSample");

// A stand-in widget view that writes with its tile theme, so dark ink shows.
// An opaque one paints its own picture, as the photo and mirror kinds do; the
// mirror's round shape cuts its picture to a circle, as the camera mirror does
// (the host gives that shape no glass of its own).
class SampleTile : public TileView {
public:
    enum class Picture { none, card, circle };
    SampleTile(WidgetSize size, const ViewEnvironment& env, Picture picture)
        : m_env(env)
        , m_picture(picture)
        , m_size(size)
    {
        // Keeps Qt from filling the widget's background, so the glass beneath shows wherever the
        // tile paints nothing.
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void setEnvironment(const ViewEnvironment& env) override { m_env = env; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        using namespace kit;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_picture != Picture::none) {
            QLinearGradient g(0, 0, width(), height());
            g.setColorAt(0, QColor(255, 140, 90));
            g.setColorAt(1, QColor(120, 60, 200));
            QPainterPath shape;
            if (m_picture == Picture::circle) {
                // The diameter is the shorter side and the circle is centred: a 200 × 100 view
                // gets a circle 100 across that starts 50 in from the left.
                const double d = std::min(width(), height());
                shape.addEllipse(QRectF((width() - d) / 2, (height() - d) / 2, d, d));
            } else {
                shape.addRect(rect());
            }
            p.fillPath(shape, g);
        }
        // Read at each paint, so a theme that arrives through setEnvironment is used the next time
        // the tile is drawn; without one, the default theme's inks apply.
        const Theme theme = m_env.widgetTheme.value_or(Theme::defaultTheme());
        const QColor primary = theme.textPrimary.toQColor();
        const QColor secondary = theme.textSecondary.toQColor();
        const View body = VStack({
                                     Text(QStringLiteral("Sample")).font(Font::caption()).foreground(secondary),
                                     Text(QStringLiteral("42°")).font(Font::system(m_size == WidgetSize::extraLarge ? 64 : 28, Weight::Bold)).foreground(primary),
                                     Symbol(QStringLiteral("star.fill")).font(Font::system(14)).foreground(theme.accent.toQColor()),
                                 })
                              .spacing(2)
                              .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        kit::render(p, body, QRectF(rect()));
    }

private:
    ViewEnvironment m_env;
    Picture m_picture;
    WidgetSize m_size;
};

// The parent of everything on the contact sheet. It paints the wallpaper picture over its whole
// area, so the tiles have real colours behind their glass.
class Sheet : public QWidget {
public:
    explicit Sheet(const QImage& picture)
        : m_picture(picture)
    {
        setProperty("qvCoordinateSpace", kSpace);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(QRectF(rect()), m_picture);
    }

private:
    QImage m_picture;
};

// Turns a bare paint function into a widget, so that parts which only know how to paint can be
// placed on the sheet like the others. The function is run again at every paint with the widget's
// full rectangle.
class Painted : public QWidget {
public:
    explicit Painted(std::function<void(QPainter&, const QRectF&)> fn)
        : m_fn(std::move(fn))
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_fn(p, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_fn;
};

} // namespace

using ContactSheet = qv::test::HostTest;

TEST_F(ContactSheet, EveryLookDrawsAtScaleTwo)
{
    // This is static state, not part of the fixture, so it is put back near the end of the test.
    WidgetRegistry::setShowsHeldWidgetsForTesting(true); // the chromeless kind is held back
    for (const char* kind : {"clock", "photos", "companion", "mirror", "weather"}) {
        using Picture = SampleTile::Picture;
        const QString k = QString::fromLatin1(kind);
        // The kind is captured by value, since the factory is called long after this pass of the
        // loop has ended.
        WidgetRegistry::installViews(kind, [k](WidgetSize size, const ViewEnvironment& env) -> TileView* {
            // Only a mirror with an instance whose shape is something other than "card" is round,
            // so a mirror with no shape setting counts as round too, while one without an instance
            // gets the card.
            const bool round = k == "mirror" && env.widgetInstance
                && env.widgetInstance->settings.value_or(WidgetSettings{}).value("shape") != "card";
            const Picture picture = k == "photos" ? Picture::card : k == "mirror" ? (round ? Picture::circle : Picture::card)
                                                                                  : Picture::none;
            return new SampleTile(size, env, picture);
        });
    }
    store->setGlassTint(GlassTint::dark);

    // The sheet keeps the size its wallpaper was painted for, so the glass shows
    // the piece of wallpaper that lies around it.
    const QSize sheetSize(1060, 980);
    const auto source = WidgetWallpaper::liquidSource(QSizeF(sheetSize), kSpace, false);
    ASSERT_TRUE(source);
    Sheet sheet(source->image);
    sheet.resize(sheetSize);

    ViewEnvironment base;
    // The sheet is rendered a single time, with no wait for later repaints, so each tile has to be
    // complete in its first paint.
    base.snapshotMode = true;
    // A plain pointer: the fixture owns the store and releases it in TearDown, after the sheet and
    // its tiles are gone.
    base.themeStore = store.get();
    base.liquidBackdrop = source;

    struct Cell {
        QString label;
        WidgetInstance instance;
        // May be empty, in which case the cell uses the base environment as it is and its look
        // comes from the instance's settings.
        std::function<void(ViewEnvironment&)> tweak;
    };
    // Builds a tweak that fixes the frosting strength and turns the clear and liquid looks off, so
    // that the strength alone sets these cells apart.
    auto strength = [](double s) {
        return [s](ViewEnvironment& e) {
            e.glassStrengthOverride = s;
            e.glassClearOverride = false;
            e.glassLiquidOverride = false;
        };
    };
    // The checks at the end address these cells by position (0, 3, 4, 9, 11 and 13), so a new cell
    // belongs at the end, or those numbers must move with it.
    const std::vector<Cell> cells = {
        {"frosted 0", make("clock"), strength(0)},
        {"frosted 0.5", make("clock"), strength(0.5)},
        {"frosted 0.9", make("clock"), strength(0.9)},
        {"solid light", make("clock", {{"glass", "solidLight"}}), {}},
        {"solid dark", make("clock", {{"glass", "solidDark"}}), {}},
        {"clear", make("clock", {{"glass", "clear"}}), {}},
        {"liquid", make("clock", {{"glass", "liquid"}}), {}},
        {"liquid dark", make("clock", {{"glass", "liquidDark"}}), {}},
        {"full bleed", make("photos"), strength(0.5)},
        {"chromeless", make("companion"), {}},
        {"mirror circle", make("mirror", {{"shape", "circle"}}), {}},
        {"unknown kind", make("nosuchwidget"), strength(0.5)},
        {"focused, red tint", make("clock", {{"tint", "red"}}), strength(0.6)},
        {"scale 1.4", make("clock", {{"tileScale", "1.4"}}), strength(0.5)},
    };

    auto label = [&](const QString& text, int x, int y, int width) {
        // The sheet is the parent and deletes the label along with itself.
        auto* l = new QLabel(text, &sheet);
        l->setStyleSheet("color: white; font-size: 10px;");
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setGeometry(x, y, width, 14);
    };

    std::vector<WidgetHostView*> hosts;
    const int margin = 14;
    int x = 10, y = 10, rowHeight = 0;
    for (const auto& cell : cells) {
        ViewEnvironment env = base;
        if (cell.tweak)
            cell.tweak(env);
        // The label is more than a caption here: one that starts with "focused" also switches on
        // the host's second argument.
        auto* host = new WidgetHostView(cell.instance, cell.label.startsWith("focused"), env, &sheet);
        // Set before the size hint is read, as the hint decides both the place in the row and the
        // host's geometry.
        host->setContentsMargins(margin, margin, margin, margin);
        const QSize hint = host->sizeHint();
        // Starts a new row when the host would cross the right edge: one 150 wide at x = 920 would
        // end at 1070, past 1060, so it goes to x = 10 below the tallest cell of the finished row.
        if (x + hint.width() > sheetSize.width()) {
            x = 10;
            y += rowHeight + 16;
            rowHeight = 0;
        }
        host->setGeometry(QRect(QPoint(x, y), hint));
        label(cell.label, x, y + hint.height() - 4, hint.width());
        x += hint.width() + 6;
        // The caption starts 4 points above the host's bottom and is 14 high, so it ends 10 below
        // it; the 12 added here keep it inside the row.
        rowHeight = std::max(rowHeight, hint.height() + 12);
        hosts.push_back(host);
    }

    // Shared parts: ring gauges, dial rings, spheres.
    y += rowHeight + 16;
    x = 24;
    // Besides empty and half full, the gauge gets a value beyond a full turn and one that is not a
    // number, and has to draw with both.
    for (double v : {0.0, 0.5, 1.7, std::nan("")}) {
        auto* g = new RingGauge(v, 8, QColor(80, 200, 255), QColor(255, 255, 255, 50), base, &sheet);
        g->setGeometry(x, y, 72, 72);
        label(QStringLiteral("ring %1").arg(std::isnan(v) ? QStringLiteral("NaN") : QString::number(v)), x - 8, y + 78, 88);
        x += 88;
    }
    for (double f : {0.0, 0.01, 0.5, 1.0}) {
        auto* d = new DialRing(96, f, QColor(255, 170, 60), std::nullopt, false, 0.2, nullptr, &sheet);
        // Raised by 12 so that its middle, y - 12 + 48, lies level with that of the 72-point
        // rings, y + 36.
        d->setGeometry(x, y - 12, 96, 96);
        label(QStringLiteral("dial %1").arg(f), x, y + 78, 96);
        x += 104;
    }
    const std::pair<QColor, const char*> balls[] = {{QColor(255, 80, 80), "sphere red"},
                                                    {QColor(80, 200, 120), "sphere green"},
                                                    {QColor(90, 140, 255, 110), "blue at 43%"}};
    for (const auto& [c, name] : balls) {
        auto* s = new Painted([c](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, c); });
        // Painted takes no parent in its constructor, so this both puts it on the sheet and hands
        // over its ownership.
        s->setParent(&sheet);
        s->setGeometry(x, y + 10, 56, 40); // wider than tall: the ball stays round and centred
        label(QString::fromLatin1(name), x - 4, y + 78, 64);
        x += 64;
    }
    x += 16;
    auto* tiny = new Painted([](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, QColor(255, 220, 80)); });
    tiny->setParent(&sheet);
    // The smallest case, a ball only 4 points across; its middle at y + 30 is level with the
    // larger balls.
    tiny->setGeometry(x, y + 28, 4, 4);
    label(QStringLiteral("4 pt"), x - 20, y + 78, 44);

    // The extra-large weather tile at scale 1.4.
    y += 100;
    // The captions above end at y + 78 + 14 = 92 of the 100 points just added, which leaves 8
    // clear. This environment sets only the strength and leaves the clear and liquid overrides
    // alone.
    ViewEnvironment xlEnv = base;
    xlEnv.glassStrengthOverride = 0.4;
    auto* xl = new WidgetHostView(make("weather", {}, WidgetSize::extraLarge), false, xlEnv, &sheet);
    // That is 420 × 312 points times 1.4, although no tileScale is passed for this tile.
    EXPECT_EQ(xl->tileSize(), QSizeF(588, 436.8));
    xl->setGeometry(QRect(QPoint(10, y), xl->sizeHint()));
    label(QStringLiteral("weather extra large, scale 1.4"), 10, y + xl->sizeHint().height() + 2, xl->sizeHint().width());
    // The caption begins 2 points below the host and is 14 high, hence 16. Stopping here prevents
    // a sheet with its last tile cut off from being saved.
    ASSERT_LE(y + xl->sizeHint().height() + 16, sheetSize.height());

    // 2120 × 1960 pixels for 1060 × 980 points; the pixel ratio of 2 lets the widgets go on
    // painting in points.
    QImage image(sheet.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::black);
    sheet.render(&image);

    const test::ReviewPictureDir dir("QV_HOST_SHEET_DIR");
    const QString path = dir.filePath(QStringLiteral("tile-looks@2x.png"));
    ASSERT_TRUE(image.save(path)) << path.toStdString();

    // Spot checks: the solid light slab is near white, the solid dark one near black,
    // and the unknown kind drew the missing view.
    auto centre = [&](int i) {
        // Samples 35% of the tile's size right of and below its middle, that is 85% of the way
        // across and down, away from the middle. Points are doubled because pixelColor counts
        // pixels: a 96-point tile at 24 gives 24 + 81.6, rounded to 106, so pixel 212.
        const QRectF t = hosts[i]->tileRect().translated(hosts[i]->pos());
        return image.pixelColor((t.center() + QPointF(t.width() * 0.35, t.height() * 0.35)).toPoint() * 2);
    };
    EXPECT_GT(centre(3).lightness(), 230);
    EXPECT_LT(centre(4).lightness(), 25);
    EXPECT_TRUE(hosts[11]->showsMissingView());
    EXPECT_FALSE(hosts[0]->showsMissingView());
    EXPECT_EQ(hosts[13]->tileSize(), QSizeF(96 * 1.4, 96 * 1.4));
    // The chromeless kind is a held one, so this also shows that the switch at the top of the test
    // took effect.
    EXPECT_FALSE(hosts[9]->showsMissingView());
    // The picture is already painted, so the registry can be put back before the last check, which
    // reads only the image and the host's geometry.
    WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt);
    for (const char* kind : {"clock", "photos", "companion", "mirror", "weather"})
        WidgetRegistry::installViews(kind, {});

    // The scaled tile's content is drawn: bright writing in its middle.
    const QRect scaled = hosts[13]->tileRect().translated(hosts[13]->pos()).toRect();
    int bright = 0;
    // The bounds are doubled to go from points to pixels. QRect's bottom and right name the last
    // point inside, so the scan leaves out one point along those two edges.
    for (int py = scaled.top() * 2; py < scaled.bottom() * 2; ++py)
        for (int px = scaled.left() * 2; px < scaled.right() * 2; ++px)
            bright += image.pixelColor(px, py).lightness() > 220;
    // At four pixels to the square point, 200 bright pixels are about 50 square points of writing.
    EXPECT_GT(bright, 200);
}
