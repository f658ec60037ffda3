#include "services/photos/PhotoAlbum.h"

#include "platform/ExifDate.h"
#include "platform/HeifPicture.h"
#include "platform/PictureFile.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <numeric>

#include <dirent.h>
#include <sys/types.h>

namespace qv::PhotoAlbum {

namespace {

constexpr quint64 kGolden = 0x9E3779B97F4A7C15ull;
// HEIF files are read whole into memory for the decoder: a cap on what that reads.
constexpr qint64 kHeifFileCap = 256ll * 1024 * 1024;

struct SplitMix64 {
    quint64 state;
    quint64 next()
    {
        state += kGolden;
        quint64 z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in 0 ..< n without bias (n >= 1): the high word of r x n,
    // drawn again while the low word falls in the short first stretch.
    quint64 below(quint64 n)
    {
        unsigned __int128 m = static_cast<unsigned __int128>(next()) * n;
        if (static_cast<quint64>(m) < n) {
            const quint64 t = (0 - n) % n;
            while (static_cast<quint64>(m) < t)
                m = static_cast<unsigned __int128>(next()) * n;
        }
        return static_cast<quint64>(m >> 64);
    }
};

bool isHeif(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("heic") || ext == QLatin1String("heif");
}

QByteArray wholeFile(const QString& path, qint64 cap)
{
    const auto file = platform::PictureFile::open(path);
    if (!file || file->size() > cap)
        return {};
    return file->read(cap);
}

std::optional<QDateTime> exifDate(const QString& path)
{
    std::optional<QString> text;
    if (isHeif(path)) {
        if (const QByteArray block = platform::HeifPicture::exifBlock(wholeFile(path, kHeifFileCap)); !block.isEmpty())
            text = platform::ExifDate::original(block);
    } else {
        const QByteArray head = platform::PictureFile::head(path, platform::ExifDate::jpegHeadBytes);
        if (head.size() >= 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8)
            text = platform::ExifDate::original(head);
    }
    if (!text)
        return std::nullopt;
    // The camera's wall clock, read in this system's zone.
    const QDateTime date = QDateTime::fromString(*text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> fileDate(const QString& path)
{
    const QFileInfo info(path);
    if (const QDateTime born = info.birthTime(); born.isValid())
        return born;
    if (const QDateTime changed = info.lastModified(); changed.isValid())
        return changed;
    return std::nullopt;
}

// Whether decoding what `reader` holds would need more than the allocation
// limit at once: the whole picture, but for a JPEG, which decodes at an
// eighth of each side when asked for less.
bool tooLargeToDecode(QImageReader& reader)
{
    const QSize stored = reader.size();
    const qint64 pixels = qint64(std::max(stored.width(), 0)) * qint64(std::max(stored.height(), 0));
    const qint64 held = reader.format() == "jpeg" ? pixels / 64 : pixels;
    return held * 4 > qint64(allocationLimitMB) * 1024 * 1024;
}

// `size` made just large enough to cover `shown`, keeping its aspect; `size`
// itself where it is no larger or `shown` is empty.
QSize coverSize(QSize size, QSize shown)
{
    if (shown.width() < 1 || shown.height() < 1 || size.width() < 1 || size.height() < 1)
        return size;
    const QSize cover = size.scaled(shown, Qt::KeepAspectRatioByExpanding).expandedTo(QSize(1, 1));
    return cover.width() < size.width() && cover.height() < size.height() ? cover : size;
}

} // namespace

bool canShow(const QString& path)
{
    if (isHeif(path)) {
        if (!platform::HeifPicture::available())
            return false;
        // An ISO media file opens with a box of type "ftyp".
        const QByteArray head = platform::PictureFile::head(path, 12);
        return head.size() == 12 && head.mid(4, 4) == "ftyp";
    }
    const auto file = platform::PictureFile::open(path);
    if (!file)
        return false;
    QImageReader reader(file.get());
    reader.setAllocationLimit(allocationLimitMB);
    if (!reader.canRead())
        return false;
    return !tooLargeToDecode(reader);
}

const QSet<QString>& imageExtensions()
{
    static const QSet<QString> set = {"jpg", "jpeg", "png", "heic", "heif", "gif", "tiff", "tif", "webp", "bmp"};
    return set;
}

void raiseDecodeScale(double scale)
{
    if (!std::isfinite(scale))
        return;
    double current = decodeScale.load(std::memory_order_relaxed);
    while (scale > current && !decodeScale.compare_exchange_weak(current, scale, std::memory_order_relaxed)) {
    }
}

int decodePixels(double scale)
{
    const double s = std::isfinite(scale) ? std::clamp(scale, 1.0, 2.5) : 1.0;
    return std::min(int(std::lround(s * maxDecodedPixels)), decodedSideCap);
}

void shuffle(QStringList& files, quint64 seed)
{
    const qsizetype count = files.size();
    if (count < 2)
        return;
    SplitMix64 rng{seed == 0 ? kGolden : seed};
    for (qsizetype i = 0; i + 1 < count; ++i) {
        const qsizetype j = i + qsizetype(rng.below(quint64(count - i)));
        if (j != i)
            files.swapItemsAt(i, j);
    }
}

QStringList imageFiles(const QString& folder, std::optional<quint64> shuffleSeed)
{
    // A relative path would name a folder under wherever the program runs.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return {};
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* dir = ::opendir(encoded.constData());
    if (!dir)
        return {};
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const QSet<QString>& extensions = imageExtensions();
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.')
            continue;
        const QString name = QFile::decodeName(raw);
        // A name that does not survive the round trip could not be opened again.
        if (QFile::encodeName(name) != QByteArray(raw))
            continue;
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot <= 0 || !extensions.contains(name.mid(dot + 1).toLower()))
            continue;
        if (!platform::PictureFile::isRegular(base + name) || !canShow(base + name))
            continue;
        names.append(name);
    }
    ::closedir(dir);

