// The Drop Tools runs on big inputs: a workflow over 100 12-MP JPEGs to
// 1600 px (aim: peak RSS flat, under 400 MB) and a 100-page PDF to PNGs.
// Peak RSS is the process's; run each alone (--benchmark_filter).
#include "services/droptools/LocalDropTools.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// On Linux ru_maxrss is in KiB, hence the division. It is a high-water mark that never falls while
// the process lives.
double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void BM_DropBatchHundredTwelveMegapixelJpegs(benchmark::State& state)
{
    QTemporaryDir in, out;
    QByteArray jpeg;
    {
        // 4000 * 3000 pixels of 4 bytes take 48 MB. The enclosing block frees the picture and the
        // buffer before the batch starts; only the encoded JPEG stays.
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QLinearGradient(0, 0, 4000, 3000));
        for (int i = 0; i < 40; ++i)
            p.fillRect(i * 100, i * 70, 300, 200, QColor::fromHsv(i * 9, 200, 220));
        // The painter must let go of the image before it is encoded.
        p.end();
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        QImageWriter(&b, "jpeg").write(image);
    }
    QStringList files;
    for (int i = 0; i < 100; ++i) {
        // The same bytes go out under 100 names. Each file is flushed and closed as `f` leaves
        // scope, before the batch opens it.
        QFile f(in.filePath(QStringLiteral("p%1.jpg").arg(i)));
        (void)f.open(QIODevice::WriteOnly);
        f.write(jpeg);
        files << f.fileName();
    }
    // Taken after the sample is made, so the mark already includes that picture; the later figure
    // rises only if the batch needs more.
    const double before = peakRssMiB();
    qv::DropWorkflow w;
    w.format = qv::DropImageFormat::jpg;
    w.longestSide = 1600;
    int saved = 0;
    for (auto _ : state)
        saved = qv::LocalDropTools::batch(files, w, out.path())->saved;
    state.counters["saved"] = saved;
    state.counters["peakRSS_MiB_before"] = before;
    state.counters["peakRSS_MiB"] = peakRssMiB();
}
// One iteration, since a second would start with the mark already raised.
BENCHMARK(BM_DropBatchHundredTwelveMegapixelJpegs)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DropPdfHundredPages(benchmark::State& state)
{
    QTemporaryDir in, out;
    const QString path = in.filePath("hundred.pdf");
    {
        // The painter is declared after the writer and so destroyed first, which finishes the
        // document. The block's end thus leaves a complete PDF for the timed call.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&writer);
        for (int i = 0; i < 100; ++i) {
            // A new writer already stands on its first page, so 99 calls of newPage make 100
            // pages.
            if (i > 0)
                writer.newPage();
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 48));
            p.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter, QString::number(i + 1));
        }
    }
    const double before = peakRssMiB();
    bool ok = false;
    for (auto _ : state)
        ok = !qv::LocalDropTools::pdf(path, out.path()).problem;
    state.counters["ok"] = ok;
    state.counters["peakRSS_MiB_before"] = before;
    state.counters["peakRSS_MiB"] = peakRssMiB();
}
BENCHMARK(BM_DropPdfHundredPages)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
