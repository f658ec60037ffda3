/*
 * Gives each grid test its own data folder, preferences, screen and time. A test can put a grid
 * file in place with writeFile, then call open() to build the store on it, and afterwards look at
 * the bytes or the inode to see what was saved. SetUp and TearDown also set and clear process-wide
 * state, so an override must call them.
 */
#pragma once

#include "support/TestEnv.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "platform/ScreenProvider.h"
#include "settings/Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace qv::test {

// A data folder of its own, a grid file in it, fake screens and a hand-driven clock.
class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<ScopedDataHome>();
        Preferences::resetStandard();
        path = home->dataDir() + QStringLiteral("/grid.json");
        QDir().mkpath(home->dataDir());
        screens.list = {ScreenInfo{QStringLiteral("main"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)}};
        ScreenProvider::setCurrent(&screens);
    }
    void TearDown() override
    {
        // The provider was given a pointer to a member of this fixture, which must not outlive it.
        ScreenProvider::setCurrent(nullptr);
        WidgetRegistry::setShowsHeldWidgetsForTesting(false);
        // The store goes before the folder that holds its file.
        store.reset();
        Preferences::resetStandard();
        home.reset();
    }

    GridStore& open()
    {
        // Calling this again builds the new store before the old one is destroyed, and references
        // from earlier calls then dangle.
        store = std::make_unique<GridStore>(path);
        // Reads the member at each call, so a test moves time by assigning to clock.
        store->setClockForTesting([this] { return clock; });
        return *store;
    }

    void writeFile(const QByteArray& bytes) const
    {
        QFile f(path);
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray fileBytes() const
    {
        QFile f(path);
        // A missing file and an empty one both give an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every save replaces the file, so its inode tells whether a save happened.
    quint64 inode() const
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }

    // A placed or free instance of a kind.
    static WidgetInstance make(const char* kind, WidgetSize size, int col = -1, int row = -1,
                               std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt)
    {
        // Order and page are 0; a col and row of -1 mean no cell.
        return WidgetInstance(QUuid::createUuid(), QString::fromLatin1(kind), size, 0, 0, col, row, x, y);
    }

    GridLayout layoutOf(QList<WidgetInstance> instances)
    {
        GridLayout layout;
        layout.instances = std::move(instances);
        return layout;
    }

    std::unique_ptr<ScopedDataHome> home;
    QString path;
    FakeScreenProvider screens;
    std::unique_ptr<GridStore> store;
    double clock = 1000.0;
};

} // namespace qv::test
