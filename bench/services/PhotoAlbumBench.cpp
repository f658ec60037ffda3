#include "services/photos/PhotoAlbum.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A photo-like picture: soft gradients with grain, so that it compresses as a camera's would.
QImage cameraLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(90, 140, 200));
    g.setColorAt(0.5, QColor(230, 200, 150));
    g.setColorAt(1, QColor(40, 80, 50));
    p.fillRect(image.rect(), g);
    p.end();
    QRandomGenerator grain(24);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = int(grain.bounded(25)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255), std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    return image;
}

// Listing and sorting a folder of 10,000 pictures (and a few other files).
void BM_PhotoAlbumListsTenThousandFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    for (int i = 0; i < 10000; ++i) {
        QFile f(dir.filePath(QStringLiteral("IMG_%1.%2").arg(i).arg(i % 3 == 0 ? "JPG" : "jpg")));
        f.open(QIODevice::WriteOnly);
    }
    for (int i = 0; i < 50; ++i) {
        QFile f(dir.filePath(QStringLiteral("notes-%1.txt").arg(i)));
        f.open(QIODevice::WriteOnly);
    }
    qsizetype listed = 0;
    for (auto _ : state)
        listed = PhotoAlbum::imageFiles(dir.path(), state.range(0) ? std::optional<quint64>(42) : std::nullopt).size();
    state.counters["files"] = double(listed);
}
BENCHMARK(BM_PhotoAlbumListsTenThousandFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 24-megapixel JPEG decoded to 1680 pixels on its longest side.
void BM_PhotoAlbumDecodes24MegapixelJpeg(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    cameraLike({6000, 4000}).save(path, "JPG", 90);
    PhotoAlbum::decodeScale = 1.0;
    QSize size;
    for (auto _ : state)
        size = PhotoAlbum::load(path).size();
    state.counters["width"] = size.width();
    state.counters["fileMB"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_PhotoAlbumDecodes24MegapixelJpeg)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
