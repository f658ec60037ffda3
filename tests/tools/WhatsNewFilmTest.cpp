/*
 * Checks still frames, tile positions and page pictures by rendering into a temporary directory
 * and reading the PNG back. The tile positions need no rendering: webLockCentres returns centres
 * keyed by instance id, as fractions of the screen. The film scenes go through sceneOf and
 * renderFilm, and their frame sizes are worked out from LaptopFrame::measures, so the frame and
 * the film must agree on the laptop's size. The page test covers refusal first, with its reason
 * and no file left behind, then one page that succeeds.
 */
#include "tools/SnapshotFilm.h"
#include "tools/WhatsNewFilm.h"
#include "tools/WhatsNewPicture.h"
#include "ui/whatsnew/LaptopFrame.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(WhatsNewFilm, WebLockCentresInTwoColumns)
{
    const QSizeF screen(1512, 982);
    const QList<WidgetInstance> web = SnapshotFilm::webLockInstances();
    const auto centres = SnapshotFilm::webLockCentres(web, screen);
    // Fractions of the screen, kept as text with four decimals, so a centre may drift by about
    // 0.15 points across and 0.1 down. On this screen 0.2770 × 982 is about 272 and 0.4460 × 982
    // about 438, which puts the left tiles' centres 166 points apart. The right tiles have
    // different x values because they are not lined up by their centres.
    const struct {
        const char* kind;
        const char* x;
        const char* y;
    } expected[] = {{"weather", "0.1098", "0.2770"}, {"battery", "0.1098", "0.4460"}, {"system", "0.8545", "0.2770"}, {"countdown", "0.8902", "0.4460"}};
    // Must stop here on a wrong count, as the loop indexes four entries.
    ASSERT_EQ(web.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(web[i].kind, QString::fromLatin1(expected[i].kind));
        const QPointF c = centres.value(web[i].id);
        EXPECT_EQ(QString::asprintf("%.4f", c.x()), QString::fromLatin1(expected[i].x)) << expected[i].kind;
        EXPECT_EQ(QString::asprintf("%.4f", c.y()), QString::fromLatin1(expected[i].y)) << expected[i].kind;
    }
    EXPECT_TRUE(SnapshotFilm::webLockCentres({}, screen).isEmpty());
    // A doubled tile pushes the next one of its column down by as much; nothing is clamped.
    QList<WidgetInstance> tall = web;
    // The copy keeps the ids of web, so tall[1].id and web[1].id name the same tile in the two
    // results. Changing the copy leaves web as it was.
    tall[0].setSetting(QStringLiteral("tileScale"), QStringLiteral("2"));
    const auto pushed = SnapshotFilm::webLockCentres(tall, screen);
    // The difference of two fractions times the screen height gives points again.
    EXPECT_NEAR((pushed.value(tall[1].id).y() - centres.value(web[1].id).y()) * screen.height(), 204, 1e-6);
    QList<WidgetInstance> many;
    for (int i = 0; i < 5; ++i)
        many.append(WidgetInstance(QUuid::createUuid(), QStringLiteral("system"), WidgetSize::large));
    // A centre above 1 lies below the screen's lower edge: a column that is too long runs off it
    // instead of being squeezed.
    EXPECT_GT(SnapshotFilm::webLockCentres(many, screen).value(many.last().id).y(), 1);
}

TEST(WhatsNewFilm, LaptopScenesAreFramedAndTransparentAround)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using S = SnapshotFilm::Scene;
    EXPECT_EQ(SnapshotFilm::sceneOf(QStringLiteral("lock")), S::lock);
    EXPECT_EQ(SnapshotFilm::sceneOf(QStringLiteral("lockmac")), S::lockmac);
    EXPECT_EQ(SnapshotFilm::sceneOf(QStringLiteral("lockweb")), S::lockweb);
    EXPECT_EQ(SnapshotFilm::sceneOf(QStringLiteral("lockfilm")), S::lockfilm);
    const LaptopFrame::Measures m = LaptopFrame::measures(QSizeF(1512, 982));
    for (const char* scene : {"lockmac", "lockweb"}) {
        SnapshotFilm::Request film;
        // Only the parent directory exists at this point; renderFilm has to make this one before
        // it can write a frame.
        film.dir = dir.filePath(QString::fromLatin1(scene));
        film.scene = QString::fromLatin1(scene);
        film.scale = 0.5;
        QString why;
        ASSERT_TRUE(SnapshotFilm::renderFilm(film, &why)) << qPrintable(why);
        const QImage frame(film.dir + QStringLiteral("/frame-00000.png"));
        ASSERT_FALSE(frame.isNull()) << scene;
        // The margins, 120 points across and 140 down, are added before scaling, and a part pixel
        // rounds up: a laptop 1601 points wide would give 860.5 and so 861 pixels.
        EXPECT_EQ(frame.width(), int(std::ceil((m.size.width() + 120) * 0.5))) << scene;
        EXPECT_EQ(frame.height(), int(std::ceil((m.size.height() + 140) * 0.5))) << scene;
        EXPECT_EQ(qAlpha(frame.pixel(2, 2)), 0) << scene << ": transparent around the laptop";
        // The lid's middle is the lock screen: opaque and not the bezel's black.
        const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        EXPECT_EQ(middle.alpha(), 255) << scene;
        EXPECT_GT(middle.lightness(), 20) << scene;
    }
    SnapshotFilm::Request lock;
    lock.dir = dir.filePath(QStringLiteral("lock"));
    lock.scene = QStringLiteral("lock");
    lock.scale = 0.5;
    ASSERT_TRUE(SnapshotFilm::renderFilm(lock));
    const QImage opaque(lock.dir + QStringLiteral("/frame-00000.png"));
    // The plain lock scene has no laptop and no margin: 1440 by 900 points at scale 0.5, opaque up
    // to the corner.
    EXPECT_EQ(opaque.size(), QSize(720, 450));
    EXPECT_EQ(qAlpha(opaque.pixel(1, 1)), 255);
}

TEST(WhatsNewPicture, PagesByExactNameOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bad[] = {QString(), QString(10000, QLatin1Char('x')), QStringLiteral("../x"), QStringLiteral("Custom224"),
                           QStringLiteral("nosuchpage")};
    for (const QString& name : bad) {
        const QString path = dir.filePath(QStringLiteral("bad.png"));
        const CaptureResult result = WhatsNewPicture::renderPage(path, name);
        EXPECT_FALSE(result.ok) << name.left(20).toStdString();
        // The reason repeats the name in full, even the one of 10000 letters; only the test's own
        // message is cut to 20.
        EXPECT_EQ(result.reason, QStringLiteral("unknown What's New page ") + name);
        EXPECT_FALSE(QFile::exists(path));
    }
    const QString path = dir.filePath(QStringLiteral("partner.png"));
    ASSERT_TRUE(WhatsNewPicture::renderPage(path, QStringLiteral("partner")).ok);
    EXPECT_EQ(QImage(path).width(), 1280);
}
