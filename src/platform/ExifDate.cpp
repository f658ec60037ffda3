/*
 * Takes picture data of 1 byte to 64 MiB and has the Exif module read the date; without the module
 * there is none.
 */
#include "platform/ExifDate.h"

#include "platform/Modules.h"
#include "platform/SmallLibraryModules.h"

namespace qv::platform::ExifDate {

std::optional<QString> original(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > 64 * 1024 * 1024)
        return std::nullopt;
    ExifModule* exif = Modules::load<ExifModule>({"exif", "libexif12"});
    return exif ? exif->original(bytes) : std::nullopt;
}

} // namespace qv::platform::ExifDate
