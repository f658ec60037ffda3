/*
 * Checks the path of a picture from folder to tile: listing and ordering the files, refusing what
 * cannot be shown, decoding within a size bound, and making the caption. Each test writes its own
 * pictures into a temporary folder, so the expected names, sizes and colours follow from what was
 * written there. The decode scale is shared by the whole process and only grows through
 * raiseDecodeScale, so a test that raises it must put it back. The English guard does this, along
 * with fixing the language that captions depend on.
 */
#include "services/photos/PhotoAlbum.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "support/photos/PhotoFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
namespace fx = qv::test::photos;

namespace {

QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

// Holds the language at English for one test. As a destructor does the undoing, it also happens
// when a failed ASSERT returns early.
struct English {
    English()
    {
        // The variable is set before the two resets, so that whatever is built after them sees the
        // new language.
        qputenv("QVX_LANGUAGE", "en");
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    ~English()
    {
        qunsetenv("QVX_LANGUAGE");
        Localization::resetForTesting();
        Formatters::clearForTesting();
        // The decoding test ends with a scale of 2.5. Left in place, it would lift the bound to
        // 4200 pixels, and the 1800 x 900 HEIF picture would no longer come out as 1680 x 840.
        PhotoAlbum::decodeScale = 1.0;
    }
};

} // namespace

TEST(PhotoAlbum, ListsOnlyRegularPictureFilesDirectlyInTheFolderInNameOrder)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const QImage small = fx::picture({8, 8}, Qt::red);
    for (const char* name : {"b.JPG", "a.png", ".hidden.jpg", "sub/c.jpg", "IMG_10.jpg", "img_3.jpg", "IMG_2.jpg"})
        ASSERT_TRUE(fx::write(d + u'/' + QLatin1String(name), fx::jpeg(small)));
    fx::write(d + "/notes.txt", "text");
    fx::write(d + "/noextension", "text");
    // Things named like pictures that are not files: never listed, never opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/pipe.jpg").constData(), 0600), 0);
    QDir(d).mkdir("folder.jpg");
    QFile::link(d + "/b.JPG", d + "/link.jpg");
    // The two links differ: link.jpg leads to a real picture and is listed, broken.png leads
    // nowhere and is not.
    QFile::link(d + "/gone.png", d + "/broken.png");
    // A name that is not UTF-8 cannot be named again: left out, no crash.
    const QByteArray odd = QFile::encodeName(d) + "/odd\xff.jpg";
    const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    // Opening a FIFO for reading blocks until someone writes to it, so time is what gives such an
    // open away.
    QElapsedTimer clock;
    clock.start();
    // Digits compare as numbers and case is ignored: IMG_2, img_3, IMG_10. Plain byte order would
    // put IMG_10 before IMG_2 and every capital before a.png.
    EXPECT_EQ(names(PhotoAlbum::imageFiles(d)),
              QStringList({"a.png", "b.JPG", "IMG_2.jpg", "img_3.jpg", "IMG_10.jpg", "link.jpg"}));
    // A FIFO would have held the listing forever had it been opened.
    EXPECT_LT(clock.elapsed(), 5000);
    ::unlink(odd.constData());
    EXPECT_TRUE(PhotoAlbum::imageFiles(d).constFirst().startsWith(d + u'/'));

    // No folder, a file, a relative path, an unreadable or missing one: nothing.
    for (const QString& folder : {QString(), d + "/a.png", QStringLiteral("relative/path"), d + "/missing", QStringLiteral("/proc")})
        EXPECT_TRUE(PhotoAlbum::imageFiles(folder).isEmpty()) << folder.toStdString();
}

