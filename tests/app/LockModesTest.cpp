/*
 * Starts the built program for each check and judges it from outside, by exit code, output text
 * and the pictures it writes. run collects one such result, and resultLine picks the closing
 * status line out of standard error.
 */
#include "model/LockScreenSystemUI.h"
#include "support/QtPrinters.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ModeRun {
    int status = -1;
    QString out, err;
};

ModeRun run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(QUORVANE_BINARY), args);
    p.waitForFinished(60000);
    // A crash becomes -1, which keeps it apart from the exit codes 0 and 1 that the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString resultLine(const ModeRun& r)
{
    // The text ends with a line feed, so the last section is empty and section -2 is the last full
    // line: "a\nb\n" gives "b".
    return r.err.section(QLatin1Char('\n'), -2, -2);
}

} // namespace

TEST(LockModes, LockPictureSizes)
{
    QTemporaryDir dir;
    // The size is 1440x900 times the scale, held between 1 and 4: 9 gives 5760x3600 and 0.5 gives
    // 1440x900. Text that is no number counts as 1.
    struct Case {
        QStringList extra;
        QSize size;
    } cases[] = {
        {{}, {1440, 900}},
        {{"--scale", "2"}, {2880, 1800}},
        {{"--scale", "9"}, {5760, 3600}},
        {{"--scale", "0.5"}, {1440, 900}},
        {{"--scale", "abc"}, {1440, 900}},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("lock-%1.png").arg(c.extra.join('-')));
        const ModeRun r = run(QStringList{"--snapshot-lock", path} << c.extra);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(resultLine(r), "lock ok=true");
        const QImage image(path);
        EXPECT_EQ(image.size(), c.size) << c.extra.join(' ').toStdString();
        EXPECT_FALSE(image.hasAlphaChannel());
    }

    const ModeRun missing = run({"--snapshot-lock", dir.filePath("no/such/lock.png")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(resultLine(missing), "lock ok=false reason=the output folder does not exist");
}

TEST(LockModes, RegionsOutlineTheSystemAreasInAmber)
{
    QTemporaryDir dir;
    ASSERT_EQ(run({"--snapshot-lock", dir.filePath("plain.png")}).status, 0);
    ASSERT_EQ(run({"--snapshot-lock", dir.filePath("regions.png"), "--regions", "--all"}).status, 0);
    const QImage plain(dir.filePath("plain.png"));
    const QImage regions(dir.filePath("regions.png"));
    for (const qv::LockScreenRegion& r : qv::LockScreenSystemUI::allRegions(QSizeF(1440, 900))) {
        // Region rectangles are fractions of the screen and are scaled to pixels here; a left edge
        // at 0.5 would be sampled at 720 + 6 = 726.
        const QPoint p(int(r.rect.left() * 1440 + 6), int(r.rect.top() * 900 + 6));
        const QColor a = plain.pixelColor(p);
        const QColor b = regions.pixelColor(p);
        // Amber has more red than blue, so the difference must grow against the same pixel of the
        // plain picture, whatever the background is there.
        EXPECT_GT(b.red() - b.blue(), a.red() - a.blue()) << r.name.toStdString();
    }
}

TEST(LockModes, ProbesReportThatNothingCanBeRaised)
{
    // Both probes exit with 0 although they report failure, so the verdict has to be read from the
    // text.
    const ModeRun probe = run({"--probe-skylight"});
    EXPECT_EQ(probe.status, 0);
    EXPECT_EQ(probe.out, "symbols available : false\n"
                         "connection id     : 0\n"
                         "window number     : 0\n"
                         "space created     : 0\n"
                         "set level (400)   : -1   (0 = ok)\n"
                         "show space        : -1   (0 = ok)\n"
                         "add window        : -1   (0 = ok)\n"
                         "RESULT            : FAILED\n");

    const ModeRun hold = run({"--probe-skylight-hold", "0"});
    EXPECT_EQ(hold.status, 0);
    EXPECT_EQ(hold.out, "space   : 0\n"
                        "level   : -1 (0 = ok)\n"
                        "window  : 0\n"
                        "raised  : false\n");
}
