/*
 * Puts LayoutBackup under a test's control by giving it the fixture's own dialogs, restart counter
 * and clock. SetUp installs these three hooks and TearDown takes them out again, with the
 * preferences reset on both sides. A test fills the data folder, runs a backup action, then checks
 * the files left there, the questions and warnings recorded and the restart count.
 */
#pragma once

#include "model/GridLayout.h"
#include "services/backup/BackupDialogs.h"
#include "services/backup/LayoutBackup.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv::test {

// Answers the backup dialogs as a test sets them and records what was asked.
struct FakeBackupDialogs : BackupDialogs {
    // Handed back whatever title or folder is asked for; a null string until a test sets it.
    QString openAnswer;
    QString saveAnswer;
    bool confirmAnswer = true;
    QStringList confirmations; // the bodies shown
    QList<QPair<QString, QString>> warnings;

    QString chooseSaveFile(const QString&, const QString&) override { return saveAnswer; }
    QString chooseOpenFile(const QString&) override { return openAnswer; }
    bool confirm(const QString&, const QString& body, const QString&, const QString&) override
    {
        confirmations << body;
        return confirmAnswer;
    }
    void warn(const QString& message, const QString& informative) override { warnings.append({message, informative}); }
};

// A fresh data folder and preferences, fake dialogs, a counted restart and a
// fixed clock.
class BackupTest : public ::testing::Test {
protected:
    ScopedDataHome home;
    FakeBackupDialogs dialogs;
    int relaunches = 0;
    // The hook reads this member at each call, so a test moves time on by assigning to it.
    QDateTime clock = QDateTime(QDate(2025, 3, 7), QTime(9, 15, 2));

    void SetUp() override
    {
        Preferences::resetStandard();
        LayoutBackup::setDialogs(&dialogs);
        LayoutBackup::setRelauncher([this] { ++relaunches; });
        LayoutBackup::setClock([this] { return clock; });
    }
    void TearDown() override
    {
        // The hooks point into this fixture, which is destroyed after TearDown, so none may stay
        // installed.
        LayoutBackup::setDialogs(nullptr);
        LayoutBackup::setRelauncher({});
        LayoutBackup::setClock({});
        Preferences::resetStandard();
    }

    QString data(const QString& name) const { return home.dataDir() + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& bytes) const
    {
        // A name may hold a folder, as in "Backups/a.json", and opening a file doesn't create its
        // parent.
        QDir().mkpath(QFileInfo(data(name)).path());
        QFile file(data(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        // A missing file and an empty one both give empty bytes.
        QFile file(data(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList backups() const { return QDir(data("Backups")).entryList(QDir::Files, QDir::Name); }

    static QByteArray png(QColor color = Qt::red)
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    static WidgetInstance instance(const QString& kind, int order, WidgetSettings settings = {})
    {
        // The order is passed twice, and empty settings become no settings at all.
        return WidgetInstance(QUuid::createUuid(), kind, WidgetSize::small, order, 0, order, 0, std::nullopt,
                              std::nullopt, settings.isEmpty() ? std::nullopt : std::optional(settings));
    }
    static QByteArray gridBytes(const QList<WidgetInstance>& instances)
    {
        GridLayout layout;
        layout.instances = instances;
        nlohmann::ordered_json doc;
        layout.toJson(doc);
        return QByteArray::fromStdString(doc.dump());
    }
};

} // namespace qv::test
