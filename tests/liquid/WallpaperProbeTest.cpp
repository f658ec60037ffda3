/*
 * Checks the wallpaper report by running this same test program again as a child process with
 * made-up screens, settings and desktop name. probe() sets up the child's environment, starts it
 * with only WallpaperProbe.Child selected and cuts the report out of its output. The large test
 * writes its fixtures into one temporary folder and overwrites or adds to them between probes, so
 * the order of its steps matters.
 */
#include "liquid/LiquidWallpaper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTime>
#include <QTemporaryDir>
#include <cstdio>

using namespace qv;

namespace {

// Creates missing parent folders and replaces earlier content, so a fixture can be rewritten
// between probes. The file is closed on return, before a child can read it. A failed ASSERT_TRUE
// leaves only this helper, not the calling test.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs the report in a child of this program with its own screens and settings.
QString probe(const QString& configHome, const QString& desktop)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=") + configHome + QStringLiteral("/screens.json"));
    // GLib's keyfile backend reads glib-2.0/settings/keyfile below XDG_CONFIG_HOME, which is why
    // the settings and the screen list share one folder.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    env.insert(QStringLiteral("QV_WALLPAPER_PROBE_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // Without the filter the child would run the report tests too and start children of its own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WallpaperProbe.Child")});
    if (!child.waitForFinished(60000))
        return {};
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype from = out.indexOf(QStringLiteral("<<<")), to = out.indexOf(QStringLiteral(">>>"));
    // The start skips "<<<" and its newline, 4 characters; the length also drops the newline
    // before ">>>". For "<<<\nab\n>>>" the markers are at 0 and 7, so mid(4, 2) gives "ab". If a
    // marker is missing, the whole output is returned and shows up in the failed comparison.
    return from >= 0 && to > from ? out.mid(from + 4, to - from - 5) : out;
}

} // namespace

TEST(WallpaperProbe, Child)
{
    // In an ordinary run of the suite the variable is not set and this test only skips itself.
    if (qEnvironmentVariableIsEmpty("QV_WALLPAPER_PROBE_CHILD"))
        GTEST_SKIP() << "runs as the child of the report tests";
    const QByteArray report = LiquidWallpaper::shared().probeReport().toUtf8();
    // The test framework prints to the same stream, so the markers fence the report off from its
    // lines.
    std::printf("<<<\n%s\n>>>\n", report.constData());
}