TEST(PhotoAlbum, CountsOnlyThePicturesItCanShow)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const auto at = [&](const char* n) { return d + u'/' + QLatin1String(n); };
    fx::write(at("good.jpg"), fx::jpeg(fx::picture({40, 30}, Qt::red)));
    fx::write(at("small.png"), fx::png(fx::picture({8, 8}, Qt::gray)));
    // Named like pictures, but nothing a decoder reads or one refused for its size.
    fx::write(at("empty.jpg"), {});
    fx::write(at("text.png"), "this is no picture");
    fx::write(at("renamed.gif"), "GIF? no, a text file");
    // The header alone claims the size, so the refusal has to come from reading dimensions, not
    // from trying to decode.
    fx::write(at("huge.png"), fx::pngHeaderOnly(30000, 30000));
    fx::write(at("large.png"), fx::pngBlank(9000, 9000));
    fx::write(at("fake.heic"), "not an ISO media file at all");

    const QStringList files = PhotoAlbum::imageFiles(d);
    EXPECT_EQ(names(files), QStringList({"good.jpg", "small.png"}));
    // What is counted decodes.
    for (const QString& f : files)
        EXPECT_FALSE(PhotoAlbum::load(f).isNull()) << f.toStdString();
    // canShow is asked directly as well, which also covers a path where no file exists.
    for (const char* refused : {"empty.jpg", "text.png", "renamed.gif", "huge.png", "large.png", "fake.heic", "missing.jpg"})
        EXPECT_FALSE(PhotoAlbum::canShow(at(refused))) << refused;
}

