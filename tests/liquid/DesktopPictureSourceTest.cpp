/*
 * Follows a desktop picture from the stored settings to the image shown: GNOME's background XML,
 * the settings of each desktop, and the choice of a frame in a picture that changes with time or
 * sun. Most parser and frame tests pass in a fixed time, so their results do not hang on the
 * clock. The settings tests write real files and redirect GSettingsReader or its backend for the
 * whole process, so each must undo this before the next one reads.
 */
#include "liquid/DynamicFrames.h"
#include "platform/BackgroundXml.h"
#include "platform/DesktopPictureSource.h"
#include "platform/GSettingsReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <sys/stat.h>

using namespace qv;

namespace {

// A failed ASSERT leaves only this helper: the test is marked as failed, but the caller runs on.
// The file is closed on return, so the bytes can be read at once.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The larger variant comes first, so a parser that simply took the first one would fail for small
// screens. The single arg() call fills both places marked %1.
QByteArray variantsXml(const QString& dir)
{
    return QStringLiteral("<background><static><duration>1795.0</duration><file>"
                          "<size width=\"3840\" height=\"2160\">%1/big.png</size>"
                          "<size width=\"1920\" height=\"1080\">%1/small.png</size>"
                          "</file></static></background>")
        .arg(dir)
        .toUtf8();
}

// Durations are text so that tests can pass values such as "nan". The transitions last 0 s, so one
// round of the show is the sum of the stills' durations, and still i is /p/i.png.
QByteArray showXml(const QStringList& durations)
{
    QByteArray xml = "<background><starttime><year>2020</year><month>1</month><day>1</day>"
                     "<hour>6</hour><minute>0</minute><second>0</second></starttime>";
    for (int i = 0; i < durations.size(); ++i)
        xml += "<static><duration>" + durations[i].toUtf8() + "</duration><file>/p/" + QByteArray::number(i)
               + ".png</file></static><transition><duration>0</duration><from>a</from><to>b</to></transition>";
    return xml + "</background>";
}

} // namespace

TEST(BackgroundXml, PicksTheSmallestCoveringVariantElseTheLargest)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0));
    const struct {
        QSize screen;
        const char* file;
    } cases[] = {{{1920, 1080}, "/t/small.png"}, {{1280, 800}, "/t/small.png"},
                 {{2560, 2048}, "/t/big.png"}, {{5120, 2880}, "/t/big.png"}};
    // An exact fit counts as covering: 1920x1080 takes the small variant. 2560x2048 is too large
    // for that but fits in 3840x2160, and 5120x2880 fits in neither, so it gets the largest there
    // is.
    for (const auto& c : cases) {
        const auto choice = BackgroundXml::parse(variantsXml(QStringLiteral("/t")), c.screen, now);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->frames, QStringList{QString::fromLatin1(c.file)});
    }
}

TEST(BackgroundXml, SlideshowsShowTheCurrentStillAndADayLongOneFillsTheTimesOfDay)
{
    // Three hours each from 06:00 on the first day; at 10:00 the second still shows.
    const QDateTime ten(QDate(2020, 1, 1), QTime(10, 0));
    auto show = BackgroundXml::parse(showXml({"10800", "10800", "10800"}), {1920, 1080}, ten);
    ASSERT_TRUE(show);
    EXPECT_EQ(show->frames.size(), 3);
    // 10:00 is 14400 s after the start. The first still ends at 10800 s and the second at 21600 s,
    // so index 1 shows.
    EXPECT_EQ(show->frame, 1);
    // One round takes 9 hours, so a still has no fixed time of day and the table stays empty.
    EXPECT_TRUE(show->byTime.isEmpty());

    // 8 h + 8 h + 8 h from 06:00: starts at 06:00, 14:00 and 22:00 of each day.
    const auto day = BackgroundXml::parse(showXml({"28800", "28800", "28800"}), {1920, 1080}, ten);
    ASSERT_TRUE(day);
    ASSERT_EQ(day->byTime.size(), 3);
    // Each entry pairs the start, as a fraction of the day, with a frame index: 06:00 is 6 / 24 =
    // 0.25. The table applies because 3 × 28800 s is exactly 86400 s.
    EXPECT_DOUBLE_EQ(day->byTime[0].first, 0.25);
    EXPECT_EQ(day->byTime[2].second, 2);
    EXPECT_NEAR(day->byTime[1].first, 14 / 24.0, 1e-9);
}

