/*
 * Exercises the Apps tile from its stored settings up to real program starts. The functions of
 * AppsWidget are checked first: a newline-separated path list is parsed, resolved to entries,
 * capped at 35 and filled up with examples. Views are then built over a LauncherFixture, whose
 * scratch store holds the tile and whose temporary folder holds desktop entries written by the
 * tests. Edits made through a view go back into that store, or into a local instance behind a
 * binding in the settings test, and are read from there again. Checks on motion use a clock the
 * test sets, while those on processes and threads wait with a limit.
 */
#include "widgets/apps/AppsPreview.h"
#include "widgets/apps/AppsSettingsView.h"
#include "widgets/apps/AppsView.h"
#include "widgets/apps/AppsWidget.h"

#include "host/ViewEnvironment.h"
#include "kit/AnimatedValue.h"
#include "widgets/common/DrawnButton.h"
#include "model/GridStore.h"
#include "platform/AppIconCache.h"
#include "platform/DesktopEntryIndex.h"
#include "support/TestEnv.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SegmentedSelector.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include "support/FakeSound.h"

using namespace qv;

namespace {

// Writes the file whole, making its folder first because QFile does not. The ASSERT needs a void
// function, and on failure it leaves only this helper: the caller runs on, and the failure shows
// in the test result, not in a return value.
void launcherFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // New files come without the execute bit, so a script that is to be started needs it added to
    // the permissions it already has.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// A solid icon. ARGB32 keeps the colour's alpha, which the tint test relies on when it passes 127
// and 128.
QImage launcherSwatch(const QColor& c)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

// A placed Apps tile over a store in a scratch data home, and entries in a folder.
struct LauncherFixture {
    // Members are built in this order and torn down in reverse. The store takes its file path from
    // home, so home has to come first and outlive it.
    test::ScopedDataHome home;
    QTemporaryDir apps;
    GridStore store{home.path() + QStringLiteral("/grid.json")};
    QUuid id;

