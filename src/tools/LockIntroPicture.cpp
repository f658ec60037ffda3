/*
 * Builds the intro sheet off screen at one page, with accent, theme and clock taken from fresh
 * capture stores, and writes it as a PNG.
 */
#include "tools/LockIntroPicture.h"

#include "look/ThemeStore.h"
#include "tools/CaptureStores.h"
#include "tools/PictureWriter.h"
#include "ui/lockscreen/LockIntroSheet.h"

namespace qv::LockIntroPicture {

CaptureResult render(const QString& path, int page)
{
    QString why;
    std::optional<CaptureStores> stores = CaptureStores::make({}, &why);
    if (!stores)
        return CaptureResult::failed(why);
    LockIntroSheet::Setup setup;
    setup.initialPage = page;
    setup.accent = stores->theme->themed().accent.toQColor();
    setup.snapshot = true;
    // The sheet holds plain pointers into the stores, which are declared first and so outlive it.
    setup.theme = stores->theme.get();
    setup.ticker = stores->clock.get();
    LockIntroSheet sheet(std::move(setup));
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    if (!PictureWriter::writePNG(&sheet, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::LockIntroPicture
