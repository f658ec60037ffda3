/*
 * Drives the reading list tile, its traits and its settings panel against stored links.
 * ListFixture puts one tile on a GridStore and swaps the view's link opener for a recorder, so the
 * tests can tell what the view wrote and which addresses it tried to open. The tile tests build a
 * view from an environment that is live, a picture or a gallery demo, then compare the drawn
 * parts, the feedback and the stored JSON. The settings tests need no store: a binding of two
 * lambdas reads and writes a local WidgetInstance.
 */
#include "widgets/readinglist/ReadingListSettings.h"
#include "widgets/readinglist/ReadingListView.h"
#include "widgets/readinglist/ReadingListWidget.h"

#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

const QString kOneLink = QStringLiteral(R"([{"address":"https://example.org/notes/slow-bread_baking"}])");
const QString kTwoLinks = QStringLiteral(R"([{"address":"https://example.org/a"},{"address":"https://example.org/b"}])");

// Declaration order matters: the store's path is built from home, so home must come first. The
// opener hook belongs to the class rather than to a view, so with two fixtures alive the newer one
// records the openings, and the end of either clears the hook.
struct ListFixture {
    test::ScopedDataHome home;
    GridStore store{home.path() + QStringLiteral("/grid.json")};
    QUuid id;
    QList<QUrl> opened;
    bool accepts = true;

    // Empty links leave the key out of the settings altogether, so the tile starts with no stored
    // value instead of an empty one.
    explicit ListFixture(const QString& links = QString(), WidgetSize size = WidgetSize::large)
    {
        WidgetSettings s;
        if (!links.isEmpty())
            s.insert(ReadingList::key, links);
        id = store.addFree(ReadingListWidget::kind, size, s)->id;
        // The lambda captures this, which is why the destructor has to take it out again. It
        // records the address before answering, so a refused opening is counted as well.
        ReadingListView::setOpenerForTesting([this](const QUrl& url) {
            opened << url;
            return accepts;
        });
    }
    ~ListFixture() { ReadingListView::setOpenerForTesting({}); }
    // Looks the tile up afresh on each call, so it shows what a view has just written. The id must
    // still be on the grid, as the result of find() is dereferenced unchecked.
    WidgetInstance instance() const { return *store.layout().find(id); }
    QList<ReadingLink> links() const
    {
        const WidgetInstance i = instance();
        return ReadingList::links(&i);
    }
    // The environment carries a copy of the instance as it is now. A view built from it does not
    // learn of later changes in the store through that copy, so a test that goes on after an edit
    // passes a new one.
    ViewEnvironment live() const
    {
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.fetchesLiveData = true;
        env.gridStore = const_cast<GridStore*>(&store);
        env.widgetInstance = instance();
        return env;
    }
    // Keeps the store and the live flags of live() and adds snapshotMode, so a picture that stays
    // passive does so because of that one flag and not for want of a store.
    ViewEnvironment picture() const
    {
        ViewEnvironment env = live();
        env.snapshotMode = true;
        return env;
    }
};

// Joins the texts of a part with spaces, so a part without text compares equal to an empty string.
QString shown(const ReadingListView& v, const char* id) { return v.textOf(QString::fromLatin1(id)).join(u' '); }

} // namespace

TEST(ReadingListTile, ShowsTheNextLinkItsHostAndTheCountInEverySize)
{
    ListFixture f(kOneLink);
    ReadingListView large(WidgetSize::large, f.picture());
    // The link has no title of its own: the last path segment "slow-bread_baking" supplies it,
    // with hyphen and underscore turned into spaces.
    EXPECT_EQ(shown(large, "title"), QStringLiteral("slow bread baking"));
    EXPECT_EQ(shown(large, "host"), QStringLiteral("example.org"));
    EXPECT_EQ(shown(large, "count"), QStringLiteral("1"));
    EXPECT_FALSE(large.partFrame(QStringLiteral("row.1"))); // no rows for one link
    EXPECT_TRUE(large.partFrame(QStringLiteral("dropHint")));

    const QString five = QStringLiteral(R"([{"address":"https://a.example/1"},{"address":"https://b.example/2"},)"
                                        R"({"address":"https://c.example/3"},{"address":"https://d.example/4"},{"address":"https://e.example/5"}])");
    // Five links at this size: the next one has the title, two more get rows, and the count still
    // says 5, not the number shown. Rows are numbered from 1 because the next link has none.
    ListFixture g(five, WidgetSize::wideTall);
    ReadingListView wideTall(WidgetSize::wideTall, g.picture());
    EXPECT_EQ(shown(wideTall, "count"), QStringLiteral("5"));
    EXPECT_TRUE(wideTall.partFrame(QStringLiteral("row.1")) && wideTall.partFrame(QStringLiteral("row.2")));
    EXPECT_FALSE(wideTall.partFrame(QStringLiteral("row.3")));
    // The size given to the constructor decides the layout, so an instance stored as wideTall can
    // be drawn as wide, where no row is left.
    ReadingListView wide(WidgetSize::wide, g.picture());
    EXPECT_FALSE(wide.partFrame(QStringLiteral("row.1")));

    for (WidgetSize size : {WidgetSize::small, WidgetSize::wide, WidgetSize::large, WidgetSize::wideTall}) {
        ListFixture empty({}, size);
        ReadingListView v(size, empty.picture());
        EXPECT_EQ(shown(v, "empty"), QStringLiteral("Drop a link here")) << int(size);
        EXPECT_FALSE(v.partFrame(QStringLiteral("count")));
        // Compares two truth values: the header must be without text at the small size and must
        // have some at the other three.
        EXPECT_EQ(v.textOf(QStringLiteral("header")).isEmpty(), size == WidgetSize::small);
    }
}

TEST(ReadingListTile, OnlyALiveTileOpensFinishesAndTakesDrops)
{
    ListFixture f(kTwoLinks);
    ReadingListView picture(WidgetSize::large, f.picture());
    const ReadingLink first = f.links().first();
    picture.open(first);
    picture.finish(first);
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_FALSE(picture.acceptsDrops());
    // Comparing the raw string shows that the picture did not even rewrite the list in another
    // form.
    EXPECT_EQ(f.instance().setting(ReadingList::key), kTwoLinks);

    ReadingListView live(WidgetSize::large, f.live());
    EXPECT_TRUE(live.acceptsDrops());
    live.open(first);
    EXPECT_EQ(f.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))});
    EXPECT_EQ(live.feedback(), std::nullopt);
    EXPECT_EQ(f.links().size(), 2); // opening keeps the link
    f.accepts = false;
    // The opener now answers false. The address is recorded all the same, so opened holds two
    // entries from here on.
    live.open(first);
    EXPECT_EQ(live.feedback(), QStringLiteral("Couldn’t open the link"));
    // An address that is no web address never reaches the opener.
    live.open(ReadingLink{QStringLiteral("file:///etc/passwd"), std::nullopt});
    EXPECT_EQ(f.opened.size(), 2);

    live.finish(first);
    // Finishing removes the first link and writes the rest back, here one entry.
    EXPECT_EQ(f.instance().setting(ReadingList::key), QStringLiteral(R"([{"address":"https://example.org/b"}])"));

    ReadingList::DroppedItem known;
    known.url = QStringLiteral("https://example.org/b");
    // The view was built while both links were stored. This hands it the instance that finish()
    // left, with b as its single link, before b is dropped again.
    live.setEnvironment(f.live());
    live.dropItems({known});
    EXPECT_EQ(live.feedback(), QStringLiteral("Already in your list"));
    ReadingList::DroppedItem text;
    text.text = QStringLiteral("example.net/new\njavascript:alert(1)");
    live.dropItems({text});
    EXPECT_EQ(live.feedback(), std::nullopt); // added: the message goes
    EXPECT_EQ(f.links().last().address, QStringLiteral("https://example.net/new"));
    ReadingList::DroppedItem junk;
    junk.text = QStringLiteral("file:///etc/passwd");
    live.dropItems({junk});
    EXPECT_EQ(live.feedback(), QStringLiteral("Enter a web address"));
}

TEST(ReadingListTile, ADropOnTheTileJoinsTheQueueAndADragShowsTheRing)
{
    ListFixture f(kTwoLinks);
    ReadingListView view(WidgetSize::large, f.live());
    // This is QWidget's own flag, which Qt checks before it hands a drag to a widget;
    // acceptsDrops() is the view's own answer.
    EXPECT_TRUE(view.acceptDrops());
    QMimeData data;
    // One web address and one file address in the same drop: the first joins and the second is
    // left out, so two links become three. Both events keep a pointer to data, which has to
    // outlive them.
    data.setUrls({QUrl(QStringLiteral("https://example.net/dropped")), QUrl(QStringLiteral("file:///etc/passwd"))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.targeted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    // The drop itself must end the ring, since no leave event follows it.
    EXPECT_FALSE(view.targeted());
    EXPECT_EQ(f.links().size(), 3);
    EXPECT_EQ(f.links().last().address, QStringLiteral("https://example.net/dropped"));

    // A picture takes no drop.
    ReadingListView picture(WidgetSize::large, f.picture());
    EXPECT_FALSE(picture.acceptDrops());
}

TEST(ReadingListTile, TheGallerysCheckButtonWorksThroughItsSamples)
{
    ListFixture f(kTwoLinks);
    // Starts from live() so that the store remains within reach. The unchanged setting at the end
    // then shows that finishing samples stays inside the view.
    ViewEnvironment gallery = f.live();
    gallery.isLiveSurface = false;
    gallery.showsDemoContent = true;
    ReadingListView v(WidgetSize::large, gallery);
    // The loop below takes first() three times, which needs exactly this many samples to end on an
    // empty list.
    ASSERT_EQ(v.links().size(), 3);
    EXPECT_EQ(shown(v, "title"), QStringLiteral("Field notes"));
    for (int n = 0; n < 3; ++n)
        v.finish(v.links().first());
    EXPECT_EQ(shown(v, "empty"), QStringLiteral("Drop a link here"));
    EXPECT_EQ(f.instance().setting(ReadingList::key), kTwoLinks);
    EXPECT_FALSE(v.acceptsDrops());

    ViewEnvironment film = f.picture();
    film.interactionDemo = true;
    WidgetInstance seeded = f.instance();
    // The seeds replace the stored settings, so the links can't come from kTwoLinks. With both
    // seeds at "1" the view shows the examples at index 1 and 2.
    seeded.settings = WidgetSettings{{QStringLiteral("_added"), QStringLiteral("1")}, {QStringLiteral("_read"), QStringLiteral("1")}};
    film.widgetInstance = seeded;
    EXPECT_EQ(ReadingListView(WidgetSize::large, film).links(), ReadingListWidget::examples().mid(1, 2));
}

TEST(ReadingListTile, CopiesAreToldApartByTheHostOfTheirNextLink)
{
    const WidgetTraits traits = ReadingListWidget::traits();
    WidgetInstance i;
    i.kind = ReadingListWidget::kind;
    // With no settings there is no next link, so there is no label either.
    EXPECT_EQ(traits.copyLabel(i), std::nullopt);
    i.settings = WidgetSettings{{ReadingList::key, kTwoLinks}};
    EXPECT_EQ(traits.copyLabel(i), QStringLiteral("example.org"));
    EXPECT_EQ(traits.contentKeys, QSet<QString>{ReadingList::key});
}

TEST(ReadingListSettings, AddsATypedAddressAndSaysWhatHappened)
{
    WidgetInstance stored;
    stored.id = QUuid::createUuid();
    stored.kind = ReadingListWidget::kind;
    // Both lambdas refer to stored, so each check below sees exactly what the panel wrote. For the
    // same reason stored is declared before the panel.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    ReadingListSettings view(binding);
    EXPECT_FALSE(view.addButton()->isEnabled());
    view.field()->setText(QStringLiteral("   "));
    EXPECT_FALSE(view.addButton()->isEnabled());
    view.add(); // Return in the field runs it anyway
    EXPECT_EQ(view.message(), QStringLiteral("Enter a web address"));
    // The settings are optional, and a refused address must not create them.
    EXPECT_FALSE(stored.settings);

    view.field()->setText(QStringLiteral("example.com/a"));
    EXPECT_TRUE(view.addButton()->isEnabled());
    view.add();
    EXPECT_EQ(stored.setting(ReadingList::key), QStringLiteral(R"([{"address":"https://example.com/a"}])"));
    EXPECT_EQ(view.field()->text(), QString());
    EXPECT_EQ(view.message(), std::nullopt);
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("Saved links (1)"));
    EXPECT_EQ(view.nextLabel()->text(), QStringLiteral("a"));

    view.field()->setText(QStringLiteral("https://example.com/a"));
    view.add();
    EXPECT_EQ(view.message(), QStringLiteral("Already in your list"));
    // A refused address stays in the field so that it can be corrected, whereas an added one
    // clears it.
    EXPECT_EQ(view.field()->text(), QStringLiteral("https://example.com/a"));

    // A stored value that is no list is kept, and says so.
    stored.settings->insert(ReadingList::key, QStringLiteral("{}"));
    // "{}" is valid JSON but an object, not an array. Writing a new list over it would lose
    // whatever was stored, so add() has to refuse.
    view.field()->setText(QStringLiteral("example.com/b"));
    view.add();
    EXPECT_EQ(stored.setting(ReadingList::key), QStringLiteral("{}"));
    EXPECT_EQ(view.message(), QStringLiteral("The saved links can't be read; nothing was added"));

    // Another copy: an empty field and no message.
    stored.id = QUuid::createUuid();
    // The new id is what tells the panel that it now edits another copy; text and message belong
    // to the former one.
    view.refresh();
    EXPECT_EQ(view.field()->text(), QString());
    EXPECT_EQ(view.message(), std::nullopt);
}

TEST(ReadingListSettings, APictureShowsTheFieldsStillLook)
{
    WidgetInstance stored;
    stored.id = QUuid::createUuid();
    stored.kind = ReadingListWidget::kind;
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    // Set before the panel is built from the binding.
    binding.picture = true;
    ReadingListSettings view(binding);
    view.resize(420, 200);
    // isVisible() is false for children of a widget that was never shown, so without this the
    // check of the still label would fail.
    view.show();
    EXPECT_FALSE(view.field()->isVisible()) << "no live field with its caret in a picture";
    const auto* still = view.findChild<QLabel*>(QStringLiteral("reading.address.still"));
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->isVisible());
    EXPECT_EQ(still->text(), QStringLiteral("https://\u2026"));
    EXPECT_GE(still->height(), 22);
}
