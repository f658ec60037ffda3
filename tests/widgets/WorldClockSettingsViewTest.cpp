/*
 * Checks the world clock's settings: the city search as a static function, then the view editing a
 * real grid file. The fixture gives each test a data folder, a store and one large world clock.
 * The view writes through the store's binding, and the tests read the file again through a second
 * store, so they see what was saved and not what is held in memory. Cities are stored under one
 * key as a comma-separated text, where an entry may carry its own name after a bar.
 */
#include "widgets/worldclock/WorldClockSettingsView.h"

#include "model/GridStore.h"
#include "support/TestEnv.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/worldclock/WorldClockWidget.h"

#include <gtest/gtest.h>
#include <QGraphicsOpacityEffect>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QToolButton>

using namespace qv;

namespace {

// Types into a field key by key, as a user does.
void typeInto(QWidget* field, const QString& text)
{
    // The key code is 0, so the character travels in the event's text. sendEvent delivers at once,
    // and the field has taken the whole text when the function returns.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

QToolButton* rowButton(WorldClockSettingsView& view, int row, const char* name)
{
    // Looks the row up at the time of the call, so a call after a click finds the current rows.
    // The button is found by its object name; a name that does not exist gives null, which the
    // callers would dereference.
    return view.cityRows().at(row)->findChild<QToolButton*>(QString::fromUtf8(name));
}

// One world clock in a grid.json of its own, edited through the store's binding.
class WorldClockSettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = home.path() + QStringLiteral("/grid.json");
        store = std::make_unique<GridStore>(path);
        const auto added = store->addFree(WorldClockWidget::kind, WidgetSize::large);
        ASSERT_TRUE(added);
        id = added->id;
    }
    // Opens a fresh store on the same path, so a change that was not written to the file is missed
    // here. Gives nullopt when the instance is gone and also when it has no settings.
    std::optional<WidgetSettings> reread() const
    {
        GridStore again(path);
        const WidgetInstance* i = again.layout().find(id);
        return i ? i->settings : std::nullopt;
    }
    // An empty result means no settings or no stored list; the two cases are not told apart.
    QString storedZones() const
    {
        const auto s = reread();
        return s ? s->value(QStringLiteral("zones")) : QString();
    }

    // Declared before the store because members are destroyed in reverse order: the store goes
    // first, while its folder is still there.
    test::ScopedDataHome home;
    QString path;
    std::unique_ptr<GridStore> store;
    QUuid id;
};

} // namespace