TEST(BackgroundXml, BadInputGivesNoneOrAStillAndNeverLoops)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Stepping through the show by such durations might never reach the present: negative ones go
    // backwards, and two of 1e308 add up to infinity. The first still is expected instead.
    for (const QStringList& durations : {QStringList{"-5", "-5"}, QStringList{"nan", "inf"}, QStringList{"1e308", "1e308"}}) {
        const auto show = BackgroundXml::parse(showXml(durations), {1920, 1080}, now);
        ASSERT_TRUE(show);
        EXPECT_EQ(show->frame, 0);
    }
    // In turn: no still at all, another root element, binary data, XML that breaks off, and input
    // one byte over the limit.
    for (const QByteArray& bad : {QByteArray("<background></background>"), QByteArray("<html/>"), QByteArray("\x89PNG\0\0"),
                                  QByteArray("<background><static><file>/a.png"),
                                  QByteArray(BackgroundXml::maxBytes + 1, ' ')})
        EXPECT_FALSE(BackgroundXml::parse(bad, {1920, 1080}, now));
}

TEST(DesktopPictureSource, GnomeSettingsAndTheChosenPicture)
{
    QTemporaryDir dir;
    const QString t = dir.path();
    ASSERT_TRUE(QImage(16, 9, QImage::Format_RGB32).save(t + QStringLiteral("/small.png")));
    ASSERT_TRUE(QImage(32, 18, QImage::Format_RGB32).save(t + QStringLiteral("/big.png")));
    ASSERT_TRUE(QImage(16, 9, QImage::Format_RGB32).save(t + QStringLiteral("/dark.png")));
    write(t + QStringLiteral("/bg.xml"), variantsXml(t));
    // The literal is split because \x18 would otherwise take the following f as a hex digit. The
    // length is given because the text starts with null bytes: 4 + 8 = 12.
    write(t + QStringLiteral("/film.mp4"), QByteArray("\0\0\0\x18" "ftypmp42", 12));
    QDir(t).mkdir(QStringLiteral("folder.png"));
    // The folder and the pipe have picture names but are not regular files. Opening a pipe that
    // nobody writes to would block, so it must be ruled out before reading.
    ASSERT_EQ(::mkfifo(QFile::encodeName(t + QStringLiteral("/fifo.png")).constData(), 0600), 0);
    const QString keyfile = t + QStringLiteral("/keyfile");
    platform::GSettingsReader::useKeyfile(keyfile);

    // Each call rewrites the whole keyfile, so no case inherits a value from the one before. The
    // dark key names a different file from the light one, which shows which of them was read.
    const auto gnome = [&](const QString& uri, const QString& options, bool dark = false) {
        write(keyfile, QStringLiteral("[org/gnome/desktop/background]\npicture-uri='%1'\npicture-uri-dark='file://%2/dark.png'\n"
                                      "picture-options='%3'\nprimary-color='#123456'\n")
                           .arg(uri, t, options)
                           .toUtf8());
        // The desktop name may be a list separated by colons; here GNOME is found in second place.
        return DesktopPictureSource(QStringLiteral("ubuntu:GNOME"))
            .picture({QStringLiteral("DP-1"), {1920, 1080}, dark}, {}, QDateTime::currentDateTime());
    };
    // An empty file means that the picture cannot be used: switched off by "none", not local, a
    // film, not a regular file, or missing. The placement is still expected from the options.
    const struct {
        QString uri;
        QString options;
        QString file;
        PicturePlacement placement;
    } cases[] = {
        {QStringLiteral("file://") + t + QStringLiteral("/bg.xml"), QStringLiteral("zoom"), t + QStringLiteral("/small.png"), PicturePlacement::fill},
        {t + QStringLiteral("/big.png"), QStringLiteral("scaled"), t + QStringLiteral("/big.png"), PicturePlacement::fit},
        {QStringLiteral("file://") + t + QStringLiteral("/big.png"), QStringLiteral("none"), QString(), PicturePlacement::fill},
        {QStringLiteral("http://example.invalid/a.png"), QStringLiteral("zoom"), QString(), PicturePlacement::fill},
        {QStringLiteral("file://") + t + QStringLiteral("/film.mp4"), QStringLiteral("centered"), QString(), PicturePlacement::centre},
        {QStringLiteral("file://") + t + QStringLiteral("/folder.png"), QStringLiteral("wallpaper"), QString(), PicturePlacement::tile},
        {QStringLiteral("file://") + t + QStringLiteral("/fifo.png"), QStringLiteral("spanned"), QString(), PicturePlacement::span},
        {QStringLiteral("file://") + t + QStringLiteral("/missing.png"), QStringLiteral("stretched"), QString(), PicturePlacement::stretch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri.toStdString());
        const auto picture = gnome(c.uri, c.options);
        // A result is required even without a usable file, since it still carries the background
        // colour and the placement.
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->source, QStringLiteral("GNOME settings"));
        EXPECT_EQ(picture->file, c.file);
        EXPECT_EQ(picture->placement, c.placement);
        EXPECT_EQ(picture->color, QColor(0x12, 0x34, 0x56));
    }
    // Dark appearance reads the dark key.
    const auto dark = gnome(t + QStringLiteral("/big.png"), QStringLiteral("zoom"), true);
    ASSERT_TRUE(dark);
    // The light key names big.png in this call, so dark.png can only come from the dark key.
    EXPECT_EQ(dark->file, t + QStringLiteral("/dark.png"));
    EXPECT_TRUE(dark->entry.startsWith(QStringLiteral("picture-uri-dark='file://")));

    // The picture chosen in the application wins on any desktop.
    const DesktopPictureSource::Chosen chosen{t + QStringLiteral("/big.png"), QStringLiteral("centre"), QStringLiteral("#ff0000")};
    // The keyfile still holds GNOME settings, openbox has no backend and the last name is empty,
    // yet the chosen picture must come out the same for all three.
    for (const char* desktop : {"GNOME", "openbox", ""}) {
        const auto own = DesktopPictureSource(QString::fromLatin1(desktop))
                             .picture({QStringLiteral("main"), {1920, 1080}, false}, chosen, QDateTime::currentDateTime());
        ASSERT_TRUE(own);
        EXPECT_EQ(own->source, QStringLiteral("chosen in the application"));
        EXPECT_EQ(own->file, t + QStringLiteral("/big.png"));
        EXPECT_EQ(own->placement, PicturePlacement::centre);
    }
    // Desktops whose schema is not installed here give nothing, and never abort.
    const struct {
        const char* desktop;
        const char* schema;
    } missing[] = {{"X-Cinnamon", "org.cinnamon.desktop.background"}, {"MATE", "org.mate.background"}};
    for (const auto& m : missing) {
        // Where the schema is installed, the desktop may well give a picture, so the case is left
        // out there.
        if (QFile::exists(QStringLiteral("/usr/share/glib-2.0/schemas/%1.gschema.xml").arg(QLatin1String(m.schema))))
            continue;
        // GSettings ends the process when asked for a schema that is not installed, so the reader
        // has to look it up first.
        EXPECT_FALSE(DesktopPictureSource(QString::fromLatin1(m.desktop))
                         .picture({QStringLiteral("main"), {1920, 1080}, false}, {}, QDateTime::currentDateTime()));
    }
    // A value of the wrong type names no picture.
    write(keyfile, "[org/gnome/desktop/background]\npicture-uri=42\npicture-options=true\n");
    const auto wrong = DesktopPictureSource(QStringLiteral("GNOME")).picture({QStringLiteral("main"), {1920, 1080}, false}, {}, QDateTime::currentDateTime());
    // No result and a result without a file are both accepted; only a file name made from the
    // number would fail.
    if (wrong) {
        EXPECT_TRUE(wrong->file.isEmpty());
    }
    // A desktop without a backend, nothing chosen: nothing.
    EXPECT_FALSE(DesktopPictureSource(QStringLiteral("openbox")).picture({QStringLiteral("main"), {1920, 1080}, false}, {}, QDateTime::currentDateTime()));
    // The redirection holds for the whole process. Left in place, it would point later reads at a
    // file that vanishes with the temporary folder.
    platform::GSettingsReader::useKeyfile({});
}

