/*
 * Builds picture files in memory for tests: JPEG, PNG and HEIC images with chosen Exif tags, and
 * hand-assembled PNGs of a given size. The JPEG and PNG encoders start from a QImage, usually made
 * by picture(), and exifBlock() supplies the metadata for both JPEG and HEIC. The PNG builders for
 * bare headers and blank pictures put the file together from chunk() calls instead, so no QImage
 * of that size is needed. The results are bytes, which write() can put on disk.
 */
#include "support/photos/PhotoFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <QTemporaryDir>

#include <libexif/exif-data.h>
#include <libheif/heif.h>
#include <libexif/exif-utils.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace qv::test::photos {

namespace {

// JPEG is lossy even at quality 95, so decoded colours may differ slightly from those painted; PNG
// gives them back exactly.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// The Exif block ("Exif\0\0" first) with the tags asked for.
QByteArray exifBlock(const std::optional<QByteArray>& taken, const std::optional<int>& orientation)
{
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    exif_data_set_data_type(exif, EXIF_DATA_TYPE_COMPRESSED);
    if (orientation) {
        ExifEntry* e = exif_entry_new();
        // The entry must join its directory before it is initialized, because libexif finds the
        // byte order through the parent. The directory takes its own reference, so the unref below
        // drops just the one held here.
        exif_content_add_entry(exif->ifd[EXIF_IFD_0], e);
        exif_entry_initialize(e, EXIF_TAG_ORIENTATION);
        // Written in the byte order set for the whole block above; the value is not checked, so a
        // number outside Exif's 1 to 8 goes in as given.
        exif_set_short(e->data, EXIF_BYTE_ORDER_INTEL, ExifShort(*orientation));
        exif_entry_unref(e);
    }
    if (taken) {
        ExifEntry* e = exif_entry_new();
        exif_content_add_entry(exif->ifd[EXIF_IFD_EXIF], e);
        exif_entry_initialize(e, EXIF_TAG_DATE_TIME_ORIGINAL);
        // The tag holds 19 characters and a terminating zero.
        std::memset(e->data, 0, e->size);
        // Text longer than the field is cut before the last byte and shorter text stays padded
        // with zeros, so the value always ends in a zero.
        std::memcpy(e->data, taken->constData(), std::min<size_t>(size_t(taken->size()), e->size - 1));
        exif_entry_unref(e);
    }
    unsigned char* data = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &data, &size);
    QByteArray block(reinterpret_cast<const char*>(data), int(size));
    // libexif allocates the saved block with malloc and leaves it to the caller; `block` already
    // holds a copy.
    std::free(data);
    exif_data_unref(exif);
    return block;
}

// The JPEG with an APP1 segment holding `block` right after its start marker.
QByteArray withApp1(QByteArray jpegBytes, const QByteArray& block)
{
    // The segment length counts its own two bytes but not the marker. A block of 300 bytes gives
    // 302, stored high byte first as 0x01 0x2E. The field has 16 bits, so a block may have at most
    // 65533 bytes.
    const int length = int(block.size()) + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF)).append(block);
    jpegBytes.insert(2, segment);
    return jpegBytes;
}

// Appends one PNG chunk: big-endian data length, four-letter type, data, checksum. The length
// counts the data alone, while the checksum covers type and data, which is why `body` joins them
// first. An IHDR of 13 bytes is stored with length 00 00 00 0D.
void chunk(QByteArray& out, const char* type, const QByteArray& data)
{
    const quint32 n = quint32(data.size());
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    QByteArray body(type, 4);
    body += data;
    out += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    out.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
}

} // namespace

QImage picture(QSize size, const QColor& color, std::optional<QColor> marker)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    if (marker) {
        QPainter p(&image);
        // The marker covers the top half, so a turned or flipped picture can be told from an
        // upright one. An odd height rounds down: 5 rows give 2 of the marker.
        p.fillRect(QRect(0, 0, size.width(), size.height() / 2), *marker);
    }
    return image;
}