TEST(WorldClockSettings, SearchOffersZonesThenAliasesUpToEight)
{
    const QStringList none;
    const auto tokyo = WorldClockSettingsView::matches(QStringLiteral("tokyo"), none);
    ASSERT_FALSE(tokyo.isEmpty());
    EXPECT_EQ(tokyo.first(), QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(WorldClockSettingsView::region(tokyo.first()), QStringLiteral("Asia"));
    // The second argument holds the cities already listed, and a plain zone among them is not
    // offered again.
    EXPECT_FALSE(WorldClockSettingsView::matches(QStringLiteral("tokyo"), {QStringLiteral("Asia/Tokyo")})
                     .contains(QStringLiteral("Asia/Tokyo")));

    const auto munich = WorldClockSettingsView::matches(QStringLiteral("Munich"), none);
    // An alias is returned as zone, bar, name. The region comes from the zone part, so Munich is
    // placed under Europe.
    EXPECT_EQ(munich, QStringList{QStringLiteral("Europe/Berlin|Munich")});
    EXPECT_EQ(WorldClockSettingsView::region(munich.first()), QStringLiteral("Europe"));
    // A listed zone does not hide its aliases.
    EXPECT_TRUE(WorldClockSettingsView::matches(QStringLiteral("Mumbai"), {QStringLiteral("Asia/Kolkata")})
                    .contains(QStringLiteral("Asia/Kolkata|Mumbai")));

    // Few zones contain "New": the aliases New Orleans and New Delhi follow them.
    const QStringList zones{QStringLiteral("America/New_York"), QStringLiteral("America/North_Dakota/New_Salem"),
                            QStringLiteral("Europe/Paris")};
    // The third argument replaces the full zone catalogue, which makes the exact order testable:
    // the two matching zones first, then the aliases.
    const auto fresh = WorldClockSettingsView::matches(QStringLiteral("New"), none, zones);
    EXPECT_EQ(fresh, (QStringList{"America/New_York", "America/North_Dakota/New_Salem", "America/Chicago|New Orleans",
                                  "Asia/Kolkata|New Delhi"}));
    // Without the short list the catalogue is searched, and zones and aliases together stay within
    // eight suggestions.
    EXPECT_LE(WorldClockSettingsView::matches(QStringLiteral("New"), none).size(), 8);
    EXPECT_EQ(WorldClockSettingsView::matches(QStringLiteral("a"), none).size(), 8);
    EXPECT_TRUE(WorldClockSettingsView::aliases().size() == 97);
    // A no-break space and a tab count as blank too, so this search text is empty after trimming
    // and does not match the whole catalogue.
    EXPECT_TRUE(WorldClockSettingsView::matches(QStringLiteral(" \u00A0\t"), none).isEmpty());
}

TEST_F(WorldClockSettingsStore, AddingRemovingAndMovingWriteTheStoredList)
{
    WorldClockSettingsView view(instanceBinding(*store, id));
    // A fresh instance lists the twelve defaults: full, no add group.
    ASSERT_EQ(view.cityRows().size(), 12);
    EXPECT_TRUE(view.fullHint()->isVisibleTo(&view));
    EXPECT_FALSE(view.addGroup()->isVisibleTo(&view));
    EXPECT_FALSE(rowButton(view, 0, "chevron.up")->isEnabled());
    EXPECT_FALSE(rowButton(view, 11, "chevron.down")->isEnabled());
    // Large shows four: rows 5 to 12 stand back at 40 %, and the overflow line
    // (a crossed eye beside the hint) says so.
    for (int i = 0; i < 12; ++i) {
        QWidget* row = view.cityRows().at(i);
        EXPECT_EQ(row->property("beyondSize").toBool(), i >= 4) << i;
        const auto* faded = qobject_cast<QGraphicsOpacityEffect*>(row->graphicsEffect());
        // A row without an effect counts as fully opaque, so the first four rows may leave the
        // effect out.
        EXPECT_EQ(faded ? faded->opacity() : 1.0, i >= 4 ? 0.4 : 1.0) << i;
    }
    EXPECT_TRUE(view.overflowLine()->findChild<QWidget*>(QStringLiteral("eye.slash")));
    EXPECT_TRUE(view.overflowHint()->text().startsWith(QStringLiteral("This size (2\u00D72) shows the first 4.")))
        << view.overflowHint()->text().toStdString();
    EXPECT_TRUE(view.overflowHint()->text().endsWith(QStringLiteral("all 12.")));

    QStringList expected = WorldClockWidget::defaultZones();
    // The third default is Tokyo. Removing it leaves eleven cities, which brings back the add
    // group and lets the search offer Tokyo again.
    rowButton(view, 2, "minus.circle.fill")->click();
    expected.removeAt(2);
    EXPECT_EQ(storedZones(), expected.join(u','));
    ASSERT_TRUE(view.addGroup()->isVisibleTo(&view));

    typeInto(view.searchField(), QStringLiteral("tokyo"));
    // A picture to look at: eleven cities, the search and its suggestions.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/worldclock");
    QDir().mkpath(dir);
    view.resize(420, view.sizeHint().height());
    view.grab().save(dir + QStringLiteral("/settings-search.png"));
    ASSERT_TRUE(view.shownMatches().contains(QStringLiteral("Asia/Tokyo")));
    // Adding appends at the end and brings the list back to twelve, so the search is cleared and
    // the full hint returns.
    view.add(QStringLiteral("Asia/Tokyo"));
    expected << QStringLiteral("Asia/Tokyo");
    EXPECT_EQ(storedZones(), expected.join(u','));
    EXPECT_TRUE(view.searchField()->text().isEmpty());
    EXPECT_TRUE(view.shownMatches().isEmpty());
    EXPECT_TRUE(view.fullHint()->isVisibleTo(&view));

    rowButton(view, 0, "chevron.down")->click();
    // Moving row 0 down swaps the first two entries; moving row 11 up swaps the last two. The
    // expected list follows step by step.
    expected.swapItemsAt(0, 1);
    rowButton(view, 11, "chevron.up")->click();
    expected.swapItemsAt(10, 11);
    EXPECT_EQ(storedZones(), expected.join(u','));
}

TEST_F(WorldClockSettingsStore, RemoveTakesEveryEqualEntryAndNeverTheLastCity)
{
    // The list is written through the binding before the view is built, so the view starts from
    // these four entries and not from the defaults.
    bind(instanceBinding(*store, id), QStringLiteral("zones"), QString())
        .set(QStringLiteral("Asia/Tokyo,Europe/Paris,Asia/Tokyo|Home,Asia/Tokyo"));
    WorldClockSettingsView view(instanceBinding(*store, id));
    // Row 3 holds the second plain Asia/Tokyo. Removal goes by the entry's text, so row 0 goes
    // with it, while the entry named Home differs and stays.
    rowButton(view, 3, "minus.circle.fill")->click();
    EXPECT_EQ(storedZones(), QStringLiteral("Europe/Paris,Asia/Tokyo|Home")); // a named entry is another city
    view.remove(QStringLiteral("Asia/Tokyo|Home"));
    EXPECT_EQ(storedZones(), QStringLiteral("Europe/Paris"));
    EXPECT_FALSE(rowButton(view, 0, "minus.circle.fill")->isEnabled());
    // This call does not pass through the disabled button, so remove() itself has to refuse to
    // empty the list.
    view.remove(QStringLiteral("Europe/Paris"));
    EXPECT_EQ(storedZones(), QStringLiteral("Europe/Paris"));
    // Two equal entries and nothing else: removing them would leave no city.
    bind(instanceBinding(*store, id), QStringLiteral("zones"), QString()).set(QStringLiteral("Asia/Tokyo,Asia/Tokyo"));
    view.remove(QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(storedZones(), QStringLiteral("Asia/Tokyo,Asia/Tokyo"));

    // Spaces only: no suggestion, and the hint says so.
    typeInto(view.searchField(), QStringLiteral("   "));
    EXPECT_TRUE(view.shownMatches().isEmpty());
    EXPECT_TRUE(view.noMatchHint()->isVisibleTo(&view));

    view.formatSelector()->button(QStringLiteral("12h"))->click();
    view.secondsSelector()->button(QStringLiteral("hide"))->click();
    // Read after both clicks, so it also shows that writing the seconds kept the format written
    // before.
    const auto s = reread();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->value(QStringLiteral("format")), QStringLiteral("12h"));
    EXPECT_EQ(s->value(QStringLiteral("seconds")), QStringLiteral("hide"));
}
