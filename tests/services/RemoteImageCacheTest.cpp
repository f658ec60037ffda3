/*
 * Checks which web addresses may be loaded, how pictures are fetched, decoded, kept and dropped,
 * and how a view draws them. Asking the cache for a picture answers at once, with a null image if
 * it is not there, and may start a load; a raised revision tells that a picture has arrived. The
 * tests therefore ask, wait and ask again, against a local server that counts requests. Retry
 * times run on a clock set by the test, so no test waits ten minutes.
 */
#include "services/images/RemoteImageCache.h"
#include "services/network/WebAddress.h"
#include "parts/RemoteImageView.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "support/photos/PhotoFixtures.h"

#include <QCoro/QCoroTask>
#include <QPainter>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::LocalHttpServer;

namespace {

// A local server and a cache that loads from it. The cache is declared after the server and so is
// destroyed before it.
struct ImageServer {
    LocalHttpServer server;
    RemoteImageCache cache;
    // In seconds, the unit of the retry time. The start value is arbitrary; only the differences
    // matter.
    qint64 clock = 1000;

    ImageServer()
    {
        server.start();
        // The lambda holds the address of this object, so an ImageServer must stay where it was
        // built.
        cache.setClockForTesting([this] { return clock; });
    }
    QString address(const QString& path) const { return server.origin().toString() + path; }
    // Serving a path a second time replaces its answer, which is how a missing picture later
    // becomes available.
    void serve(const QString& path, const QByteArray& body, int status = 200, QByteArray type = "image/png")
    {
        LocalHttpServer::Answer a;
        a.status = status;
        a.body = body;
        a.contentType = type;
        server.serve(path, a);
    }
    // Asks until the load ends (stored or failed).
    QImage settle(const QString& address)
    {
        // The first ask starts the load and the last one reads the result. After a failure the
        // last ask makes no second request, because the retry time has not passed. A wait that
        // runs out is not reported here; it shows as a null image.
        cache.image(address);
        test::waitUntil([&] { return !cache.isLoading(address); }, 5000);
        return cache.image(address);
    }
};

QByteArray pngOf(QSize size, QColor color = Qt::red)
{
    return test::photos::png(test::photos::picture(size, color));
}

} // namespace

