#include "LiveWidgetCapture.h"

#include "CaptureInputGuard.h"
#include "CaptureSettle.h"
#include "CaptureWallpaper.h"
#include "LiveCaptureRequest.h"
#include "LiveWidgetRoot.h"
#include "PictureWriter.h"
#include "desktop/SharpHostingView.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "services/appusage/AppUsageService.h"
#include "settings/AppPaths.h"
#include "time/SnapshotClock.h"

#include <QDir>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kRoom = 48;          // wallpaper right of and below the larger frame
constexpr double kOffscreen = -3000;  // outside every display

// The ledger as the desktop counted it, read but never written and counting
// nothing itself: a capture leaves the data folder as it found it.
AppUsageService& readOnlyAppUsage()
{
    static auto* service = [] {
        AppUsageService::System system = AppUsageService::System::standard();
        system.frontmost = [] { return std::optional<AppRef>(); };
        system.idle = [] { return 0.0; };
        system.observe = {};
        return new AppUsageService(QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("app-usage.json")), false,
                                   std::move(system));
    }();
    return *service;
}

QSizeF frameOf(const QString& kind, WidgetSize size, const std::optional<QMap<QString, QString>>& settings)
{
    WidgetInstance probe(QUuid::createUuid(), kind, size);
    if (settings && !settings->isEmpty())
        probe.settings = *settings;
    return probe.pixelSize();
}

} // namespace

CaptureResult Snapshot::renderWidgetLive(const LiveCaptureRequest& request)
{
    QString why;
    auto start = request.start(&why);
    if (!start)
        return CaptureResult::failed(why);
    CaptureStores& stores = start->stores;
    const WidgetSize kindDefault = start->kindDefault;
    const WidgetSize u = request.captureSize(kindDefault);
    // A retired kind read as another at a size of its own is framed at that size.
    const std::optional<RetiredKind> retired = WidgetRegistry::retired(request.kind);
    const std::optional<WidgetSize> retiredSize = retired ? retired->size : std::nullopt;
    const WidgetSize frame = retiredSize.value_or(u);
    const WidgetSize resizeFrame = retiredSize.value_or(request.resizeTo.value_or(u));

    const auto id = request.placeIn(*stores.grid, kindDefault, QPointF(100, 800));
    if (!id)
        return CaptureResult::failed(QStringLiteral("the arrangement holds no such widget"));

    const QSizeF first = frameOf(request.kind, frame, request.settings);
    const QSizeF second = frameOf(request.kind, resizeFrame, std::nullopt);
    const QSizeF window(std::max(first.width(), second.width()) + kRoom,
                        std::max(first.height(), second.height()) + kRoom);

    ViewEnvironment environment;
    environment.isLiveSurface = true;
    environment.fetchesLiveData = true;
    environment.animationPace = AnimationPace::paused();
    environment.themeStore = stores.theme.get();
    environment.tickerReference = stores.clock.get();
    environment.pinnedTime = SnapshotClock::pinned();
    // A live capture shows the placed tile as the desktop would, weather included.
    environment.services = ApplicationTileServices::forLiveTiles(nullptr, nullptr);
    environment.services.appUsage = &readOnlyAppUsage();

    const CaptureInputGuard noInput;
    // The wallpaper with the root on it, hosted like a desktop panel's content.
    auto* wallpaper = new CaptureWallpaper(window);
    SharpHostingView content(wallpaper);
    content.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    content.resize(wallpaper->sizeHint());
    auto* root = new LiveWidgetRoot(*stores.grid, *id, environment, request.liveScale, wallpaper);
    root->setGeometry(wallpaper->rect());
    content.move(int(kOffscreen), int(kOffscreen));
    content.show();

    CaptureSettle::settle(request.settle, &content);
    if (request.resizeTo) {
        stores.grid->updateInstance(*id, [&](WidgetInstance& instance) { instance.size = *request.resizeTo; });
        CaptureSettle::settle(request.settle, &content);
    }

    const QPixmap picture = content.grab();
    if (picture.isNull())
        return CaptureResult::failed(QStringLiteral("the window could not be read back"));
    if (!PictureWriter::writeImage(picture.toImage(), request.path, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
