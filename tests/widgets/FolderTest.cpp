/*
 * Exercises a folder tile from stored settings to drawn parts, and the settings page that writes
 * those settings back. Most tests build an instance from key and value pairs, wrap it in an
 * environment and hand that to a view, whose entries, message, texts and part frames are then
 * read. Listings of real temporary folders arrive after the view is shown, so those tests show it
 * first and poll with a timeout before they check. Openers, notices and file choosers are replaced
 * by lambdas that record what they were asked, so no file manager or dialog has to appear.
 */
#include "widgets/folder/FolderSettingsView.h"
#include "widgets/folder/FolderView.h"
#include "widgets/folder/FolderWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/FileChoosers.h"
#include "model/NoticeHub.h"
#include "platform/FileManager.h"

#include <QAbstractButton>
#include <QLabel>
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

// With both flags left false this is a placed, live tile. Either flag makes it a non-live surface:
// snapshot for a picture, demo for a sample tile.
ViewEnvironment folderEnv(const WidgetInstance& instance, bool snapshot = false, bool demo = false)
{
    ViewEnvironment env;
    env.widgetInstance = instance;
    env.snapshotMode = snapshot;
    env.showsDemoContent = demo;
    env.isLiveSurface = !snapshot && !demo;
    return env;
}

// The instance is a temporary, so the map is returned by value. Callers can then keep it in a
// local and pass its address to the static readers, which take a pointer that may be null.
WidgetSettings settingsOf(std::initializer_list<std::pair<const char*, QString>> values)
{
    return *test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, values).settings;
}

// Sends a press without a release, so what is clicked must act on the press. The point is in the
// target's own coordinates. sendEvent delivers directly, so the effect can be checked as soon as
// this returns.
void click(QWidget* target, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

} // namespace

// Unknown or missing settings must fall back to defaults instead of failing, because the map holds
// free text.
TEST(FolderWidget, ReadersOfAnAbsentMapAndOfOddValues)
{
    EXPECT_FALSE(FolderWidget::isFolderMode(nullptr));
    EXPECT_EQ(FolderWidget::path(nullptr), FolderWidget::desktopFolder());
    // Values match by exact case: "Folders" is not "folders" and leaves the tile in contents mode.
    const WidgetSettings capital = settingsOf({{"mode", "Folders"}});
    EXPECT_FALSE(FolderWidget::isFolderMode(&capital));
    const WidgetSettings folders = settingsOf({{"mode", "folders"}});
    EXPECT_TRUE(FolderWidget::isFolderMode(&folders));

    // The text splits into "/a", "", "/b" and "" at its line breaks, and the empty pieces are
    // dropped.
    const WidgetSettings blanks = settingsOf({{"folders", "/a\n\n/b\n"}});
    EXPECT_EQ(FolderWidget::pinnedFolders(&blanks), (QStringList{"/a", "/b"}));
    // The 10000 lines cycle through seven paths, and reading stops at twelve pins. Index 7 is the
    // eighth line, 7 % 7 = 0, hence "/p0" again: the limit counts lines, not distinct paths.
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
    // "Size", "pdf" and "Grid" are not accepted spellings, so each gives the same result as an
    // absent key. "hide" is accepted, which shows that one bad value does not spoil the others.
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
    // Times rise with the index, from 1000 to 1299 seconds, so the last entry is the newest.
    // Cutting to maxShown before sorting or filtering would drop it.
    for (int i = 0; i < 300; ++i)
        listing.append({QUrl::fromLocalFile(QStringLiteral("/f/%1.txt").arg(i)), QStringLiteral("%1.txt").arg(i), false, 1,
                        QDateTime::fromSecsSinceEpoch(1000 + i)});
    // Changing just the name and URL is enough for the image filter below to pick this entry.
    listing.last().name = QStringLiteral("last.png");
    listing.last().url = QUrl::fromLocalFile(QStringLiteral("/f/last.png"));
    const QList<FolderEntry> newest = FolderWidget::visible(listing, std::nullopt, FolderSort::newest);
    EXPECT_EQ(newest.size(), FolderWidget::maxShown);
    EXPECT_EQ(newest.first().name, "last.png");
    EXPECT_EQ(entryNames(FolderWidget::visible(listing, FolderKind::image, FolderSort::name)), QStringList{"last.png"});
}

