/*
 * Builds the guide sheet off screen, held still at one step, and writes it as a PNG, passing back
 * the writer's reason on failure.
 */
#include "tools/GuidePicture.h"

#include "look/Theme.h"
#include "platform/MotionPreference.h"
#include "scene/ReduceMotion.h"
#include "tools/PictureWriter.h"
#include "ui/guide/GuideSheet.h"

namespace qv::GuidePicture {

CaptureResult render(const QString& path, int step, const QString& themeID)
{
    const Theme* theme = Theme::builtIn(themeID);
    GuideSheet::Setup setup;
    setup.initialStep = GuideFlow::clampStep(step);
    // An id that names no built-in theme leaves a null pointer, so the test must come before the
    // dereference.
    setup.accent = (theme ? *theme : Theme::defaultTheme()).accent.toQColor();
    setup.reduceMotion = platform::MotionPreference::current().reduceMotion() || ReduceMotion::enabled();
    setup.pinnedTime = guidePinnedTime();
    setup.still = true;
    GuideSheet sheet(std::move(setup));
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    QString why;
    if (!PictureWriter::writePNG(&sheet, path, 2, true, &why))
        return CaptureResult::failed(why);
    return CaptureResult::written();
}

} // namespace qv::GuidePicture
