/*
 * Converts between HEIF bytes and QImage through libheif, and extracts the Exif block. Decoding
 * and Exif reading both open the primary picture through a Context that frees itself on each early
 * return. Encoding builds its own libheif image and context and collects the file in memory. No
 * state is kept between calls, and failures come back as an empty result or no value.
 */
#include "platform/HeifModule.h"
#include "platform/ModuleEntry.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace qv::platform {

namespace {

// Owns the libheif context and the primary picture's handle. Either may be null, and `handle` is
// usable only after open() has returned true.
struct Context {
    heif_context* ctx = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    // The handle belongs to the context, so it is released first.
    ~Context()
    {
        if (handle)
            heif_image_handle_release(handle);
        if (ctx)
            heif_context_free(ctx);
    }
    // The primary picture of `bytes`; the bytes must outlive the context.
    bool open(const QByteArray& bytes)
    {
        if (!ctx || bytes.size() < 12)
            return false;
        // libheif keeps pointing into `bytes` here. The callers meet this by holding their
        // parameter for longer than their local Context.
        if (heif_context_read_from_memory_without_copy(ctx, bytes.constData(), size_t(bytes.size()), nullptr).code
            != heif_error_Ok)
            return false;
        return heif_context_get_primary_image_handle(ctx, &handle).code == heif_error_Ok && handle;
    }
};

// Returns a null image on any failure. `longest` bounds the longer side of the result, while
// `maxBytes` bounds the full-size picture before any scaling.
QImage decodeHeif(const QByteArray& bytes, int longest, qint64 maxBytes)
{
    Context c;
    if (longest <= 0 || !c.open(bytes))
        return {};
    const qint64 w = heif_image_handle_get_width(c.handle);
    const qint64 h = heif_image_handle_get_height(c.handle);
    // Checked before decoding, so that a huge picture is refused without allocating its pixels.
    // The sum is done in 64 bits with four bytes per pixel, as in the final format: 4000 x 3000
    // needs 48,000,000 bytes.
    if (w <= 0 || h <= 0 || w * h * 4 > maxBytes)
        return {};
    const bool alpha = heif_image_handle_has_alpha_channel(c.handle) != 0;
    heif_image* image = nullptr;
    // The default options apply the file's own rotation and mirroring.
    if (heif_decode_image(c.handle, &image, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok
        || !image)
        return {};
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> owned(image, heif_image_release);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    // The size is read again from the decoded image, since a rotation by 90 degrees swaps width
    // and height.
    const int iw = heif_image_get_width(image, heif_channel_interleaved);
    const int ih = heif_image_get_height(image, heif_channel_interleaved);
    if (!plane || iw <= 0 || ih <= 0 || stride <= 0)
        return {};
    QImage out(iw, ih, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (out.isNull())
        return {};
    // Rows are copied one by one because the two sides may pad differently: 101 RGB pixels are 303
    // bytes, but QImage aligns the line to 304.
    const size_t row = size_t(iw) * (alpha ? 4 : 3);
    for (int y = 0; y < ih; ++y)
        std::memcpy(out.scanLine(y), plane + size_t(y) * size_t(stride), row);
    // Pictures are only ever shrunk: with `longest` 1000, 4000 x 3000 becomes 1000 x 750, and 800
    // x 600 stays as it is.
    if (std::max(iw, ih) > longest)
        out = out.scaled(longest, longest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return out.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// Returns the bytes from the TIFF header on, without the leading offset word; empty when there is
// no usable block.
QByteArray exifOf(const QByteArray& bytes)
{
    Context c;
    if (!c.open(bytes))
        return {};
    heif_item_id id = 0;
    // Room for a single id means that only the first Exif block is looked at.
    if (heif_image_handle_get_list_of_metadata_block_IDs(c.handle, "Exif", &id, 1) < 1)
        return {};
    const size_t size = heif_image_handle_get_metadata_size(c.handle, id);
    // Under four bytes there is no offset word to read, and the subtraction below would wrap
    // around. The upper limit keeps a false size from causing a large allocation.
    if (size < 4 || size > 16 * 1024 * 1024)
        return {};
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(c.handle, id, block.data()).code != heif_error_Ok)
        return {};
    // A big-endian word first: how far past it the TIFF header starts.
    const auto* b = reinterpret_cast<const uchar*>(block.constData());
    const quint32 offset = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    // With a 100-byte block and an offset of 6, the result starts at byte 10. An offset of exactly
    // size - 4 passes and gives an empty array.
    if (offset > size - 4)
        return {};
    return block.mid(qsizetype(4 + offset));
}

std::optional<QByteArray> encodeHeic(const QImage& picture, int quality)
{
    // HEVC encoding depends on the plugins libheif has, so its absence is an ordinary outcome.
    if (picture.isNull() || heif_have_encoder_for_format(heif_compression_HEVC) == 0)
        return std::nullopt;
    // Drops any alpha and fixes three bytes per pixel, which the row copy below relies on.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code != heif_error_Ok)
        return std::nullopt;
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> ownedImage(image, heif_image_release);
    if (heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code != heif_error_Ok)
        return std::nullopt;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    if (!plane)
        return std::nullopt;
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    const std::unique_ptr<heif_context, void (*)(heif_context*)> ctx(heif_context_alloc(), heif_context_free);
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(ctx.get(), heif_compression_HEVC, &encoder).code != heif_error_Ok || !encoder)
        return std::nullopt;
    // Declared after the context, so the encoder is released before it.
    const std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> ownedEncoder(encoder, heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder, quality);
    if (heif_context_encode_image(ctx.get(), image, encoder, nullptr, nullptr).code != heif_error_Ok)
        return std::nullopt;
    QByteArray out;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // libheif takes a plain function pointer, so the lambda captures nothing and reaches `out`
    // through the userdata argument.
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    // A write that reports success but delivers no bytes counts as a failure too.
    if (heif_context_write(ctx.get(), &writer, &out).code != heif_error_Ok || out.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace

class LibHeifModule final : public HeifModule {
public:
    QImage decode(const QByteArray& bytes, int longest, qint64 maxBytes) override { return decodeHeif(bytes, longest, maxBytes); }
    QByteArray exifBlock(const QByteArray& bytes) override { return exifOf(bytes); }
    std::optional<QByteArray> encode(const QImage& picture, int quality) override { return encodeHeic(picture, quality); }
};

} // namespace qv::platform

QV_MODULE(qv::platform::HeifModule, qv::platform::LibHeifModule)
