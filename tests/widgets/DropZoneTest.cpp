/*
 * Covers the drop zone from its stored list to the tile and the settings page. DropZoneStore turns
 * dropped URLs into named items and those into a JSON text, which is kept under the "items" key of
 * the widget's settings. The view reads that text from the instance in its environment but merges
 * drops and removals into the copy in the GridStore, so a test hands the view the stored instance
 * again before it relies on the new list. Previews and demos show sample items instead and are
 * driven by settings whose keys start with an underscore.
 */
#include "widgets/dropzone/DropZoneSettingsView.h"
#include "widgets/dropzone/DropZoneView.h"
#include "widgets/dropzone/DropZoneWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "services/files/FileReference.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include "kit/AnimatedValue.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

QStringList itemNames(const QList<DropZoneItem>& items)
{
    QStringList out;
    for (const DropZoneItem& i : items)
        out << i.name;
    return out;
}

// Files in a temporary folder, made on request.
struct Files {
    QTemporaryDir dir;
    // Creates parent folders first, as opening a file for writing does not make them. The file is
    // empty but has to exist, because adding() skips paths where there is none.
    QUrl make(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QUrl::fromLocalFile(path);
    }
};

ViewEnvironment dropEnv(const WidgetInstance& instance, GridStore* store, bool live = true)
{
    ViewEnvironment env;
    env.widgetInstance = instance;
    env.isLiveSurface = live;
    env.gridStore = store;
    return env;
}

} // namespace

