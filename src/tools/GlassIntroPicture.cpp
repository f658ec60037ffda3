/*
 * Makes capture stores, builds the intro view on them off screen and writes it as a PNG, stopping
 * with a reason if the stores or the picture fail.
 */
#include "tools/GlassIntroPicture.h"

#include "look/ThemeStore.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/design/GlassLooksIntroView.h"

namespace qv::GlassIntroPicture {

CaptureResult render(const QString& path, const std::optional<QString>& themeID)
{
    QString why;
    CaptureStores::Spec spec;
    spec.themeID = themeID;
    auto stores = CaptureStores::make(spec, &why);
    if (!stores)
        return CaptureResult::failed(why);
    GlassLooksIntroView::Setup setup;
    // The view gets plain pointers into the stores, so the stores are declared first and destroyed
    // after it.
    setup.theme = stores->theme.get();
    setup.ticker = stores->clock.get();
    setup.snapshot = true;
    GlassLooksIntroView view(std::move(setup));
    view.setAttribute(Qt::WA_DontShowOnScreen);
    if (!PictureWriter::writePNG(&view, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::GlassIntroPicture
