#include "tools/promo/CustomBuildHero.h"

#include "kit/Layout.h"
#include "kit/View.h"
#include "look/PreviewWallpaper.h"
#include "settings/Formatters.h"
#include "time/SnapshotClock.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "tools/promo/CustomBuildScript.h"
#include "tools/promo/PromoTiles.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "ui/custom/CustomDemoTile.h"

#include <QDir>
#include <QPainter>
#include <QUuid>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

QColor heroRgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// A row shown in the tile eases in over this long.
constexpr double kRowEaseSeconds = 0.3;

// When each row of the script is complete, in seconds of typing: the first
// moment its last character is typed (found once by halving).
const QList<double>& rowTimes()
{
    static const QList<double> times = [] {
        const CustomBuildScript& script = CustomBuildScript::shared();
        QList<double> out;
        for (int end : script.rowEnds()) {
            double lo = 0, hi = 7;
            for (int i = 0; i < 40; ++i) {
                const double mid = (lo + hi) / 2;
                (script.characters(mid) >= end ? hi : lo) = mid;
            }
            out << hi;
        }
        return out;
    }();
    return times;
}

// How far the newest of `rows` rows has eased in at loop time `seconds`: 1
// once done (or with no row to ease), an ease-out from 0 just after it completes.
double rowEase(double seconds, int rows)
{
    if (rows <= 0 || rows > rowTimes().size() || !std::isfinite(seconds))
        return 1;
    const double since = std::fmod(seconds, CustomBuildHero::loopSeconds) - rowTimes()[rows - 1];
    if (!(since >= 0) || since >= kRowEaseSeconds)
        return 1;
    const double u = since / kRowEaseSeconds;
    return 1 - (1 - u) * (1 - u);
}

// The built tile's size before it is fitted, and its fit into the tile area
// of a hero `height` points high (11 points around it).
const QSizeF kNominalTile(312, 204);
QSizeF tileArea(double height) { return {1.5 * height, height}; }
double tileFit(const QSizeF& area)
{
    return std::min((area.width() - 22) / kNominalTile.width(), (area.height() - 22) / kNominalTile.height());
}

// Two tiles of one size drawn into `rect` as one: `from` turning into `to` by `mix`
// (a pixel the two share stays as it is).
void drawBlend(QPainter& painter, WidgetHostView* from, WidgetHostView* to, double mix, const QRectF& rect)
{
    if (mix >= 1 || !from || from->width() <= 0) {
        drawTile(painter, to, rect);
        return;
    }
    const QTransform t = painter.deviceTransform();
    const double ratio = std::clamp(std::hypot(t.m11(), t.m12()) * rect.width() / from->width(), 1.0, 8.0);
    QImage blend = from->picture(ratio);
    const QImage next = to->picture(ratio);
    if (blend.isNull() || next.size() != blend.size()) {
        drawTile(painter, to, rect);
        return;
    }
    {
        QPainter p(&blend);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setOpacity(mix);
        p.drawImage(QPointF(), next);
    }
    painter.drawImage(rect, blend);
}

} // namespace