    // Adds one tile and keeps its id rather than the instance, so that later reads go through the
    // store and see what a view or the test has changed since.
    explicit LauncherFixture(WidgetSettings settings = {}, WidgetSize size = WidgetSize::large)
    {
        id = store.addFree(AppsWidget::kind, size, settings)->id;
    }
    // The name becomes both the file name and the displayed name, so a second call with the same
    // name rewrites the same file. exec goes in as it is; a caller with special characters has to
    // escape them for a desktop entry first.
    QString entry(const QString& name, const QByteArray& exec = "/bin/true")
    {
        const QString path = apps.path() + u'/' + name + QStringLiteral(".desktop");
        launcherFile(path, "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + exec + "\n");
        return path;
    }
    // Returns a copy read at the time of the call. The id must still be in the layout, because the
    // result of find is dereferenced directly.
    WidgetInstance current() const { return *store.layout().find(id); }
    // The instance in the environment is a copy taken now, so a later change to the store does not
    // alter an environment already handed out. The store itself is passed as a pointer, and the
    // fixture has to outlive the views made with it.
    ViewEnvironment environment() const
    {
        ViewEnvironment env;
        env.isLiveSurface = true;
        // This method is const but views write to the store, so constness is taken off here. The
        // language allows that because the fixtures are themselves declared non-const.
        env.gridStore = const_cast<GridStore*>(&store);
        env.widgetInstance = current();
        return env;
    }
    QStringList stored() const { return AppsWidget::parsePaths(current().setting(QStringLiteral("apps"))); }
};

} // namespace

TEST(AppsWidget, ReadsItsStoredListStylesAndShapes)
{
    EXPECT_EQ(AppsWidget::parsePaths(std::nullopt), QStringList());
    // Blank lines go, spaces and tabs at the ends are cut, and the second /a.desktop is dropped
    // while the first keeps its place. A carriage return is kept: it is a legal character in a
    // file name, so that line remains a different path.
    EXPECT_EQ(AppsWidget::parsePaths(QStringLiteral("\n  /a.desktop\t\n\n/b.desktop\n/a.desktop\n/c.desktop\r\n \t")),
              (QStringList{"/a.desktop", "/b.desktop", "/c.desktop\r"}));

    // A style counts only where the size offers it: list is taken on wide but falls back to grid
    // on small and tall. A missing setting gives grid too.
    const std::vector<std::tuple<std::optional<QString>, WidgetSize, AppsStyle>> styles = {
        {std::nullopt, WidgetSize::large, AppsStyle::grid}, {"Grid", WidgetSize::large, AppsStyle::grid},
        {"dock", WidgetSize::large, AppsStyle::dock},       {"list", WidgetSize::wide, AppsStyle::list},
        {"list", WidgetSize::small, AppsStyle::grid},       {"list", WidgetSize::tall, AppsStyle::grid},
        {"tiles", WidgetSize::tall, AppsStyle::tiles},      {"", WidgetSize::large, AppsStyle::grid},
    };
    for (const auto& [text, size, expected] : styles)
        EXPECT_EQ(AppsWidget::resolveStyle(text, size), expected) << text.value_or("(none)").toStdString();

    // A shape's two numbers multiply to its capacity. The dock's 4 by 2 on large gives the 8 cells
    // that the layout test counts, and the grid's 7 by 5 on extraLarge gives 35, as many as a list
    // may hold.
    EXPECT_EQ(AppsGridShape::of(AppsStyle::tiles, WidgetSize::grand).capacity(), 12);
    EXPECT_EQ(AppsGridShape::of(AppsStyle::dock, WidgetSize::banner).capacity(), 6);
    EXPECT_EQ(AppsGridShape::of(AppsStyle::grid, WidgetSize::extraLarge), (AppsGridShape{7, 5}));
    EXPECT_EQ(AppsGridShape::of(AppsStyle::list, WidgetSize::large), (AppsGridShape{3, 3}));
    EXPECT_EQ(AppsGridShape::of(AppsStyle::dock, WidgetSize::large), (AppsGridShape{4, 2}));

    // Letters are matched by exact case: L is not l and gets the same 64 cap as auto.
    EXPECT_EQ(AppsWidget::iconSizing(QStringLiteral("l")).cap, 88);
    EXPECT_EQ(AppsWidget::iconSizing(QStringLiteral("s")).factor, 0.7);
    for (const char* other : {"auto", "", "L", "huge"})
        EXPECT_EQ(AppsWidget::iconSizing(QString::fromLatin1(other)).cap, 64) << other;
    // Labels on a tall grid are off until the setting asks for them, and a dock has none even
    // then. The dots start from the other side: the exact word hide turns them off, so Hide leaves
    // them on.
    EXPECT_FALSE(AppsWidget::showsLabels(AppsStyle::grid, WidgetSize::tall, std::nullopt));
    EXPECT_TRUE(AppsWidget::showsLabels(AppsStyle::grid, WidgetSize::tall, QStringLiteral("show")));
    EXPECT_FALSE(AppsWidget::showsLabels(AppsStyle::dock, WidgetSize::large, QStringLiteral("show")));
    EXPECT_TRUE(AppsWidget::showsRunningDots(QStringLiteral("Hide")));
    EXPECT_FALSE(AppsWidget::showsRunningDots(QStringLiteral("hide")));
    // Unusable pieces are skipped without ending the list. Of the five pieces 0, blank, 2, x and
    // 03 the first and third survive; a number with a leading zero is not accepted.
    EXPECT_EQ(AppsWidget::seededRunning(QStringLiteral("0,,2,x,03")), (QList<int>{0, 2}));

    // 34 stored and three new: only the first fits.
    QStringList many;
    for (int i = 0; i < 34; ++i)
        many << QStringLiteral("/a/%1.desktop").arg(i);
    // /a/0.desktop is already stored and takes up no room. That leaves 35 - 34 = 1 place at the
    // end, which goes to /n/1.desktop as the first new path.
    const QStringList merged = AppsWidget::appended(many, {"/a/0.desktop", "/n/1.desktop", "/n/2.desktop", "/n/3.desktop"});
    EXPECT_EQ(merged.size(), 35);
    EXPECT_EQ(merged.last(), QStringLiteral("/n/1.desktop"));
}

TEST(AppsWidget, CardTintFromTheOpaquePixels)
{
    const auto hsv = [](const QColor& c) { return std::tuple{c.hsvSaturationF(), c.valueF()}; };
    // Black has value 0 and white has 1, yet the results are 0.42 and 0.82: the tint's brightness
    // is held inside a band. Black's saturation stays 0, so its tint is a grey.
    EXPECT_NEAR(std::get<1>(hsv(AppsWidget::tint(launcherSwatch(Qt::black)))), 0.42, 0.01);
    EXPECT_NEAR(std::get<0>(hsv(AppsWidget::tint(launcherSwatch(Qt::black)))), 0.0, 0.01);
    EXPECT_NEAR(std::get<1>(hsv(AppsWidget::tint(launcherSwatch(Qt::white)))), 0.82, 0.01);
    // Alpha 128 is the lowest that counts as opaque. At 127 no pixel is left to take a colour
    // from, and the same white comes back as for a null image.
    EXPECT_EQ(AppsWidget::tint(launcherSwatch(QColor(255, 0, 0, 127))), QColor(Qt::white));
    EXPECT_EQ(AppsWidget::tint(QImage()), QColor(Qt::white));
    EXPECT_NE(AppsWidget::tint(launcherSwatch(QColor(255, 0, 0, 128))), QColor(Qt::white));
    // Both results fit a saturation raised by 1.45 and held at 1: 0.5 x 1.45 = 0.725, while 0.8 x
    // 1.45 = 1.16 becomes 1.
    EXPECT_NEAR(AppsWidget::tint(launcherSwatch(QColor::fromHsvF(0.5f, 0.8f, 0.6f))).hsvSaturationF(), 1.0, 0.01);
    EXPECT_NEAR(AppsWidget::tint(launcherSwatch(QColor::fromHsvF(0.5f, 0.5f, 0.6f))).hsvSaturationF(), 0.725, 0.01);
}

TEST(AppsWidget, ResolvesEntriesKeepsOthersMissingAndLeavesGonePathsOut)
{
    LauncherFixture f;
    const QString one = f.entry(QStringLiteral("One"));
    const QString script = f.apps.path() + QStringLiteral("/run.sh");
    launcherFile(script, "#!/bin/sh\ntouch \"$0.ran\"\n", true);
    // A file that exists but is no desktop entry stays in the list, marked missing and named after
    // its file. A path with nothing behind it leaves no entry, so three paths give two results.
    const QList<AppsEntry> entries = AppsWidget::resolve({one, script, f.apps.path() + QStringLiteral("/gone.desktop")}, nullptr);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("One"));
    EXPECT_FALSE(entries[0].missing);
    EXPECT_TRUE(entries[1].missing);
    EXPECT_EQ(entries[1].name, QStringLiteral("run.sh"));

