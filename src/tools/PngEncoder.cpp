/*
 * Builds a complete PNG in memory in one pass over the picture. The encoder filters the rows from
 * top to bottom into one buffer, deflates that buffer in a single zlib call and wraps the result
 * in checksummed chunks. Predictions use the original pixels of the row above, not its filtered
 * bytes, so rows are read straight from the image. No state is kept between calls.
 */
#include "PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qv::PngEncoder {

namespace {

void putBigEndian(QByteArray& out, quint32 v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

// The length counts the data alone while the checksum covers type and data, so the start is noted
// after the length is written.
void putChunk(QByteArray& out, const char type[4], const QByteArray& data)
{
    putBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* crcStart = reinterpret_cast<const Bytef*>(out.constData() + start);
    putBigEndian(out, quint32(crc32(0, crcStart, uInt(out.size() - start))));
}

// Returns the neighbour nearest to a + b - c. For 10, 20 and 12 the estimate is 18, the distances
// are 8, 2 and 6, and 20 wins. Ties go to a, then b; decoders repeat this order, so changing it
// garbles pictures.
quint8 paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return quint8(a);
    return quint8(pb <= pc ? b : c);
}

// One row with each of the five filters; the one whose bytes, read as signed,
// sum smallest wins (the usual heuristic: it compresses best on pictures).
void filterRow(const quint8* row, const quint8* above, int length, int bpp, std::vector<quint8>& out)
{
    std::array<std::vector<quint8>, 5> candidates;
    std::array<long, 5> cost{};
    for (int f = 0; f < 5; ++f) {
        auto& c = candidates[size_t(f)];
        c.resize(size_t(length));
        for (int i = 0; i < length; ++i) {
            // Neighbours outside the picture count as 0. Stepping back by bpp compares a channel
            // with the same channel of the previous pixel.
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = above ? above[i] : 0;
            const int cc = (above && i >= bpp) ? above[i - bpp] : 0;
            int predicted = 0;
            switch (f) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paeth(a, b, cc); break;
            default: break;
            }
            // The difference wraps modulo 256, which decoding undoes: 3 predicted as 5 is stored
            // as 254 and costs 2, being -2 when signed.
            const quint8 v = quint8(row[i] - predicted);
            c[size_t(i)] = v;
            cost[size_t(f)] += std::abs(int(qint8(v)));
        }
    }
    int best = 0;
    for (int f = 1; f < 5; ++f)
        if (cost[size_t(f)] < cost[size_t(best)])
            best = f;
    // The filter's number leads its row, hence the extra byte per row that encode reserves.
    out.push_back(quint8(best));
    out.insert(out.end(), candidates[size_t(best)].begin(), candidates[size_t(best)].end());
}

} // namespace

QByteArray encode(const QImage& image, int level)
{
    const bool alpha = image.format() == QImage::Format_RGBA8888;
    if (image.isNull() || !(alpha || image.format() == QImage::Format_RGB888))
        return {};
    const int bpp = alpha ? 4 : 3;
    const int width = image.width(), height = image.height();
    const int length = width * bpp;

    std::vector<quint8> filtered;
    filtered.reserve(size_t(height) * size_t(length + 1));
    // Fetching each row by its own pointer skips the padding QImage may leave at row ends.
    for (int y = 0; y < height; ++y)
        filterRow(image.constScanLine(y), y > 0 ? image.constScanLine(y - 1) : nullptr, length, bpp, filtered);

    uLongf packedSize = compressBound(uLong(filtered.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    // On entry packedSize is the buffer's capacity; on success zlib replaces it with the bytes
    // used.
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, filtered.data(), uLong(filtered.size()),
                  std::clamp(level, 0, 9))
        != Z_OK)
        return {};
    packed.truncate(qsizetype(packedSize));

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBigEndian(header, quint32(width));
    putBigEndian(header, quint32(height));
    header.append(char(8));               // bits per channel
    header.append(char(alpha ? 6 : 2));   // RGBA or RGB
    header.append(3, char(0));            // deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", header);
    putChunk(out, "sRGB", QByteArray(1, char(0))); // perceptual intent
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

} // namespace qv::PngEncoder