TEST(FolderWidget, SizeTextsPinSidesAndNames)
{
    // Builds an entry that has nothing but a size and a folder flag, the two things the size text
    // is checked against.
    const auto file = [](qint64 size, bool dir = false) { return FolderEntry{QUrl(), QString(), dir, size, {}}; };
    // A folder and an empty file both give an empty text, not "0 KB".
    EXPECT_EQ(FolderWidget::sizeText(file(0, true)), "");
    EXPECT_EQ(FolderWidget::sizeText(file(0)), "");
    // Units are decimal and precision grows with the unit: 4096 is 4.096 thousand and gives "4
    // KB", 24117248 is 24.117 million and gives "24.1 MB", 1073741824 is 1.0737 billion and gives
    // "1.07 GB".
    EXPECT_EQ(FolderWidget::sizeText(file(4096)), "4 KB");
    EXPECT_EQ(FolderWidget::sizeText(file(24117248)), "24.1 MB");
    EXPECT_EQ(FolderWidget::sizeText(file(1073741824)), "1.07 GB");
    EXPECT_DOUBLE_EQ(FolderWidget::pinSide(96, 96, 1, 1), 64);
    EXPECT_DOUBLE_EQ(FolderWidget::pinSide(40, 40, 1, 1), 24);
    // Line breaks and tabs become spaces so a name stays on one line. U+2068 and U+2069 isolate
    // its text direction, so a right-to-left name cannot reorder the text around it.
    EXPECT_EQ(FolderWidget::displayName("two\nlines\t!"), QChar(0x2068) + QStringLiteral("two lines !") + QChar(0x2069));
    EXPECT_EQ(FolderWidget::lastComponent("/home/me/Trips/"), "Trips");
    EXPECT_EQ(FolderWidget::expandedHome("~/Music"), QDir::homePath() + "/Music");
    // The tilde stands for the home folder at the start of a path; elsewhere it is an ordinary
    // character.
    EXPECT_EQ(FolderWidget::expandedHome("/a/~"), "/a/~");
}

TEST(FolderView, PicturesAndSampleTilesShowSamplesAndOpenNothing)
{
    QList<QUrl> opened;
    // The last argument asks for a snapshot. The stored path must then have no effect: nothing is
    // watched, and the title is "Desktop", not "nowhere".
    FolderView snap(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall,
                                                                       {{"path", "/nowhere"}}), true));
    snap.setOpener([&](const QUrl& u) { opened << u; });
    EXPECT_EQ(snap.watchedPath(), "");
    EXPECT_EQ(snap.title(), "Desktop");
    EXPECT_EQ(snap.shownEntries().size(), 7);
    snap.openEntry(0);
    snap.openFolder();
    EXPECT_TRUE(opened.isEmpty());

    // Samples still obey the tile's display settings, so a filter for images leaves one of the
    // seven.
    FolderView images(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall,
                                                                         {{"filter", "image"}}), true));
    EXPECT_EQ(entryNames(images.shownEntries()), QStringList{"logo-final.png"});

    // The stored pin "/x" is replaced by sample pins, cut to the four that this size shows.
    FolderView pins(WidgetSize::large, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::large,
                                                                    {{"mode", "folders"}, {"folders", "/x"}}), true));
    EXPECT_EQ(pins.shownPins(), FolderWidget::demoPins().mid(0, 4));

    // A sample tile over an empty, readable folder shows the samples; a real one says so.
    QTemporaryDir empty;
    // Both tiles below share this instance, so the demo flag alone accounts for their different
    // results.
    const WidgetInstance onEmpty = test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, {{"path", empty.path()}});
    FolderView sample(WidgetSize::wideTall, folderEnv(onEmpty, false, true));
    sample.show();
    FolderView real(WidgetSize::wideTall, folderEnv(onEmpty));
    real.show();
    // The condition is never true, so this is a fixed pause of 150 ms. It gives a late listing
    // time to arrive and replace the samples, which must not happen; an immediate check could pass
    // too early.
    test::waitUntil([] { return false; }, 150);
    EXPECT_EQ(sample.shownEntries().size(), 7);
    EXPECT_TRUE(real.shownEntries().isEmpty());
    EXPECT_EQ(real.message(), "Nothing here.");

    // This view is never shown: with no pins stored, the message is there straight after
    // construction, without waiting for a listing.
    FolderView noPins(WidgetSize::large, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::large, {{"mode", "folders"}})));
    EXPECT_EQ(noPins.message(), "No folders yet. Add some in the widget settings.");
}