TEST(DropZoneStore, AddingKeepsTheTwelveNewestEachFileOnceAndSameNamesApart)
{
    Files files;
    QList<QUrl> fifteen;
    // Numbers are padded to two digits, f00 to f14. With room for twelve, the first three fall off
    // and the list runs from f03 to f14, oldest first.
    for (int i = 0; i < 15; ++i)
        fifteen << files.make(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    QList<DropZoneItem> list = DropZoneStore::adding(fifteen, {});
    ASSERT_EQ(list.size(), 12);
    EXPECT_EQ(list.first().name, "f03.txt");
    EXPECT_EQ(list.last().name, "f14.txt");

    // The same file again moves to the end.
    list = DropZoneStore::adding({fifteen.at(5)}, list);
    // The list was full, but the repeated file gives up its old place, so no other item is pushed
    // out.
    EXPECT_EQ(list.size(), 12);
    EXPECT_EQ(list.last().name, "f05.txt");
    EXPECT_EQ(itemNames(list).count("f05.txt"), 1);

    // Two files of one name are both kept; what is no existing local file is skipped.
    const QList<DropZoneItem> twins = DropZoneStore::adding(
        {files.make("a/report.pdf"), files.make("b/report.pdf"), QUrl("https://example.org/x.pdf"),
         QUrl::fromLocalFile(files.dir.filePath("missing.txt"))},
        {});
    EXPECT_EQ(itemNames(twins), (QStringList{"report.pdf", "report.pdf"}));
    // Items are told apart by bookmark. Comparing names would merge two different files that
    // happen to be called the same.
    EXPECT_NE(twins.at(0).bookmark, twins.at(1).bookmark);
}

TEST(DropZoneStore, DecodeSkipsBadElementsAndEncodesCompactly)
{
    EXPECT_EQ(DropZoneStore::encode({}), "[]");
    // The exact text fixes the key order as well, name before bookmark. QJsonObject would write
    // its keys sorted, the other way round.
    EXPECT_EQ(DropZoneStore::encode({{"a", "b"}}), "[{\"name\":\"a\",\"bookmark\":\"b\"}]");
    EXPECT_TRUE(DropZoneStore::decode(std::nullopt).isEmpty());
    // Empty text, broken JSON and valid JSON that is not an array all read as an empty list.
    for (const char* bad : {"", "{}", "nope", "[1,", "\"text\""})
        EXPECT_TRUE(DropZoneStore::decode(QString::fromUtf8(bad)).isEmpty()) << bad;
    // A bad element is skipped without losing its neighbours: 7 is no object, the next has a
    // number as its name and "c" has no bookmark. The unknown key in "d" does no harm.
    const QList<DropZoneItem> kept =
        DropZoneStore::decode(QStringLiteral("[{\"name\":\"a\",\"bookmark\":\"b\"},7,{\"name\":1,\"bookmark\":\"x\"},{\"name\":\"c\"},"
                                             "{\"name\":\"d\",\"bookmark\":\"e\",\"extra\":true}]"));
    EXPECT_EQ(itemNames(kept), (QStringList{"a", "d"}));
    // Megabytes of junk read as nothing, quickly.
    EXPECT_TRUE(DropZoneStore::decode(QString(3 * 1024 * 1024, u'[')).isEmpty());
}

TEST(DropZoneView, ShowsSamplesInPreviewsTheNewestOnTheDesktopAndCountsAll)
{
    const WidgetInstance empty = test::tileInstance(DropZoneWidget::kind, WidgetSize::wide);
    DropZoneView preview(WidgetSize::wide, dropEnv(empty, nullptr, false));
    EXPECT_EQ(itemNames(preview.items()), (QStringList{"Invoice.pdf", "Screenshot.png", "Notes.md"}));
    EXPECT_EQ(preview.headerText(), "3 parked");
    // A tile that is not live refuses drops, whatever the file.
    EXPECT_FALSE(preview.accept({QUrl::fromLocalFile("/etc/hostname")}));
    // A live tile with nothing parked shows no samples, and its header is the plain title instead
    // of a count.
    DropZoneView desk(WidgetSize::small, dropEnv(empty, nullptr));
    EXPECT_TRUE(desk.items().isEmpty());
    EXPECT_EQ(desk.headerText(), "Drop Zone");

    Files files;
    QList<DropZoneItem> seven;
    for (int i = 0; i < 7; ++i)
        seven << DropZoneItem{QStringLiteral("f%1").arg(i), *FileReference::make(files.make(QStringLiteral("f%1").arg(i)).toLocalFile())};
    // This bookmark was not made from a file and leads to none, so the item stays in the list but
    // is marked missing and can't be dragged out.
    seven << DropZoneItem{"gone.png", "mock-9"};
    const WidgetInstance parked =
        test::tileInstance(DropZoneWidget::kind, WidgetSize::wide, {{"items", DropZoneStore::encode(seven)}});
    DropZoneView wide(WidgetSize::wide, dropEnv(parked, nullptr));
    EXPECT_EQ(wide.headerText(), "8 parked");
    // The wide tile has room for the newest five of eight, f3 to gone.png, while the header counts
    // all eight. The indices below count the shown items: 4 is gone.png, the eighth in the list.
    EXPECT_EQ(itemNames(wide.shownItems()), (QStringList{"f3", "f4", "f5", "f6", "gone.png"}));
    EXPECT_TRUE(wide.partFrame("missing.4"));
    EXPECT_TRUE(wide.dragURL(0));
    EXPECT_FALSE(wide.dragURL(4));
    DropZoneView small(WidgetSize::small, dropEnv(parked, nullptr));
    EXPECT_EQ(small.headerText(), "8");
    EXPECT_EQ(small.shownItems().size(), 2);

    // The demo's seeds.
    ViewEnvironment demo = dropEnv(test::tileInstance(DropZoneWidget::kind, WidgetSize::wide, {{"_count", "1"}}), nullptr, false);
    demo.interactionDemo = true;
    EXPECT_EQ(itemNames(DropZoneView(WidgetSize::wide, demo).items()), QStringList{"Invoice.pdf"});
    // There are three samples, so a count of 7 stops at 3. "_over" makes the tile look as if a
    // drag were above it.
    demo.widgetInstance = test::tileInstance(DropZoneWidget::kind, WidgetSize::wide, {{"_count", "7"}, {"_over", "1"}});
    DropZoneView over(WidgetSize::wide, demo);
    EXPECT_EQ(over.items().size(), 3);
    EXPECT_TRUE(over.targeted());
}

// In the interaction demo a new sample fades in over 0.25 s and a lifted one
// fades to 35 % over 0.2 s; a picture of the same seeds shows them at once.
TEST(DropZoneView, TheDemosSeedsEaseTheGridOnlyInTheDemo)
{
    // The same steps run as a demo and as a picture. Comparisons with the demo flag then expect a
    // value in mid-fade in the first run and a finished one in the second.
    for (const bool demo : {true, false}) {
        SCOPED_TRACE(demo);
        ViewEnvironment env = dropEnv(test::tileInstance(DropZoneWidget::kind, WidgetSize::wide, {{"_count", "2"}}), nullptr, false);
        env.interactionDemo = demo;
        env.snapshotMode = !demo;
        DropZoneView view(WidgetSize::wide, env);
        double t = 0;
        // The clock reads t by reference, so assigning t moves time on without any waiting.
        view.motion().setClockForTesting([&] { return t; });
        view.resize(340, 150);
        // Fades are filed under "fade." and the item's bookmark, such as "fade.mock-3".
        auto fade = [&](const char* bookmark) {
            return std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QStringLiteral("fade.") + QLatin1String(bookmark)));
        };
        // Going from two samples to three makes mock-3 the new one, with its fade starting at t =
        // 0.
        env.widgetInstance = test::tileInstance(DropZoneWidget::kind, WidgetSize::wide, {{"_count", "3"}});
        view.setEnvironment(env);
        ASSERT_TRUE(fade("mock-3"));
        // 0.1 s lies inside the 0.25 s fade and 0.26 s just past its end, so the value is first
        // partial and then exactly 1.
        t = 0.1;
        EXPECT_EQ(fade("mock-3")->valueAt(t) < 1, demo) << fade("mock-3")->valueAt(t);
        EXPECT_GT(fade("mock-3")->valueAt(t), 0);
        t = 0.26;
        EXPECT_DOUBLE_EQ(fade("mock-3")->valueAt(t), 1);

        env.widgetInstance = test::tileInstance(DropZoneWidget::kind, WidgetSize::wide, {{"_count", "3"}, {"_lift", "mock-1"}});
        view.setEnvironment(env);
        const double lifted = demo ? 0.35 : 1; // the lift is a demo's seed alone
        // The lift began at t = 0.26 and lasts 0.2 s. At 0.36 it is halfway and still above 0.35;
        // by 0.47 it is over, having ended at 0.46. The margin of 0.01 keeps a finished fade from
        // counting as one under way.
        t = 0.36;
        EXPECT_EQ(fade("mock-1")->valueAt(t) > lifted + 0.01, demo);
        t = 0.47;
        EXPECT_DOUBLE_EQ(fade("mock-1")->valueAt(t), lifted);
        EXPECT_DOUBLE_EQ(fade("mock-2")->valueAt(t), 1);
    }
}

