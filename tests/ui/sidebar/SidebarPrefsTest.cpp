/*
 * Checks the sidebar's order, hidden kinds and times of last use in both directions, from
 * hand-written JSON into the object and from changes back into the preferences, and then how these
 * values arrange a list of kinds. The file has to be written before a Preferences is opened on it.
 * A sidebar built on a null Preferences keeps its values in memory, which the arranging checks use
 * to do without a file.
 */
#include "support/TestEnv.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "ui/sidebar/SidebarPrefs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qv;
using Order = SidebarPrefs::Order;

namespace {

// Fills in just the kind and the display name, which is all the arranging checks need.
WidgetDefinitionPtr def(const QString& kind, const QString& name)
{
    auto d = std::make_shared<WidgetDefinition>();
    d->metadata.kind = kind;
    d->metadata.displayName = name;
    return d;
}

QStringList kinds(const QList<WidgetDefinitionPtr>& list)
{
    QStringList out;
    for (const auto& d : list)
        out.append(d->kind());
    return out;
}

// Preferences over a file written by hand, as another version or a user may leave it.
struct StoredFile {
    explicit StoredFile(const QByteArray& json)
    {
        // QFile does not create missing folders, so this comes first. The file object is local to
        // the constructor, so it is flushed and closed before anyone reads the path.
        QDir().mkpath(home.configDir());
        QFile file(home.configDir() + QStringLiteral("/p.json"));
        file.open(QIODevice::WriteOnly);
        file.write(json);
    }
    test::ScopedDataHome home;
    QString path() const { return home.configDir() + QStringLiteral("/p.json"); }
};

} // namespace

TEST(SidebarPrefs, ReadsWhatIsSoundAndDefaultsTheRest)
{
    // A value of the wrong type falls back to its default, and order names are case-sensitive
    // ("Recent" is not "recent"). One bad element discards the whole hidden list, so ["a",3] gives
    // nothing, while lastUsed loses only its bad entries: "clock" and "notes" stay, the string and
    // the boolean go.
    const struct {
        QByteArray json;
        Order order;
        QStringList hidden;
        QStringList used; // sorted
    } cases[] = {
        {"{}", Order::standard, {}, {}},
        {R"({"quorvane.sidebar.order":"recent","quorvane.sidebar.hidden":["b","a"]})", Order::recent, {"a", "b"}, {}},
        {R"({"quorvane.sidebar.order":"Recent"})", Order::standard, {}, {}},
        {R"({"quorvane.sidebar.order":42,"quorvane.sidebar.hidden":"weather"})", Order::standard, {}, {}},
        {R"({"quorvane.sidebar.hidden":["a",3]})", Order::standard, {}, {}},
        {R"({"quorvane.sidebar.lastUsed":{"clock":1700000000.5,"weather":"yesterday","notes":17,"x":true}})",
         Order::standard, {}, {"clock", "notes"}},
        {R"({"quorvane.sidebar.lastUsed":[1,2]})", Order::standard, {}, {}},
    };
    for (const auto& c : cases) {
        StoredFile file(c.json);
        Preferences prefs(file.path());
        SidebarPrefs sidebar(&prefs);
        EXPECT_EQ(sidebar.order(), c.order) << c.json.constData();
        // Both results are sorted so that the comparison does not depend on the order in which the
        // containers are walked.
        QStringList hidden(sidebar.hidden().begin(), sidebar.hidden().end());
        hidden.sort();
        EXPECT_EQ(hidden, c.hidden) << c.json.constData();
        QStringList used = sidebar.lastUsed().keys();
        used.sort();
        EXPECT_EQ(used, c.used) << c.json.constData();
    }
}