namespace {
// Linux lists each thread of the process as a folder here, with its name and a newline in comm,
// hence the trimming. A thread that ends between listing and opening is passed over. The kernel
// keeps 15 characters of a name, enough for the one looked for.
bool threadNamed(const QString& name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name)
            return true;
    }
    return false;
}
} // namespace

// With nothing stored (no dconf database, no settings keyfile: the test's own
// empty config folder) the desktop's settings read as their schemas' defaults
// without starting dconf's threads; once a store has something, it is read.
TEST(DesktopPictureSource, SettingsReadAsDefaultsUntilAStoreHasSomething)
{
    const QString schema = QStringLiteral("org.gnome.desktop.interface");
    ASSERT_TRUE(platform::GSettingsReader::hasSchema(schema)) << "gsettings-desktop-schemas is missing";
    const auto empty = platform::GSettingsReader::read(schema, {QStringLiteral("color-scheme")});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text.value(QStringLiteral("color-scheme")), QStringLiteral("default"));
    // This looks at the whole process, so a dconf thread started by an earlier test would make it
    // fail too.
    EXPECT_FALSE(threadNamed(QStringLiteral("dconf worker")));
    EXPECT_FALSE(DesktopPictureSource::gnomePrefersDark());

    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/glib-2.0/settings");
    ASSERT_TRUE(QDir().mkpath(folder));
    // This is the place where GSettings' keyfile backend looks by default. The reads above found
    // nothing stored, and the reader must not remember that.
    write(folder + QStringLiteral("/keyfile"), "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n");
    qputenv("GSETTINGS_BACKEND", "keyfile");
    const auto stored = platform::GSettingsReader::read(schema, {QStringLiteral("color-scheme")});
    EXPECT_TRUE(DesktopPictureSource::gnomePrefersDark());
    // The variable and the file are removed before the next ASSERT, which could leave the test
    // early and pass the dark setting on to later ones.
    qunsetenv("GSETTINGS_BACKEND");
    QFile::remove(folder + QStringLiteral("/keyfile"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text.value(QStringLiteral("color-scheme")), QStringLiteral("prefer-dark"));
    // With the store gone again, the answer has to fall back to the default and not repeat the
    // last value read.
    EXPECT_FALSE(DesktopPictureSource::gnomePrefersDark());
}