    // A thousand lines with carriage returns, tabs and repeats: read whole, 35 resolved.
    QStringList many;
    // Every third line repeats the first entry with a tab and a space around it. The others cycle
    // through 50 names, and where 7 divides i a carriage return is added; parsing keeps it, so
    // that path names no file and resolving leaves it out. 51 entries exist on disk, and the
    // result stops at 35.
    for (int i = 0; i < 1000; ++i)
        many << (i % 3 == 0 ? QStringLiteral("\t") + one + QStringLiteral(" ") : f.entry(QStringLiteral("Many%1").arg(i % 50)) + (i % 7 ? "" : "\r"));
    const QStringList parsed = AppsWidget::parsePaths(many.join(u'\n'));
    EXPECT_EQ(parsed.first(), one);
    EXPECT_EQ(AppsWidget::resolve(parsed, nullptr).size(), 35);

    EXPECT_EQ(AppsWidget::examples().size(), 35);
    EXPECT_EQ(AppsWidget::examples().first().path, QStringLiteral("example:read"));
    EXPECT_EQ(AppsWidget::examples().last().path, QStringLiteral("example:store"));
    EXPECT_EQ(AppsWidget::previewIDs().size(), 19);
    // Nineteen blank entries play a full set of found apps, one for each preview id. Filling adds
    // 35 - 19 = 16 examples after them, so the last one shown is the sixteenth example and not the
    // final one of the example list.
    QList<AppsEntry> found(19, AppsEntry{});
    const QList<AppsEntry> preview = AppsWidget::filled(found, AppsWidget::examples());
    EXPECT_EQ(preview.size(), 35);
    EXPECT_EQ(preview.last().path, QStringLiteral("example:trace"));
}