TEST(FolderView, TheListShowsWholeRowsOnly)
{
    struct Case {
        WidgetSize size;
        const char* style;
        int w, h;
    };
    // The sizes vary so that the box bottom falls at different points of a row. The last case is
    // the short one, 200 high, where few rows fit.
    const Case cases[] = {{WidgetSize::large, "list", 316, 316}, {WidgetSize::huge, "list", 480, 280},
                          {WidgetSize::large, "grid", 316, 316}, {WidgetSize::wideTall, "list", 330, 250},
                          {WidgetSize::large, "list", 316, 200}};
    for (const Case& c : cases) {
        FolderView view(c.size, folderEnv(test::tileInstance(FolderWidget::kind, c.size, {{"style", c.style}}), true));
        view.resize(c.w, c.h);
        view.show();
        // The box is the visible part of the list. Rows may be laid out beyond it, so their frames
        // are compared with its bottom edge.
        const auto box = view.bodyLayout().frame(QStringLiteral("scroll"));
        ASSERT_TRUE(box) << c.style << c.h;
        int whole = 0;
        for (const kit::Layout::Frame& f : view.bodyLayout().frames()) {
            if (!f.id.startsWith(QLatin1String("row.")) && !f.id.startsWith(QLatin1String("cell.")))
                continue;
            // A row the box reaches it shows whole.
            if (f.rect.top() < box->bottom()) {
                EXPECT_LE(f.rect.bottom(), box->bottom() + 0.01) << c.style << ' ' << c.h << ' ' << f.id.toStdString();
            }
            whole += f.rect.bottom() <= box->bottom() + 0.01;
        }
        // Without this count the loop would also pass for a layout that has no rows at all.
        EXPECT_GE(whole, 3) << c.style << ' ' << c.h;
    }
}

TEST(FolderView, APlacedTileListsItsFolderAndOpensWhatIsClicked)
{
    QTemporaryDir dir;
    // The dot file must stay out of the listing, which is why the wait below expects two entries
    // from three files.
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
    // Row numbers start at zero, so this is the second entry, "b.txt" in name order.
    const QRectF row = *view.partFrame("row.1");
    // The frame is in the coordinates of the area's parent, while click needs a point in the
    // area's own, hence the mapping.
    click(area, area->mapFromParent(row.center().toPoint()));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), dir.filePath("b.txt"));
    view.openFolder();
    EXPECT_EQ(opened.last().toLocalFile(), dir.path());

    // The folder goes away: the tile says so.
    QDir(dir.path()).removeRecursively();
    EXPECT_TRUE(test::waitUntil([&] { return view.message() == "This folder doesn't exist"; }, 2000));

    // Hidden, the watcher stops; the pins never start it.
    view.hide();
    // There is no wait after hide, so watching must have stopped by the time hide returns.
    EXPECT_FALSE(view.watcher().isWatching());
}