TEST(DynamicFrames, FrameIndexTable)
{
    DynamicFrames byTime;
    // Each entry is a start as a fraction of the day and an image index. 03:00 is 0.125, before
    // the first entry, so the last one of the day before still holds: image 3. 12:00 is exactly
    // 0.5, and an entry counts from its own start: image 2.
    byTime.byTime = {{0.25, 1}, {0.5, 2}, {0.75, 3}};
    DynamicFrames apr;
    apr.light = 1;
    apr.dark = 7; // beyond the images: the dark sun still, else the primary
    DynamicFrames solar = apr;
    // Each entry is altitude, azimuth and image index. The dark index 7 is out of range, so the
    // entry with the lowest sun, at -10, supplies image 2.
    solar.bySun = {{-10, 90, 2}, {40, 100, 3}, {30, 250, 0}};
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime three(QDate(2026, 6, 1), QTime(3, 0), utc);
    const QDateTime noon(QDate(2026, 6, 1), QTime(12, 0), utc);
    const struct {
        const char* name;
        const DynamicFrames& frames;
        QString style;
        bool systemDark;
        QDateTime now;
        int expected;
    } cases[] = {
        {"03:00 takes the evening image", byTime, QStringLiteral("dynamic"), false, three, 3},
        {"12:00 exactly", byTime, QStringLiteral("Dynamic"), false, noon, 2},
        {"light follows the system", apr, QString(), false, noon, 1},
        {"dark index unusable, no stills", apr, QString(), true, noon, 0},
        {"dark index unusable, lowest sun", solar, QStringLiteral("DARK"), false, noon, 2},
        {"light from the store", solar, QStringLiteral("light"), true, noon, 1},
        {"dynamic without times follows the system", apr, QStringLiteral("dynamic"), false, noon, 1},
    };
    // The style is matched without regard to case. "light" and "dark" overrule the system; an
    // empty style follows it, as does "dynamic" when there is no table of times or sun positions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 4 is the number of images and the 0 the primary one, which is the last resort when
        // an index cannot be used.
        EXPECT_EQ(DynamicFrames::frameIndex(c.frames, 4, 0, c.style, c.systemDark, c.now, utc), c.expected);
    }
    // A solar picture at 08:00 in Australia: morning images only.
    const QTimeZone sydney("Australia/Sydney");
    DynamicFrames morning;
    // Both entries have the same altitude, so only the azimuth tells them apart: 60 is the
    // eastern, morning side and 300 the western, afternoon side. At 08:00 this leaves image 1.
    morning.bySun = {{20, 60, 1}, {20, 300, 2}};
    EXPECT_EQ(DynamicFrames::frameIndex(morning, 3, 0, QStringLiteral("dynamic"), false,
                                        QDateTime(QDate(2026, 6, 1), QTime(8, 0), sydney), sydney), 1);
}