TEST(PhotoAlbum, ShufflesByTheSeedTheSameWayEveryTime)
{
    const QStringList five = {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"};
    // Fixed orders, not just "some permutation": a change to the generator or to the order of the
    // swaps would reshuffle albums whose seed is already in use. Seeds 0 and 0x9E3779B97F4A7C15
    // are expected to give the same order.
    const struct {
        quint64 seed;
        QStringList order;
    } rows[] = {
        {1, {"3.jpg", "4.jpg", "5.jpg", "2.jpg", "1.jpg"}},
        {0, {"3.jpg", "2.jpg", "5.jpg", "4.jpg", "1.jpg"}},
        {0x9E3779B97F4A7C15ull, {"3.jpg", "2.jpg", "5.jpg", "4.jpg", "1.jpg"}},
        {42, {"4.jpg", "2.jpg", "3.jpg", "1.jpg", "5.jpg"}},
    };
    for (const auto& row : rows) {
        QStringList list = five;
        PhotoAlbum::shuffle(list, row.seed);
        EXPECT_EQ(list, row.order) << row.seed;
    }
    QStringList one = {"only.jpg"};
    PhotoAlbum::shuffle(one, 7);
    EXPECT_EQ(one, QStringList{"only.jpg"});

    // The listing applies the seed after sorting.
    QTemporaryDir dir;
    for (const QString& n : five)
        fx::write(dir.filePath(n), fx::jpeg(fx::picture({4, 4}, Qt::blue)));
    // The shuffle moves positions, so the same seed gives the same album only if the list is
    // sorted first; a folder's own order is arbitrary. Row 3 is the one for seed 42.
    EXPECT_EQ(names(PhotoAlbum::imageFiles(dir.path(), 42)), rows[3].order);
}

TEST(PhotoAlbum, DecodesBoundedAndUprightAndRefusesWhatIsNoPicture)
{
    English english;
    QTemporaryDir dir;
    const auto at = [&](const char* n) { return dir.filePath(QLatin1String(n)); };
    fx::write(at("big.jpg"), fx::jpeg(fx::picture({6000, 4000}, Qt::darkGreen)));
    fx::write(at("small.png"), fx::png(fx::picture({800, 600}, Qt::gray)));
    // Stored lying on its side, red on top: the tag turns it a quarter clockwise.
    fx::write(at("turned.jpg"), fx::jpeg(fx::picture({400, 200}, Qt::blue, QColor(Qt::red)), std::nullopt, 6));
    fx::write(at("empty.jpg"), {});
    fx::write(at("text.png"), "this is no picture");
    fx::write(at("cut.jpg"), fx::jpeg(fx::picture({300, 300}, Qt::yellow)).left(200));
    fx::write(at("huge.png"), fx::pngHeaderOnly(30000, 30000));
    fx::write(at("large.png"), fx::pngBlank(9000, 9000));

    // The scale belongs to the process, and the sizes below hold only at 1.0.
    PhotoAlbum::decodeScale = 1.0;
    // 9000 x 9000 pixels would take 310 MB, 30000 x 30000 3.6 GB: refused
    // before anything is decoded.
    const auto peak = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024; // MB
    };
    // The peak memory of a process never falls, so the refused files are loaded before any picture
    // here is really decoded; a large decode first could hide what they cost.
    const long before = peak();
    EXPECT_TRUE(PhotoAlbum::load(at("large.png")).isNull());
    EXPECT_TRUE(PhotoAlbum::load(at("huge.png")).isNull());
    EXPECT_LT(peak() - before, 100);
    // The longer side is brought to 1680: 6000 × 0.28 = 1680 and 4000 × 0.28 = 1120. The smaller
    // picture is not enlarged.
    EXPECT_EQ(PhotoAlbum::load(at("big.jpg")).size(), QSize(1680, 1120));
    EXPECT_EQ(PhotoAlbum::load(at("small.png")).size(), QSize(800, 600));
    const QImage turned = PhotoAlbum::load(at("turned.jpg"));
    ASSERT_EQ(turned.size(), QSize(200, 400));
    // After a quarter turn clockwise the stored top is the right edge, so red is at x = 180 and
    // blue at x = 20. The limit of 200 leaves room for JPEG loss.
    EXPECT_GT(qRed(turned.pixel(180, 200)), 200);
    EXPECT_GT(qBlue(turned.pixel(20, 200)), 200);
    for (const char* bad : {"empty.jpg", "text.png", "cut.jpg", "missing.jpg"})
        EXPECT_TRUE(PhotoAlbum::load(at(bad)).isNull()) << bad;

    // Asked to cover what a tile draws, a picture comes no larger than that
    // (upright, its aspect kept), and never larger than without the bound.
    const struct {
        const char* file;
        QSize shown;
        QSize decoded;
    } covers[] = {
        {"big.jpg", {400, 400}, {600, 400}},   {"big.jpg", {300, 900}, {1350, 900}},
        {"big.jpg", {5000, 5000}, {1680, 1120}}, {"small.png", {400, 400}, {533, 400}},
        {"small.png", {900, 900}, {800, 600}}, {"turned.jpg", {100, 100}, {100, 200}},
    };
    // Covering takes the larger of the two ratios: 6000 x 4000 for 300 x 900 scales by 900 / 4000
    // = 0.225, giving 1350 x 900. Covering 5000 x 5000 would need 7500 x 5000, so the usual bound
    // wins. For turned.jpg the upright 200 x 400 counts, not the stored 400 x 200.
    for (const auto& row : covers)
        EXPECT_EQ(PhotoAlbum::load(at(row.file), row.shown).size(), row.decoded) << row.file << " " << row.shown.width();
    const QImage small = PhotoAlbum::load(at("turned.jpg"), {100, 100});
    EXPECT_GT(qRed(small.pixel(90, 100)), 200);
    EXPECT_GT(qBlue(small.pixel(10, 100)), 200);

    // The largest scale any tile announced, never lowered.
    PhotoAlbum::raiseDecodeScale(2.5);
    // Neither a smaller scale nor NaN may replace the 2.5 already set.
    PhotoAlbum::raiseDecodeScale(1.2);
    PhotoAlbum::raiseDecodeScale(std::nan(""));
    EXPECT_EQ(PhotoAlbum::decodeScale.load(), 2.5);
    EXPECT_EQ(PhotoAlbum::load(at("big.jpg")).size(), QSize(4200, 2800));

    const struct {
        double scale;
        int pixels;
    } sides[] = {{0, 1680}, {0.5, 1680}, {1, 1680}, {1.5, 2520}, {2.5, 4200}, {3, 4200}, {std::nan(""), 1680}};
    // The scale is held between 1 and 2.5 before it multiplies 1680: 1.5 gives 2520, 3 gives 4200
    // like 2.5, and NaN counts as 1.
    for (const auto& row : sides)
        EXPECT_EQ(PhotoAlbum::decodePixels(row.scale), row.pixels) << row.scale;
}