TEST(FolderView, PinsOpenInTheFileManagerOnlyWhenTheyAreFolders)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("real");
    // What a link points to decides: "linked" leads to a folder and may open,
    // "looks-like-a-folder" leads to a script and may not.
    QFile::link(dir.filePath("real"), dir.filePath("linked"));
    {
        // Leaving the block closes the file, so the script is complete on disk before any pin
        // refers to it.
        QFile script(dir.filePath("run.sh"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch pwned\n");
    }
    QFile::link(dir.filePath("run.sh"), dir.filePath("looks-like-a-folder"));
    QList<QUrl> opened;
    const QStringList pins{"~", dir.filePath("real"), dir.filePath("linked"), dir.filePath("run.sh"),
                           dir.filePath("looks-like-a-folder"), dir.filePath("missing")};
    const WidgetInstance instance = test::tileInstance(FolderWidget::kind, WidgetSize::grand,
                                                       {{"mode", "folders"}, {"folders", pins.join('\n')}});
    FolderView view(WidgetSize::grand, folderEnv(instance));
    view.setOpener([&](const QUrl& u) { opened << u; });
    view.resize(700, 330);
    view.show();
    EXPECT_FALSE(view.watcher().isWatching());
    // All six pins are shown, including the file and the missing path. Whether a pin is a folder
    // matters when it is opened, not when it is listed.
    ASSERT_EQ(view.shownPins().size(), 6);
    for (int i = 0; i < 6; ++i)
        view.openPin(i);
    // The home folder (the "~" expanded) and the two folders; the file, the
    // link to it and the missing path open nothing.
    QStringList paths;
    for (const QUrl& u : opened)
        paths << u.toLocalFile();
    // The comparison also fixes the order, which follows the calls to openPin.
    EXPECT_EQ(paths, (QStringList{QDir::homePath(), dir.filePath("real"), dir.filePath("linked")}));

    // The title bar's folder likewise: a file where the folder was opens nothing.
    opened.clear();
    FolderView onFile(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall,
                                                                         {{"path", dir.filePath("run.sh")}})));
    onFile.setOpener([&](const QUrl& u) { opened << u; });
    onFile.openFolder();
    EXPECT_TRUE(opened.isEmpty());
    // The file manager wrapper refuses by itself too, returning false for a file and for a missing
    // path, so the rule holds for callers other than the view.
    EXPECT_FALSE(platform::FileManager::openFolder(dir.filePath("run.sh")));
    EXPECT_FALSE(platform::FileManager::openFolder(dir.filePath("missing")));
}

TEST(FolderView, AMissingFolderSaysSoAndOffersToChooseOne)
{
    // Declared before the views because their environments hold a plain pointer to it: locals are
    // destroyed in reverse order, so the hub outlives them.
    NoticeHub hub;
    QVariantMap asked;
    hub.observe(Notices::editWidget, &hub, [&](const HubNotice& n) { asked = n.userInfo; });
    QTemporaryDir dir;
    {
        QFile file(dir.filePath("file.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The path lies inside the temporary folder but does not exist yet; it is created near the end
    // of the test to check recovery.
    const WidgetInstance missing = test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, {{"path", dir.filePath("Desktop")}});
    ViewEnvironment env = folderEnv(missing);
    // The button asks for the widget's settings through this hub, so the environment must carry it
    // before the view is built.
    env.services.notices = &hub;
    FolderView view(WidgetSize::wideTall, env);
    view.resize(330, 330);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.message() == "This folder doesn't exist"; }, 2000));
    ASSERT_TRUE(view.partFrame("choose"));
    EXPECT_FALSE(view.partFrame("count")); // no count for a folder that is not there
    EXPECT_EQ(view.bodyLayout().textLines("choose"), QStringList{"Choose a Folder…"});
    auto* choose = view.findChild<QWidget*>("choose");
    ASSERT_TRUE(choose && choose->isVisible());
    // The button does not open a dialog itself. It posts an edit request whose kind and id tell
    // the receiver which tile is meant.
    click(choose, QPointF(2, 2));
    EXPECT_EQ(asked.value("kind").toString(), FolderWidget::kind);
    EXPECT_EQ(asked.value("id").toString(), uuidText(missing.id));

    // Something there that is no folder cannot be read; a sample tile shows samples.
    FolderView onFile(WidgetSize::wideTall, [&] {
        ViewEnvironment e = folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, {{"path", dir.filePath("file.txt")}}));
        e.services.notices = &hub;
        return e;
    }());
    onFile.show();
    // A path that exists but is a file gets another message than a missing one, and no button to
    // choose a folder.
    ASSERT_TRUE(test::waitUntil([&] { return onFile.message() == "That folder cannot be read."; }, 2000));
    EXPECT_FALSE(onFile.partFrame("choose"));
    FolderView sample(WidgetSize::wideTall, folderEnv(missing, false, true));
    sample.show();
    // A fixed pause again, so that a report about the missing folder would have time to replace
    // the samples.
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(sample.message(), "");
    EXPECT_EQ(sample.shownEntries().size(), 7);

    // Made while shown, the folder is listed at once.
    QDir(dir.path()).mkdir("Desktop");
    EXPECT_TRUE(test::waitUntil([&] { return view.message() == "Nothing here."; }, 2000));
    EXPECT_FALSE(view.partFrame("choose"));
}

