/*
 * Empty input is answered here, before the module is asked for; when no module can be had, callers
 * get the same null picture or empty list as for empty input.
 */
#include "platform/QrCodes.h"

#include "platform/Modules.h"
#include "platform/SmallLibraryModules.h"

namespace qv::platform::QrCodes {

namespace {

QrModule* module() { return Modules::load<QrModule>({"qr", "libzxing2 libqrencode4"}); }

} // namespace

QImage make(const QByteArray& bytes, int moduleSide)
{
    if (bytes.isEmpty() || moduleSide < 1)
        return {};
    QrModule* qr = module();
    return qr ? qr->make(bytes, moduleSide) : QImage();
}

QStringList read(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QrModule* qr = module();
    return qr ? qr->read(picture) : QStringList();
}

} // namespace qv::platform::QrCodes
