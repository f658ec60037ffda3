#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int status = -1;
    QString out, err;
};

// Runs the program with the test's environment changed by `edit`.
ProgramRun quorvane(const QStringList& args, const std::function<void(QProcessEnvironment&)>& edit = {})
{
    QProcess p;
    p.setProgram(QStringLiteral(QUORVANE_BINARY));
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (edit)
        edit(env);
    p.setProcessEnvironment(env);
    p.start();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString lastLine(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A private temporary folder, preferences and data folder for one run.
struct Home {
    QTemporaryDir root;
    QString temp() const { return root.filePath(QStringLiteral("tmp")); }
    QString config() const { return root.filePath(QStringLiteral("config")); }
    Home()
    {
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
        QDir(root.path()).mkpath(QStringLiteral("config/quorvane"));
        QDir(root.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void apply(QProcessEnvironment& env) const
    {
        env.insert(QStringLiteral("TMPDIR"), temp());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QVX_APP_SUPPORT_DIR"), root.filePath(QStringLiteral("data")));
    }
};

} // namespace

TEST(CommandLineModes, ReportsPrintAndExitZero)
{
    const ProgramRun counts = quorvane({QStringLiteral("--counts")});
    EXPECT_EQ(counts.status, 0);
    EXPECT_TRUE(counts.out.startsWith(QStringLiteral("widgets=64 sizes=10 themes="))) << counts.out.toStdString();
    EXPECT_TRUE(counts.out.endsWith(QLatin1Char('\n')));

    const ProgramRun held = quorvane({QStringLiteral("--counts"), QStringLiteral("--with-held-widgets")});
    EXPECT_TRUE(held.out.startsWith(QStringLiteral("widgets=66 ")));

    const ProgramRun version = quorvane({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("quorvane ")));
}

// A failed capture says why after its fields, writes nothing, and a path with a
// line break in it stays on its one result line.
TEST(CommandLineModes, FailuresSayWhy)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    struct Case {
        QStringList args;
        QString want;
    };
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.png"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString broken = dir.filePath(QStringLiteral("no\nwidget ok=true kind=clock size=large"));
    const Case cases[] = {
        {{QStringLiteral("--snapshot-widget"), missing, QStringLiteral("clock"), QStringLiteral("large")},
         QStringLiteral("widget ok=false kind=clock size=large reason=the output folder does not exist\n")},
        {{QStringLiteral("--snapshot-widget"), folder, QStringLiteral("clock")},
         QStringLiteral("widget ok=false kind=clock size=default reason=the output path is a folder\n")},
        {{QStringLiteral("--snapshot-widget"), dir.filePath(QStringLiteral("x.png")), QStringLiteral("nosuchkind")},
         QStringLiteral("widget ok=false kind=nosuchkind size=default reason=unknown widget kind\n")},
        {{QStringLiteral("--snapshot"), folder},
         QStringLiteral("--snapshot ok=false path=%1 theme=default reason=the output path is a folder\n").arg(folder)},
        {{QStringLiteral("--snapshot-widget"), broken + QStringLiteral("/x.png"), QStringLiteral("clock\r\x1b")},
         QStringLiteral("widget ok=false kind=clock\\r\\u{1b} size=default reason=unknown widget kind\n")},
        {{QStringLiteral("--snapshot"), broken + QStringLiteral("/x.png")},
         QStringLiteral("--snapshot ok=false path=%1/no\\nwidget ok=true kind=clock size=large/x.png theme=default "
                        "reason=the output folder does not exist\n").arg(dir.path())},
        {{QStringLiteral("--snapshot-widget"), dir.filePath(QStringLiteral("p.png")), QStringLiteral("clock"), QStringLiteral("--panel")},
         QStringLiteral("widget panel ok=false kind=clock reason=not available in this build\n")},
    };
    for (const Case& c : cases) {
        const ProgramRun r = quorvane(c.args);
        EXPECT_EQ(r.status, 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.section(QLatin1Char('\n'), -2), c.want.chopped(1) + QLatin1Char('\n')) << c.args.join(' ').toStdString();
        static const QRegularExpression resultLine(QStringLiteral("^(widget|--snapshot)[a-z ]* ok="), QRegularExpression::MultilineOption);
        EXPECT_EQ(r.err.count(resultLine), 1) << r.err.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("folder")});
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST(CommandLineModes, WidgetPictureOfABuiltKind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clock.png"));
    const ProgramRun r = quorvane({QStringLiteral("--snapshot-widget"), path, QStringLiteral("clock"), QStringLiteral("large"),
                                   QStringLiteral("--set"), QStringLiteral("style=digital")},
                                  [&](QProcessEnvironment& env) {
                                      env.insert(QStringLiteral("QVN_TIME"), QStringLiteral("10:09"));
                                      env.insert(QStringLiteral("QVX_APP_SUPPORT_DIR"), dir.filePath(QStringLiteral("data")));
                                  });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lastLine(r.err), QStringLiteral("widget ok=true kind=clock size=large"));
    const QImage picture(path);
    EXPECT_EQ(picture.size(), QSize(504, 504));
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data/grid.json")))); // captures leave the user's data alone
}

// Report and capture modes read the preferences and never write them: the
// file stays byte for byte, and the temporary folder is left empty.
TEST(CommandLineModes, ModesLeaveNothingBehind)
{
    const Home home;
    const QString prefs = home.config() + QStringLiteral("/quorvane/defaults.json");
    const QByteArray stored = "{\"quorvane.appLanguage\":\"fr\"}";
    {
        QFile file(prefs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    const QString out = home.root.filePath(QStringLiteral("out.png"));
    const QList<QStringList> runs = {
        {QStringLiteral("--counts")},
        {QStringLiteral("--list-sizes")},
        {QStringLiteral("--snapshot-widget"), out, QStringLiteral("clock")},
        {QStringLiteral("--snapshot-widget"), out, QStringLiteral("clock"), QStringLiteral("--bare")},
        {QStringLiteral("--snapshot"), out},
        {QStringLiteral("--snapshot-widget"), home.root.filePath(QStringLiteral("none/x.png")), QStringLiteral("clock")},
    };
    for (const QStringList& args : runs) {
        const ProgramRun r = quorvane(args, [&](QProcessEnvironment& env) { home.apply(env); });
        EXPECT_LE(r.status, 1) << args.join(' ').toStdString();
        EXPECT_EQ(readAll(prefs), stored) << args.join(' ').toStdString();
        EXPECT_TRUE(QDir(home.temp()).isEmpty()) << args.join(' ').toStdString() << " left "
                                                 << QDir(home.temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    }
    EXPECT_EQ(QDir(home.config() + QStringLiteral("/quorvane")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("defaults.json")});
}

// A capture whose own temporary folder cannot be made says so; the message
// does not read as the user's arrangement failing.
TEST(CommandLineModes, NoTemporaryFolderForTheCapture)
{
    const Home home;
    const ProgramRun r = quorvane({QStringLiteral("--snapshot"), home.root.filePath(QStringLiteral("out.png"))},
                                  [&](QProcessEnvironment& env) {
                                      home.apply(env);
                                      env.insert(QStringLiteral("TMPDIR"), home.root.filePath(QStringLiteral("missing")));
                                  });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(lastLine(r.err).startsWith(QStringLiteral("--snapshot ok=false path=")));
    EXPECT_TRUE(lastLine(r.err).contains(QStringLiteral(" reason=no temporary folder for the capture's stores ("))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("arrangement"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.root.filePath(QStringLiteral("out.png"))));
}

// Without a window system the application says so in one line and exits 1.
TEST(CommandLineModes, NoDisplay)
{
    const Home home;
    const ProgramRun r = quorvane({}, [&](QProcessEnvironment& env) {
        home.apply(env);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("quorvane: no display\n"));
    EXPECT_TRUE(r.out.isEmpty());
}