// The preview apps are looked for once, away from the main thread, from the
// entries' files and icon folders; previews show the examples until then.
TEST(AppsPreview, LooksOnceAwayFromTheMainThreadAndShowsTheFoundBeforeTheExamples)
{
    QTemporaryDir dir;
    const QString apps = dir.filePath("applications"), icons = dir.filePath("icons");
    const QString red = dir.filePath("red.png");
    ASSERT_TRUE(launcherSwatch(Qt::red).save(red));
    QDir().mkpath(icons + "/hicolor/48x48/apps");
    ASSERT_TRUE(launcherSwatch(Qt::blue).save(icons + "/hicolor/48x48/apps/maps-icon.png"));
    // The entries cover the ways an icon can turn out: the first gives a full file path, the
    // second a name found through the icon folders, the third a name found nowhere. The fourth is
    // marked Hidden, which in a desktop entry counts as deleted.
    launcherFile(apps + "/firefox-esr.desktop", "[Desktop Entry]\nType=Application\nName=Firefox\nExec=/bin/true\nIcon=" + red.toUtf8() + "\n");
    launcherFile(apps + "/org.gnome.Maps.desktop", "[Desktop Entry]\nType=Application\nName=Maps\nExec=/bin/true\nIcon=maps-icon\n");
    launcherFile(apps + "/org.gnome.Todo.desktop", "[Desktop Entry]\nType=Application\nName=Todo\nExec=/bin/true\nIcon=no-such-icon\n");
    launcherFile(apps + "/thunderbird.desktop", "[Desktop Entry]\nType=Application\nName=Mail\nExec=/bin/true\nHidden=true\n");
    const platform::AppIconCache::Lookup lookup{{icons}, {QStringLiteral("hicolor")}};

    const QList<AppsEntry> found = AppsWidget::resolvePreview({apps}, lookup);
    ASSERT_EQ(found.size(), 3); // the hidden one is not installed; the order is previewIDs()
    EXPECT_EQ(found[0].name, QStringLiteral("Firefox"));
    // Hue tells which picture the tint came from, 0 for red and 240 for blue. An entry whose icon
    // is not found is still listed, with a null icon and the white tint.
    EXPECT_EQ(found[0].tint.hue(), QColor(Qt::red).hue());
    EXPECT_EQ(found[1].name, QStringLiteral("Maps"));
    EXPECT_EQ(found[1].tint.hue(), QColor(Qt::blue).hue());
    EXPECT_TRUE(found[2].icon.isNull());
    EXPECT_EQ(found[2].tint, QColor(Qt::white));

    // first and last are the expected ends of the 35 entries shown. With three found, 35 - 3 = 32
    // examples follow, so the last is the example at index 31.
    const struct {
        const char* what;
        QList<AppsEntry> found;
        QString first, last;
    } cases[] = {
        {"none installed: the examples", {}, "example:read", "example:store"},
        {"three: before the examples", found, found[0].path, AppsWidget::examples().at(31).path},
        {"all 19: then the first 16 examples", QList<AppsEntry>(19, found[0]), found[0].path, "example:trace"},
    };
    for (const auto& c : cases) {
        AppsPreview preview;
        int changes = 0, looks = 0;
        QObject::connect(&preview, &AppsPreview::changed, [&] { ++changes; });
        bool offMain = false;
        preview.load([&, list = c.found] {
            ++looks;
            offMain = QThread::currentThread() != qApp->thread();
            return list;
        });
        EXPECT_EQ(preview.shown().first().path, QStringLiteral("example:read")) << c.what; // at once, not waiting
        // An empty result emits no change, so waiting for a signal in that case would run into the
        // time limit.
        ASSERT_TRUE(test::waitUntil([&] { return looks == 1 && (c.found.isEmpty() || changes == 1); }, 3000)) << c.what;
        QCoreApplication::processEvents();
        // One object looks only once, so this callback must not run. Events are processed before
        // and after, so that a signal still queued is counted before the checks.
        preview.load([&] { ++looks; return QList<AppsEntry>(); });
        QCoreApplication::processEvents();
        EXPECT_EQ(looks, 1) << c.what;
        EXPECT_TRUE(offMain) << c.what;
        EXPECT_EQ(changes, c.found.isEmpty() ? 0 : 1) << c.what;
        EXPECT_EQ(preview.shown().size(), 35) << c.what;
        EXPECT_EQ(preview.shown().first().path, c.first) << c.what;
        EXPECT_EQ(preview.shown().last().path, c.last) << c.what;
    }
}

