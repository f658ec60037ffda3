/*
 * Runs the drop tools tile and its settings page against a workflow store in a temporary folder,
 * with the file and folder dialogs replaced by lambdas. Drops go into the tile, which refuses
 * them, answers with a hint or starts a job that the tests wait for by pumping events. Tile and
 * page reach the store through a service that reads one file-wide pointer, so a test can swap the
 * store while they exist. The steps within a test build on one another, since the chosen tool, the
 * selected workflow and the last hint carry over.
 */
#include "widgets/droptools/DropToolsSettingsView.h"
#include "widgets/droptools/DropToolsView.h"
#include "widgets/droptools/DropToolsWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "support/photos/PhotoFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Read by the service lambda at the time of each call. Workflows sets it and clears it again, so
// two Workflows must not be alive at once.
DropWorkflowStore* g_store = nullptr;

// A workflow store in a temporary folder that tiles and settings reach through their services.
struct Workflows {
    // The order of these two members matters: the store's path is taken from dir, and the folder
    // has to outlive the store, as members are destroyed in reverse.
    QTemporaryDir dir;
    DropWorkflowStore store{dir.filePath("drop-workflows.json")};
    Workflows() { g_store = &store; }
    // Clears the global pointer and the replaced dialogs, so that neither leaks into the next test
    // with references to dead locals.
    ~Workflows()
    {
        g_store = nullptr;
        DropToolsChoosers::setForTesting(std::nullopt);
    }
    TileServices services() const
    {
        TileServices s;
        // The lambda captures nothing and looks at g_store when called, so services handed out
        // earlier follow a later swap of the store.
        s.dropWorkflows = [] { return g_store; };
        return s;
    }
};

ViewEnvironment liveEnv(const Workflows& w, const WidgetInstance& instance, bool live = true)
{
    ViewEnvironment env;
    env.widgetInstance = instance;
    env.isLiveSurface = live;
    env.services = w.services();
    return env;
}

// Handles events in slices of up to 20 ms until the job ends, and gives up after 20 seconds. False
// means the job was still running then.
bool waitFor(DropToolsView& view)
{
    QElapsedTimer t;
    t.start();
    while (view.working() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !view.working();
}

} // namespace

TEST(DropToolsWidget, InstanceOptionsFallBackOnAnythingTheyDoNotName)
{
    // Format and pixels fall back separately to png and 1600. "+20000" reads as 20000 in spite of
    // its sign, while "abc", the empty text and "12.5" are not whole numbers and give 1600.
    const struct {
        const char* format;
        const char* pixels;
        DropImageFormat expectedFormat;
        int expectedPixels;
    } cases[] = {{"jpg", "50", DropImageFormat::jpg, 50}, {"heic", "+20000", DropImageFormat::heic, 20000},
                 {"gif", "abc", DropImageFormat::png, 1600}, {"", "", DropImageFormat::png, 1600}, {"PNG", "12.5", DropImageFormat::png, 1600}};
    for (const auto& c : cases) {
        const WidgetInstance i = test::tileInstance("droptools", WidgetSize::large, {{"dropFormat", c.format}, {"dropPixels", c.pixels}});
        EXPECT_EQ(DropToolsWidget::formatOf(&i), c.expectedFormat) << c.format;
        EXPECT_EQ(DropToolsWidget::pixelsOf(&i), c.expectedPixels) << c.pixels;
    }
    EXPECT_EQ(DropToolsWidget::pixelsOf(nullptr), 1600);
}

