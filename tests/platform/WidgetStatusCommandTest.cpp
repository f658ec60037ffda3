#include "platform/WidgetStatusCommand.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace qv;

namespace {

QString script(const QTemporaryDir& dir, const char* name, const QByteArray& body, bool executable = true)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(executable ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

} // namespace

TEST(WidgetStatusCommand, RunsWithItsOwnEnvironmentAndLimits)
{
    QTemporaryDir dir;
    const auto echo = WidgetStatusCommand::run(script(dir, "echo", "pwd; echo \"$LC_ALL $HOME $1\"; printf 'bad \\377' >&2; exit 3"),
                                               {QStringLiteral("a b")}, {}, 1024, 7);
    EXPECT_EQ(echo.status, 3);
    EXPECT_EQ(echo.output, QByteArray("/\nC  a b\n"));
    EXPECT_EQ(echo.error, QStringLiteral("bad \ufffd"));
    EXPECT_FALSE(echo.incomplete);

    const auto flood = WidgetStatusCommand::run(script(dir, "flood", "head -c 2000000 /dev/zero; exit 0"), {}, {}, 1048576, 7);
    EXPECT_EQ(flood.status, 0);
    EXPECT_EQ(flood.output.size(), 1048576);
    EXPECT_TRUE(flood.incomplete);

    QElapsedTimer clock;
    clock.start();
    const auto hung = WidgetStatusCommand::run(script(dir, "hung", "trap '' TERM; echo started; exec sleep 30"), {}, {}, 1024, 0.3);
    EXPECT_TRUE(hung.incomplete);
    EXPECT_LT(clock.elapsed(), 5000);

    const auto refused = WidgetStatusCommand::run(script(dir, "plain", "echo hi", false), {}, {}, 1024, 7);
    EXPECT_EQ(refused.status, -1);
    EXPECT_EQ(refused.error, QStringLiteral("Permission denied"));
    const auto missing = WidgetStatusCommand::run(dir.filePath(QStringLiteral("none")), {}, {}, 1024, 7);
    EXPECT_EQ(missing.status, -1);
    EXPECT_EQ(missing.error, QString());
}