TEST(AppsView, LaysOutEachStyleToItsCapacityAndShowsTheEmptyState)
{
    QStringList twelve;
    LauncherFixture f;
    for (int i = 0; i < 12; ++i)
        twelve << f.entry(QStringLiteral("App%1").arg(i));
    // A working copy: drawn() changes its settings and size without touching the store, which is
    // why the fixture's own tile still has no apps for the empty view at the end.
    WidgetInstance inst = f.current();
    const auto drawn = [&](const char* style, WidgetSize size, QSize pixels) {
        inst.settings = WidgetSettings{{QStringLiteral("apps"), AppsWidget::joinPaths(twelve)}, {QStringLiteral("style"), QString::fromLatin1(style)}};
        inst.size = size;
        ViewEnvironment env = f.environment();
        env.widgetInstance = inst;
        AppsView view(size, env);
        view.resize(pixels);
        // Qt holds back the resize event of a widget that is not shown, so it is sent by hand to
        // have the view lay itself out for the new size.
        QResizeEvent resized(pixels, QSize());
        QCoreApplication::sendEvent(&view, &resized);
        return view.drawnCount();
    };
    // Twelve apps are offered, so a smaller count is the limit of that style and size. The 12 on
    // wideTall shows only that all of them fit.
    EXPECT_EQ(drawn("grid", WidgetSize::large, {184, 184}), 9);
    EXPECT_EQ(drawn("dock", WidgetSize::large, {184, 184}), 8);
    EXPECT_EQ(drawn("tiles", WidgetSize::large, {184, 184}), 4);
    EXPECT_EQ(drawn("list", WidgetSize::wide, {200, 204}), 6);
    EXPECT_EQ(drawn("list", WidgetSize::wideTall, {312, 204}), 12);

    AppsView empty(WidgetSize::large, f.environment());
    empty.resize(184, 184);
    EXPECT_TRUE(empty.partFrame(QStringLiteral("empty")));
}

