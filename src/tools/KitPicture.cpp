/*
 * Builds the kit's page off screen in the dark or light chrome and writes it as a PNG, passing
 * back the writer's reason on failure.
 */
#include "tools/KitPicture.h"

#include "look/Theme.h"
#include "tools/PictureWriter.h"
#include "ui/kit/DesignKitPreview.h"

namespace qv::KitPicture {

CaptureResult render(const QString& path, bool dark)
{
    DesignKitPreview page(Theme::windowChrome(dark, false));
    page.setAttribute(Qt::WA_DontShowOnScreen);
    QString why;
    if (!PictureWriter::writePNG(&page, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::KitPicture
