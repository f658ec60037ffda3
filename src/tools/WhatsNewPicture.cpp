#include "tools/WhatsNewPicture.h"

#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/whatsnew/WhatsNew.h"
#include "ui/whatsnew/WhatsNewView.h"

namespace qv::WhatsNewPicture {

CaptureResult render(const QString& path, qint64 page)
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
    setup.environment.tickerReference = stores->clock.get();
    setup.environment.services = ApplicationTileServices::forPreviews();
    setup.environment.pinnedTime = SnapshotClock::pinned();
    WhatsNewView view(std::move(setup));
    view.setAttribute(Qt::WA_DontShowOnScreen);
    if (!PictureWriter::writePNG(&view, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::WhatsNewPicture
