/*
 * Checks the Shortcuts tile from its stored settings through to a started program, and the
 * settings page that writes those settings. Text in the "more" setting becomes items, the items
 * choose the view's layout, and a click on a button starts a file from the Shortcuts folder and
 * leaves a mark that times out. The tests that run something hold a ShortcutsFolder, which
 * supplies a temporary data folder and swaps the launcher for a recorder, so no process starts.
 * The settings page is tested against a local instance reached through a binding.
 */
#include "widgets/shortcut/ShortcutsSettingsView.h"
#include "widgets/shortcut/ShortcutsView.h"
#include "widgets/shortcut/ShortcutsWidget.h"

#include "TileInstance.h"
#include "model/WidgetAction.h"
#include "parts/ViewTransition.h"
#include "support/TestEnv.h"
#include "ui/kit/KitButton.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using SW = ShortcutsWidget;
using Item = SW::Item;

// Values are QStrings while keys are Latin-1 literals, so a test can pass the tabs and line feeds
// that separate fields and items in "more".
WidgetSettings shortcutSettings(std::initializer_list<std::pair<const char*, QString>> values)
{
    WidgetSettings s;
    for (const auto& [k, v] : values)
        s.insert(QString::fromLatin1(k), v);
    return s;
}

// Environment of a tile on a live surface, the kind whose buttons act in these tests. Being live
// is not enough by itself: the last part of the click test sets snapshotMode on such an
// environment and then expects run() to do nothing.
ViewEnvironment shortcutPlaced(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> values = {})
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = test::tileInstance(SW::kind, size, values);
    return env;
}

