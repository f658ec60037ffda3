// News: a 3 MiB feed (the store's cap) of 5,000 RSS items with RFC 822
// dates parsed (aim < 50 ms, peak < 40 MB above the baseline; it runs on a
// pool thread); the feed attacks, a 94 KB document whose one DTD entity
// would expand to 120 million characters (refused), the same with a
// parameter entity (refused) and a plain title of 3,000,000 characters
// (cut), each with its peak (aim < 300 MB); 8 feeds × 30 items merged, filtered and
// tested against 400 read marks (aim < 1 ms, it runs on every redraw); a
// 4000 × 3000 JPEG decoded to 900 px (aim ~100 ms; its peak memory is not
// measured here, as making the source picture already holds 48 MB).
#include "services/images/RemoteImageCache.h"
#include "services/news/FeedParser.h"
#include "services/news/NewsFeeds.h"
#include "services/news/NewsReadStore.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QStringEncoder>
#include <functional>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv;

static QByteArray bigFeed()
{
    QByteArray out = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Big - Feed</title>";
    const QByteArray pad(420, 'x');
    for (int i = 0; i < 5000; ++i)
        out += "<item><title>Headline number " + QByteArray::number(i) + " &amp; more</title><link>https://n.example/a?p=" + QByteArray::number(i)
            + "</link><pubDate>Mon, 05 Jan 2026 10:" + QByteArray::number(10 + i % 50) + ":00 +0100</pubDate><description><![CDATA[<p>"
            + pad + "</p>]]></description></item>";
    out += "</channel></rss>";
    out.truncate(std::min<qsizetype>(out.size(), 3 * 1024 * 1024)); // a cut end is kept up to the error
    return out;
}

// The memory `work` takes at its peak above what the process held before,
// in MiB: measured in a child of its own, the heap's free pages given back
// and the high-water mark reset before it starts.
static double peakAboveBaselineMiB(const std::function<void()>& work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const auto residentKiB = [] {
            QFile statm(QStringLiteral("/proc/self/statm"));
            if (!statm.open(QIODevice::ReadOnly))
                return 0.0;
            return statm.readAll().split(' ').value(1).toDouble() * double(::sysconf(_SC_PAGESIZE)) / 1024;
        };
        ::malloc_trim(0); // freed pages the work could reuse unseen go back first
        QFile mark(QStringLiteral("/proc/self/clear_refs")); // and the high-water mark starts here
        if (mark.open(QIODevice::WriteOnly))
            mark.write("5");
        mark.close();
        const double before = residentKiB();
        work();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double peak = (double(usage.ru_maxrss) - before) / 1024;
        [[maybe_unused]] const auto written = ::write(pipe[1], &peak, sizeof peak);
        ::_exit(0);
    }
    ::close(pipe[1]);
    double peak = -1;
    if (child > 0) {
        if (::read(pipe[0], &peak, sizeof peak) != sizeof peak)
            peak = -1;
        ::waitpid(child, nullptr, 0);
    }
    ::close(pipe[0]);
    return peak;
}