TEST(AppsView, ClickStartsOnlyAnEntryWithItsArgumentsAsTextAndNothingWhileSilenced)
{
    LauncherFixture f;
    const QString marker = f.apps.path() + QStringLiteral("/argv");
    const QString script = f.apps.path() + QStringLiteral("/record.sh");
    // Writes one argument per line, which lets the test see where they were split, and then the
    // path from GIO_LAUNCHED_DESKTOP_FILE. That second file is the one to wait for: once it
    // exists, the argument list is complete.
    launcherFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + marker.toUtf8() + "\"\n"
                      "printf '%s' \"$GIO_LAUNCHED_DESKTOP_FILE\" > \"" + marker.toUtf8() + ".file\"\n", true);
    // In the file the first argument is quoted and has two backslashes before the dollar. Reading
    // the value makes them one, and Exec quoting then turns backslash and dollar into a plain
    // dollar. The script must get $(touch x);y as one argument; a shell in between would have run
    // the command inside.
    const QString entry = f.entry(QStringLiteral("Record"), script.toUtf8() + " \"\\\\$(touch x);y\" plain");
    const QString bare = f.apps.path() + QStringLiteral("/bare.sh");
    launcherFile(bare, "#!/bin/sh\ntouch \"" + marker.toUtf8() + ".bare\"\n", true);
    f.store.updateInstance(f.id, [&](WidgetInstance& w) { w.settings = WidgetSettings{{QStringLiteral("apps"), entry + u'\n' + bare}}; });

    AppsView view(WidgetSize::large, f.environment());
    view.resize(184, 184);
    ASSERT_EQ(view.shownApps().size(), 2);
    EXPECT_TRUE(view.shownApps()[1].missing);
    test::ScopedUnsilenced unsilenced; // gives the environment back as it was
    // A silenced program (QVX_SILENT, QVX_NO_KEYCHAIN) starts nothing.
    qputenv("QVX_SILENT", "1");
    view.launch(0);
    EXPECT_FALSE(test::waitUntil([&] { return QFile::exists(marker + ".file"); }, 300));
    qunsetenv("QVX_SILENT");
    // Asked for before the entry, so that the script has had time to leave its .bare file when
    // that is checked after the entry's output has arrived.
    view.launch(1); // a script chosen as an app: never run
    view.launch(0);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(marker + ".file"); }, 5000));
    QFile argv(marker);
    ASSERT_TRUE(argv.open(QIODevice::ReadOnly));
    EXPECT_EQ(argv.readAll(), QByteArray("$(touch x);y\nplain\n"));
    QFile file(marker + ".file");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), entry.toUtf8());
    EXPECT_FALSE(QFile::exists(marker + ".bare"));

    // Pictures and previews start nothing.
    QFile::remove(marker + ".file");
    ViewEnvironment picture = f.environment();
    picture.snapshotMode = true;
    AppsView still(WidgetSize::large, picture);
    // A snapshot shows the examples instead of the stored list, so launch(0) below asks for an
    // example, not for the recording entry.
    EXPECT_EQ(still.shownApps().first().path, QStringLiteral("example:read"));
    still.launch(0);
    ViewEnvironment preview = f.environment();
    preview.showsDemoContent = true;
    AppsView demo(WidgetSize::large, preview);
    demo.launch(0);
    EXPECT_FALSE(test::waitUntil([&] { return QFile::exists(marker + ".file"); }, 300));
}