QByteArray jpeg(const QImage& image, std::optional<QByteArray> taken, std::optional<int> orientation)
{
    const QByteArray plain = encoded(image, "JPG");
    // With neither tag asked for, no Exif segment is added; with one, the block gets that tag and
    // not the other.
    if (!taken && !orientation)
        return plain;
    return withApp1(plain, exifBlock(taken, orientation));
}

QByteArray jpegWithBrokenExif(const QImage& image)
{
    // The lengths are passed explicitly because these literals contain zero bytes, at which
    // QByteArray would otherwise stop reading.
    QByteArray block("Exif\0\0", 6);
    // A TIFF header whose first directory lies far past the block, then text.
    block += QByteArray("II*\0\x08\0\0\0\xff\xff\xff\xff", 12);
    block += "garbage that is no directory";
    return withApp1(encoded(image, "JPG"), block);
}

QByteArray png(const QImage& image) { return encoded(image, "PNG"); }

// Returns an empty array when a step fails, for example where libheif has no HEVC encoder, so a
// caller can test for that. Each libheif object is released on every path that created it.
QByteArray heic(const QImage& image, std::optional<QByteArray> taken, int orientation)
{
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    QByteArray out;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code == heif_error_Ok
        && heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &picture).code
            == heif_error_Ok
        && heif_image_add_plane(picture, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code == heif_error_Ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        // Copied row by row because the two sides may pad their rows differently: at width 5 a row
        // has 15 bytes of pixels, but QImage aligns it to 16.
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(plane + size_t(y) * size_t(stride), rgb.constScanLine(y), size_t(rgb.width()) * 3);
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_encoding_options* options = heif_encoding_options_alloc();
        // libheif numbers orientations as Exif does, so the same value serves here and in the Exif
        // block.
        options->image_orientation = heif_orientation(orientation);
        heif_image_handle* handle = nullptr;
        if (heif_context_encode_image(ctx, picture, encoder, options, &handle).code == heif_error_Ok) {
            if (taken) {
                // Metadata is attached to the handle of the encoded image, so it has to come after
                // encoding and before the file is written.
                const QByteArray block = exifBlock(taken, orientation);
                heif_context_add_exif_metadata(ctx, handle, block.constData(), int(block.size()));
            }
            QTemporaryDir dir;
            const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("out.heic")));
            if (heif_context_write_to_file(ctx, path.constData()).code == heif_error_Ok) {
                QFile file(QString::fromLocal8Bit(path));
                if (file.open(QIODevice::ReadOnly))
                    out = file.readAll();
            }
            heif_image_handle_release(handle);
        }
        heif_encoding_options_free(options);
    }
    if (picture)
        heif_image_release(picture);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(ctx);
    return out;
}

// Signature and IHDR alone; the callers append the data and end chunks.
QByteArray pngHeader(int width, int height)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    for (const quint32 v : {quint32(width), quint32(height)})
        header.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGBA
    chunk(out, "IHDR", header);
    return out;
}

// Claims any size at the cost of a few bytes, since the data chunk does not grow with width and
// height.
QByteArray pngHeaderOnly(int width, int height)
{
    QByteArray out = pngHeader(width, height);
    chunk(out, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    chunk(out, "IEND", {});
    return out;
}

// Makes a complete, fully transparent picture without holding its raw pixels: one zero row, 4
// bytes a pixel plus the filter byte, is fed `height` times. At width 3 a row has 13 bytes.
QByteArray pngBlank(int width, int height)
{
    // Rows of a filter byte and zeros, deflated a row at a time.
    const std::vector<unsigned char> row(size_t(width) * 4 + 1, 0);
    z_stream z{};
    deflateInit(&z, 1);
    QByteArray data;
    std::vector<unsigned char> out(1 << 16);
    for (int y = 0; y < height; ++y) {
        z.next_in = const_cast<unsigned char*>(row.data());
        z.avail_in = uInt(row.size());
        // The last row finishes the stream; without that the compressed data would lack its end
        // and checksum.
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may hold more, so it is called again until it leaves
        // room to spare.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            data.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    QByteArray png = pngHeader(width, height);
    chunk(png, "IDAT", data);
    chunk(png, "IEND", {});
    return png;
}

// Creates missing parent folders and replaces an existing file. False when the file cannot be
// opened or fewer bytes are accepted than given.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace qv::test::photos