std::optional<double> CustomBuildHero::parseTime(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<double> CustomBuildHero::frozenAt()
{
    static const std::optional<double> at = parseTime(qEnvironmentVariable("QVX_HERO_AT"));
    return at;
}

CustomBuildHero::Moment CustomBuildHero::moment(std::optional<double> seconds)
{
    const CustomBuildScript& script = CustomBuildScript::shared();
    const Moment finished{int(script.text().size()), int(script.rowEnds().size()), 1, false};
    if (!seconds || !std::isfinite(*seconds))
        return finished;
    const double c = std::fmod(*seconds, loopSeconds);
    if (c < 7) {
        Moment m;
        m.chars = script.characters(c);
        m.rows = int(std::count_if(script.rowEnds().begin(), script.rowEnds().end(), [&](int end) { return end <= m.chars; }));
        m.typing = true;
        return m;
    }
    Moment m = finished;
    if (c >= 10.4)
        m.opacity = std::clamp(1 - (c - 10.4) / 0.7, 0.0, 1.0);
    return m;
}

CustomBuildHero::CustomBuildHero(Setup setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
{
    setAttribute(Qt::WA_DontShowOnScreen);
    if (!m_setup.fixedTime)
        m_setup.fixedTime = frozenAt();
    m_holder = std::make_unique<QWidget>();
    m_holder->setAttribute(Qt::WA_DontShowOnScreen);
    // A tile per count of rows shown: the built tile keeps its layout while rows appear.
    const CustomBuildScript& script = CustomBuildScript::shared();
    // The demo tile in its fixed dark glass (or liquid), a still that does not move.
    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.colorScheme = ColorScheme::dark;
    environment.themeStore = m_setup.theme;
    environment.tickerReference = m_setup.ticker;
    environment.pinnedTime = SnapshotClock::pinned();
    environment.isLiveSurface = true;
    environment.animationPace = AnimationPace::paused();
    // A liquid tile refracts the wallpaper drawn behind it. Its hosts lie in a
    // space of the tile area's size divided by the fit, centred as the tile is
    // drawn, and the wallpaper's picture of the area is laid over that space.
    const QSizeF area = tileArea(m_setup.height);
    const double fit = tileFit(area);
    const bool refracts = m_setup.liquidTile && m_setup.showsBackdrop && fit > 0;
    if (refracts) {
        const QString space = QStringLiteral("customBuildHero");
        m_holder->setProperty("qvCoordinateSpace", space);
        m_holder->resize((area / fit).toSize());
        environment.liquidBackdrop = WidgetWallpaper::liquidSource(area, space, false);
        if (environment.liquidBackdrop)
            environment.liquidBackdrop->scale *= fit;
    }
    for (int rows = 0; rows <= int(script.rowEnds().size()); ++rows) {
        CustomDemoTile::Spec spec;
        spec.definition = script.full();
        // No rows yet: the view's own empty state.
        if (rows == 0)
            spec.definition.rows.clear();
        else
            spec.filmRows = rows;
        spec.size = WidgetSize::wideTall;
        spec.sample = true;
        spec.liquid = m_setup.liquidTile;
        spec.alwaysGlass = true;
        auto* tile = new CustomDemoTile(std::move(spec), environment, m_holder.get());
        if (refracts)
        {
            const QSizeF gap = (area / fit - QSizeF(tile->size())) / 2;
            tile->move(qRound(gap.width()), qRound(gap.height()));
        }
        m_tiles.emplace_back(tile);
    }
}

QList<WidgetHostView*> CustomBuildHero::tiles() const
{
    QList<WidgetHostView*> out;
    for (const auto& tile : m_tiles)
        out << tile.data();
    return out;
}

void CustomBuildHero::setFixedTime(std::optional<double> seconds)
{
    m_setup.fixedTime = seconds;
    update();
}

void CustomBuildHero::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const Setup& s = m_setup;
    const bool animated = s.fixedTime.has_value();
    const Moment m = moment(s.fixedTime);
    const double h = s.height;

    // The tile area: the wallpaper and the built tile, fitted with 11 points around.
    const int shown = std::clamp(m.rows, 0, int(m_tiles.size()) - 1);
    WidgetHostView* tile = m_tiles[shown];
    // In frames a new row eases in (ease-out) rather than appearing at once.
    WidgetHostView* before = shown > 0 ? m_tiles[shown - 1].data() : nullptr;
    const double mix = animated ? rowEase(*s.fixedTime, m.rows) : 1;
    const View tileArea =
        ZStack({s.showsBackdrop ? Canvas([](QPainter& p, const QRectF& r) {
                   p.save();
                   p.translate(r.topLeft());
                   PreviewWallpaper::paint(p, r.size());
                   p.restore();
               })
                                : View(),
                Canvas([tile, before, mix, opacity = m.opacity](QPainter& p, const QRectF& r) {
                    const double fit = tileFit(r.size());
                    if (!(fit > 0))
                        return;
                    const QSizeF size = kNominalTile * fit;
                    p.save();
                    p.setOpacity(opacity);
                    drawBlend(p, before, tile, mix, QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size));
                    p.restore();
                })})
            .frame(1.5 * h, h)
            .layoutPriority(1)
            .clipShape(Shape::roundedRect(13))
            .overlay(RoundedRect(13).strokeBorder(QColor::fromRgbF(1, 1, 1, s.showsBackdrop ? 0.12f : 0), 1));

    // The editor: a title strip over the code, the newest line at the bottom.
    const double pitch = 1.5 * s.codeSize;
    const double codeHeight = h - 24;
    const int fit = int((codeHeight - 14) / pitch);
    const double t = s.fixedTime.value_or(0);
    const bool caret = animated && (!m.typing || int(std::floor(t * 2.4)) % 2 == 0);
    const auto lines = CustomBuildScript::shared().lines(m.chars, fit > 3 ? fit : 3, caret, s.codeSize);
    const View code = Canvas([lines, size = s.codeSize, pitch, opacity = m.opacity](QPainter& p, const QRectF& r) {
                          p.save();
                          p.setClipRect(r);
                          p.setOpacity(opacity);
                          CustomBuildScript::paint(p, lines, QPointF(r.left() + 10, r.bottom() - 8), size, pitch);
                          p.restore();
                      });
    View title;
    if (s.videoFrame) {
        title = Rect().fill(heroRgb(0.12, 0.12, 0.17)).frame({.height = 24, .maxWidth = kInfinity});
    } else {
        const auto light = [](const QColor& c) { return Circle().fill(c).frame(7, 7); };
        title = HStack({light(heroRgb(1.0, 0.37, 0.34, 0.85)), light(heroRgb(1.0, 0.74, 0.18, 0.85)), light(heroRgb(0.16, 0.79, 0.25, 0.85)),
                        Spacer(6),
                        Text(QStringLiteral("dev-pulse.qvnidget"))
                            .font(Font::system(9.5, Weight::Medium, Design::Monospaced))
                            .foreground(QColor::fromRgbF(1, 1, 1, 0.5f))
                            .lineLimit(1),
                        Spacer(6), Rect().fill(QColor(Qt::transparent)).frame(31, 1)})
                    .spacing(5)
                    .padding(Edge::Horizontal, 10)
                    .frame({.height = 24, .maxWidth = kInfinity})
                    .background(Fill(heroRgb(0.12, 0.12, 0.17)));
    }
    const double radius = s.videoFrame ? 0 : 13;
    const View editor = VStack({title, code.frame({.height = codeHeight, .maxWidth = kInfinity})})
                            .spacing(0)
                            .background(Fill(heroRgb(0.085, 0.085, 0.125)))
                            .clipShape(Shape::roundedRect(radius))
                            .overlay(RoundedRect(radius).strokeBorder(QColor::fromRgbF(1, 1, 1, s.videoFrame ? 0 : 0.1f), 1))
                            .frame({.height = h, .maxWidth = kInfinity});
    const View body = HStack({tileArea, editor}).alignment(VAlign::Center).spacing(12).frame({.height = h, .maxWidth = kInfinity});
    Layout layout;
    layout.run(body, QSizeF(size()));
    layout.paint(painter);
}