TEST(WallpaperProbe, SaysWhatEachScreenShowsAndWhy)
{
    QTemporaryDir dir;
    const QString t = dir.path();
    // OFF-2 has a dpr of 2, so its 1280 × 1024 come to 2560 × 2048 device pixels, more than the
    // smaller picture offers.
    write(t + QStringLiteral("/screens.json"), R"({"screens": [
        {"name": "OFF-1", "x": 0, "y": 0, "width": 1920, "height": 1080},
        {"name": "OFF-2", "x": 1920, "y": 0, "width": 1280, "height": 1024, "dpr": 2}]})");
    // Both pictures are really 64 × 36. The sizes to choose between are the ones stated in bg.xml,
    // and the file names only make the choice visible in the report.
    ASSERT_TRUE(QImage(64, 36, QImage::Format_RGB32).save(t + QStringLiteral("/1920x1080.png")));
    ASSERT_TRUE(QImage(64, 36, QImage::Format_RGB32).save(t + QStringLiteral("/3840x2160.png")));
    write(t + QStringLiteral("/bg.xml"), QStringLiteral("<background><static><duration>1795.0</duration><file>"
                                                        "<size width=\"1920\" height=\"1080\">%1/1920x1080.png</size>"
                                                        "<size width=\"3840\" height=\"2160\">%1/3840x2160.png</size>"
                                                        "</file></static></background>")
                                             .arg(t)
                                             .toUtf8());
    // The group is the settings path, and the values are in GVariant text form, hence the inner
    // single quotes.
    write(t + QStringLiteral("/glib-2.0/settings/keyfile"),
          QStringLiteral("[org/gnome/desktop/background]\npicture-uri='file://%1/bg.xml'\npicture-options='zoom'\n"
                         "primary-color='#123456'\n")
              .arg(t)
              .toUtf8());

    // One block per screen: %1 is the folder, %2 the screen and %3 the picture chosen for it. Both
    // screens report the same bg.xml, but the glass reads a different file on each.
    const QString block = QStringLiteral("screen: %2\n"
                                         "  desktop reports: file://%1/bg.xml\n"
                                         "  source:        GNOME settings\n"
                                         "  picked style:  none (follows the system)   system is light\n"
                                         "  glass reads:   %1/%3.png\n"
                                         "  placement:     fill, fill colour #123456\n"
                                         "  config entry:  picture-uri='file://%1/bg.xml' picture-options='zoom' "
                                         "primary-color='#123456'");
    EXPECT_EQ(probe(t, QStringLiteral("GNOME")), block.arg(t, QStringLiteral("OFF-1"), QStringLiteral("1920x1080")) + QLatin1Char('\n')
                                                     + block.arg(t, QStringLiteral("OFF-2"), QStringLiteral("3840x2160")));

    // A day-long slideshow: its style, and which still of how many.
    write(t + QStringLiteral("/day.xml"),
          QStringLiteral("<background><starttime><year>2020</year><month>1</month><day>1</day><hour>0</hour>"
                         "<minute>0</minute><second>0</second></starttime>"
                         "<static><duration>43200</duration><file>%1/1920x1080.png</file></static>"
                         "<static><duration>43200</duration><file>%1/3840x2160.png</file></static></background>")
              .arg(t)
              .toUtf8());
    write(t + QStringLiteral("/glib-2.0/settings/keyfile"),
          QStringLiteral("[org/gnome/desktop/background]\npicture-uri='file://%1/day.xml'\n").arg(t).toUtf8());
    // The still of the half-day the probe ran in (either side of a noon or midnight during it).
    const auto half = [] { return QTime::currentTime().hour() < 12 ? 0 : 1; };
    // Each still lasts 43200 seconds, half a day, counted from midnight, so 09:00 is frame 0 and
    // 15:00 is frame 1. If the probe starts at 11:59:59 either frame may be reported, hence the
    // reading before and after it.
    const int halfBefore = half();
    const QString day = probe(t, QStringLiteral("GNOME"));
    const int halfAfter = half();
    const auto frame = [](int h) { return QStringLiteral("  frame:         %1 of 2\n").arg(h); };
    EXPECT_TRUE(day.contains(QStringLiteral("  picked style:  dynamic   system is light\n"))) << day.toStdString();
    EXPECT_TRUE(day.contains(frame(halfBefore)) || day.contains(frame(halfAfter))) << day.toStdString();

    // Another desktop, nothing chosen: every gap in its words.
    const QString nothing = QStringLiteral("screen: OFF-1\n"
                                           "  desktop reports: nothing\n"
                                           "  source:        none\n"
                                           "  picked style:  none (follows the system)   system is light\n"
                                           "  glass reads:   no picture, the glass is drawn on its own\n"
                                           "  placement:     not given\n"
                                           "  config entry:  not read");
    // The GNOME keyfile is still in place here, so this also shows that its settings are not used
    // under another desktop name.
    EXPECT_TRUE(probe(t, QStringLiteral("openbox")).startsWith(nothing + QStringLiteral("\nscreen: OFF-2\n")));

    // A picture chosen in the application shows on any desktop.
    write(t + QStringLiteral("/quorvane/defaults.json"),
          QStringLiteral(R"({"quorvane.desktopPicture.file": "%1/3840x2160.png", "quorvane.desktopPicture.placement": "centre"})")
              .arg(t)
              .toUtf8());
    // The desktop name is the same as in the probe before, so only the new defaults.json can
    // account for the different report.
    const QString chosen = probe(t, QStringLiteral("openbox"));
    EXPECT_TRUE(chosen.contains(QStringLiteral("  source:        chosen in the application\n"))) << chosen.toStdString();
    EXPECT_TRUE(chosen.contains(QStringLiteral("  glass reads:   %1/3840x2160.png\n  placement:     centre, fill colour not given").arg(t)))
        << chosen.toStdString();
}
