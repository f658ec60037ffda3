/*
 * Reads the original capture date out of Exif data, given either a whole JPEG or a bare Exif
 * block. The bytes are first parsed into an ExifData, then the one tag is looked up and copied
 * into a QString as written, without interpreting it as a date.
 */
#include "platform/SmallLibraryModules.h"
#include "platform/ModuleEntry.h"

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include <cstring>

namespace qv::platform {

namespace {

// The caller owns the result and must unref it; null means nothing could be parsed.
ExifData* parsed(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned int>(bytes.size());
    // A JPEG stream goes through the loader, which finds the segment among the markers.
    if (bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        ExifLoader* loader = exif_loader_new();
        if (!loader)
            return nullptr;
        exif_loader_write(loader, const_cast<unsigned char*>(data), size);
        ExifData* out = exif_loader_get_data(loader);
        // The data has its own reference and outlives the loader.
        exif_loader_unref(loader);
        return out;
    }
    // A bare block: libexif wants the "Exif\0\0" header before the TIFF one.
    static const char header[] = {'E', 'x', 'i', 'f', 0, 0};
    if (bytes.startsWith(QByteArray(header, 6)))
        return exif_data_new_from_data(data, size);
    // The padded copy may die on return, since libexif copies the values it keeps.
    QByteArray block(header, 6);
    block += bytes;
    return exif_data_new_from_data(reinterpret_cast<const unsigned char*>(block.constData()),
                                   static_cast<unsigned int>(block.size()));
}

std::optional<QString> originalDate(const QByteArray& bytes)
{
    ExifData* exif = parsed(bytes);
    if (!exif)
        return std::nullopt;
    std::optional<QString> out;
    // Type, pointer and size are checked because the entry comes straight from the file.
    if (ExifEntry* e = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
        e && e->format == EXIF_FORMAT_ASCII && e->data && e->size > 0) {
        const auto* text = reinterpret_cast<const char*>(e->data);
        // The text may lack its closing NUL, so the entry size bounds the search: 20 stored bytes
        // with a NUL at the end give 19 characters.
        out = QString::fromLatin1(text, qsizetype(strnlen(text, e->size)));
    }
    exif_data_unref(exif);
    return out;
}

} // namespace

class LibexifModule final : public ExifModule {
public:
    std::optional<QString> original(const QByteArray& bytes) override { return originalDate(bytes); }
};

} // namespace qv::platform

QV_MODULE(qv::platform::ExifModule, qv::platform::LibexifModule)