TEST(DropToolsView, DropsRunTheToolOrTheSelectedWorkflowAndRefuseTheRest)
{
    Workflows w;
    QTemporaryDir files, out;
    QStringList images;
    for (int i = 0; i < 3; ++i) {
        images << files.filePath(QStringLiteral("p%1.jpg").arg(i));
        ASSERT_TRUE(test::photos::write(images.last(), test::photos::jpeg(test::photos::picture({400, 300}, Qt::red))));
    }
    QList<QUrl> urls;
    for (const QString& p : images)
        urls << QUrl::fromLocalFile(p);
    // The save dialog below captures this by reference, so a step picks its output path by
    // assigning here before the drop.
    std::optional<QString> saveTo = out.filePath("one.png");
    QStringList asked;
    DropToolsChoosers c;
    c.saveFile = [&](const QString& suggested, DropImageFormat) {
        asked << suggested;
        return saveTo;
    };
    // Stands in for the folder dialog. The workflow saved further down names no folder of its own,
    // so its batch writes to this one.
    c.folder = [&]() -> std::optional<QString> { return out.path(); };
    DropToolsChoosers::setForTesting(c);

    const WidgetInstance instance = test::tileInstance("droptools", WidgetSize::large, {{"dropFormat", "png"}});
    DropToolsView tile(WidgetSize::large, liveEnv(w, instance));
    tile.resize(170, 170);
    // Several files without a workflow: refused with a word.
    EXPECT_FALSE(tile.acceptUrls(urls));
    EXPECT_EQ(tile.hintText(), QStringLiteral("Select a workflow to process multiple images."));
    // A link: only for a QR code; a text only then too.
    EXPECT_FALSE(tile.acceptUrls({QUrl("https://example.org")}));
    EXPECT_FALSE(tile.acceptTexts({"hello"}));
    // One file: saved under the suggested name's place, then "Saved".
    ASSERT_TRUE(tile.acceptUrls({urls.first()}));
    // The suggestion lies beside the source and takes its ending from the tile's dropFormat:
    // p0.jpg becomes p0-export.png.
    EXPECT_EQ(asked, QStringList{files.filePath("p0-export.png")});
    EXPECT_TRUE(tile.working());
    EXPECT_FALSE(tile.acceptUrls({urls.first()})); // one job at a time
    ASSERT_TRUE(waitFor(tile));
    EXPECT_EQ(tile.hintText(), QStringLiteral("Saved"));
    EXPECT_EQ(QImage(out.filePath("one.png")).size(), QSize(400, 300));
    // Choosing its own source as the output does nothing.
    saveTo = images.first();
    // True means the drop was taken, not that a job began. The source file would be overwritten
    // here, so the tile stays idle.
    EXPECT_TRUE(tile.acceptUrls({urls.first()}));
    EXPECT_FALSE(tile.working());

    // An empty QR text is refused before any dialog.
    tile.chooseTool(LocalDropTool::qrWrite);
    // The tool stays chosen for the following steps, up to the point where a workflow takes over.
    asked.clear();
    // Taken as a drop but answered with a hint alone. The list of asked names, cleared just
    // before, shows that no dialog came up.
    EXPECT_TRUE(tile.acceptTexts({QString()}));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(tile.hintText(), QStringLiteral("The file exceeds the size or page limit."));
    EXPECT_FALSE(tile.acceptUrls({urls.first()})); // a file for a QR code: refused
    // A dropped link becomes a QR code of its address.
    saveTo = out.filePath("QR.png");
    ASSERT_TRUE(tile.acceptUrls({QUrl("https://example.org/a?b=1")}));
    ASSERT_TRUE(waitFor(tile));
    EXPECT_EQ(tile.hintText(), QStringLiteral("Saved"));
    // Reads the written picture back with the opposite tool, which checks the address inside the
    // code and not just that a file exists.
    EXPECT_EQ(LocalDropTools::apply(LocalDropTool::qrRead, out.filePath("QR.png"), DropImageFormat::png, 0, std::nullopt).text,
              QStringLiteral("https://example.org/a?b=1"));

    // A selected workflow: the tile runs it under its name on every dropped file.
    DropWorkflow flow;
    flow.name = "Web";
    flow.prefix = "Web";
    // Saving also selects the workflow: the title changes to "Web" below before select() has been
    // called.
    ASSERT_TRUE(w.store.save(flow));
    EXPECT_EQ(tile.displayedTitle(), QStringLiteral("Web"));
    EXPECT_EQ(tile.hintText(), QStringLiteral("Saved")); // stays until the next choice
    tile.select(flow.id);
    EXPECT_EQ(tile.hintText(), QStringLiteral("Drop images to run this workflow."));
    EXPECT_FALSE(tile.acceptTexts({"hello"}));
    // One link among the files refuses the whole drop; the tile does not pick out the usable part.
    EXPECT_FALSE(tile.acceptUrls({urls.first(), QUrl("https://example.org")}));
    ASSERT_TRUE(tile.acceptUrls(urls));
    ASSERT_TRUE(waitFor(tile));
    ASSERT_TRUE(tile.batchResult());
    EXPECT_EQ(tile.batchResult()->saved, 3);
    // Output names are the prefix and a three-digit number counted from 1, so the last of three
    // images is 003. The ending is jpg although the tile itself is set to png.
    EXPECT_TRUE(QFile::exists(out.filePath("Web-003.jpg")));
    // After a batch that saved files, the tile offers "show" in place of "choose".
    EXPECT_TRUE(tile.partFrame("show"));
    EXPECT_FALSE(tile.partFrame("choose"));
    // 101 files: the limit, and nothing runs.
    tile.runBatch(QStringList(101, images.first()), flow);
    EXPECT_FALSE(tile.working());
    EXPECT_EQ(tile.hintText(), QStringLiteral("Select up to 100 images at a time."));
    // A tool from the menu leaves workflow mode for every tile.
    tile.chooseTool(LocalDropTool::resize);
    // The selection lives in the store, not in the tile, which is why clearing it reaches other
    // tiles too.
    EXPECT_FALSE(w.store.selected());
    EXPECT_EQ(tile.displayedTitle(), QStringLiteral("Resize image"));
}