static void BM_NewsParse3MiB(benchmark::State& state)
{
    const QByteArray feed = bigFeed();
    state.counters["peak_MiB"] = peakAboveBaselineMiB([&] { benchmark::DoNotOptimize(FeedParser::parse(feed)); });
    qsizetype items = 0;
    for (auto _ : state) {
        const auto parsed = FeedParser::parse(feed);
        items = parsed ? parsed->items.size() : 0;
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["MiB"] = double(feed.size()) / (1024 * 1024);
    state.counters["items"] = double(items);
}
BENCHMARK(BM_NewsParse3MiB)->Unit(benchmark::kMillisecond);

static QByteArray entityBomb()
{
    QByteArray out = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"" + QByteArray(4000, 'a') + "\">]>"
                     "<rss><channel><title>Bomb</title><item><title>";
    for (int i = 0; i < 30000; ++i)
        out += "&a;";
    return out + "</title></item></channel></rss>";
}

static QByteArray longTitle()
{
    return "<rss><channel><title>Long</title><item><title>" + QByteArray(3000000, 'x') + "</title></item></channel></rss>";
}

static void newsAttack(benchmark::State& state, const QByteArray& feed)
{
    state.counters["peak_MiB"] = peakAboveBaselineMiB([&] { benchmark::DoNotOptimize(FeedParser::parse(feed)); });
    qsizetype title = -1;
    for (auto _ : state) {
        const auto parsed = FeedParser::parse(feed);
        title = parsed && !parsed->items.isEmpty() ? parsed->items.first().title.size() : -1;
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["KiB"] = double(feed.size()) / 1024;
    state.counters["title"] = double(title); // -1: refused
}

static void BM_NewsEntityBombRefused(benchmark::State& state)
{
    newsAttack(state, entityBomb());
}
BENCHMARK(BM_NewsEntityBombRefused)->Unit(benchmark::kMillisecond);

// A parameter entity the reader would expand inside the DTD, before it
// reports it: 30,000 uses of a 4,000-character declaration. In UTF-8 (0)
// and in EBCDIC after an ASCII declaration (1), where no look at the bytes sees it.
static void BM_NewsParameterEntityBombRefused(benchmark::State& state)
{
    QString dtd = QStringLiteral("<!DOCTYPE rss [<!ENTITY % a \"<!ENTITY x '") + QString(4000, QLatin1Char('a')) + QStringLiteral("'>\">");
    dtd += QStringLiteral("%a;").repeated(30000);
    dtd += QStringLiteral("]><rss><channel><item><title>t</title></item></channel></rss>");
    const QByteArray feed = state.range(0) == 0 ? "<?xml version=\"1.0\"?>" + dtd.toUtf8()
                                                : "<?xml version=\"1.0\" encoding=\"IBM037\"?>" + QByteArray(QStringEncoder("IBM037").encode(dtd));
    newsAttack(state, feed);
}
BENCHMARK(BM_NewsParameterEntityBombRefused)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_NewsThreeMillionCharacterTitle(benchmark::State& state)
{
    newsAttack(state, longTitle());
}
BENCHMARK(BM_NewsThreeMillionCharacterTitle)->Unit(benchmark::kMillisecond);

static void BM_NewsMergeEightFeedsWith400Marks(benchmark::State& state)
{
    QList<ParsedFeed> feeds;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int f = 0; f < 8; ++f) {
        ParsedFeed feed{QStringLiteral("Feed %1").arg(f), {}};
        for (int i = 0; i < 30; ++i) {
            FeedItem item;
            item.title = QStringLiteral("Headline %1 of feed %2").arg(i).arg(f);
            item.link = QStringLiteral("https://n%1.example/story?id=%2&utm_source=rss").arg(f).arg(i);
            item.date = now.addSecs(-97 * (i * 8 + f));
            item.summary = QStringLiteral("A summary of some length about the story, for the word filter to look through.");
            feed.items << item;
        }
        feeds << feed;
    }
    QSet<QString> marks;
    for (int i = 0; i < 400; ++i)
        marks.insert(QStringLiteral("https://n%1.example/story?id=%2").arg(i % 8).arg(i));
    const QStringList hide = NewsWidget::words(QStringLiteral("football, election"));
    int read = 0;
    for (auto _ : state) {
        const QList<FeedItem> items = NewsWidget::filtered(NewsWidget::merged(feeds, now), {}, hide);
        read = 0;
        for (const FeedItem& item : items)
            read += marks.contains(NewsReadStore::key(item));
        benchmark::DoNotOptimize(read);
    }
    state.counters["read"] = read;
}
BENCHMARK(BM_NewsMergeEightFeedsWith400Marks)->Unit(benchmark::kMicrosecond);

static void BM_RemoteImageDownsample4000x3000(benchmark::State& state)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(85);
        writer.write(photo);
    }
    photo = QImage(); // only the encoded bytes stay, as after a download
    QSize size;
    for (auto _ : state) {
        const auto picture = RemoteImageCache::downsampled(jpeg, 900);
        size = picture ? picture->size() : QSize();
        benchmark::DoNotOptimize(picture);
    }
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    state.counters["jpeg_MB"] = double(jpeg.size()) / (1024 * 1024);
}
BENCHMARK(BM_RemoteImageDownsample4000x3000)->Unit(benchmark::kMillisecond);