    QCollator collator(Localization::locale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& n : names)
        keys.push_back(collator.sortKey(n));
    std::vector<qsizetype> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    QStringList files;
    files.reserve(names.size());
    for (const qsizetype i : order)
        files.append(base + names.at(i));
    if (shuffleSeed)
        shuffle(files, *shuffleSeed);
    return files;
}

QImage load(const QString& path, QSize shown)
{
    const int longest = decodePixels(decodeScale.load(std::memory_order_relaxed));
    QImage image;
    if (isHeif(path)) {
        image = platform::HeifPicture::decode(wholeFile(path, kHeifFileCap), longest,
                                              qint64(allocationLimitMB) * 1024 * 1024);
    } else {
        const auto file = platform::PictureFile::open(path);
        if (!file)
            return {};
        QImageReader reader(file.get());
        reader.setAllocationLimit(allocationLimitMB);
        reader.setAutoTransform(true);
        // The stored size: a quarter turn in the metadata swaps it only after decoding.
        QSize stored = reader.size();
        if (tooLargeToDecode(reader))
            return {};
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            stored.transpose();
        if (stored.isValid()) {
            QSize scaled = std::max(stored.width(), stored.height()) > longest
                ? stored.scaled(longest, longest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                : stored;
            // A JPEG decodes at an eighth of each side when asked: the
            // smaller size costs less to decode as well as to hold.
            scaled = coverSize(scaled, shown);
            if (scaled != stored) {
                if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
                    scaled.transpose();
                reader.setScaledSize(scaled);
            }
        }
        image = reader.read();
    }
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    if (std::max(image.width(), image.height()) > longest)
        image = image.scaled(longest, longest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Decoders that cannot decode smaller (HEIF) are brought down after.
    if (const QSize cover = coverSize(image.size(), shown); cover != image.size())
        image = image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

std::optional<QDateTime> captionDate(const QString& path)
{
    if (auto taken = exifDate(path))
        return taken;
    return fileDate(path);
}

QString captionText(const QString& path, const QString& mode)
{
    const QString name = QFileInfo(path).completeBaseName();
    if (mode != QLatin1String("date"))
        return name;
    const auto date = captionDate(path);
    if (!date)
        return name;
    const QString text = Formatters::date(Formatters::skeletonPattern(QStringLiteral("yMMMd")))->format(*date);
    return text.isEmpty() ? name : text;
}

QThreadPool& pool()
{
    static QThreadPool* const threads = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(10000);
        return p;
    }();
    return *threads;
}

} // namespace qv::PhotoAlbum
