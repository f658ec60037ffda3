/*
 * Renders the What's New window off screen to a PNG, either with its usual pages or with one page
 * alone. Both entry points end in renderWith, which builds the stores, fills a still setup with
 * the pinned time and preview services, and writes the view; a failure at any step comes back as a
 * failed result with its reason.
 */
#include "tools/WhatsNewPicture.h"

#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/whatsnew/WhatsNew.h"
#include "ui/whatsnew/WhatsNewView.h"

namespace qv::WhatsNewPicture {

namespace {

CaptureResult renderWith(const QString& path, qint64 page, std::optional<QList<WhatsNewPage>> pages)
{
    QString why;
    auto stores = CaptureStores::make({}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    WhatsNewView::Setup setup;
    setup.initialPage = page;
    setup.previewsUpdate = WhatsNew::previewsUpdate();
    setup.sawPrevious = WhatsNew::sawPrevious();
    setup.still = true;
    setup.pages = std::move(pages);
    // A plain pointer into the stores, which are declared before the view and so are destroyed
    // after it.
    setup.environment.tickerReference = stores->clock.get();
    setup.environment.services = ApplicationTileServices::forPreviews();
    setup.environment.pinnedTime = SnapshotClock::pinned();
    WhatsNewView view(std::move(setup));
    view.setAttribute(Qt::WA_DontShowOnScreen);
    if (!PictureWriter::writePNG(&view, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace

CaptureResult render(const QString& path, qint64 page) { return renderWith(path, page, std::nullopt); }

CaptureResult renderPage(const QString& path, const QString& name)
{
    const std::optional<WhatsNewPage> page = WhatsNewPage::fromName(name);
    if (!page)
        return CaptureResult::failed(QStringLiteral("unknown What's New page ") + name);
    // The list has one entry, so the page index is 0.
    return renderWith(path, 0, QList<WhatsNewPage>{*page});
}

} // namespace qv::WhatsNewPicture