TEST(AppsView, DropsAppendEntriesInOrderOnTheCurrentInstance)
{
    LauncherFixture f;
    QStringList stored;
    for (int i = 0; i < 34; ++i)
        stored << QStringLiteral("/old/%1.desktop").arg(i);
    f.store.updateInstance(f.id, [&](WidgetInstance& w) { w.settings = WidgetSettings{{QStringLiteral("apps"), stored.join(u'\n')}}; });
    AppsView view(WidgetSize::large, f.environment());
    EXPECT_TRUE(view.canAcceptDrops());
    EXPECT_TRUE(view.acceptDrops());
    // The settings change the style meanwhile; the drop keeps it.
    f.store.updateInstance(f.id, [](WidgetInstance& w) { w.settings->insert(QStringLiteral("style"), QStringLiteral("dock")); });

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(f.entry("A")), QUrl::fromLocalFile(f.apps.path() + "/paper.pdf"),
                  QUrl::fromLocalFile(f.entry("B")), QUrl(QStringLiteral("https://example.com/c.desktop")),
                  QUrl::fromLocalFile(f.apps.path() + "/C.DESKTOP")});
    // The enter event marks the view as the target of the drag, and the drop clears the mark
    // again. Both events only point to mime, which has to live until they are handled.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(view.dropTargeted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(view.dropTargeted());
    // 34 + 1 = 35, so A, the first file dropped, is the last one stored and the rest find no room.
    // The dock style survives because the paths are added to the instance as the store has it now,
    // not to the copy the view was made from.
    EXPECT_EQ(f.stored().size(), 35);
    EXPECT_EQ(f.stored().last(), f.apps.path() + "/A.desktop");
    EXPECT_EQ(f.current().setting(QStringLiteral("style")), QStringLiteral("dock"));

    // Below the cap all three entries land in drop order.
    LauncherFixture g;
    AppsView fresh(WidgetSize::large, g.environment());
    QMimeData three;
    // paper.pdf is passed over while C.DESKTOP is taken, though neither was written to disk: the
    // extension decides, without regard to case, and the file need not exist.
    three.setUrls({QUrl::fromLocalFile(g.entry("A")), QUrl::fromLocalFile(g.apps.path() + "/paper.pdf"),
                   QUrl::fromLocalFile(g.entry("B")), QUrl::fromLocalFile(g.apps.path() + "/C.DESKTOP")});
    QDragEnterEvent enterSecond(QPoint(10, 10), Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&fresh, &enterSecond);
    QDropEvent second(QPointF(10, 10), Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&fresh, &second);
    EXPECT_EQ(g.stored(), (QStringList{g.apps.path() + "/A.desktop", g.apps.path() + "/B.desktop", g.apps.path() + "/C.DESKTOP"}));

    ViewEnvironment picture = g.environment();
    picture.snapshotMode = true;
    AppsView still(WidgetSize::large, picture);
    EXPECT_FALSE(still.canAcceptDrops());
    EXPECT_FALSE(still.acceptDrops());
}

TEST(AppsSettings, EditsTheListAndOffersTheStylesOfItsSize)
{
    LauncherFixture f({}, WidgetSize::small);
    WidgetInstance inst = f.current();
    // Reads and writes go to the local inst, so edits stay out of the store and the test can
    // change inst before it builds the next view. The lambdas hold inst by reference, so it has to
    // outlive the views.
    WidgetInstanceBinding binding{[&] { return inst; }, [&](const WidgetInstance& w) { inst = w; }, {}, {}};
    EXPECT_EQ(AppsSettingsView::availableStyles(WidgetSize::small), (QList<AppsStyle>{AppsStyle::grid, AppsStyle::dock, AppsStyle::tiles}));
    EXPECT_EQ(AppsSettingsView::availableStyles(WidgetSize::wide).size(), 4);

    const QString a = f.entry("A"), b = f.entry("B"), c = f.entry("C");
    QStringList offered = {a, b, f.apps.path() + "/notes.txt", a, c};
    // The chooser is set on the class and would outlast this test, while the lambda refers to the
    // local offered. That is why the last line of the test clears it.
    AppsSettingsView::setChooserForTests([&](QWidget*) { return offered; });
    AppsSettingsView view(binding);
    EXPECT_TRUE(view.capacityHint()->text().contains(QStringLiteral("4")));
    // Of the five offered paths notes.txt is no entry and a comes twice, so three remain in the
    // order offered.
    view.addApps();
    EXPECT_EQ(view.paths(), (QStringList{a, b, c}));
    EXPECT_FALSE(view.rowButton("up.0")->isEnabled());
    EXPECT_FALSE(view.rowButton("down.2")->isEnabled());
    // Moves the row at index 2 up by one, so b and c change places. The same step from index 0 has
    // nowhere to go and leaves the list as it was.
    view.move(2, -1);
    EXPECT_EQ(view.paths(), (QStringList{a, c, b}));
    view.move(0, -1);
    EXPECT_EQ(view.paths(), (QStringList{a, c, b}));
    view.remove(c);
    EXPECT_EQ(view.paths(), (QStringList{a, b}));

    // The style hides the rows it has no use for.
    inst.settings->insert(QStringLiteral("style"), QStringLiteral("dock"));
    inst.size = WidgetSize::large;
    AppsSettingsView dock(binding);
    // isVisibleTo tells whether the row would show together with its view. isVisible would be
    // false for every row here, because the view itself is not shown.
    EXPECT_TRUE(dock.iconSizeRow()->isVisibleTo(&dock));
    EXPECT_FALSE(dock.labelsRow()->isVisibleTo(&dock));
    EXPECT_TRUE(dock.capacityHint()->text().contains(QStringLiteral("8")));
    inst.settings->insert(QStringLiteral("style"), QStringLiteral("list"));
    AppsSettingsView list(binding);
    EXPECT_FALSE(list.iconSizeRow()->isVisibleTo(&list));

    QStringList full;
    for (int i = 0; i < 35; ++i)
        full << QStringLiteral("/x/%1.desktop").arg(i);
    inst.settings->insert(QStringLiteral("apps"), full.join(u'\n'));
    AppsSettingsView atCapacity(binding);
    EXPECT_FALSE(atCapacity.addButton()->isEnabled());
    EXPECT_TRUE(atCapacity.listHint()->text().contains(QStringLiteral("35")));
    AppsSettingsView::setChooserForTests({});
}

