/*
 * Writes one promotional sheet straight to a PNG file, with no stores or scene table involved, and
 * hands the picture writer's reason for a failure on unchanged.
 */
#include "tools/PromoPicture.h"

#include "look/Theme.h"
#include "tools/PictureWriter.h"
#include "ui/notices/PromoSheet.h"

namespace qv::PromoPicture {

CaptureResult render(const QString& path, bool halyard)
{
    PromoSheet sheet(halyard ? PromoProduct::halyard() : PromoProduct::brimlet(), Theme::defaultTheme().accent.toQColor(), {});
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    QString why;
    if (!PictureWriter::writePNG(&sheet, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::PromoPicture
