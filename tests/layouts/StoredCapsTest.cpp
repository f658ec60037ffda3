#include "layouts/LayoutDisplay.h"
#include "layouts/LayoutProfileStore.h"
#include "layouts/TopologyMemory.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "services/custom/CustomVariables.h"
#include "services/shortcuts/ShortcutActions.h"
#include "settings/JsonFile.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "widgets/stopwatch/StopwatchLapBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

const QList<LayoutDisplay> screens = {{"A", "A", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), true}};

qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList setAside(const QString& folder)
{
    return QDir(folder).entryList({"*.corrupt"}, QDir::Files);
}

// A stopwatch lap book near its own limit: 9,500 laps each named with 120
// quotes, which the book and then grid.json each escape (5.1 MiB stored).
WidgetSettings fullLapBook()
{
    StopwatchLapBook book;
    const QString name(StopwatchLapBook::maximumNameLength, QLatin1Char('"'));
    for (int i = 1; i <= StopwatchLapBook::maximumLaps * 95 / 100; ++i)
        book.laps.append({{1, i}, 1, 1, name});
    WidgetSettings settings;
    book.store(settings);
    return settings;
}

WidgetInstance make(const QString& kind, int order, std::optional<WidgetSettings> settings = std::nullopt)
{
    WidgetInstance i(QUuid::createUuid(), kind, WidgetSize::small, order, 0, -1, -1, 100.0 + order, 800.0);
    i.settings = std::move(settings);
    return i;
}