TEST(AppsView, AHoveredCellSpringsToItsGrownSizeOnlyWhereMotionMayPlay)
{
    for (const bool reduce : {false, true}) {
        LauncherFixture f;
        const QString one = f.entry(QStringLiteral("One")), two = f.entry(QStringLiteral("Two"));
        f.store.updateInstance(f.id, [&](WidgetInstance& w) { w.settings = WidgetSettings{{QStringLiteral("apps"), one + u'\n' + two}}; });
        ViewEnvironment env = f.environment();
        env.reduceMotion = reduce;
        AppsView view(WidgetSize::large, env);
        // Motion reads its time from t, so the spring can be sampled at chosen moments without
        // sleeping.
        double t = 0;
        view.motion().setClockForTesting([&] { return t; });
        view.resize(184, 184);
        view.show();
        const auto cells = view.findChildren<DrawnButtonArea*>();
        ASSERT_FALSE(cells.isEmpty());
        const QRectF before = view.bodyLayout().frame(QStringLiteral("app.0")).value_or(QRectF());
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(cells.first(), &enter);
        // The value has to exist in both rounds. With reduced motion it is there but drives
        // nothing, so its scale can still be read below.
        const auto grow = std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QStringLiteral("app.0")));
        ASSERT_TRUE(grow);
        EXPECT_EQ(view.motion().isDriving(), !reduce) << reduce;
        // The drawing grows; the frame the layout gives the cell does not.
        EXPECT_EQ(view.bodyLayout().frame(QStringLiteral("app.0")).value_or(QRectF()), before);
        t = 0.08;
        // At 0.08 s the spring is under way between 1 and 1.06, and by 2 s it rests at 1.06. With
        // reduced motion the cell keeps scale 1 at both times.
        const double early = *grow->layerScaleAt(t);
        t = 2;
        if (reduce) {
            EXPECT_EQ(early, 1);
            EXPECT_EQ(*grow->layerScaleAt(t), 1);
        } else {
            EXPECT_GT(early, 1);
            EXPECT_LT(early, 1.06);
            EXPECT_DOUBLE_EQ(*grow->layerScaleAt(t), 1.06);
        }
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(cells.first(), &leave);
        // Leaving began at t = 2, so the way back has had two seconds to settle at 1.
        t = 4;
        EXPECT_EQ(*grow->layerScaleAt(t), 1);
    }
}