TEST(DropZoneView, DropsAndRemovalsMergeIntoTheStoredInstance)
{
    QTemporaryDir data;
    GridStore store(data.filePath("grid.json"));
    const WidgetInstance placed = *store.addFree(DropZoneWidget::kind, WidgetSize::wide, WidgetSettings{{"other", "kept"}});
    Files files;
    DropZoneView view(WidgetSize::wide, dropEnv(placed, &store));
    // The view's environment keeps the instance as first placed, without items. The next drop must
    // therefore add to the store's list, or it would replace "one.txt" with "two.txt". The link in
    // that drop is skipped, and one usable file is enough for true.
    ASSERT_TRUE(view.accept({files.make("one.txt")}));
    // A second drop before the tile saw the first: both stay.
    ASSERT_TRUE(view.accept({files.make("two.txt"), QUrl("https://example.org")}));
    // Fetches the instance from the store at each call, so checks see the latest write and not an
    // old copy.
    const auto storedInstance = [&] { return *store.layout().find(placed.id); };
    QList<DropZoneItem> now = DropZoneStore::decode(storedInstance().settings->value("items"));
    EXPECT_EQ(itemNames(now), (QStringList{"one.txt", "two.txt"}));
    EXPECT_EQ(storedInstance().settings->value("other"), "kept");
    EXPECT_FALSE(view.accept({}));

    // A drop as the desktop delivers it.
    QMimeData dropped;
    dropped.setUrls({files.make("three.txt")});
    // The event keeps a pointer to the mime data and does not own it, so the data has to live
    // until the drop has been handled.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.targeted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop ends the highlight that the drag entering had turned on.
    EXPECT_FALSE(view.targeted());
    now = DropZoneStore::decode(storedInstance().settings->value("items"));
    EXPECT_EQ(itemNames(now), (QStringList{"one.txt", "two.txt", "three.txt"}));

    view.setEnvironment(dropEnv(storedInstance(), &store));
    view.remove(now.first());
    EXPECT_EQ(itemNames(DropZoneStore::decode(storedInstance().settings->value("items"))), (QStringList{"two.txt", "three.txt"}));

    QString revealed;
    // Brings the view up to date after the removal, so that index 0 means "two.txt" in the reveal
    // below.
    view.setEnvironment(dropEnv(storedInstance(), &store));
    // Replaces the real reveal action with one that records the path it is given.
    view.setReveal([&](const QString& p) { revealed = p; });
    view.reveal(0);
    EXPECT_EQ(revealed, files.dir.filePath("two.txt"));
}

TEST(DropZoneSettings, ClearAllWritesAnEmptyListAndNothingElse)
{
    WidgetInstance stored = test::tileInstance(DropZoneWidget::kind, WidgetSize::wide,
                                               {{"items", DropZoneStore::encode({{"a", "mock-1"}, {"b", "mock-2"}, {"c", "mock-3"}})},
                                                {"other", "kept"}});
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    DropZoneSettingsView page(binding);
    auto* count = page.findChild<QLabel*>("count");
    auto* clear = page.findChild<QPushButton*>("clear");
    ASSERT_TRUE(count && clear);
    EXPECT_EQ(count->text(), "3 parked");
    EXPECT_TRUE(clear->isEnabled());
    // A copy of the settings before the click lets the whole map be compared, so a change to
    // "other" or an added key would fail the test.
    const WidgetSettings before = *stored.settings;
    clear->click();
    // Clearing writes an empty list and keeps the key, instead of removing it.
    EXPECT_EQ(stored.settings->value("items"), "[]");
    WidgetSettings expected = before;
    expected.insert("items", "[]");
    EXPECT_EQ(*stored.settings, expected);
    // Both pointers were looked up before the click, so the page has to update these widgets in
    // place and not build new ones.
    EXPECT_EQ(count->text(), "Nothing parked");
    EXPECT_FALSE(clear->isEnabled());
}