namespace Snapshot {


int frameCount(double fps) { return int(std::lround(fps * CustomBuildHero::loopSeconds)); }

CaptureResult renderCustomHeroFrames(const QString& dir, double fps, double scale, const std::function<void(const QString&)>& say,
                                     bool liquidTile)
{
    if (!std::isfinite(fps) || fps < 0)
        fps = 30;
    const std::optional<QDateTime> before = SnapshotClock::pinned();
    struct Restore {
        std::optional<QDateTime> clock;
        ~Restore() { SnapshotClock::setPinned(clock); }
    } restore{before};
    SnapshotClock::setPinned(QDateTime(QDate(2026, 11, 16), QTime(9, 41)));

    QString why;
    auto stores = CaptureStores::make({}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    if (!QDir().mkpath(dir))
        return CaptureResult::failed(QStringLiteral("cannot make the folder"));
    CustomBuildHero::Setup setup;
    setup.theme = stores->theme.get();
    setup.ticker = stores->clock.get();
    setup.liquidTile = liquidTile;
    CustomBuildHero hero(setup);
    hero.resize(1100, 188);
    const int frames = frameCount(fps);
    for (int i = 0; i < frames; ++i) {
        hero.setFixedTime(i / fps);
        const QString path = QDir(dir).filePath(QStringLiteral("frame-%1.png").arg(i, 5, 10, QLatin1Char('0')));
        if (!PictureWriter::writePNG(&hero, path, scale, true, &why))
            return CaptureResult::failed(why);
    }
    if (say)
        say(QStringLiteral("frames %1 fps %2 seconds %3").arg(frames).arg(Formatters::shortestDecimal(fps)).arg(CustomBuildHero::loopSeconds));
    hero.setFixedTime(8.5);
    if (!PictureWriter::writePNG(&hero, QDir(dir).filePath(QStringLiteral("poster.png")), scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace Snapshot
} // namespace qv
