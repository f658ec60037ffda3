#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct LightRun {
    int status = -1;
    QString out, err;
};

LightRun runLight(const QStringList& args, const QStringList& variables)
{
    QProcess p;
    p.setProgram(QStringLiteral(QUORVANE_BINARY));
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& v : variables)
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start();
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "the program still ran: " << args.join(u' ').toStdString();
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The libraries the program must neither link nor load unless a tile needs
// them: the large ones, and small ones only a few features call (each mapped
// costs its relocated pages).
const QRegularExpression heavy(QStringLiteral(
    R"(file=\S*(WebEngine|Qt6Quick|Qt6Qml|Qt6Pdf|Qt6Multimedia|tesseract|libecal|libheif|libexif|libcld2|libZXing|libqrencode|libpulse|libical|libsecret|Qt6Positioning|libqv_)\S*)"));

} // namespace

// The one-shot modes start without the large libraries: the dynamic loader's
// own list of what it maps (every needed library, as ldd lists them, and
// anything loaded later) names none of them.
TEST(LightStart, OneShotModesMapNoneOfTheLargeLibraries)
{
    QTemporaryDir home;
    const QStringList variables{QStringLiteral("LD_DEBUG=files"), QStringLiteral("QVN_TIME=2026-06-01T10:09:30"),
                                QStringLiteral("XDG_CONFIG_HOME=") + home.filePath(QStringLiteral("config")),
                                QStringLiteral("QVX_APP_SUPPORT_DIR=") + home.filePath(QStringLiteral("data"))};
    const QList<QStringList> modes{{QStringLiteral("--version")},
                                   {QStringLiteral("--counts")},
                                   {QStringLiteral("--snapshot-widget"), home.filePath(QStringLiteral("clock.png")),
                                    QStringLiteral("clock"), QStringLiteral("large")}};
    for (const QStringList& mode : modes) {
        SCOPED_TRACE(mode.first().toStdString());
        const LightRun run = runLight(mode, variables);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        ASSERT_TRUE(run.err.contains(QLatin1String("libQt6Core"))) << "the loader listed nothing";
        const QRegularExpressionMatch match = heavy.match(run.err);
        EXPECT_FALSE(match.hasMatch()) << match.captured(0).toStdString();
    }
}

// Without the web engine's module the probe says so in its own line, naming
// the package, and ends with a failure, not a crash; nothing is written.
TEST(LightStart, TheWebProbeWithoutItsModuleNamesThePackage)
{
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("page.png"));
    const LightRun run = runLight({QStringLiteral("--web"), out, QStringLiteral("http://127.0.0.1:9/")},
                                  {QStringLiteral("QV_MODULE_DIR=") + home.filePath(QStringLiteral("none")),
                                   QStringLiteral("XDG_CONFIG_HOME=") + home.filePath(QStringLiteral("config")),
                                   QStringLiteral("QVX_APP_SUPPORT_DIR=") + home.filePath(QStringLiteral("data"))});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("install the package libqt6webenginewidgets6"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}