void shortcutClick(QWidget* w)
{
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's next
    // expectations still run. The widget has to be visible, which is why callers show the view
    // before they click.
    ASSERT_TRUE(w && w->isVisible());
    // A press without a release is the whole click here: the buttons under test must act on the
    // press.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// The user's Shortcuts folder in a fresh data folder, and what started.
struct ShortcutsFolder {
    // Declared before folder, whose initializer asks it for the data path; members are initialized
    // in declaration order, so swapping the two would read an unconstructed object.
    test::ScopedDataHome home;
    QString folder = home.dataDir() + QStringLiteral("/Shortcuts");
    QStringList started;

    ShortcutsFolder()
    {
        QDir().mkpath(folder);
        // The launcher replacement is shared state outside this object and captures this, so the
        // fixture must stay at one address while it is installed. Returning true reports a
        // successful start, which is what lets the view show Mark::ran.
        WidgetAction::setLauncherForTesting(WidgetAction::Launcher{
            [this](const QString& program, const QStringList&) {
                started << program;
                return true;
            },
            {}});
    }
    // The destructor body runs before the members are destroyed, so the lambda that writes to
    // started is taken out while started still exists.
    ~ShortcutsFolder() { WidgetAction::setLauncherForTesting(std::nullopt); }
    void script(const QString& name, bool executable = true)
    {
        // The content is never executed, since the launcher only records the path. With executable
        // false the file keeps the permissions it was created with, which hold no execute bit, and
        // that is the difference the "plain" case relies on.
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (executable)
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

} // namespace

TEST(ShortcutsWidget, TheMoreTextAndTheButtonsOfAnInstance)
{
    struct Parse {
        const char* text;
        QList<Item> items;
    };
    const QString wand = SW::defaultIcon;
    // An empty line yields no item, but a line of two tabs does, with empty name and label.
    // Splitting stops after the second tab, so "a\tb\tc\td" leaves "c\td" as the icon. Nothing is
    // trimmed, not even a carriage return, and a missing or empty icon becomes the default.
    for (const Parse& p : {
             Parse{"", {}},
             Parse{"\n\n\n", {}},
             Parse{"Start Focus\tFocus\tmoon.fill\nLights Off\t\tlightbulb.fill",
                   {{"Start Focus", "Focus", "moon.fill"}, {"Lights Off", "", "lightbulb.fill"}}},
             Parse{"\t\t", {{"", "", wand}}},
             Parse{"\t\tstar.fill\n", {{"", "", "star.fill"}}},
             Parse{"alone", {{"alone", "", wand}}},
             Parse{"name\tlabel", {{"name", "label", wand}}},
             Parse{"a\tb\tc\td", {{"a", "b", "c\td"}}},
             Parse{" spaced \t x\r\tbolt.fill\r", {{" spaced ", " x\r", "bolt.fill\r"}}},
         })
        EXPECT_EQ(SW::parseExtras(QString::fromUtf8(p.text)), p.items) << p.text;
    EXPECT_TRUE(SW::parseExtras(std::nullopt).isEmpty());

    // Twelve lines read as eleven; twelve items write eleven lines.
    QStringList twelve;
    QList<Item> items;
    for (int i = 0; i < 12; ++i) {
        twelve << QStringLiteral("s%1\t\tbolt.fill").arg(i);
        items << Item{QStringLiteral("s%1").arg(i), {}, QStringLiteral("bolt.fill")};
    }
    EXPECT_EQ(SW::parseExtras(twelve.join(u'\n')).size(), 11);
    // Ten line feeds separate eleven lines, so the twelfth item, s11, is dropped when writing just
    // as it is when reading.
    EXPECT_EQ(SW::serialize(items).count(u'\n'), 10);
    EXPECT_EQ(SW::parseExtras(SW::serialize(items)), items.mid(0, 11));
    // Tabs and line feeds inside fields become spaces: one line per item still.
    EXPECT_EQ(SW::serialize({{"a\tb", "two\nlines", ""}}), QStringLiteral("a b\ttwo lines\t"));
    // The round trip is not exact for an empty icon: it is written as an empty third field and
    // read back as the default icon.
    EXPECT_EQ(SW::parseExtras(SW::serialize({{"a\tb", "two\nlines", ""}})), (QList<Item>{{"a b", "two lines", wand}}));
    EXPECT_EQ(SW::serialize({}), QString());

    struct Buttons {
        WidgetSettings settings;
        QList<Item> items;
    };
    // The main name is trimmed and a blank one gives no item, while its label stays as stored. A
    // missing "icon" key means the default, but a key stored empty stays empty. Further items with
    // a blank name are dropped here, although parseExtras returns them, and a usable name such as
    // " spaced " keeps its spaces.
    for (const Buttons& b : {
             Buttons{{}, {}},
             Buttons{shortcutSettings({{"name", "   "}}), {}},
             Buttons{shortcutSettings({{"name", " Start Focus\t"}, {"label", "  "}}), {{"Start Focus", "  ", wand}}},
             Buttons{shortcutSettings({{"name", "x"}, {"icon", ""}}), {{"x", "", ""}}},
             Buttons{shortcutSettings({{"more", "\t\tstar.fill\n  \tblank\n spaced \t\t"}}), {{" spaced ", "", wand}}},
             Buttons{shortcutSettings({{"name", "main"}, {"more", "extra\tE\tbolt.fill"}}), {{"main", "", wand}, {"extra", "E", "bolt.fill"}}},
         })
        EXPECT_EQ(SW::items(b.settings), b.items);
    EXPECT_TRUE(SW::items(std::nullopt).isEmpty());
}

TEST(ShortcutsView, TheLayoutFollowsTheSettingsAndSizes)
{
    using L = ShortcutsView::Layout;
    // This environment asks for sample content and is not a live surface, so an instance without
    // settings shows the three sample items and acts() is false.
    ViewEnvironment sample;
    sample.showsDemoContent = true;
    sample.widgetInstance = test::tileInstance(SW::kind, WidgetSize::tall);
    ShortcutsView tall(WidgetSize::tall, sample);
    tall.resize(96, 204);
    EXPECT_EQ(tall.layoutKind(), L::demoGrid);
    ASSERT_EQ(tall.gridItems().size(), 3);
    EXPECT_EQ(tall.gridItems().at(2).label, QStringLiteral("Music"));
    EXPECT_EQ(tall.bodyLayout().textLines(QStringLiteral("text.0")).join(QString()), QStringLiteral("Focus"));
    EXPECT_FALSE(tall.acts());

    // A picture of a tile with nothing set up shows the samples too; with a main
    // shortcut and samples asked for, the user's own button.
    ViewEnvironment picture;
    picture.snapshotMode = true;
    picture.widgetInstance = test::tileInstance(SW::kind, WidgetSize::small);
    EXPECT_EQ(ShortcutsView(WidgetSize::small, picture).layoutKind(), L::demoGrid);
    sample.widgetInstance = test::tileInstance(SW::kind, WidgetSize::large, {{"name", "Mine"}});
    EXPECT_EQ(ShortcutsView(WidgetSize::large, sample).layoutKind(), L::single);

    // A placed tile: nothing set up, one shortcut, or a grid as soon as a usable extra exists.
    ShortcutsView none(WidgetSize::large, shortcutPlaced(WidgetSize::large));
    none.resize(204, 204);
    EXPECT_EQ(none.layoutKind(), L::unconfigured);
    EXPECT_EQ(none.bodyLayout().textLines(QStringLiteral("label")).join(QString()), QStringLiteral("Shortcut"));
    // Joined with a space so that a caption wrapped between words still compares equal.
    EXPECT_EQ(none.bodyLayout().textLines(QStringLiteral("caption")).join(u' '), QStringLiteral("Set up in Settings"));
    EXPECT_EQ(none.toolTip(), QStringLiteral("Set up in Settings"));
    EXPECT_FALSE(none.findChild<QWidget*>(QStringLiteral("button")));

    // The stored label is blank but not empty; the view falls back to the trimmed name instead of
    // showing two spaces.
    ShortcutsView wide(WidgetSize::wide, shortcutPlaced(WidgetSize::wide, {{"name", " Start Focus "}, {"label", "  "}}));
    wide.resize(204, 96);
    EXPECT_EQ(wide.layoutKind(), L::single);
    EXPECT_EQ(wide.bodyLayout().textLines(QStringLiteral("label")).join(QString()), QStringLiteral("Start Focus"));
    // The plate follows the tile's shorter side with a factor that depends on the size: 0.62 × 96
    // = 59.52 here, and 0.52 × 96 = 49.92 for the small tile below.
    EXPECT_NEAR(wide.partFrame(QStringLiteral("plate"))->width(), 59.52, 0.01);
    ShortcutsView square(WidgetSize::small, shortcutPlaced(WidgetSize::small, {{"name", "x"}}));
    square.resize(96, 96);
    EXPECT_NEAR(square.partFrame(QStringLiteral("plate"))->width(), 49.92, 0.01);

    // With the main shortcut "a" the usable names are a, b, c, d and e, because the line with an
    // empty name is skipped. A large tile shows four, so index 3 is "d" and "e" is left out; had
    // the blank line taken a place, "d" would have moved off the grid.
    const QString more = QStringLiteral("b\t\tbolt.fill\nc\t\tbolt.fill\nd\t\tbolt.fill\n\t\tstar.fill\ne\t\tbolt.fill");
    ShortcutsView large(WidgetSize::large, shortcutPlaced(WidgetSize::large, {{"name", "a"}, {"more", more}}));
    large.resize(204, 204);
    EXPECT_EQ(large.layoutKind(), L::grid);
    ASSERT_EQ(large.gridItems().size(), 4);
    EXPECT_EQ(large.gridItems().at(3).name, QStringLiteral("d"));
    EXPECT_NEAR(large.partFrame(QStringLiteral("plate.0"))->width(), 79, 0.01);
    // Two items use one row, their plates sized from the whole height.
    ShortcutsView two(WidgetSize::large, shortcutPlaced(WidgetSize::large, {{"more", QStringLiteral("b\t\t\nc\t\t")}}));
    two.resize(204, 204);
    EXPECT_EQ(two.gridItems().size(), 2);
    EXPECT_NEAR(two.partFrame(QStringLiteral("plate.0"))->width(), 92, 0.01);
    // A small tile with extras shows the grid look with its first item.
    ShortcutsView smallGrid(WidgetSize::small, shortcutPlaced(WidgetSize::small, {{"more", QStringLiteral("only\tOnly\t")}}));
    EXPECT_EQ(smallGrid.layoutKind(), L::grid);
    EXPECT_EQ(smallGrid.gridItems().size(), 1);
}

TEST(ShortcutsView, AClickRunsTheUsersOwnExecutableOrShowsThatItCannot)
{
    using Mark = ShortcutsView::Mark;
    ShortcutsFolder f;
    // One file that may run and two that may not, each for a single reason: "plain" lacks the
    // execute bit, and ".hidden" has it but is refused for its name.
    f.script(QStringLiteral("Lights Off"));
    f.script(QStringLiteral("plain"), false);
    f.script(QStringLiteral(".hidden"));

    // The spaces around the stored name must be gone before the path is built, or the file "Lights
    // Off" would not be found.
    ShortcutsView single(WidgetSize::large, shortcutPlaced(WidgetSize::large, {{"name", " Lights Off "}}));
    single.resize(204, 204);
    single.show();
    shortcutClick(single.findChild<QWidget*>(QStringLiteral("button")));
    EXPECT_EQ(f.started, QStringList{f.folder + QStringLiteral("/Lights Off")});
    EXPECT_EQ(single.singleMark(), Mark::ran);
    EXPECT_EQ(single.bodyLayout().textLines(QStringLiteral("caption")).join(QString()), QStringLiteral("Running…"));
    // The mark clears by itself, so the wait ends on the state and not on a fixed time; the
    // caption then returns to its resting text.
    ASSERT_TRUE(test::waitUntil([&] { return single.singleMark() == Mark::none; }, 3000));
    EXPECT_EQ(single.bodyLayout().textLines(QStringLiteral("caption")).join(QString()), QStringLiteral("Run shortcut"));

    // Names that leave the folder, hidden, missing or not executable start nothing.
    for (const char* bad : {"../x", ".hidden", "missing", "plain", "a/b"}) {
        // The recorder is shared by all tiles of this test, so it is emptied before each name; the
        // new tile starts without a mark.
        f.started.clear();
        ShortcutsView tile(WidgetSize::large, shortcutPlaced(WidgetSize::large, {{"name", QString::fromLatin1(bad)}}));
        tile.resize(204, 204);
        tile.show();
        shortcutClick(tile.findChild<QWidget*>(QStringLiteral("button")));
        EXPECT_TRUE(f.started.isEmpty()) << bad;
        EXPECT_EQ(tile.singleMark(), Mark::failed) << bad;
        EXPECT_EQ(tile.bodyLayout().textLines(QStringLiteral("caption")).join(QString()), QStringLiteral("Could not start")) << bad;
    }

    // In a grid the mark moves to the last button clicked; the first timer leaves it.
    f.started.clear();
    ShortcutsView grid(WidgetSize::large, shortcutPlaced(WidgetSize::large, {{"more", QStringLiteral("Lights Off\t\t\nmissing\t\t")}}));
    grid.resize(204, 204);
    grid.show();
    shortcutClick(grid.findChild<QWidget*>(QStringLiteral("item.0")));
    EXPECT_EQ(grid.markedIndex(), 0);
    EXPECT_EQ(grid.gridMark(), Mark::ran);
    // The condition is never true, so the full 700 ms pass. After the second click another 900 ms
    // pass, which puts the check 1600 ms after the first click: a first timer that ended in
    // between and was not tied to its own click would have cleared the new mark.
    test::waitUntil([] { return false; }, 700);
    shortcutClick(grid.findChild<QWidget*>(QStringLiteral("item.1")));
    EXPECT_EQ(grid.markedIndex(), 1);
    EXPECT_EQ(grid.gridMark(), Mark::failed);
    test::waitUntil([] { return false; }, 900);
    EXPECT_EQ(grid.markedIndex(), 1) << "the first click's timer took the second mark";
    ASSERT_TRUE(test::waitUntil([&] { return !grid.markedIndex(); }, 2000));
    // The one start is item 0; "missing" reached no launcher.
    EXPECT_EQ(f.started.size(), 1);

    // Pictures and sample hosts take no clicks and run nothing.
    ViewEnvironment picture = shortcutPlaced(WidgetSize::large, {{"name", "Lights Off"}});
    picture.snapshotMode = true;
    ShortcutsView still(WidgetSize::large, picture);
    still.resize(204, 204);
    // run() is called directly, without a button, to show that the refusal lies in run() itself.
    // The count stays at the one start left from the grid.
    still.run();
    EXPECT_EQ(f.started.size(), 1);
    EXPECT_EQ(still.singleMark(), Mark::none);
}

TEST(ShortcutsSettingsView, EditsTheMainShortcutAndTheFurtherOnes)
{
    WidgetInstance stored = test::tileInstance(SW::kind, WidgetSize::large);
    // Removes the settings object altogether, which differs from an empty one: the page must cope
    // with its absence and create it at the first change.
    stored.settings.reset();
    // Both functions refer to the local instance, so it is declared before the page and outlives
    // it. Writes land in stored at once, and the expectations read them there.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    ShortcutsSettingsView page(binding);
    EXPECT_TRUE(page.nameField()->text().isEmpty());
    EXPECT_EQ(page.nameField()->placeholderText(), QStringLiteral("e.g. Start Focus"));
    EXPECT_EQ(page.rowCount(), 0);
    EXPECT_TRUE(page.addButton()->isEnabled());
    // Collects the tooltips of the marked icon buttons, which hold the icon names. Comparing the
    // whole list also catches two buttons marked together.
    const auto selected = [&] {
        QStringList on;
        for (QToolButton* b : page.iconButtons())
            if (b->property("selected").toBool())
                on << b->toolTip();
        return on;
    };
    EXPECT_EQ(selected(), QStringList{SW::defaultIcon});
    EXPECT_FALSE(stored.settings) << "nothing is written until the user changes something";

    // Typed and cleared, the name stays as an empty key.
    page.nameField()->setText(QStringLiteral("Lights Off"));
    // setText() does not emit textEdited, which Qt keeps for the user's typing, so the test emits
    // the signal itself.
    emit page.nameField()->textEdited(page.nameField()->text());
    page.nameField()->setText(QString());
    emit page.nameField()->textEdited(QString());
    ASSERT_TRUE(stored.settings);
    EXPECT_TRUE(stored.settings->contains(QStringLiteral("name")));
    EXPECT_TRUE(stored.settings->value(QStringLiteral("name")).isEmpty());
    page.setIcon(QStringLiteral("camera.fill"));
    EXPECT_EQ(stored.settings->value(QStringLiteral("icon")), QStringLiteral("camera.fill"));
    EXPECT_EQ(selected(), QStringList{QStringLiteral("camera.fill")});

    page.addExtra();
    // A new row is stored at once though its name is still blank; SW::items leaves it out of the
    // tile until it has one.
    EXPECT_EQ(stored.settings->value(QStringLiteral("more")), QStringLiteral("\t\twand.and.rays"));
    EXPECT_EQ(page.rowCount(), 1);
    auto* name = page.row(0)->findChild<QLineEdit*>(QStringLiteral("row.0.name"));
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("tab\there"));
    emit name->textEdited(name->text());
    // The tab typed into the name is stored as a space, since a real tab would shift the label and
    // icon by one field.
    EXPECT_EQ(stored.settings->value(QStringLiteral("more")), QStringLiteral("tab here\t\twand.and.rays"));
    // Ends when the page disables the button at its limit of eleven rows.
    while (page.addButton()->isEnabled())
        page.addExtra();
    EXPECT_EQ(page.rowCount(), 11);
    page.removeExtra(3);
    EXPECT_TRUE(page.addButton()->isEnabled());
    EXPECT_EQ(page.extras().size(), 10);
    // A row that is gone by the time its edit arrives is left alone.
    page.setExtraField(42, ShortcutsSettingsView::Field::name, QStringLiteral("ghost"));
    EXPECT_EQ(page.extras().size(), 10);
    // Removing from the end keeps the remaining indexes valid. The last removal must erase the
    // key, not store an empty text.
    for (int i = 9; i >= 0; --i)
        page.removeExtra(i);
    EXPECT_FALSE(stored.settings->contains(QStringLiteral("more")));

    // Twelve stored lines show eleven rows; the next edit keeps those eleven.
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("s%1\t\tbolt.fill").arg(i);
    // Written behind the page's back, so a second page is built to read it.
    stored.settings->insert(QStringLiteral("more"), twelve.join(u'\n'));
    ShortcutsSettingsView reread(binding);
    EXPECT_EQ(reread.rowCount(), 11);
    reread.setExtraField(0, ShortcutsSettingsView::Field::label, QStringLiteral("First"));
    EXPECT_EQ(stored.settings->value(QStringLiteral("more")).count(u'\n'), 10);
}

TEST(ShortcutsView, ARunLightsThePlateOverTheSpringsTimeUnlessMotionIsReduced)
{
    ShortcutsFolder f;
    f.script(QStringLiteral("Lights Off"));
    for (const bool reduce : {false, true}) {
        ViewEnvironment env = shortcutPlaced(WidgetSize::large, {{"name", "Lights Off"}});
        env.reduceMotion = reduce;
        ShortcutsView single(WidgetSize::large, env);
        single.resize(204, 204);
        single.show();
        single.run();
        // Looks up the motion that run() has just used; the cast gives null, and the assertion
        // stops the test, if it is missing or of another type.
        const auto plate = std::dynamic_pointer_cast<ViewTransition>(single.motion().existing(QStringLiteral("plate")));
        ASSERT_TRUE(plate);
        // Read before any events are processed: with reduced motion the plate must already be at
        // rest, otherwise it is still under way.
        EXPECT_EQ(plate->isMoving(), !reduce);
        EXPECT_EQ(single.motion().isDriving(), !reduce);
        ASSERT_TRUE(test::waitUntil([&] { return !single.motion().isDriving(); }, 2000));
        // The mark does not depend on the motion: it is set with reduced motion too, and it is
        // still there once the plate has settled.
        EXPECT_EQ(single.singleMark(), ShortcutsView::Mark::ran);
    }
}
