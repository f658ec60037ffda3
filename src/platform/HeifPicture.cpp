/*
 * Passes calls on to the HEIF module and, when that does not load, answers as if the picture held
 * nothing: a null image, an empty Exif block, no encoded file.
 */
#include "platform/HeifPicture.h"

#include "platform/HeifModule.h"
#include "platform/Modules.h"

namespace qv::platform::HeifPicture {

namespace {

// Null when the module cannot be loaded, which the callers test for.
HeifModule* module()
{
    return Modules::load<HeifModule>({"heif", "libheif1"});
}

} // namespace

bool available() { return module() != nullptr; }

QImage decode(const QByteArray& bytes, int longest, qint64 maxBytes)
{
    HeifModule* heif = module();
    return heif ? heif->decode(bytes, longest, maxBytes) : QImage();
}

QByteArray exifBlock(const QByteArray& bytes)
{
    HeifModule* heif = module();
    return heif ? heif->exifBlock(bytes) : QByteArray();
}

std::optional<QByteArray> encode(const QImage& picture, int quality)
{
    HeifModule* heif = module();
    return heif ? heif->encode(picture, quality) : std::nullopt;
}

} // namespace qv::platform::HeifPicture