struct Caps : ::testing::Test {
    test::ScopedDataHome home;
    QString data(const char* name) const { return QDir(home.dataDir()).filePath(QString::fromLatin1(name)); }
    void write(const char* name, const QByteArray& bytes) const
    {
        QDir().mkpath(home.dataDir());
        QFile f(data(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
};

} // namespace

// Each stored file pushed to its cap by the program's own actions: the change
// that would pass the cap is refused (or, for the display memory, the oldest
// display set is forgotten), the file stays within it and reads back whole.
TEST_F(Caps, TheProgramsOwnActionsNeverWriteAFileItsReaderRefuses)
{
    const WidgetSettings lapBook = fullLapBook();
    GridLayout full;
    {
        Preferences prefs{home.configDir() + "/quorvane/defaults.json"};
        CustomVariables variables{prefs};
        NoticeHub hub;
        GridStore grid{data("grid.json")};
        ShortcutActions actions(AppRole::Single, nullptr, hub, variables);
        actions.grid = &grid;

        GridLayout layout;
        layout.instances = {make("stopwatch", 0), make("stopwatch", 1), make("stopwatch", 2), make("stickynote", 3)};
        grid.replaceLayout(layout);
        // Three lap books at their limit fit.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(grid.updateInstance(grid.layout().instances[i].id, [&](WidgetInstance& w) { w.settings = lapBook; }));
        ASSERT_LE(sizeOf(data("grid.json")), GridStore::maxFileBytes);

        // Then notes of 9,999 control characters (six bytes each as stored).
        const QString addition(9999, QChar(0x0001));
        int added = 0;
        std::optional<ShortcutError> refusal;
        for (int i = 0; i < 9 && !refusal; ++i) {
            const QByteArray before = bytesOf(data("grid.json"));
            refusal = actions.appendToStickyNote(QStringLiteral("x") + addition + QStringLiteral("x"));
            if (refusal) {
                EXPECT_EQ(bytesOf(data("grid.json")), before) << "the file stays as it was";
                EXPECT_FALSE(grid.lastSaveError().isEmpty());
            } else {
                ++added;
            }
            EXPECT_LE(sizeOf(data("grid.json")), GridStore::maxFileBytes);
        }
        ASSERT_TRUE(refusal) << "nine notes pass the cap";
        EXPECT_EQ(refusal->kind, ShortcutError::Case::invalid);
        EXPECT_GT(added, 0);
        // What is shown is what is stored.
        EXPECT_EQ(grid.layout().instances[3].setting("note0")->count(QChar(0x0001)), added * addition.size());
        full = grid.layout();
    }
    // The next start reads it all.
    GridStore again{data("grid.json")};
    EXPECT_EQ(again.layout().instances, full.instances);

    // Each profile and each remembered display set holds a copy of an arrangement.
    GridLayout oneBook;
    oneBook.instances = {make("stopwatch", 0, lapBook)};
    {
        LayoutProfileStore profiles(data("layout-profiles.json"), oneBook, screens);
        TopologyMemory memory(data("topology.json"));
        for (int i = 0; i < 4; ++i) {
            profiles.createProfile(QStringLiteral("Copy"), oneBook, screens);
            EXPECT_LE(sizeOf(data("layout-profiles.json")), JsonFile::DefaultMaxBytes);
            // One the file cannot take is not created.
            EXPECT_EQ(profiles.profiles().size(), std::min(i + 2, 3)) << i;
            const QString id = QStringLiteral("D%1").arg(i);
            memory.remember(oneBook, {{id, id, QRectF(0, 0, 1000 + i, 800), QRectF(0, 0, 1000 + i, 800), true}});
            EXPECT_LE(sizeOf(data("topology.json")), JsonFile::DefaultMaxBytes);
        }
    }
    LayoutProfileStore profiles(data("layout-profiles.json"), GridLayout{}, screens);
    ASSERT_EQ(profiles.profiles().size(), 3);
    EXPECT_FALSE(profiles.duplicateProfile(profiles.profiles().first().id));
    EXPECT_EQ(profiles.profiles().size(), 3);
    for (const LayoutProfile& p : profiles.profiles())
        EXPECT_EQ(p.snapshot.layout.instances.value(0).settings, lapBook) << p.name.toStdString();
    TopologyMemory remembered(data("topology.json"));
    EXPECT_EQ(remembered.configurationCount(), 3);
    EXPECT_TRUE(setAside(home.dataDir()).isEmpty());
}

// Files an older version let grow past the cap are read at start when they
// are valid JSON below the ceiling: none is set aside.
TEST_F(Caps, AnOversizeFileBelowTheCeilingIsReadAtStart)
{
    GridLayout layout;
    const QString filler(9 * 1024 * 1024, QLatin1Char('n'));
    layout.instances = {make("stickynote", 0, WidgetSettings{{"text", filler}}),
                        make("stickynote", 1, WidgetSettings{{"text", filler}})};
    nlohmann::ordered_json grid;
    ASSERT_TRUE(layout.toJson(grid));
    write("grid.json", QByteArray::fromStdString(grid.dump()));

    {
        GridStore store{data("grid.json")};
        ASSERT_EQ(store.layout().instances.size(), 2);
        EXPECT_EQ(store.layout().instances[1].settings, layout.instances[1].settings);
        // As the load left it (placed on the screen).
        const QByteArray gridText = bytesOf(data("grid.json"));
        ASSERT_GT(gridText.size(), JsonFile::DefaultMaxBytes);
        // A change that grows it is refused; one that shrinks it is kept.
        const QUuid id = layout.instances[0].id;
        EXPECT_FALSE(store.updateInstance(id, [](WidgetInstance& w) { w.setSetting("more", "x"); }));
        EXPECT_EQ(bytesOf(data("grid.json")), gridText);
        EXPECT_TRUE(store.updateInstance(id, [](WidgetInstance& w) { w.setSetting("text", "short"); }));
        EXPECT_LE(sizeOf(data("grid.json")), GridStore::maxFileBytes);
    }

    // A profile list holding that arrangement.
    {
        LayoutProfileStore small(data("layout-profiles.json"), GridLayout{}, screens);
    }
    nlohmann::ordered_json doc;
    ASSERT_EQ(JsonFile::read(data("layout-profiles.json"), doc).status, JsonFile::ReadStatus::Ok);
    doc["profiles"][0]["snapshot"]["layout"] = grid;
    write("layout-profiles.json", QByteArray::fromStdString(doc.dump()));
    ASSERT_GT(sizeOf(data("layout-profiles.json")), JsonFile::DefaultMaxBytes);
    {
        LayoutProfileStore oversize(data("layout-profiles.json"), GridLayout{}, screens);
        ASSERT_EQ(oversize.profiles().size(), 1);
        EXPECT_EQ(oversize.profiles().first().snapshot.layout.instances.value(1).settings, layout.instances[1].settings);
    }

    // A display memory holding it: read, then kept within the cap.
    {
        GridLayout slim = layout;
        for (WidgetInstance& w : slim.instances)
            w.settings.reset();
        TopologyMemory memory(data("topology.json"));
        memory.remember(slim, screens);
    }
    ASSERT_EQ(JsonFile::read(data("topology.json"), doc).status, JsonFile::ReadStatus::Ok);
    doc.begin().value()["layout"] = grid;
    write("topology.json", QByteArray::fromStdString(doc.dump()));
    ASSERT_GT(sizeOf(data("topology.json")), JsonFile::DefaultMaxBytes);
    TopologyMemory memory(data("topology.json"));
    ASSERT_EQ(memory.configurationCount(), 1);
    EXPECT_EQ(memory.snapshots().begin()->second.layout.instances.value(1).settings, layout.instances[1].settings);
    EXPECT_TRUE(setAside(home.dataDir()).isEmpty());
}