TEST(SidebarPrefs, WritesEveryChangeAtOnce)
{
    StoredFile file("{}");
    Preferences prefs(file.path());
    SidebarPrefs sidebar(&prefs);
    QSignalSpy changes(&sidebar, &SidebarPrefs::changed);

    sidebar.hide("weather");
    sidebar.hide("clock");
    sidebar.hide("clock");
    // Hiding "clock" twice stores it once, and the list is written sorted, not in the order of
    // hiding.
    EXPECT_EQ(prefs.stringList(SidebarPrefs::hiddenKey), QStringList({"clock", "weather"}));
    sidebar.unhide("clock");
    EXPECT_EQ(prefs.stringList(SidebarPrefs::hiddenKey), QStringList({"weather"}));
    sidebar.unhideAll();
    // With nothing hidden the key is removed rather than left as an empty list.
    EXPECT_FALSE(prefs.contains(SidebarPrefs::hiddenKey));

    changes.clear();
    sidebar.touch("notes", QDateTime::fromSecsSinceEpoch(1000));
    EXPECT_EQ(changes.count(), 0); // the standard order does not move
    sidebar.setOrder(Order::recent);
    EXPECT_EQ(prefs.stringValue(SidebarPrefs::orderKey), "recent");
    changes.clear();
    // Under the recent order a use can move a kind, so this touch is signalled, once.
    sidebar.touch("clock", QDateTime::fromSecsSinceEpoch(2000));
    EXPECT_EQ(changes.count(), 1);
    const QVariantMap stored = prefs.object(SidebarPrefs::lastUsedKey).toMap();
    EXPECT_DOUBLE_EQ(stored.value("clock").toDouble(), 2000);
    // The earlier touch was stored even though it sent no signal.
    EXPECT_DOUBLE_EQ(stored.value("notes").toDouble(), 1000);

    // Written out before a second Preferences opens the same path, so what it reads comes from the
    // file.
    prefs.sync();
    Preferences again(file.path());
    SidebarPrefs reread(&again);
    EXPECT_EQ(reread.order(), Order::recent);
    EXPECT_DOUBLE_EQ(reread.lastUsed().value("clock"), 2000);

    SidebarPrefs memory(nullptr);
    memory.hide("clock");
    memory.touch("clock", QDateTime::fromSecsSinceEpoch(5));
    EXPECT_TRUE(memory.hidden().contains("clock"));
    EXPECT_EQ(memory.lastUsed().value("clock"), 5);
}

TEST(SidebarPrefs, ArrangesVisibleAndFavouriteKinds)
{
    const QList<WidgetDefinitionPtr> list{def("notes", "notes"), def("clock", "Clock"), def("apps", "Apps"),
                                          def("weather", "Weather"), def("alarm", "NOTES")};
    // The standard order ignores the times of use.
    EXPECT_EQ(kinds(SidebarPrefs::arranged(list, Order::standard, {{"apps", 9}})), kinds(list));
    EXPECT_EQ(kinds(SidebarPrefs::arranged(list, Order::recent, {})), kinds(list));
    // Used kinds come first, the latest ahead: "apps" at 9, then "weather" at 5. Kinds without a
    // time follow in list order.
    EXPECT_EQ(kinds(SidebarPrefs::arranged(list, Order::recent, {{"weather", 5}, {"apps", 9}})),
              QStringList({"apps", "weather", "notes", "clock", "alarm"}));
    // Names compare without regard to case, so "notes" and "NOTES" tie and keep their list order,
    // with "notes" ahead of "alarm".
    EXPECT_EQ(kinds(SidebarPrefs::arranged(list, Order::name, {})),
              QStringList({"apps", "clock", "notes", "alarm", "weather"}));
    // Favourites follow an order of their own: in the list "apps" stands before "weather".
    EXPECT_EQ(kinds(SidebarPrefs::favourites(list)), QStringList({"clock", "weather", "apps"}));

    SidebarPrefs memory(nullptr);
    memory.hide("clock");
    EXPECT_EQ(kinds(memory.visible(list, false)), QStringList({"notes", "apps", "weather", "alarm"}));
    // With true, hidden kinds are listed too, in their usual places.
    EXPECT_EQ(kinds(memory.visible(list, true)), kinds(list));
    // The sizes match only if the registry knows each favourite kind.
    EXPECT_EQ(SidebarPrefs::favourites(WidgetRegistry::all()).size(), SidebarPrefs::favouriteKinds().size());
}
