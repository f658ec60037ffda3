#pragma once

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

class QThreadPool;

namespace qv {

// One decoded photo of the Photos widget: the picture, the position of its
// file in the list it was found in, its caption, and the device pixels it
// was decoded to cover (empty: decoded at the album's own bound).
struct ResolvedPhoto {
    QImage image;
    int index = 0;
    QString caption;
    QString path;
    QSize shownFor;
};

// The file side of the Photos widget: the picture files of one folder in a
// stable order, one picture decoded at a bounded size, and a picture's
// caption. Nothing is kept between calls and nothing is ever written; every
// function may run on any thread. The folder is outside input (a shared board
// can name any path): only regular files are read, decoding is bounded.
namespace PhotoAlbum {

// File extensions that count as pictures, lower case.
const QSet<QString>& imageExtensions();
// Longest side of a decoded picture at scale 1, and the cap at any scale.
inline constexpr int maxDecodedPixels = 1680;
inline constexpr int decodedSideCap = 6144;
// What one decode may hold at once, in megabytes: the whole picture (a JPEG
// at an eighth of each side, which it can decode at); a 30000 x 30000 PNG is
// refused, not decoded.
inline constexpr int allocationLimitMB = 256;

// The largest tile scale any Photos tile has announced (1 at start); read by
// decoding jobs on other threads. Only raiseDecodeScale changes it while the
// program runs.
inline std::atomic<double> decodeScale{1.0};
// Raises decodeScale to `scale` when that is larger; never lowers it.
void raiseDecodeScale(double scale);

// Whether `path` is a picture `load` can be expected to show: a regular file
// whose header a decoder of this build reads, of a size within the
// allocation limit. Reads the header only; a picture broken past its header
// is found out when it is decoded.
bool canShow(const QString& path);

// The picture files directly in `folder` (an absolute path; hidden names,
// subfolders' contents, anything but regular files and files `canShow`
// refuses left out, so that a count of them is what can be shown), sorted by
// name as a file manager does (case-insensitive, digit runs by value, stable),
// then shuffled when a seed is given. Empty when the folder cannot be read.
QStringList imageFiles(const QString& folder, std::optional<quint64> shuffleSeed = std::nullopt);
// Fisher-Yates from the front on a SplitMix64 generator seeded with `seed`
// (0 stands for 0x9E3779B97F4A7C15), with an unbiased bounded draw.
void shuffle(QStringList& files, quint64 seed);

// The longest decoded side for a tile scale: the scale held within 1...2.5,
// times 1680, rounded, at most 6144.
int decodePixels(double scale);

// The picture in `path`, upright as its metadata says, its longest side at
// most decodePixels(decodeScale); null when it is not a regular file, does
// not decode, is empty or needs more than the allocation limit. With `shown`
// (the device pixels it is drawn over at most) it is no larger than covers
// that: a tile shows no more of it, and a photo kept at the album's bound
// would hold some twenty times a tile's pixels.
QImage load(const QString& path, QSize shown = QSize());

// The file name without its extension; in mode exactly "date" the capture
// date (Exif DateTimeOriginal, else the file's birth, else its modification
// time) in the interface locale's year, short month and day, the name when
// there is no date.
QString captionText(const QString& path, const QString& mode);
// The capture date captionText shows, none without one.
std::optional<QDateTime> captionDate(const QString& path);

// The threads the Photos tiles read and decode on: two, so one slow folder
// or picture never holds the rest, and never the pool painting uses.
QThreadPool& pool();

} // namespace PhotoAlbum
} // namespace qv
