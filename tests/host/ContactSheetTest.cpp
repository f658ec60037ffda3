// Draws one sample tile in every glass look, plus ring gauges, dial rings and
// spheres, at scale 2 into tile-looks@2x.png in $QV_HOST_SHEET_DIR (else the
// temporary folder):
//   QV_HOST_SHEET_DIR=/tmp QT_QPA_PLATFORM=offscreen ./tests/host/test_host --gtest_filter='ContactSheet.*'

#include "HostTestEnv.h"

#include "host/DialRing.h"
#include "host/RingGauge.h"
#include "host/Sphere3D.h"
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

const QString kSpace = QStringLiteral("glassLookSample");

// A stand-in widget view that writes with its tile theme, so dark ink shows.
class SampleTile : public QWidget {
public:
    SampleTile(WidgetSize size, const ViewEnvironment& env, bool opaque)
        : m_env(env)
        , m_opaque(opaque)
        , m_size(size)
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        using namespace kit;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_opaque) {
            QLinearGradient g(0, 0, width(), height());
            g.setColorAt(0, QColor(255, 140, 90));
            g.setColorAt(1, QColor(120, 60, 200));
            p.fillRect(rect(), g);
        }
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
    bool m_opaque;
    WidgetSize m_size;
};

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
    WidgetRegistry::setShowsHeldWidgetsForTesting(true); // the chromeless kind is held back
    for (const char* kind : {"clock", "photos", "companion", "mirror", "weather"}) {
        const bool opaque = QString::fromLatin1(kind) == "photos" || QString::fromLatin1(kind) == "mirror";
        WidgetRegistry::installViews(kind, [opaque](WidgetSize size, const ViewEnvironment& env) -> QWidget* {
            return new SampleTile(size, env, opaque);
        });
    }
    store->setGlassTint(GlassTint::dark);

    const QSize sheetSize(1060, 900);
    const auto source = WidgetWallpaper::liquidSource(QSizeF(sheetSize), kSpace, false);
    ASSERT_TRUE(source);
    Sheet sheet(source->image);
    sheet.resize(sheetSize);

    ViewEnvironment base;
    base.snapshotMode = true;
    base.themeStore = store.get();
    base.liquidBackdrop = source;

    struct Cell {
        QString label;
        WidgetInstance instance;
        std::function<void(ViewEnvironment&)> tweak;
    };
    auto strength = [](double s) {
        return [s](ViewEnvironment& e) {
            e.glassStrengthOverride = s;
            e.glassClearOverride = false;
            e.glassLiquidOverride = false;
        };
    };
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

    std::vector<WidgetHostView*> hosts;
    const int margin = 14;
    int x = 10, y = 10, rowHeight = 0;
    for (const auto& cell : cells) {
        ViewEnvironment env = base;
        if (cell.tweak)
            cell.tweak(env);
        auto* host = new WidgetHostView(cell.instance, cell.label.startsWith("focused"), env, &sheet);
        host->setContentsMargins(margin, margin, margin, margin);
        const QSize hint = host->sizeHint();
        if (x + hint.width() > sheetSize.width()) {
            x = 10;
            y += rowHeight + 16;
            rowHeight = 0;
        }
        host->setGeometry(QRect(QPoint(x, y), hint));
        auto* label = new QLabel(cell.label, &sheet);
        label->setStyleSheet("color: white; font-size: 10px;");
        label->setGeometry(x + margin, y + hint.height() - 4, hint.width(), 14);
        x += hint.width() + 6;
        rowHeight = std::max(rowHeight, hint.height() + 12);
        hosts.push_back(host);
    }

    // Shared parts: ring gauges, dial rings, spheres.
    y += rowHeight + 16;
    x = 24;
    for (double v : {0.0, 0.5, 1.7, std::nan("")}) {
        auto* g = new RingGauge(v, 8, QColor(80, 200, 255), QColor(255, 255, 255, 50), base, &sheet);
        g->setGeometry(x, y, 72, 72);
        x += 88;
    }
    for (double f : {0.0, 0.01, 0.5, 1.0}) {
        auto* d = new DialRing(96, f, QColor(255, 170, 60), std::nullopt, false, 0.2, nullptr, &sheet);
        d->setGeometry(x, y - 12, 96, 96);
        x += 104;
    }
    for (const QColor& c : {QColor(255, 80, 80), QColor(80, 200, 120), QColor(90, 140, 255, 110)}) {
        auto* s = new Painted([c](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, c); });
        s->setParent(&sheet);
        s->setGeometry(x, y + 10, 56, 40); // wider than tall: the ball stays round and centred
        x += 64;
    }
    auto* tiny = new Painted([](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, QColor(255, 220, 80)); });
    tiny->setParent(&sheet);
    tiny->setGeometry(x, y + 28, 4, 4);

    // The extra-large weather tile at scale 1.4.
    y += 100;
    ViewEnvironment xlEnv = base;
    xlEnv.glassStrengthOverride = 0.4;
    auto* xl = new WidgetHostView(make("weather", {}, WidgetSize::extraLarge), false, xlEnv, &sheet);
    EXPECT_EQ(xl->tileSize(), QSizeF(588, 436.8));
    xl->setGeometry(QRect(QPoint(10, y), xl->sizeHint()));
    sheet.resize(sheetSize.width(), std::max(sheetSize.height(), y + xl->sizeHint().height() + 10));

    QImage image(sheet.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    sheet.render(&image);

    const test::ReviewPictureDir dir("QV_HOST_SHEET_DIR");
    const QString path = dir.filePath(QStringLiteral("tile-looks@2x.png"));
    ASSERT_TRUE(image.save(path)) << path.toStdString();

    // Spot checks: the solid light slab is near white, the solid dark one near black,
    // and the unknown kind drew the missing view.
    auto centre = [&](int i) {
        const QRectF t = hosts[i]->tileRect().translated(hosts[i]->pos());
        return image.pixelColor((t.center() + QPointF(t.width() * 0.35, t.height() * 0.35)).toPoint() * 2);
    };
    EXPECT_GT(centre(3).lightness(), 230);
    EXPECT_LT(centre(4).lightness(), 25);
    EXPECT_TRUE(hosts[11]->showsMissingView());
    EXPECT_FALSE(hosts[0]->showsMissingView());
    EXPECT_EQ(hosts[13]->tileSize(), QSizeF(96 * 1.4, 96 * 1.4));
    EXPECT_FALSE(hosts[9]->showsMissingView());
    WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt);
    for (const char* kind : {"clock", "photos", "companion", "mirror", "weather"})
        WidgetRegistry::installViews(kind, {});

    // The scaled tile's content is drawn: bright writing in its middle.
    const QRect scaled = hosts[13]->tileRect().translated(hosts[13]->pos()).toRect();
    int bright = 0;
    for (int py = scaled.top() * 2; py < scaled.bottom() * 2; ++py)
        for (int px = scaled.left() * 2; px < scaled.right() * 2; ++px)
            bright += image.pixelColor(px, py).lightness() > 220;
    EXPECT_GT(bright, 200);
}
