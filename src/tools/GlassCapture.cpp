#include "GlassCapture.h"

#include "BoardComposition.h"
#include "CaptureStores.h"
#include "PictureWriter.h"
#include "liquid/DesktopWallpaper.h"
#include "look/LiveBackdropView.h"
#include "look/ThemeStore.h"
#include "model/WidgetRegistry.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QUuid>
#include <QWidget>
#include <cmath>

namespace qv {

namespace {

using S = WidgetSize;
constexpr double kHeroPitch = 108;
constexpr int kGlassPictureCap = 3000;
// Pictures larger than this are refused, not decoded.
constexpr int kGlassDecodeMiB = 256;

struct Cell {
    const char* kind;
    S size;
    int col, row;
};

std::optional<QImage> readPicture(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const int previous = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(kGlassDecodeMiB);
    QImage image = reader.read();
    QImageReader::setAllocationLimit(previous);
    if (image.isNull())
        return std::nullopt;
    return image;
}

QList<GlassCaptureRequest::Entry> laid(const QList<Cell>& cells, QPointF origin)
{
    QList<GlassCaptureRequest::Entry> out;
    for (const Cell& c : cells) {
        const QString kind = QString::fromLatin1(c.kind);
        S size = c.size;
        if (const auto definition = WidgetRegistry::definition(kind);
            definition && !definition->metadata.allowedSizes.contains(size))
            size = definition->metadata.defaultSize;
        out.append({kind, size, QPointF(origin.x() + kHeroPitch * c.col, origin.y() + kHeroPitch * c.row)});
    }
    return out;
}

CaptureResult compose(const GlassCaptureRequest& request, const QSizeF& canvas, const std::optional<QImage>& picture,
                      const QList<GlassCaptureRequest::Entry>& entries, bool liquidBackdrop)
{
    QString why;
    auto stores = CaptureStores::make({std::nullopt, CaptureStores::Glass::capture, false}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    stores->theme->setGlassStyle(request.style);
    if (request.strength && std::isfinite(*request.strength))
        stores->theme->setGlassStrength(*request.strength);
    if (request.tint)
        stores->theme->setGlassTint(*request.tint);
    const QImage backdrop = BoardComposition::renderBackdrop(canvas, picture, request.scale);
    if (backdrop.isNull())
        return CaptureResult::failed(QStringLiteral("the backdrop could not be drawn"));
    QList<BoardComposition::Tile> tiles;
    for (const auto& e : entries)
        tiles << BoardComposition::Tile{WidgetInstance(QUuid::createUuid(), e.kind, e.size, 0, 0, -1, -1, {}, {}, {}), e.at};
    BoardComposition::Spec spec;
    spec.canvas = canvas;
    spec.backdrop = backdrop;
    spec.scale = request.scale;
    spec.space = QStringLiteral("glassBoard");
    spec.liquidBackdrop = liquidBackdrop;
    spec.theme = stores->theme.get();
    spec.ticker = stores->clock.get();
    BoardComposition composition(spec, tiles);
    if (!PictureWriter::writePNG(&composition, request.path, request.scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

// The sheet of live sky stills.
class LiveBackdropSheet : public QWidget {
public:
    static constexpr double cellWidth = 360, cellHeight = 225, gap = 6;
    QSize sizeHint() const override
    {
        return QSize(int(3 * cellWidth + 2 * gap + 2 * gap), int(2 * cellHeight + gap + 2 * gap));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        struct Moment {
            double hour;
            std::optional<LiveBackdropCondition> condition;
        };
        const Moment moments[] = {{6.4, std::nullopt},  {12.5, LiveBackdropCondition::clouds},
                                  {17.8, std::nullopt}, {20.5, LiveBackdropCondition::rain},
                                  {23.5, std::nullopt}, {14.0, LiveBackdropCondition::snow}};
        const QDateTime start = QDate::currentDate().startOfDay();
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 6; ++i) {
            const QRectF cell(gap + (i % 3) * (cellWidth + gap), gap + (i / 3) * (cellHeight + gap), cellWidth, cellHeight);
            LiveBackdropView::Scene scene;
            // Plain seconds from the calendar's start of day, also across a clock change.
            scene.date = start.addMSecs(qint64(std::llround(moments[i].hour * 3600.0 * 1000.0)));
            scene.sunrise = start.addSecs(24840);
            scene.sunset = start.addSecs(65520);
            scene.condition = moments[i].condition;
            scene.time = 5;
            p.save();
            p.translate(cell.topLeft());
            p.setClipRect(QRectF(QPointF(), cell.size()));
            LiveBackdropView::paint(p, cell.size(), scene);
            p.restore();
        }
    }
};

} // namespace

QList<GlassCaptureRequest::Entry> GlassCaptureRequest::boardTiles()
{
    return {{QStringLiteral("clock"), S::wide, {70, 70}},     {QStringLiteral("weather"), S::small, {500, 70}},
            {QStringLiteral("calendar"), S::small, {70, 300}}, {QStringLiteral("system"), S::large, {300, 300}},
            {QStringLiteral("battery"), S::small, {820, 70}},  {QStringLiteral("stocks"), S::wide, {720, 400}}};
}

QList<GlassCaptureRequest::Entry> GlassCaptureRequest::heroTiles(bool big, bool best)
{
    if (big) {
        static const QList<Cell> cells = {
            {"weather", S::grand, 0, 0},  {"system", S::wideTall, 4, 0}, {"nowplaying", S::wide, 4, 2},
            {"clock", S::large, 7, 0},    {"stocks", S::wide, 7, 2},     {"network", S::banner, 0, 3},
            {"battery", S::small, 3, 3},  {"btdevices", S::small, 4, 3}, {"timer", S::large, 9, 0},
            {"worldclock", S::wide, 5, 3}};
        return laid(cells, {130, 300});
    }
    if (best) {
        static const QList<Cell> cells = {
            {"weather", S::wideTall, 0, 0},   {"system", S::large, 3, 0},        {"calendar", S::large, 5, 0},
            {"stocks", S::wide, 7, 0},        {"crypto", S::wide, 7, 1},         {"clock", S::large, 9, 0},
            {"nowplaying", S::banner, 11, 0}, {"battery", S::small, 11, 1},      {"btdevices", S::small, 12, 1},
            {"pomodoro", S::small, 13, 1},    {"airquality", S::large, 0, 2},    {"apps", S::large, 2, 2},
            {"worldmap", S::panorama, 4, 2},  {"network", S::wide, 8, 2},        {"dayprogress", S::wide, 8, 3},
            {"reminders", S::large, 10, 2},   {"timer", S::large, 12, 2},        {"flipclock", S::wide, 0, 4},
            {"worldclock", S::wide, 2, 4},    {"yearprogress", S::wide, 4, 4},   {"speedtest", S::wide, 0, 5},
            {"countdown", S::wide, 2, 5},     {"currency", S::wide, 4, 5},       {"disk", S::wide, 6, 4},
            {"github", S::wide, 6, 5},        {"toolbox", S::large, 12, 4},      {"activity", S::wide, 8, 4},
            {"appusage", S::wide, 8, 5},      {"passwordgenerator", S::small, 10, 4}, {"shortcut", S::small, 11, 4},
            {"moon", S::wide, 10, 5}};
        return laid(cells, {50, 268});
    }
    static const QList<Cell> cells = {
        {"weather", S::wideTall, 0, 0},   {"system", S::large, 3, 0},          {"calendar", S::large, 5, 0},
        {"stocks", S::wide, 7, 0},        {"crypto", S::wide, 7, 1},           {"clock", S::large, 9, 0},
        {"nowplaying", S::banner, 11, 0}, {"battery", S::small, 11, 1},        {"btdevices", S::small, 12, 1},
        {"passwordgenerator", S::small, 13, 1}, {"stickynote", S::large, 0, 2}, {"apps", S::large, 2, 2},
        {"worldmap", S::panorama, 4, 2},  {"unitconverter", S::wide, 8, 2},    {"currency", S::wide, 8, 3},
        {"reminders", S::large, 10, 2},   {"timer", S::large, 12, 2},          {"network", S::wide, 0, 4},
        {"worldclock", S::wide, 2, 4},    {"dayprogress", S::wide, 4, 4},      {"pomodoro", S::small, 6, 4},
        {"trash", S::small, 7, 4},        {"countdown", S::wide, 8, 4},        {"quote", S::large, 10, 4},
        {"toolbox", S::large, 12, 4},     {"stopwatch", S::wide, 0, 5},        {"flipclock", S::wide, 2, 5},
        {"yearprogress", S::wide, 4, 5},  {"shortcut", S::small, 6, 5},        {"sensors", S::small, 7, 5},
        {"clipboard", S::wide, 8, 5}};
    return laid(cells, {50, 268});
}

CaptureResult Snapshot::renderGlassBoard(const GlassCaptureRequest& request)
{
    // The given picture, else the desktop's, else the painted wallpaper.
    std::optional<QImage> picture = readPicture(request.wallpaperPath);
    if (!picture)
        picture = DesktopWallpaper::thumbnail(kGlassPictureCap);
    return compose(request, QSizeF(1200, 760), picture, GlassCaptureRequest::boardTiles(), request.picture);
}

CaptureResult Snapshot::renderGlassHero(const GlassCaptureRequest& request)
{
    const auto picture = readPicture(request.wallpaperPath);
    if (!picture)
        return CaptureResult::failed(request.wallpaperPath.isEmpty() ? QStringLiteral("no wallpaper given")
                                                                     : QStringLiteral("the wallpaper is no picture"));
    return compose(request, QSizeF(1600, 1000), picture, GlassCaptureRequest::heroTiles(request.big, request.best), true);
}

CaptureResult Snapshot::renderLiveBackdrop(const QString& path, double scale)
{
    LiveBackdropSheet sheet;
    sheet.resize(sheet.sizeHint());
    QString why;
    if (!PictureWriter::writePNG(&sheet, path, scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
