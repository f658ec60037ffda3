/*
 * Draws sample widgets onto a lock-screen surface and saves the picture as a PNG. The samples are
 * made afresh, filtered by the lock-screen policy unless all are asked for, arranged, and given
 * their positions as settings before the surface is built from them. If the stores cannot be made
 * or the picture cannot be written, the reason comes back in the result.
 */
#include "LockPicture.h"

#include "CaptureStores.h"
#include "PictureWriter.h"
#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "model/LockScreenPolicy.h"
#include "model/WidgetShowcase.h"
#include "desktop/LockScreenSurface.h"
#include "look/Theme.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"

#include <QUuid>

namespace qv {

namespace {

// The context, the arrangement and the surface's design share this one size; if they differed, the
// arranged centres would not fit the drawn screen.
const QSizeF kScreen(1440, 900);

LockScreenContext pictureContext()
{
    return LockScreenContext::fromPreferences({QRectF(QPointF(), kScreen)}, &LockScreenContext::registryAllowedSizes);
}

} // namespace

QList<WidgetInstance> Snapshot::lockSamples()
{
    QList<WidgetInstance> samples;
    // Ids are random on each call, so samples from two calls cannot be matched by id.
    for (const ShowcaseEntry& sample : WidgetShowcase::cast(Showcase::lockSamples))
        samples.append(WidgetInstance(QUuid::createUuid(), sample.kind, sample.slot.size));
    return samples;
}

QList<WidgetInstance> Snapshot::placedLockSamples(bool all)
{
    // Filtered before arranging, so a sample that is left out takes no place from the others.
    QList<WidgetInstance> selected;
    for (const WidgetInstance& sample : lockSamples())
        if (all || LockScreenPolicy::shows(sample))
            selected.append(sample);
    const QHash<QUuid, QPointF> centres = LockScreenLayout::autoArrange(selected, kScreen, pictureContext());
    QList<WidgetInstance> placed;
    for (WidgetInstance instance : std::as_const(selected)) {
        const auto at = centres.constFind(instance.id);
        if (at == centres.constEnd())
            continue;
        // Settings hold text: a coordinate of 0.5 is stored as "0.5000".
        instance.setSetting(LockScreenLayout::xKey, QString::asprintf("%.4f", at->x()));
        instance.setSetting(LockScreenLayout::yKey, QString::asprintf("%.4f", at->y()));
        placed.append(instance);
    }
    return placed;
}

CaptureResult Snapshot::renderLock(const LockPictureRequest& request)
{
    QString why;
    // The environment below keeps plain pointers into these stores, so they are declared before
    // the surface and outlive it.
    const auto stores = CaptureStores::make({}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.themeStore = stores->theme.get();
    environment.tickerReference = stores->clock.get();
    environment.services = ApplicationTileServices::forPreviews();
    environment.pinnedTime = SnapshotClock::pinned();
    environment.chrome = Theme::appChromeDark();
    environment.colorScheme = ColorScheme::dark;

    LockScreenSurface::Config config;
    config.showsSystemUI = true;
    config.showsSystemRegions = request.regions;
    config.design = kScreen;
    LockScreenSurface surface(placedLockSamples(request.all), config, environment, pictureContext());
    if (!PictureWriter::writePNG(&surface, request.path, request.scale, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv
