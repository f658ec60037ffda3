#include "widgets/folder/FolderSettingsView.h"
#include "widgets/folder/FolderView.h"
#include "widgets/folder/FolderWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/FileChoosers.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QStringList entryNames(const QList<FolderEntry>& entries)
{
    QStringList out;
    for (const FolderEntry& e : entries)
        out << e.name;
    return out;
}

ViewEnvironment folderEnv(const WidgetInstance& instance, bool snapshot = false, bool demo = false)
{
    ViewEnvironment env;
    env.widgetInstance = instance;
    env.snapshotMode = snapshot;
    env.showsDemoContent = demo;
    env.isLiveSurface = !snapshot && !demo;
    return env;
}

WidgetSettings settingsOf(std::initializer_list<std::pair<const char*, QString>> values)
{
    return *test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, values).settings;
}

void click(QWidget* target, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

} // namespace

TEST(FolderWidget, ReadersOfAnAbsentMapAndOfOddValues)
{
    EXPECT_FALSE(FolderWidget::isFolderMode(nullptr));
    EXPECT_EQ(FolderWidget::path(nullptr), FolderWidget::desktopFolder());
    const WidgetSettings capital = settingsOf({{"mode", "Folders"}});
    EXPECT_FALSE(FolderWidget::isFolderMode(&capital));
    const WidgetSettings folders = settingsOf({{"mode", "folders"}});
    EXPECT_TRUE(FolderWidget::isFolderMode(&folders));

    const WidgetSettings blanks = settingsOf({{"folders", "/a\n\n/b\n"}});
    EXPECT_EQ(FolderWidget::pinnedFolders(&blanks), (QStringList{"/a", "/b"}));
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("/p%1").arg(i % 7);
    const WidgetSettings huge = settingsOf({{"folders", many.join('\n')}});
    const QStringList pins = FolderWidget::pinnedFolders(&huge);
    EXPECT_EQ(pins.size(), 12);
    EXPECT_EQ(pins.at(7), "/p0"); // the same path twice stays twice

    FolderView view(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall)));
    EXPECT_EQ(view.sort(), FolderSort::kind);
    EXPECT_EQ(view.style(), FolderWidget::Style::list);
    EXPECT_FALSE(view.filter());
    EXPECT_TRUE(view.showsHeader());
    FolderView odd(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall,
                                                                      {{"sort", "Size"}, {"filter", "pdf"}, {"style", "Grid"}, {"header", "hide"}})));
    EXPECT_EQ(odd.sort(), FolderSort::kind);
    EXPECT_FALSE(odd.filter());
    EXPECT_EQ(odd.style(), FolderWidget::Style::list);
    EXPECT_FALSE(odd.showsHeader());
}

TEST(FolderWidget, VisibleFiltersAndSortsTheWholeListingBeforeTheCut)
{
    const QList<FolderEntry>& demo = FolderWidget::demo();
    EXPECT_EQ(entryNames(FolderWidget::visible(demo, std::nullopt, FolderSort::kind)),
              (QStringList{"Screenshots", "logo-final.png", "Invoice 2026-09.pdf", "Keynote deck.key", "notes.md",
                           "recording.mov", "backup.zip"}));
    EXPECT_EQ(entryNames(FolderWidget::visible(demo, std::nullopt, FolderSort::size)),
              (QStringList{"backup.zip", "recording.mov", "Keynote deck.key", "logo-final.png", "Invoice 2026-09.pdf",
                           "notes.md", "Screenshots"}));
    EXPECT_EQ(entryNames(FolderWidget::visible(demo, FolderKind::image, FolderSort::kind)), QStringList{"logo-final.png"});

    // 300 files, the newest last and the only image at the end: neither is lost.
    QList<FolderEntry> listing;
    for (int i = 0; i < 300; ++i)
        listing.append({QUrl::fromLocalFile(QStringLiteral("/f/%1.txt").arg(i)), QStringLiteral("%1.txt").arg(i), false, 1,
                        QDateTime::fromSecsSinceEpoch(1000 + i)});
    listing.last().name = QStringLiteral("last.png");
    listing.last().url = QUrl::fromLocalFile(QStringLiteral("/f/last.png"));
    const QList<FolderEntry> newest = FolderWidget::visible(listing, std::nullopt, FolderSort::newest);
    EXPECT_EQ(newest.size(), FolderWidget::maxShown);
    EXPECT_EQ(newest.first().name, "last.png");
    EXPECT_EQ(entryNames(FolderWidget::visible(listing, FolderKind::image, FolderSort::name)), QStringList{"last.png"});
}

TEST(FolderWidget, SizeTextsPinSidesAndNames)
{
    const auto file = [](qint64 size, bool dir = false) { return FolderEntry{QUrl(), QString(), dir, size, {}}; };
    EXPECT_EQ(FolderWidget::sizeText(file(0, true)), "");
    EXPECT_EQ(FolderWidget::sizeText(file(0)), "");
    EXPECT_EQ(FolderWidget::sizeText(file(4096)), "4 KB");
    EXPECT_EQ(FolderWidget::sizeText(file(24117248)), "24.1 MB");
    EXPECT_EQ(FolderWidget::sizeText(file(1073741824)), "1.07 GB");
    EXPECT_DOUBLE_EQ(FolderWidget::pinSide(96, 96, 1, 1), 64);
    EXPECT_DOUBLE_EQ(FolderWidget::pinSide(40, 40, 1, 1), 24);
    EXPECT_EQ(FolderWidget::displayName("two\nlines\t!"), "two lines !");
    EXPECT_EQ(FolderWidget::lastComponent("/home/me/Trips/"), "Trips");
    EXPECT_EQ(FolderWidget::expandedHome("~/Music"), QDir::homePath() + "/Music");
    EXPECT_EQ(FolderWidget::expandedHome("/a/~"), "/a/~");
}

TEST(FolderView, PicturesAndSampleTilesShowSamplesAndOpenNothing)
{
    QList<QUrl> opened;
    FolderView snap(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall,
                                                                       {{"path", "/nowhere"}}), true));
    snap.setOpener([&](const QUrl& u) { opened << u; });
    EXPECT_EQ(snap.watchedPath(), "");
    EXPECT_EQ(snap.title(), "Desktop");
    EXPECT_EQ(snap.shownEntries().size(), 7);
    snap.openEntry(0);
    snap.openFolder();
    EXPECT_TRUE(opened.isEmpty());

    FolderView images(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall,
                                                                         {{"filter", "image"}}), true));
    EXPECT_EQ(entryNames(images.shownEntries()), QStringList{"logo-final.png"});

    FolderView pins(WidgetSize::large, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::large,
                                                                    {{"mode", "folders"}, {"folders", "/x"}}), true));
    EXPECT_EQ(pins.shownPins(), FolderWidget::demoPins().mid(0, 4));

    // A sample tile over an empty, readable folder shows the samples; a real one says so.
    QTemporaryDir empty;
    const WidgetInstance onEmpty = test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, {{"path", empty.path()}});
    FolderView sample(WidgetSize::wideTall, folderEnv(onEmpty, false, true));
    sample.show();
    FolderView real(WidgetSize::wideTall, folderEnv(onEmpty));
    real.show();
    test::waitUntil([] { return false; }, 150);
    EXPECT_EQ(sample.shownEntries().size(), 7);
    EXPECT_TRUE(real.shownEntries().isEmpty());
    EXPECT_EQ(real.message(), "Nothing here.");

    FolderView noPins(WidgetSize::large, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::large, {{"mode", "folders"}})));
    EXPECT_EQ(noPins.message(), "No folders yet. Add some in the widget settings.");
}

TEST(FolderView, APlacedTileListsItsFolderAndOpensWhatIsClicked)
{
    QTemporaryDir dir;
    for (const char* name : {"b.txt", "a.png", ".secret"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QList<QUrl> opened;
    const WidgetInstance instance = test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, {{"path", dir.path()}, {"sort", "name"}});
    FolderView view(WidgetSize::wideTall, folderEnv(instance));
    view.setOpener([&](const QUrl& u) { opened << u; });
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.shownEntries().size() == 2; }, 2000));
    EXPECT_EQ(entryNames(view.shownEntries()), (QStringList{"a.png", "b.txt"}));
    EXPECT_EQ(view.title(), QFileInfo(dir.path()).fileName());

    // A click on the second row opens it; the title bar opens the folder.
    QWidget* area = view.findChild<QWidget*>("entries");
    ASSERT_TRUE(area && area->isVisible());
    const QRectF row = *view.partFrame("row.1");
    click(area, area->mapFromParent(row.center().toPoint()));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), dir.filePath("b.txt"));
    view.openFolder();
    EXPECT_EQ(opened.last().toLocalFile(), dir.path());

    // The folder goes away: the tile says so.
    QDir(dir.path()).removeRecursively();
    EXPECT_TRUE(test::waitUntil([&] { return view.message() == "That folder cannot be read."; }, 2000));

    // Hidden, the watcher stops; the pins never start it.
    view.hide();
    EXPECT_FALSE(view.watcher().isWatching());
}

TEST(FolderView, PinsOpenWithTheHomeExpanded)
{
    QList<QUrl> opened;
    const WidgetInstance instance = test::tileInstance(FolderWidget::kind, WidgetSize::large,
                                                       {{"mode", "folders"}, {"folders", "~/Music\n/missing/place"}});
    FolderView view(WidgetSize::large, folderEnv(instance));
    view.setOpener([&](const QUrl& u) { opened << u; });
    view.show();
    EXPECT_FALSE(view.watcher().isWatching());
    EXPECT_EQ(view.shownPins().size(), 2);
    view.openPin(0);
    view.openPin(1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).toLocalFile(), QDir::homePath() + "/Music");
    EXPECT_EQ(opened.at(1).toLocalFile(), "/missing/place");
}

TEST(FolderSettings, ModesPinsAndChoicesWriteOnlyTheirKeys)
{
    WidgetInstance stored = test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, {{"other", "kept"}});
    int writes = 0;
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i, ++writes; }, {}, {}};
    QStringList answer;
    QStringList asked;
    FileChoosers::setForTesting(FileChoosers{[&](QWidget*, const QString&, const QString& start, bool multiple) {
        asked << (start + (multiple ? "|many" : "|one"));
        return answer;
    }});
    FolderSettingsView page(binding);
    EXPECT_EQ(writes, 0);
    ASSERT_TRUE(page.findChild<QWidget*>("contentsSection"));

    // Contents: choose writes "path" (starting at the Desktop), a chip writes "filter".
    answer = {"/data/shots"};
    page.choose();
    EXPECT_EQ(stored.settings->value("path"), "/data/shots");
    EXPECT_EQ(asked.last(), FolderWidget::desktopFolder() + "|one");
    page.findChild<QPushButton*>("chip.image")->click();
    EXPECT_EQ(stored.settings->value("filter"), "image");

    // The mode swap keeps the pins.
    stored.settings->insert("folders", "/p1\n\n/p2");
    auto* mode = page.findChild<SegmentedSelector*>("mode");
    ASSERT_TRUE(mode);
    mode->button("folders")->click();
    EXPECT_EQ(stored.settings->value("mode"), "folders");
    ASSERT_TRUE(page.findChild<QWidget*>("foldersSection"));
    mode->button("contents")->click();
    EXPECT_EQ(stored.settings->value("folders"), "/p1\n\n/p2");
    mode->button("folders")->click();

    // Eleven pinned, three chosen (one already pinned): only the first new one fits.
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << QStringLiteral("/p%1").arg(i);
    stored.settings->insert("folders", eleven.join('\n'));
    answer = {"/p3", "/new1", "/new2"};
    page.addFolders();
    EXPECT_EQ(FolderWidget::pinnedFolders(&*stored.settings), eleven + QStringList{"/new1"});
    EXPECT_FALSE(page.findChild<QPushButton*>("add")->isEnabled());

    // Removing every pin removes the key, nothing else.
    stored.settings->insert("folders", "/only");
    page.removePin(0);
    EXPECT_FALSE(stored.settings->contains("folders"));
    EXPECT_EQ(stored.settings->value("other"), "kept");
    EXPECT_TRUE(page.findChild<QPushButton*>("add")->isEnabled());

    // A cancelled dialog writes nothing.
    const int before = writes;
    answer.clear();
    page.addFolders();
    page.choose();
    EXPECT_EQ(writes, before);
    FileChoosers::setForTesting(std::nullopt);
}
