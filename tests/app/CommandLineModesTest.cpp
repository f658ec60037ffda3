#include "support/QtPrinters.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int status = -1;
    QString out, err;
};

ProgramRun quorvane(const QStringList& args)
{
    QProcess p;
    p.setProgram(QStringLiteral(QUORVANE_BINARY));
    p.setArguments(args);
    p.start();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString lastLine(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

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

TEST(CommandLineModes, UnwritableOutputFailsWithItsResultLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/out.png"));
    const ProgramRun r = quorvane({QStringLiteral("--snapshot-widget"), path, QStringLiteral("clock"), QStringLiteral("large")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lastLine(r.err), QStringLiteral("widget ok=false kind=clock size=large"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(CommandLineModes, WidgetPictureOfABuiltKind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clock.png"));
    QProcess p;
    p.setProgram(QStringLiteral(QUORVANE_BINARY));
    p.setArguments({QStringLiteral("--snapshot-widget"), path, QStringLiteral("clock"), QStringLiteral("large"),
                    QStringLiteral("--set"), QStringLiteral("style=digital")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QVN_TIME"), QStringLiteral("10:09"));
    env.insert(QStringLiteral("QVX_APP_SUPPORT_DIR"), dir.filePath(QStringLiteral("data")));
    p.setProcessEnvironment(env);
    p.start();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(lastLine(QString::fromUtf8(p.readAllStandardError())), QStringLiteral("widget ok=true kind=clock size=large"));
    const QImage picture(path);
    EXPECT_EQ(picture.size(), QSize(504, 504));
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data/grid.json")))); // captures leave the user's data alone

    const ProgramRun unknown = quorvane({QStringLiteral("--snapshot-widget"), dir.filePath(QStringLiteral("x.png")), QStringLiteral("nosuchkind")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(lastLine(unknown.err), QStringLiteral("widget ok=false kind=nosuchkind size=default"));
}
