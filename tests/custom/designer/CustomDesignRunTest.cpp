/*
 * Runs the designer at two levels: directly through CustomDesignRun, and, when QUORVANE_BINARY is
 * defined at build time, as a child process of the real program. The direct tests build a Request,
 * wait for the coroutine and split the report text into lines, whose order is part of what is
 * checked. The process test checks what a caller of the command sees: exit status, the two output
 * streams and the picture files on disk. The process cases share one temporary folder, which has
 * to outlive all the child runs that read or write in it.
 */
#include "DesignLayoutFixture.h"

#include "custom/designer/CustomDesignRun.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace designfix;
using CustomDesignRun::picturePath;

QStringList lines(const QString& text) { return text.split(QLatin1Char('\n')); }

// waitFor blocks until the coroutine has finished, so the tests can stay plain functions and read
// the Result at once.
CustomDesignRun::Result runDesign(CustomDesignRun::Request r) { return QCoro::waitFor(CustomDesignRun::design(std::move(r))); }

TEST(DesignRunTest, PictureNames)
{
    struct NameCase {
        const char* png;
        int number;
        const char* label;
        int entries;
        const char* path;
    };
    // The number and label go between stem and extension: v.png, 1, cards gives v-1cards.png. Only
    // a ".png" at the very end counts as the extension, so the folder x.png.d stays as it is. A
    // single entry keeps the given path unchanged, and a label holding path characters is replaced
    // by "entry", which keeps the picture in the chosen folder.
    const NameCase cases[] = {
        {"out/v.png", 1, "cards", 3, "out/v-1cards.png"},
        {"x.png.d/v.png", 2, "hero", 3, "x.png.d/v-2hero.png"},
        {"x.png.d/v", 3, "list", 3, "x.png.d/v-3list.png"},
        {"v.png", 1, "designed", 1, "v.png"},
        {"v.png", 2, "../up", 2, "v-2entry.png"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(picturePath(QString::fromUtf8(c.png), c.number, QString::fromUtf8(c.label), c.entries),
                  QString::fromUtf8(c.path));
}

TEST(DesignRunTest, ReportLines)
{
    CustomDesignRun::Request r;
    r.source = QStringLiteral("template:system");
    r.variants = true;
    r.wish = QStringLiteral("in the midnight look");
    const CustomDesignRun::Result v = runDesign(r);
    const QStringList vl = lines(v.text);
    // Five lines are timing, before and one for each of the three variants. A line feed at the end
    // of the text would add an empty sixth item. The size is asserted because the indexes below
    // need it.
    ASSERT_EQ(vl.size(), 5) << v.text.toStdString();
    EXPECT_TRUE(vl[0].startsWith(QStringLiteral("timing: review ")));
    EXPECT_TRUE(vl[1].startsWith(QStringLiteral("before: ")));
    EXPECT_TRUE(vl[2].startsWith(QStringLiteral("cards: score ")));
    EXPECT_TRUE(vl[3].startsWith(QStringLiteral("hero: score ")));
    EXPECT_TRUE(vl[4].startsWith(QStringLiteral("list: score ")));
    EXPECT_TRUE(v.kept);

    // Raw with refinements: the unknown name right after "before:", the rest still applied.
    CustomDesignRun::Request raw;
    raw.source = QStringLiteral("template:system");
    raw.raw = true;
    raw.json = true;
    raw.refine = {QStringLiteral("sparkle"), QStringLiteral("biggerNumbers")};
    const QStringList rl = lines(runDesign(raw).text);
    ASSERT_GE(rl.size(), 4);
    EXPECT_EQ(rl[2], QStringLiteral("unknown refinement sparkle"));
    EXPECT_TRUE(rl[3].startsWith(QStringLiteral("designed: score "))) << rl[3].toStdString();
    EXPECT_TRUE(rl[3].contains(QStringLiteral(" · data kept true")));
    const QString json = rl.mid(4).join(QLatin1Char('\n'));
    // The literal includes the line break and ten spaces of indent, so it also pins the nesting
    // depth and the order of the two keys. The placeholder {cpu} must come through unfilled.
    EXPECT_TRUE(json.contains(QStringLiteral("\"style\": \"title\",\n          \"text\": \"CPU {cpu} %\""))) << json.toStdString();

    CustomDesignRun::Request none;
    none.source = QStringLiteral("template:nope");
    const CustomDesignRun::Result n = runDesign(none);
    // An unknown template is reported through the text and the found flag, so callers have to look
    // at found.
    EXPECT_EQ(n.text, QStringLiteral("no widget in that"));
    EXPECT_FALSE(n.found);
}

#ifdef QUORVANE_BINARY
// Standard output and error are kept apart because the cases below check which of the two a
// message goes to.
struct ModeRun {
    int status;
    QString out;
    QString err;
};

// Each name in env is set to "1" on top of the test's own environment. An empty dir leaves the
// child in the test's working directory.
ModeRun quorvane(const QStringList& args, const QStringList& env = {}, const QString& dir = QString())
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start on a machine without a display.
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& v : env)
        e.insert(v, QStringLiteral("1"));
    p.setProcessEnvironment(e);
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(QStringLiteral(QUORVANE_BINARY), args);
    // The wait has to come before the reads below: the exit code is only meaningful once the
    // process has ended, and by then its whole output has been collected. The limit is two
    // minutes.
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(DesignRunTest, TheModeAsAUserMeetsIt)
{
    const QString design = QStringLiteral("--custom-design");
    // The empty third argument must be passed; leaving it out is the usage error tested near the
    // end.
    const ModeRun plain = quorvane({design, QStringLiteral("template:system"), QString()});
    EXPECT_EQ(plain.status, 0);
    const QStringList pl = plain.out.split(QLatin1Char('\n'));
    ASSERT_EQ(pl.size(), 4) << plain.out.toStdString();
    // Times differ from run to run, so only their shape is matched: digits, a point and exactly
    // one decimal.
    EXPECT_TRUE(pl[0].contains(QRegularExpression(QStringLiteral("^timing: review [0-9]+\\.[0-9] ms · design [0-9]+\\.[0-9] ms$"))));
    EXPECT_TRUE(pl[2].contains(QRegularExpression(QStringLiteral("^designed: score [0-9]+ · sizes [a-zA-Z,]+ · rows [0-9]+ · data kept true"))));
    EXPECT_EQ(pl[3], QString()) << "one line feed at the end";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Pictures offline, one per variant; a folder named like a picture is not renamed.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x.png.d")));
    const ModeRun pictures = quorvane({design, QStringLiteral("template:system"), QString(), QStringLiteral("--variants"),
                                   QStringLiteral("--png"), dir.filePath(QStringLiteral("x.png.d/v.png"))},
                                  {QStringLiteral("QVX_OFFLINE")});
    EXPECT_EQ(pictures.status, 0);
    for (const char* name : {"x.png.d/v-1cards.png", "x.png.d/v-2hero.png", "x.png.d/v-3list.png"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromUtf8(name)))) << name;

    // Not rearrangeable: rows and sizes kept; colorful then dresses it in the accent's look.
    const QString file = dir.filePath(QStringLiteral("w.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two rows, the second shown only above 80, and two sizes. The report must give back "sizes
    // small,wide · rows 2", so the conditional row counts as well.
    f.write(R"({"name":"Load","accent":"#FF453A","sizes":["small","wide"],"rows":[{"elements":[{"type":"text","text":"{cpu} %"}]},{"showIf":{"value":"{cpu}","when":"above","than":"80"},"elements":[{"type":"text","text":"Busy"}]}]})");
    // Closing writes out the buffered text; the child started next would otherwise find an empty
    // or partial file.
    f.close();
    const ModeRun own = quorvane({design, file, QString(), QStringLiteral("--refine"), QStringLiteral("colorful")},
                             {QStringLiteral("QVX_DESIGN_JSON")});
    EXPECT_EQ(own.status, 0) << own.out.toStdString();
    EXPECT_TRUE(own.out.contains(QStringLiteral("sizes small,wide · rows 2 · data kept true"))) << own.out.toStdString();
    EXPECT_TRUE(own.out.contains(QStringLiteral("\"background\": [")));

    // Bad input: nothing read, an unreadable file, a missing argument.
    const ModeRun nothing = quorvane({design, QStringLiteral("template:nope"), QString(), QStringLiteral("--detail"), QStringLiteral("Rich")});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.out, QStringLiteral("no widget in that\n"));
    const ModeRun unreadable = quorvane({design, dir.filePath(QStringLiteral("missing.json")), QString()});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_TRUE(unreadable.out.isEmpty());
    EXPECT_TRUE(unreadable.err.contains(QStringLiteral("cannot read")));
    const ModeRun missing = quorvane({design, QStringLiteral("template:system")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("usage:")));
    // An unwritable picture path is ignored.
    const ModeRun unwritable = quorvane({design, QStringLiteral("template:system"), QString(), QStringLiteral("--png"),
                                     QStringLiteral("/proc/nowhere/v.png")},
                                    {QStringLiteral("QVX_OFFLINE")});
    EXPECT_EQ(unwritable.status, 0);
}
#endif

} // namespace
} // namespace qv
