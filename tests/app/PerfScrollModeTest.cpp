/*
 * Runs the program's --perf-scroll mode in a child process and checks its tab-separated results,
 * its pictures and its exit codes. PerfHome builds throwaway folders and points the child at them
 * through the environment; its run returns a PerfRun, whose text the tests then read line by line.
 * Results and pictures go beside the config, data and tmp folders, not into them, so listing those
 * three afterwards shows whether the child left anything behind. Timings differ between runs, so
 * patterns check their form and not their size.
 */
#include "support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct PerfRun {
    int status = -1;
    // Kept to compare with the .pid file that the program writes beside its results.
    qint64 pid = 0;
    QString out, err;
};

// A private temporary folder, preferences and data folder, as a user with a
// few preferences of their own has them; the weather asks a closed port here.
struct PerfHome {
    // Deletes the whole tree when the PerfHome goes out of scope, so results must be read while it
    // lives.
    QTemporaryDir root;
    // Kept as a member so that a test can compare the file byte for byte after a run.
    QByteArray prefs = "{\n  \"quorvane.energyMode\": \"high\",\n  \"quorvane.weather.host.forecast\": \"http://127.0.0.1:9\",\n"
                       "  \"quorvane.weather.host.airQuality\": \"http://127.0.0.1:9\",\n"
                       "  \"quorvane.weather.host.reverseGeocoding\": \"http://127.0.0.1:9\",\n"
                       "  \"quorvane.weather.host.ipProviders.1\": \"http://127.0.0.1:9\",\n"
                       "  \"quorvane.weather.host.ipProviders.2\": \"http://127.0.0.1:9\",\n"
                       "  \"quorvane.weather.host.ipProviders.3\": \"http://127.0.0.1:9\"\n}\n";
    QString path(const QString& name) const { return root.filePath(name); }
    QString prefsPath() const { return path(QStringLiteral("config/quorvane/defaults.json")); }
    PerfHome()
    {
        for (const char* folder : {"tmp", "config/quorvane", "data", "runtime"})
            QDir(root.path()).mkpath(QString::fromLatin1(folder));
        // The runtime folder must belong to its owner alone (mode 0700), as the XDG base directory
        // rules demand; Qt warns about wider permissions, and that would add lines to standard
        // error.
        QFile::setPermissions(path(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The file is closed when the constructor ends, so the preferences are on disk before a
        // child can read them.
        QFile file(prefsPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(prefs);
    }
    // Every file below a folder of the home, by relative path.
    QStringList files(const char* folder) const
    {
        QStringList names;
        const QString base = path(QString::fromLatin1(folder));
        // Hidden and System bring in dot files, sockets and broken links, which a plain listing
        // would leave out. The order is not fixed, which does no harm while the expected lists
        // hold one name or none.
        QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(base).relativeFilePath(it.next());
        return names;
    }
    PerfRun run(const QStringList& args, const QMap<QString, QString>& switches) const
    {
        QProcess p;
        p.setProgram(QStringLiteral(QUORVANE_BINARY));
        p.setArguments(args);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Switches inherited from the shell that runs the tests would change what is measured, and
        // logging rules could add lines to output that is compared exactly. keys() returns a list
        // of its own, so removing entries does not disturb the loop.
        for (const QString& key : env.keys())
            if (key.startsWith(QStringLiteral("QVN_")) || key == QStringLiteral("QT_LOGGING_RULES"))
                env.remove(key);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QVX_APP_SUPPORT_DIR"), path(QStringLiteral("data")));
        // The test's own switches go in last, after the inherited QVN_ ones are gone, and win over
        // the values set above.
        for (auto it = switches.begin(); it != switches.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start();
        PerfRun r;
        // Read right after the start, because processId() returns 0 once the process has ended.
        r.pid = p.processId();
        if (!p.waitForFinished(90000)) {
            ADD_FAILURE() << "the harness still ran after 90 s";
            // The second wait lets the killed process end before its exit status and output are
            // read; it then counts as a crash and gives -1.
            p.kill();
            p.waitForFinished();
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so compare with
    // expected contents to prove that it exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectMatches(const QString& line, const char* pattern)
{
    // The anchors make the pattern cover the whole line; without them an extra column or a longer
    // number would still match.
    const QRegularExpression re(QStringLiteral("^") + QString::fromUtf8(pattern) + QStringLiteral("$"));
    EXPECT_TRUE(re.match(line).hasMatch()) << line.toStdString() << "\n  does not match " << pattern;
}


} // namespace

// The whole script on one section: every line in its order, the pictures at
// the asked sizes, the memory report with its hold, and nothing the user keeps
// is touched.
TEST(PerfScrollMode, MeasuresASectionOnFreshStores)
{
    const PerfHome home;
    const QString out = home.path(QStringLiteral("p.tsv"));
    const QString shots = home.path(QStringLiteral("shots"));
    // One run asks for every part at once; the checks below take the report apart in the order it
    // is printed.
    const PerfRun r = home.run({QStringLiteral("--perf-scroll"), out, QStringLiteral("general"), QStringLiteral("--energy"),
                                QStringLiteral("saver")},
                               {{QStringLiteral("QVN_PERF_IDLE"), QStringLiteral("0.5")},
                                {QStringLiteral("QVN_PERF_SWITCH"), QStringLiteral("pane:general")},
                                {QStringLiteral("QVN_PERF_MEMORY"), QStringLiteral("1")},
                                {QStringLiteral("QVN_PERF_MEMORY_HOLD"), QStringLiteral("1.5")},
                                {QStringLiteral("QVN_PERF_SHOT"), shots},
                                {QStringLiteral("QVN_PERF_SHOT_SIZES"), QStringLiteral("1180x800,900x700")},
                                {QStringLiteral("QVN_PERF_DUMP"), QStringLiteral("1")}});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString text = QString::fromUtf8(fileBytes(out));
    ASSERT_TRUE(text.endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(r.err.contains(text)) << "the results are echoed on standard error";
    // Dropping the final line feed first keeps split from adding an empty last entry, which would
    // fail the check that no line is left over.
    QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    // takeFirst() must not be called on an empty list, so the length is asserted before the first
    // four lines are taken.
    ASSERT_GE(lines.size(), 13) << text.toStdString();
    // Each line is removed as it is checked, so the next check also proves the order.
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("section\tmetric\tvalue\tdetail"));
    expectMatches(lines.takeFirst(), "general\topen_ms\t[0-9]+\\.[0-9]{2}\t");
    expectMatches(lines.takeFirst(),
                  "general\tlayers\t[1-9][0-9]*\\.00\tshadow_no_path=[0-9]+ masks=[0-9]+ filters=[0-9]+ blur_views=[0-9]+ "
                  "video=[0-9]+ metal=[0-9]+ ca_animating=[0-9]+");
    expectMatches(lines.takeFirst(), "general\tidle_main_cpu_pct\t[0-9]+\\.[0-9]{2}\t");
    // The settings window's detail and sidebar both scroll.
    int scrolled = 0;
    // The number of scroll lines is left open: the loop takes as many as there are and stops at
    // the first line of another kind.
    while (!lines.isEmpty() && lines.first().startsWith(QStringLiteral("general\tscroll_"))) {
        expectMatches(lines.takeFirst(), "general\tscroll_(detail|sidebar)_median_ms\t[0-9]+\\.[0-9]{2}\tp95=[0-9.]+ max=[0-9.]+ "
                                         "over8ms=[0-9]+ over16ms=[0-9]+ n=175");
        ++scrolled;
    }
    EXPECT_GE(scrolled, 2);
    // Exactly ten lines should remain: three on resizing, switching and clicking, then seven on
    // memory.
    ASSERT_GE(lines.size(), 10);
    expectMatches(lines.takeFirst(),
                  "general\tresize_median_ms\t[0-9]+\\.[0-9]{2}\tp95=[0-9.]+ max=[0-9.]+ over8ms=[0-9]+ over16ms=[0-9]+ n=115");
    expectMatches(lines.takeFirst(), "general\tchrome_switch_median_ms\t[0-9]+\\.[0-9]{2}\tp95=[0-9.]+ max=[0-9.]+ "
                                     "over8ms=[0-9]+ over16ms=[0-9]+ n=16");
    expectMatches(lines.takeFirst(), "general\tclick_pane_general_first_ms\t[0-9]+\\.[0-9]{2}\t"
                                     "anim_frames_median=[0-9.]+ max=[0-9.]+ busy_in_600ms=[0-9]+\\.[0-9]");
    // Memory lines without a detail end right after the value, while section lines such as open_ms
    // keep the tab before an empty detail.
    for (const char* key : {"start", "open", "closed"})
        expectMatches(lines.takeFirst(), (std::string("memory\t") + key + "_footprint_mb\t[1-9][0-9]*\\.[0-9]").c_str());
    expectMatches(lines.takeFirst(), "memory\tglass_cache_mb\t[0-9]+\\.[0-9]\tcount=[0-9]+");
    expectMatches(lines.takeFirst(), "memory\tpreview_backdrops_mb\t[0-9]+\\.[0-9]");
    expectMatches(lines.takeFirst(), "memory\treleased_footprint_mb\t[1-9][0-9]*\\.[0-9]");
    // The hold was given as 1.5 and the line names whole seconds, hence 1.
    expectMatches(lines.takeFirst(), "memory\theld_footprint_mb\t[1-9][0-9]*\\.[0-9]\tafter 1 s");
    EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
    // The number is that of the process started here, so the file must name that process and not a
    // helper of it.
    EXPECT_EQ(fileBytes(out + QStringLiteral(".pid")), QByteArray::number(r.pid) + '\n');

    EXPECT_EQ(QImage(shots + QStringLiteral("/general-1180x800.png")).size(), QSize(1180, 800));
    EXPECT_EQ(QImage(shots + QStringLiteral("/general-900x700.png")).size(), QSize(900, 700));

    // The user's preferences, data folder and temporary folder are as they were.
    EXPECT_EQ(fileBytes(home.prefsPath()), home.prefs);
    EXPECT_EQ(home.files("config"), QStringList{QStringLiteral("quorvane/defaults.json")});
    EXPECT_EQ(home.files("data"), QStringList{});
    // Whatever the run puts into TMPDIR has to be gone by the time it exits.
    EXPECT_EQ(home.files("tmp"), QStringList{});
}

// Pictures only: the open time, the census and three pictures by width; a bad
// line, a results path that is a folder and a picture folder that is a file.
TEST(PerfScrollMode, PicturesOnlyAndWhatCannotBeWritten)
{
    const PerfHome home;
    const QString out = home.path(QStringLiteral("p.tsv"));
    const QString shots = home.path(QStringLiteral("s"));
    const PerfRun pictures = home.run({QStringLiteral("--perf-scroll"), out, QStringLiteral("general")},
                                      {{QStringLiteral("QVN_PERF_SHOT_ONLY"), QStringLiteral("1")},
                                       {QStringLiteral("QVN_PERF_SHOT"), shots},
                                       {QStringLiteral("QVN_PERF_SHOT_WIDTHS"), QStringLiteral("900,1400")}});
    ASSERT_EQ(pictures.status, 0) << pictures.err.toStdString();
    const QStringList lines = QString::fromUtf8(fileBytes(out)).split(QLatin1Char('\n'));
    // Three lines and the empty piece after the final line feed; the text is not chopped here as
    // it is in the test above.
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("section\tmetric\tvalue\tdetail"));
    expectMatches(lines[1], "general\topen_ms\t[0-9]+\\.[0-9]{2}\t");
    expectMatches(lines[2], "general\tlayers\t[1-9][0-9]*\\.00\tshadow_no_path=[0-9]+ masks=.*");
    EXPECT_EQ(lines[3], QString()); // the final line feed
    // The 1180x800 picture comes without being asked for, and each listed width adds one of height
    // 800. These names carry the width alone, where QVN_PERF_SHOT_SIZES gives names with width and
    // height.
    for (const auto& [label, size] : {std::pair{"1180", QSize(1180, 800)}, std::pair{"900", QSize(900, 800)},
                                      std::pair{"1400", QSize(1400, 800)}})
        EXPECT_EQ(QImage(shots + QStringLiteral("/general-%1.png").arg(QLatin1String(label))).size(), size) << label;

    // With the section in front of the flag the line is refused with 2, not 1, and without a word
    // on either stream.
    const PerfRun bad = home.run({QStringLiteral("general"), QStringLiteral("--perf-scroll")}, {});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out + bad.err, QString());

    // The results cannot replace a folder; the text still reaches standard
    // error. Pictures into a file each say so in one line.
    const QString folder = home.path(QStringLiteral("folder.tsv"));
    QDir().mkpath(folder);
    // This is the results file left by the first run, so that run has to come first; no picture
    // can be created beneath a plain file.
    const QString notAFolder = home.path(QStringLiteral("p.tsv"));
    const PerfRun unwritable = home.run({QStringLiteral("--perf-scroll"), folder, QStringLiteral("general")},
                                        {{QStringLiteral("QVN_PERF_SHOT_ONLY"), QStringLiteral("1")},
                                         {QStringLiteral("QVN_PERF_SHOT"), notAFolder}});
    EXPECT_EQ(unwritable.status, 1);
    // The header and the first measurement are matched across the line feed, which shows that they
    // stand together and in order.
    EXPECT_TRUE(unwritable.err.contains(QStringLiteral("section\tmetric\tvalue\tdetail\ngeneral\topen_ms\t")))
        << unwritable.err.toStdString();
    // No widths are asked for here, so there is one picture and one message.
    EXPECT_EQ(unwritable.err.count(QStringLiteral("perf-scroll: picture ")), 1) << unwritable.err.toStdString();
    EXPECT_TRUE(unwritable.err.contains(QStringLiteral("perf-scroll: the results were not written to ")));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A results file in a folder that does not exist: refused before the run, naming the folder, which stays absent.
    const QString missing = home.path(QStringLiteral("nosuch"));
    const PerfRun lost = home.run({QStringLiteral("--perf-scroll"), missing + QStringLiteral("/p.tsv"), QStringLiteral("general")}, {});
    EXPECT_EQ(lost.status, 1);
    // The whole of standard error is compared, so one more line of any kind would fail this.
    EXPECT_EQ(lost.err, QStringLiteral("perf-scroll ok=false reason=the output folder does not exist: %1\n").arg(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(fileBytes(home.prefsPath()), home.prefs);
}