TEST(DropToolsView, APictureOrDemoShowsTheIdleToolAndTakesNothing)
{
    Workflows w;
    DropWorkflow flow;
    flow.name = "Web";
    ASSERT_TRUE(w.store.save(flow));
    // The "_working" seed shows up as "Processing…" further down, when interactionDemo is turned
    // on.
    WidgetInstance instance = test::tileInstance("droptools", WidgetSize::large, {{"_working", "1"}});
    ViewEnvironment env = liveEnv(w, instance, false);
    DropToolsView large(WidgetSize::large, env);
    large.resize(170, 170);
    // The store has "Web" selected from the save above, yet a tile that is not live keeps to its
    // tool's title.
    EXPECT_EQ(large.displayedTitle(), QStringLiteral("Convert image")); // not live: tool mode
    EXPECT_FALSE(large.acceptUrls({QUrl::fromLocalFile("/tmp/x.png")}));
    EXPECT_TRUE(large.partFrame("outline"));
    EXPECT_FALSE(large.partFrame("menu"));
    env.interactionDemo = true;
    large.setEnvironment(env);
    EXPECT_EQ(large.hintText(), QStringLiteral("Processing…"));
    DropToolsView small(WidgetSize::small, liveEnv(w, test::tileInstance("droptools", WidgetSize::small), false));
    small.resize(80, 80);
    EXPECT_EQ(small.hintText(), QString());
    EXPECT_FALSE(small.partFrame("outline"));
}

TEST(DropToolsSettings, EditsWorkflowsAndSaysWhenTheyCannotBeSaved)
{
    Workflows w;
    WidgetInstance stored;
    stored.kind = "droptools";
    // The binding reads and writes the local instance by reference, so whatever the page stores
    // can be checked in it at the end.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, w.services()};
    DropToolsSettingsView page(binding);
    // Looks the button up anew at each use, since which buttons exist depends on the state of the
    // editor. A null result means the button is not there.
    auto button = [&](const char* name) { return page.findChild<QPushButton*>(name); };
    ASSERT_TRUE(button("new"));
    button("new")->click();
    ASSERT_TRUE(page.draft());
    ASSERT_TRUE(button("save"));
    EXPECT_FALSE(button("save")->isEnabled()); // blank name
    EXPECT_FALSE(button("delete"));             // never saved
    auto* name = page.findChild<QLineEdit*>("name");
    ASSERT_TRUE(name);
    name->setText("  Trip ");
    // setText() does not emit textEdited, which Qt keeps for typing by the user, so the test emits
    // it by hand. The spaces around the name are trimmed on saving: "  Trip " is stored as "Trip".
    emit name->textEdited(name->text());
    EXPECT_TRUE(button("save")->isEnabled());
    // A destination chosen, shown by name, then cleared.
    QTemporaryDir dest;
    DropToolsChoosers c;
    c.folder = [&]() -> std::optional<QString> { return dest.path(); };
    DropToolsChoosers::setForTesting(c);
    button("folder")->click();
    // The label shows the last part of the path, while the store keeps the full path, as checked
    // after the save.
    EXPECT_EQ(page.findChild<QLabel*>("destination")->text(), QFileInfo(dest.path()).fileName());
    ASSERT_TRUE(button("clearFolder"));
    button("clearFolder")->click();
    EXPECT_EQ(page.findChild<QLabel*>("destination")->text(), QStringLiteral("Ask for each batch"));
    button("folder")->click();
    button("save")->click();
    // A save that succeeds closes the editor, which shows as the draft being gone.
    EXPECT_FALSE(page.draft());
    ASSERT_EQ(w.store.workflows().size(), 1);
    EXPECT_EQ(w.store.workflows().first().name, QStringLiteral("Trip"));
    EXPECT_EQ(w.store.workflows().first().resolvedFolder(), QDir::cleanPath(dest.path()));
    // Lets queued events run before the page is searched for what the save changed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.findChild<QLabel*>("selected"));

    // Twelve workflows: no new one.
    for (int i = 0; i < 11; ++i) {
        // "Trip" is stored already, so eleven more reach the limit of twelve.
        DropWorkflow more;
        more.name = QString::number(i);
        ASSERT_TRUE(w.store.save(more));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(button("new")->isEnabled());

    // A store that cannot write: the message, the editor stays open.
    const QString blocker = w.dir.filePath("blocker");
    ASSERT_TRUE(test::photos::write(blocker, "x"));
    // The path leads through a plain file as if it were a folder, so the store can't create its
    // file there, whatever rights the test runs with.
    DropWorkflowStore stuck(blocker + "/drop-workflows.json");
    // The binding was made earlier, but its services read this pointer when called, so the next
    // page gets the failing store.
    g_store = &stuck;
    DropToolsSettingsView failing(binding);
    failing.findChild<QPushButton*>("new")->click();
    auto* field = failing.findChild<QLineEdit*>("name");
    field->setText("X");
    emit field->textEdited("X");
    failing.findChild<QPushButton*>("save")->click();
    EXPECT_EQ(failing.message(), QStringLiteral("Could not save workflows."));
    // The draft survives a failed save, so the user's entries are not lost and can be saved again.
    EXPECT_TRUE(failing.draft());
    ASSERT_TRUE(failing.findChild<QLabel*>("error"));

    // The instance pickers write their own key alone.
    EXPECT_FALSE(stored.settings);
}