TEST(WebAddress, AcceptsHttpsAndLocalHttpOnly)
{
    struct Case { const char* text; bool accepted; };
    const Case cases[] = {
        {"https://example.com/feed.xml", true},
        {"  https://example.com/a.png \n", true},
        {"HTTPS://Example.com/a", true},
        {"http://127.0.0.1:8080/a.xml", true},
        {"http://192.168.1.20/a", true},
        {"http://172.20.0.1/a", true},
        {"http://10.0.0.1/a", true},
        {"http://printer.local/a", true},
        {"http://localhost:9/a", true},
        {"http://[::1]:9/a", true},
        // The other forms of this machine and its network.
        {"http://printer.local./a", true},
        {"http://0.0.0.0:9/a", true},
        {"http://[fd12:3456::1]/a", true},
        {"http://[::ffff:192.168.1.1]/a", true},
        {"http://0x7f.1/a", true}, // the URL reads it as 127.0.0.1
        {"http://[::ffff:8.8.8.8]/a", false},
        // Link-local hosts (metadata services) by neither scheme, however written.
        {"http://169.254.3.4/a", false},
        {"https://169.254.169.254/latest/meta-data/", false},
        {"https://[::ffff:169.254.169.254]/", false},
        {"http://[::ffff:a9fe:a9fe]/", false},
        {"http://2852039166/", false},
        {"https://0251.0376.0251.0376/", false},
        {"http://0xa9fea9fe/", false},
        {"https://169.254.170.2/v2/credentials", false},
        {"http://[fe80::1]/a", false},
        {"https://[fe80::1%25eth0]/a", false},
        {"https://[fd00:ec2::254]/", false},
        {"https://[64:ff9b::a9fe:a9fe]/", false},
        {"http://[2001:db8::1]/a", false},
        {"http://local/a", false},
        {"http://example.com/feed", false},
        {"http://172.32.0.1/a", false},
        {"http://8.8.8.8/a", false},
        {"file:///etc/passwd", false},
        {"javascript:x", false},
        {"data:,x", false},
        {"ftp://h/x", false},
        {"https:///nohost", false},
        {"https://exa mple.com/a", false},
        {"https://example.com/a\nhttps://other/b", false},
        {"", false},
        {"   ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebAddress::resolve(QString::fromUtf8(c.text)).has_value(), c.accepted) << c.text;
}

// What a connection may reach is judged on the addresses it would use.
TEST(WebAddress, ConnectionsAreJudgedOnTheAddressesConnectedTo)
{
    using C = WebAddress::Connect;
    // Parses a literal address, so the judged() checks need no name lookup.
    const auto a = [](const char* text) { return QHostAddress(QString::fromLatin1(text)); };
    EXPECT_EQ(WebAddress::judged(QStringLiteral("https"), {a("93.184.216.34")}), C::allowed);
    // One refused address is enough to refuse the whole set, as the connection might use any of
    // them.
    EXPECT_EQ(WebAddress::judged(QStringLiteral("https"), {a("93.184.216.34"), a("169.254.169.254")}), C::refused);
    // An IPv4 address wrapped in IPv6 is judged as the IPv4 address inside it.
    EXPECT_EQ(WebAddress::judged(QStringLiteral("https"), {a("::ffff:169.254.170.2")}), C::refused);
    EXPECT_EQ(WebAddress::judged(QStringLiteral("http"), {a("192.168.1.1"), a("127.0.0.1")}), C::allowed);
    // For http every address has to be local; the private first one does not make up for the
    // public second.
    EXPECT_EQ(WebAddress::judged(QStringLiteral("http"), {a("192.168.1.1"), a("8.8.8.8")}), C::refused);
    // An empty list is reported as a missing host, so callers can tell it from a refusal.
    EXPECT_EQ(WebAddress::judged(QStringLiteral("http"), {}), C::noHost);
    // A name that resolves to this computer is judged by what it resolves to.
    EXPECT_EQ(QCoro::waitFor(WebAddress::mayConnect(QUrl(QStringLiteral("http://localhost:9/a")))), C::allowed);
    EXPECT_EQ(QCoro::waitFor(WebAddress::mayConnect(QUrl(QStringLiteral("https://[fe80::1]/a")))), C::refused);
    EXPECT_EQ(QCoro::waitFor(WebAddress::mayConnect(QUrl(QStringLiteral("http://2852039166/")))), C::refused);
}

TEST(RemoteImageCache, IsRemoteTrimsSpacesAndTabsButNotLineBreaks)
{
    EXPECT_TRUE(RemoteImageCache::isRemote(QStringLiteral("  \tHTTPS://EXAMPLE.COM/A.PNG")));
    EXPECT_TRUE(RemoteImageCache::isRemote(QStringLiteral("http://example.com/a.png"))); // refused later, still remote
    // This check decides whether a text is a web address at all, and a line break in front makes
    // it not one.
    EXPECT_FALSE(RemoteImageCache::isRemote(QStringLiteral("\nhttps://example.com/a.png")));
    EXPECT_FALSE(RemoteImageCache::isRemote(QStringLiteral("photo.png")));
    EXPECT_FALSE(RemoteImageCache::isRemote(QStringLiteral("ftp://example.com/a.png")));
}

TEST(RemoteImageCache, ConcurrentAsksAndTrimmedTwinsMakeOneRequestAndRaiseTheRevision)
{
    ImageServer s;
    LocalHttpServer::Answer slow;
    slow.body = pngOf({40, 20});
    slow.contentType = "image/png";
    // The delay keeps the first load running while the next two asks are made, so they have to
    // join it.
    slow.delayMs = 150;
    s.server.serve(QStringLiteral("/a.png"), slow);
    const QString address = s.address(QStringLiteral("/a.png"));
    int raised = 0;
    QObject::connect(&s.cache, &RemoteImageCache::revisionChanged, [&](int) { ++raised; });

    EXPECT_TRUE(s.cache.image(address).isNull());
    // Spaces and a trailing line break are removed before the lookup, so this is the same entry
    // and not a second download.
    EXPECT_TRUE(s.cache.image(QStringLiteral("  ") + address + QStringLiteral("\n")).isNull());
    EXPECT_TRUE(s.cache.image(address).isNull());
    ASSERT_TRUE(test::waitUntil([&] { return s.cache.revision() == 1; }));
    const QImage picture = s.cache.image(QStringLiteral(" ") + address);
    EXPECT_EQ(picture.size(), QSize(40, 20));
    EXPECT_EQ(s.server.count(QStringLiteral("/a.png")), 1);
    EXPECT_EQ(raised, 1);
}

TEST(RemoteImageCache, AFailureIsNotRetriedForTenMinutes)
{
    ImageServer s;
    s.serve(QStringLiteral("/gone.png"), "missing", 404, "text/plain");
    const QString address = s.address(QStringLiteral("/gone.png"));
    EXPECT_TRUE(s.settle(address).isNull());
    EXPECT_EQ(s.server.count(QStringLiteral("/gone.png")), 1);
    // The failure was recorded at 1000, so the clock is now at 1599, one second short of the 600
    // s.
    s.clock += 599;
    EXPECT_TRUE(s.settle(address).isNull());
    EXPECT_EQ(s.server.count(QStringLiteral("/gone.png")), 1);
    // After the retry time the next ask loads it again, and now it is there.
    s.serve(QStringLiteral("/gone.png"), pngOf({8, 8}));
    // At 1600 the age is exactly 600 s, which already allows the retry.
    s.clock += 1;
    s.cache.image(address);
    ASSERT_TRUE(test::waitUntil([&] { return s.cache.revision() == 1; }));
    EXPECT_FALSE(s.cache.image(address).isNull());
    EXPECT_EQ(s.server.count(QStringLiteral("/gone.png")), 2);
}

TEST(RemoteImageCache, RefusedAddressesMakeNoRequestAndBadBodiesStayPlaceholders)
{
    ImageServer s;
    // Public http: refused before any request, failed like any other failure.
    EXPECT_TRUE(s.cache.image(QStringLiteral("http://example.com/a.png")).isNull());
    // The refusal is decided within the call itself, so there is no load to wait for and the
    // failure is counted at once.
    EXPECT_FALSE(s.cache.isLoading(QStringLiteral("http://example.com/a.png")));
    EXPECT_EQ(s.cache.failedCount(), 1);

    QByteArray jpeg = test::photos::jpeg(test::photos::picture({200, 100}, Qt::blue));
    // The pixels vary over the whole area, so the JPEG carries data for all of it and cutting the
    // file in half really loses part of the picture.
    QImage noise(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255));
    const QByteArray photo = test::photos::jpeg(noise);
    const QByteArray png = pngOf({300, 200});
    QByteArray fiveMiB = pngOf({30, 30}); // a good picture, past the cap only by its padding
    fiveMiB.append(QByteArray(5 * 1024 * 1024 - fiveMiB.size(), '\0'));
    struct Case { const char* path; QByteArray body; int status; QByteArray type; };
    // The halved files start like valid pictures, so a decoder could return a partly filled image;
    // they must count as failures. The huge claim is a header alone: 60000 × 60000 pixels at 4
    // bytes would need 14.4 GB. The last case has a good body, so only its status can fail it.
    const Case cases[] = {
        {"/text.png", "this is not a picture", 200, "image/png"},
        {"/truncated.jpg", jpeg.left(jpeg.size() / 3), 200, "image/jpeg"},
        {"/half-a-photo.jpg", photo.left(photo.size() / 2), 200, "image/jpeg"},
        {"/half-a-png.png", png.left(png.size() / 2), 200, "image/png"},
        {"/huge-claim.png", test::photos::pngHeaderOnly(60000, 60000), 200, "image/png"},
        {"/five-mib.png", fiveMiB, 200, "image/png"},
        {"/server-error.png", pngOf({4, 4}), 500, "image/png"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        s.serve(path, c.body, c.status, c.type);
        EXPECT_TRUE(s.settle(s.address(path)).isNull()) << c.path;
    }
    // A failure does not raise the revision, since there is no new picture to redraw for.
    EXPECT_EQ(s.cache.revision(), 0);
    EXPECT_EQ(s.cache.pictureCount(), 0);
}

TEST(RemoteImageCache, ABodyOfExactlyFourMebibytesIsRead)
{
    ImageServer s;
    QByteArray body = pngOf({30, 30});
    // Decoding ignores what follows the end of the PNG, so only the length is tested. Together
    // with the five MiB case above, this shows that the limit itself is still accepted.
    body.append(QByteArray(RemoteImageCache::maxBodyBytes - body.size(), '\0')); // trailing bytes after IEND
    ASSERT_EQ(body.size(), RemoteImageCache::maxBodyBytes);
    s.serve(QStringLiteral("/edge.png"), body);
    EXPECT_EQ(s.settle(s.address(QStringLiteral("/edge.png"))).size(), QSize(30, 30));
}

TEST(RemoteImageCache, LargePhotosAreStoredDownsampledAndUpright)
{
    // The longer side is brought to 900: 900 / 4000 = 0.225, and 3000 × 0.225 = 675.
    const auto big = RemoteImageCache::downsampled(test::photos::jpeg(test::photos::picture({4000, 3000}, Qt::darkGreen)), 900);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size(), QSize(900, 675));
    EXPECT_EQ(qint64(big->width()) * big->height() * 4, 2'430'000);

    // Orientation 6: the stored landscape pixels are shown turned a quarter, as a portrait.
    const QImage landscape = test::photos::picture({120, 60}, Qt::white, QColor(Qt::black));
    const auto turned = RemoteImageCache::downsampled(test::photos::jpeg(landscape, std::nullopt, 6), 900);
    ASSERT_TRUE(turned);
    // Width and height swap because the rotation is applied to the pixels, so whoever draws the
    // picture need not know the orientation.
    EXPECT_EQ(turned->size(), QSize(60, 120));

    // Smaller pictures keep their size.
    const auto small = RemoteImageCache::downsampled(pngOf({64, 32}), 900);
    ASSERT_TRUE(small);
    // The 900 is an upper limit, not a target; nothing is enlarged.
    EXPECT_EQ(small->size(), QSize(64, 32));
}

TEST(RemoteImageCache, BothLimitsHoldAndTheLeastRecentlyAskedGoesFirst)
{
    RemoteImageCache cache;
    const QImage tiny(10, 10, QImage::Format_RGB32);
    // Five more than the limit are inserted. Picture 0 is asked for after each later insert and so
    // is never the oldest, which leaves 1 to 5 to be dropped.
    for (int i = 0; i < RemoteImageCache::maxPictures + 5; ++i) {
        cache.insertForTesting(QStringLiteral("https://h/%1").arg(i), tiny);
        if (i >= 1)
            cache.image(QStringLiteral("https://h/0")); // kept in use
    }
    EXPECT_EQ(cache.pictureCount(), RemoteImageCache::maxPictures);
    EXPECT_FALSE(cache.image(QStringLiteral("https://h/0")).isNull());
    EXPECT_TRUE(cache.image(QStringLiteral("https://h/1")).isNull());

    RemoteImageCache costly;
    const QImage big(900, 900, QImage::Format_RGB32); // 3,240,000 each: 15 fit in 48 MiB
    // Here the cost limit is reached before the number of pictures matters: 15 × 3,240,000 =
    // 48,600,000 fits in 50,331,648 bytes, a sixteenth would not.
    for (int i = 0; i < 20; ++i)
        costly.insertForTesting(QStringLiteral("https://h/%1").arg(i), big);
    EXPECT_LE(costly.totalCost(), RemoteImageCache::maxCost);
    EXPECT_EQ(costly.pictureCount(), int(RemoteImageCache::maxCost / (900 * 900 * 4)));
}

TEST(RemoteImageView, DrawsThePlaceholderUntilThePictureArrivesThenFitsIt)
{
    ImageServer s;
    s.serve(QStringLiteral("/wide.png"), pngOf({200, 100}, Qt::red));
    const QString address = s.address(QStringLiteral("/wide.png"));
    const RemoteImageView view(&s.cache, address, RemoteImageView::ContentMode::fit, Qt::blue);
    // Starts from a transparent image each time, so pixels the view leaves alone can be told from
    // those it paints.
    auto draw = [&] {
        QImage out(100, 100, QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        QPainter p(&out);
        view.paint(p, QRectF(0, 0, 100, 100));
        return out;
    };
    // Painting is also what asks the cache for the picture; nothing else in this test starts the
    // load.
    EXPECT_EQ(draw().pixelColor(50, 50), QColor(Qt::blue));
    ASSERT_TRUE(test::waitUntil([&] { return s.cache.revision() == 1; }));
    const QImage drawn = draw();
    EXPECT_EQ(drawn.pixelColor(50, 50), QColor(Qt::red));
    // The 200 × 100 picture is halved to 100 × 50 and centred, covering y from 25 to 75, so y = 5
    // lies in the upper band. The placeholder colour must not show there either.
    EXPECT_EQ(drawn.pixelColor(50, 5).alpha(), 0); // fit: bands above and below stay clear

    const RemoteImageView filled(&s.cache, address, RemoteImageView::ContentMode::fill, Qt::blue);
    QImage out(100, 100, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read.
        QPainter p(&out);
        filled.paint(p, QRectF(0, 0, 100, 100));
    }
    // To fill, the picture keeps its height of 100 and its sides are cut off, so the same point is
    // now covered.
    EXPECT_EQ(out.pixelColor(50, 5), QColor(Qt::red));
}

TEST(RemoteImageCache, OldFailuresArePruned)
{
    RemoteImageCache cache;
    qint64 clock = 0;
    cache.setClockForTesting([&] { return clock; });
    // All of these fail at clock 0, so none is old enough to be removed while the others are
    // added.
    for (int i = 0; i < 70; ++i)
        cache.image(QStringLiteral("http://public%1.example/a.png").arg(i)); // refused, so failed at once
    EXPECT_EQ(cache.failedCount(), 70);
    clock = RemoteImageCache::retryAfterSeconds;
    cache.image(QStringLiteral("http://public-late.example/a.png"));
    // At exactly the retry time the 70 old entries count as expired. The next failure clears them,
    // and only that new one remains.
    EXPECT_EQ(cache.failedCount(), 1);
}