TEST(DynamicFrames, ApproximateSunFromTheTimeZone)
{
    EXPECT_EQ(DynamicFrames::latitudeOf(QTimeZone("Australia/Sydney")), -40);
    EXPECT_EQ(DynamicFrames::latitudeOf(QTimeZone("America/Argentina/Buenos_Aires")), -40);
    EXPECT_EQ(DynamicFrames::latitudeOf(QTimeZone("Europe/Berlin")), 40);
    EXPECT_EQ(DynamicFrames::latitudeOf(QTimeZone("America/New_York")), 40);
    // Berlin's standard meridian is 15° E: the sun is high and south at 12:00 in
    // June (summer time adds an hour), below the horizon at midnight.
    const QTimeZone berlin("Europe/Berlin");
    // 13:00 summer time is 12:00 by the standard meridian. With the latitude taken as 40 and the
    // June sun at about 23.4, the altitude is 90 - 40 + 23.4 = 73.4.
    const auto noon = DynamicFrames::approximateSun(QDateTime(QDate(2026, 6, 21), QTime(13, 0), berlin), berlin);
    EXPECT_NEAR(noon.altitude, 73.4, 1.0);
    // The tolerance is wider than for the altitude, because a sun this high changes its azimuth
    // quickly and a few minutes already show.
    EXPECT_NEAR(noon.azimuth, 180, 3);
    // 01:00 summer time is midnight by the meridian, where the sun stands at about 40 + 23.4 - 90
    // = -26.6, far below the limit.
    EXPECT_LT(DynamicFrames::approximateSun(QDateTime(QDate(2026, 6, 21), QTime(1, 0), berlin), berlin).altitude, -0.833);
}