TEST(FolderView, TheCountIsTheFoldersNotTheRowsDrawn)
{
    struct Case {
        qsizetype count;
        bool cut, filtered, compact;
        const char* text;
    };
    // A cut listing makes the count a lower bound. Unfiltered, that reads "more than"; filtered,
    // it reads "at least", since further matches may lie past the cut; compact, it is a plus sign.
    // An uncut count is exact even when filtered, as with 300.
    const Case cases[] = {
        {7, false, false, false, "7"},       {20000, true, false, false, "more than 20,000"},
        {12, true, true, false, "at least 12"}, {20000, true, false, true, "20,000+"},
        {300, false, true, true, "300"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderWidget::countText(c.count, c.cut, c.filtered, c.compact), c.text) << c.text;

    // 300 files: 240 rows drawn, 300 counted; one of them an image.
    QTemporaryDir dir;
    for (int i = 0; i < 300; ++i) {
        // Number 299 alone is a png, so the filtered view below must count 1 and not 300.
        QFile f(dir.filePath(QStringLiteral("%1.%2").arg(i).arg(i == 299 ? "png" : "txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FolderView view(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, {{"path", dir.path()}})));
    view.resize(330, 330);
    view.show();
    // The drawn entries stop at maxShown, while the count must still come from the whole listing.
    ASSERT_TRUE(test::waitUntil([&] { return view.shownEntries().size() == FolderWidget::maxShown; }, 3000));
    EXPECT_EQ(view.countText(), "300");
    EXPECT_EQ(view.bodyLayout().textLines("count"), QStringList{"300"});
    FolderView images(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall,
                                                                         {{"path", dir.path()}, {"filter", "image"}})));
    images.show();
    ASSERT_TRUE(test::waitUntil([&] { return images.shownEntries().size() == 1; }, 3000));
    EXPECT_EQ(images.countText(), "1");

    // Past the listing's limit the tile says there are more, here and in the small summary.
    for (int i = 300; i <= FolderWatcher::listingLimit; ++i) {
        QFile f(dir.filePath(QStringLiteral("%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The view from above is still shown and has to pick up the new files by itself. The timeout
    // is longer because thousands of files are listed.
    EXPECT_TRUE(test::waitUntil([&] { return view.countText() == "more than 20,000"; }, 10000));
    EXPECT_EQ(view.bodyLayout().textLines("count"), QStringList{"more than 20,000"});
    FolderView small(WidgetSize::small, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::small, {{"path", dir.path()}})));
    small.resize(160, 160);
    small.show();
    // The small tile is polled through its watcher's cut flag, which is what turns its count into
    // the compact form with a plus sign.
    ASSERT_TRUE(test::waitUntil([&] { return small.watcher().isCut(); }, 10000));
    EXPECT_EQ(small.bodyLayout().textLines("count"), QStringList{"20,000+"});
}

TEST(FolderView, LongRightToLeftAndPosingNamesStayOnTheirOwnLine)
{
    QTemporaryDir dir;
    // U+202E makes the text after it run right to left, so "fdp.exe" would be displayed as
    // "exe.pdf" and the program would pose as a document.
    const QString rlo = QString::fromUtf16(u"invoice\u202Efdp.exe");
    const QString hebrew = QString::fromUtf16(u"דוח שנתי 2026.pdf");
    const QString emoji = QString::fromUtf16(u"🎉🎉 party 👩‍👩‍👧.png");
    // A file name holds at most 255 bytes here; longer names come in through pins (below).
    const QString longName = QString(255 - 4, QLatin1Char('w')) + ".txt";
    // Five files and the folder made below give the six entries that the waits expect.
    const QStringList names{rlo, hebrew, emoji, longName, QString::fromUtf16(u"א\u202E.txt")};
    for (const QString& n : names) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
        f.write("x");
    }
    const QString folderName = QString(120, QChar(0x05D0)); // 240 bytes
    QDir(dir.path()).mkdir(folderName);
    for (const char* style : {"list", "grid"}) {
        FolderView view(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall,
                                                                           {{"path", dir.path()}, {"style", style}, {"sort", "name"}})));
        view.resize(330, 330);
        view.show();
        ASSERT_TRUE(test::waitUntil([&] { return view.shownEntries().size() == 6; }, 2000));
        const QString prefix = QLatin1String(style) == QLatin1String("list") ? "row." : "cell.";
        const QRectF tile(0, 0, 330, 330);
        for (int i = 0; i < 6; ++i) {
            const auto part = view.partFrame(prefix + QString::number(i));
            const auto name = view.partFrame("name." + QString::number(i));
            ASSERT_TRUE(part && name) << style << i;
            // The name stays inside its row or cell, and the row inside the tile's width.
            EXPECT_GE(name->left(), part->left() - 0.01) << style << i;
            EXPECT_LE(name->right(), part->right() + 0.01) << style << i;
            EXPECT_LE(part->right(), tile.right() + 0.01) << style << i;
            const QStringList lines = view.bodyLayout().textLines("name." + QString::number(i));
            // A list allows one line for a name. In a grid the comparison with min(size, 2) holds
            // for up to two lines and fails from three on.
            EXPECT_EQ(lines.size(), prefix == "row." ? 1 : std::min<qsizetype>(lines.size(), 2)) << style << i;
            for (const QString& line : lines) {
                // No override survives, and each line is an isolate of its own.
                EXPECT_FALSE(line.contains(QChar(0x202E))) << style << i;
                // Each line opens with U+2066 or U+2067, an isolate with a fixed direction, and
                // closes with U+2069. A pair around the whole name would not do, because wrapping
                // or cutting could part the opening mark from the closing one.
                EXPECT_TRUE(line.front().unicode() == 0x2066 || line.front().unicode() == 0x2067) << style << i;
                EXPECT_EQ(line.back().unicode(), 0x2069) << style << i;
            }
            // No two neighbours overlap.
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(view.partFrame(prefix + QString::number(j))->intersects(*part)) << style << i << j;
        }
    }

    // In a list, a long name is cut in the middle and keeps its extension; at the tall size at its end.
    for (const auto& [size, keepsEnd] : {std::pair{WidgetSize::wideTall, true}, std::pair{WidgetSize::tall, false}}) {
        FolderView view(size, folderEnv(test::tileInstance(FolderWidget::kind, size, {{"path", dir.path()}, {"sort", "name"}})));
        view.resize(size == WidgetSize::tall ? 160 : 330, 330);
        view.show();
        ASSERT_TRUE(test::waitUntil([&] { return view.shownEntries().size() == 6; }, 2000));
        // Part names carry the entry's position, so the long name is looked up in the sorted
        // entries instead of assuming where it falls.
        const int at = int(std::find_if(view.shownEntries().begin(), view.shownEntries().end(),
                                        [&](const FolderEntry& e) { return e.name == longName; })
                           - view.shownEntries().begin());
        const QString line = view.bodyLayout().textLines("name." + QString::number(at)).value(0);
        // U+2026 is the ellipsis, the proof that the name was cut at all.
        EXPECT_TRUE(line.contains(QChar(0x2026))) << line.toStdString();
        // The closing isolate is the last character of the line, so the extension has to be looked
        // for just before it.
        EXPECT_EQ(line.endsWith(QStringLiteral(".txt") + QChar(0x2069)), keepsEnd) << line.toStdString();
    }

    // A folder named with 120 Hebrew letters: the title gives way, the count stays whole.
    FolderView titled(WidgetSize::wideTall, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::wideTall,
                                                                         {{"path", dir.filePath(folderName)}})));
    titled.resize(330, 330);
    titled.show();
    ASSERT_TRUE(test::waitUntil([&] { return titled.message() == "Nothing here."; }, 2000));
    const auto title = titled.partFrame("title");
    const auto count = titled.partFrame("count");
    ASSERT_TRUE(title && count);
    // Both stand in one header, so the long title must end before the count begins, and the count
    // must end inside the tile's 330 width.
    EXPECT_LE(title->right(), count->left());
    EXPECT_LE(count->right(), 330.01);
    EXPECT_EQ(titled.bodyLayout().textLines("count"), QStringList{"0"});
    EXPECT_EQ(titled.bodyLayout().textLines("title").size(), 1);

    // Pins named with 300 characters, emoji and right-to-left text: one line each, side by side.
    const QStringList pins{"/p/" + QString(300, QLatin1Char('m')), "/p/" + emoji, "/p/" + hebrew, "/p/" + rlo};
    FolderView pinned(WidgetSize::large, folderEnv(test::tileInstance(FolderWidget::kind, WidgetSize::large,
                                                                      {{"mode", "folders"}, {"folders", pins.join('\n')}})));
    pinned.resize(330, 330);
    pinned.show();
    for (int i = 0; i < 4; ++i) {
        const auto cell = pinned.partFrame("pin." + QString::number(i));
        ASSERT_TRUE(cell) << i;
        EXPECT_TRUE(QRectF(0, 0, 330, 330).contains(*cell)) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(pinned.partFrame("pin." + QString::number(j))->intersects(*cell)) << i << j;
        const QStringList lines = pinned.bodyLayout().textLines("pin." + QString::number(i));
        ASSERT_EQ(lines.size(), 1) << i;
        EXPECT_FALSE(lines.first().contains(QChar(0x202E)));
    }
}