TEST(PhotoAlbum, HeifPicturesTurnByTheirOwnTransformOnceAndCarryTheirDate)
{
    English english;
    QTemporaryDir dir;
    // Red on top as stored; the file turns it a quarter clockwise, and its Exif says the same.
    const QByteArray bytes = fx::heic(fx::picture({400, 200}, Qt::blue, QColor(Qt::red)), QByteArray("2023:07:14 18:05:00"), 6);
    ASSERT_FALSE(bytes.isEmpty());
    fx::write(dir.filePath("IMG_0428.HEIC"), bytes);
    fx::write(dir.filePath("wide.heif"), fx::heic(fx::picture({1800, 900}, Qt::green)));
    fx::write(dir.filePath("broken.heic"), bytes.left(bytes.size() / 3));

    // A file cut to a third still begins like a HEIF file and stays in the list, though load()
    // returns a null image for it below. Being listed is therefore no promise that a picture
    // decodes.
    EXPECT_EQ(names(PhotoAlbum::imageFiles(dir.path())), QStringList({"broken.heic", "IMG_0428.HEIC", "wide.heif"}));
    const QImage turned = PhotoAlbum::load(dir.filePath("IMG_0428.HEIC"));
    // Obeying both the file's transform and its Exif tag would make a half turn, with size 400 x
    // 200 and red at the bottom.
    ASSERT_EQ(turned.size(), QSize(200, 400));
    EXPECT_GT(qRed(turned.pixel(180, 200)), 180);
    EXPECT_GT(qBlue(turned.pixel(20, 200)), 180);
    EXPECT_EQ(PhotoAlbum::load(dir.filePath("wide.heif")).size(), QSize(1680, 840));
    EXPECT_TRUE(PhotoAlbum::load(dir.filePath("broken.heic")).isNull());
    EXPECT_EQ(PhotoAlbum::captionText(dir.filePath("IMG_0428.HEIC"), "date"), "Jul 14, 2023");
    EXPECT_EQ(PhotoAlbum::captionText(dir.filePath("IMG_0428.HEIC"), "name"), "IMG_0428");
}

TEST(PhotoAlbum, CaptionsAreTheNameOrTheCaptureDate)
{
    English english;
    QTemporaryDir dir;
    const auto at = [&](const char* n) { return dir.filePath(QLatin1String(n)); };
    const QImage image = fx::picture({64, 48}, Qt::cyan);
    fx::write(at("IMG_0428.jpg"), fx::jpeg(image, QByteArray("2023:07:14 18:05:00")));
    fx::write(at("holiday.final.jpeg"), fx::jpeg(image));
    fx::write(at("plain.png"), fx::png(image));
    fx::write(at("broken.jpg"), fx::jpegWithBrokenExif(image));
    // Has the layout of a date but no digits, so the tag is present and still gives no day.
    fx::write(at("blank.jpg"), fx::jpeg(image, QByteArray("    :  :     :  :  ")));

    EXPECT_EQ(PhotoAlbum::captionText(at("IMG_0428.jpg"), "date"), "Jul 14, 2023");
    // Only the exact word "date" asks for the date; every other mode, even "Date", falls back to
    // the name.
    for (const char* mode : {"name", "none", "Date", ""})
        EXPECT_EQ(PhotoAlbum::captionText(at("IMG_0428.jpg"), QLatin1String(mode)), "IMG_0428") << mode;
    // Only the last suffix is dropped.
    EXPECT_EQ(PhotoAlbum::captionText(at("holiday.final.jpeg"), "name"), "holiday.final");
    // No capture date (or a damaged one): the local day of the file's own
    // date, which the file system stamped, not the day the clock reads now.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (const char* file : {"plain.png", "broken.jpg", "blank.jpg"}) {
        const QFileInfo info(at(file));
        // Not every file system records a birth time; the time of last change stands in for it.
        const QDateTime stamped = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        EXPECT_EQ(PhotoAlbum::captionText(at(file), "date"), us.toString(stamped.toLocalTime().date(), "MMM d, yyyy")) << file;
    }
    // A file that is gone has no date: its name stands.
    EXPECT_EQ(PhotoAlbum::captionText(at("gone.jpg"), "date"), "gone");
}