TEST(FolderSettings, ModesPinsAndChoicesWriteOnlyTheirKeys)
{
    // The key "other" means nothing to the page. It is there to show that writes keep what they do
    // not own.
    WidgetInstance stored = test::tileInstance(FolderWidget::kind, WidgetSize::wideTall, {{"other", "kept"}});
    int writes = 0;
    // Reading returns the current instance, so the test can change it directly and the page's next
    // action works on that. Each write replaces the instance and is counted.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i, ++writes; }, {}, {}};
    QStringList answer;
    QStringList asked;
    // The fake dialog returns whatever "answer" holds at that moment and notes the start folder
    // and whether several choices were allowed. It refers to locals of this test, so it must not
    // outlive them.
    FileChoosers::setForTesting(FileChoosers{[&](QWidget*, const QString&, const QString& start, bool multiple) {
        asked << (start + (multiple ? "|many" : "|one"));
        return answer;
    }});
    FolderSettingsView page(binding);
    // Building the page must not store anything, not even defaults.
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
    // "/p3" is already pinned and takes no place, "/new1" becomes the twelfth pin, and "/new2" is
    // dropped. At twelve the add button is disabled.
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

    // A pinned path with an override shows in stored order, isolated.
    stored.settings->insert("folders", QString::fromUtf16(u"/p/invoice\u202Efdp.exe\n/x"));
    // Removing "/x" makes the page act on the text just inserted, after which its labels show the
    // one pin that remains.
    page.removePin(1);
    bool shown = false;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QChar(0x202E))) << label->text().toStdString();
        // The override is taken out for display and the other characters keep their stored order,
        // so the real ending ".exe" stays readable.
        shown = shown || label->text() == QChar(0x2068) + QStringLiteral("/p/invoicefdp.exe") + QChar(0x2069);
    }
    EXPECT_TRUE(shown);

    // A cancelled dialog writes nothing.
    const int before = writes;
    // An empty answer stands for a cancelled dialog. Neither action may then write, or a cancel
    // would clear the path or the pins.
    answer.clear();
    page.addFolders();
    page.choose();
    EXPECT_EQ(writes, before);
    // Removes the fake chooser, which holds references to this test's locals, before they are
    // destroyed.
    FileChoosers::setForTesting(std::nullopt);
}
