/*
 * Drives the clipboard tile, its settings page and the static text helpers behind them against an
 * in-memory pasteboard. Text takes one path throughout: a copy raises the fake board's change
 * count, a poll moves the text into the history, and the view or page reads the history through
 * its environment's service callback. Polls come from the fixture's own copy helper or from a
 * hand-fired ticker, so a test decides when the history catches up. The history is reached through
 * one file-wide pointer, so a fixture must be alive before a view asks for it. Rendered results
 * are read back by part ids such as "text.0" and "copied.0", where the number is the row.
 */
#include "widgets/clipboard/ClipboardSettingsView.h"
#include "widgets/clipboard/ClipboardView.h"
#include "widgets/clipboard/ClipboardWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/AnimatedValue.h"
#include "kit/Layout.h"
#include "model/LockScreenPolicy.h"
#include "platform/PasteboardSource.h"
#include "services/clipboard/ClipboardHistory.h"
#include "time/Cadence.h"
#include "time/TickCoordinator.h"
#include "ui/kit/KitButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using ClipW = ClipboardWidget;

// The clipboard of these tests: another program copies, the tile writes.
class TileClipboard : public platform::PasteboardSource {
public:
    // The history can tell that something new was copied from this number alone, so both ways of
    // changing the text below must raise it.
    qint64 changeCount() const override { return count; }
    QStringList types() const override { return {QStringLiteral("text/plain")}; }
    QByteArray data(const QString&) const override { return {}; }
    std::optional<QString> text() const override { return plain; }
    // The tile's own write counts as a change too, so the next poll meets it like a copy made
    // elsewhere. Only this path appends to the written list, which lets a test tell the tile's
    // writes from outside copies.
    void writeText(const QString& t) override
    {
        ++count;
        plain = t;
        written << t;
    }
    // Changes the board without telling the history; nothing shows until something polls.
    void copy(const QString& t)
    {
        ++count;
        plain = t;
    }
    qint64 count = 0;
    QString plain;
    QStringList written;
};

// The service callbacks capture nothing and read this pointer when called, so they follow
// whichever fixture is current and yield null once it is gone. Two fixtures alive at once would
// overwrite each other here.
ClipboardHistory* gClipHistory = nullptr;

// The history a placed tile is handed.
struct ClipFixture {
    // Must stay declared before the history, which is built on it: members are constructed in this
    // order and destroyed in reverse.
    TileClipboard board;
    ClipboardHistory history{board};
    ClipFixture() { gClipHistory = &history; }
    ~ClipFixture() { gClipHistory = nullptr; }
    // Copies and polls in one step, so no ticker is needed. Tests that check the polling itself
    // call the board's copy directly instead.
    void copy(const QString& t)
    {
        board.copy(t);
        history.poll(QDateTime::currentDateTimeUtc());
    }
};

// Builds the environment of a live tile. A null ticker leaves the tile without a clock, which one
// test below relies on.
ViewEnvironment clipPlaced(WidgetSize size, TickCoordinator* ticker = nullptr)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.tickerReference = ticker;
    env.widgetInstance = test::tileInstance(ClipW::kind, size);
    env.services.clipboard = [] { return gClipHistory; };
    return env;
}

// Tile size in points; wide and small share the default.
QSize clipPoints(WidgetSize size)
{
    switch (size) {
    case WidgetSize::tall: return {170, 354};
    case WidgetSize::large: return {354, 354};
    default: return {354, 170};
    }
}

// Joins the laid-out lines with a space, so a wrapped text reads as one string and each line break
// adds one character to it.
QString clipShown(const ClipboardView& view, const QString& id) { return view.bodyLayout().textLines(id).join(u' '); }

// Sends a press and no release, so the tile has to act on the press. A null widget fails the test
// but only leaves this helper, not the calling test.
void clipClick(QWidget* w)
{
    ASSERT_TRUE(w);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

TEST(ClipboardWidget, RowTextsLinksAndSizes)
{
    // An empty link means the text must not be taken for one. Line breaks turn into spaces one
    // character at a time, so "a\r\nb" gets two; ends are trimmed, and text with nothing left
    // shows "(blank)".
    struct Text {
        const char* copied;
        const char* shown;
        std::optional<const char*> link;
    };
    for (const Text& t : {Text{"two\nlines", "two lines", {}}, Text{"  padded\t ", "padded", {}}, Text{" \n ", "(blank)", {}},
                          Text{"https://example.org/a/b", "https://example.org/a/b", "example.org/a/b"},
                          Text{"http://h.example", "http://h.example", "h.example"}, Text{"https://", "https://", {}},
                          Text{"https://example.org/a b", "https://example.org/a b", {}}, Text{"<b>x</b>", "<b>x</b>", {}},
                          Text{"ftp://example.org", "ftp://example.org", {}}, Text{"a\r\nb", "a  b", {}}}) {
        const QString shown = ClipW::displayText(QString::fromUtf8(t.copied));
        EXPECT_EQ(shown, QString::fromUtf8(t.shown)) << t.copied;
        // The link is worked out from the displayed text, not from the raw copy. A bare scheme, a
        // space inside or a scheme other than http and https gives none.
        const auto link = ClipW::linkText(shown);
        EXPECT_EQ(link.has_value(), t.link.has_value()) << t.copied;
        // EXPECT_EQ does not stop the test, so both sides are checked again before they are
        // dereferenced.
        if (link && t.link) {
            EXPECT_EQ(*link, QString::fromUtf8(*t.link));
        }
    }

    // The row plan depends on the entry count as well as the size: large gives 3 entries two lines
    // at 12.5, but 6 entries one line at 11. The text sizes are compared exactly, which works
    // because these values have exact binary forms.
    struct Plan {
        WidgetSize size;
        int count;
        bool compact, large;
        int lines;
        double text;
    };
    for (const Plan& p : {Plan{WidgetSize::tall, 5, true, false, 2, 10.5}, Plan{WidgetSize::wide, 2, true, false, 1, 10.5},
                          Plan{WidgetSize::large, 3, false, true, 2, 12.5}, Plan{WidgetSize::large, 6, false, false, 1, 11},
                          Plan{WidgetSize::small, 2, true, false, 3, 10.5}}) {
        const ClipW::Rows r = ClipW::rows(p.size, p.count);
        EXPECT_EQ(r.compact, p.compact) << int(p.size);
        EXPECT_EQ(r.large, p.large) << int(p.size);
        EXPECT_EQ(r.lines, p.lines) << int(p.size);
        EXPECT_EQ(r.textSize, p.text) << int(p.size);
    }
    EXPECT_EQ(ClipW::maxShown(WidgetSize::tall), 5);
    EXPECT_EQ(ClipW::maxShown(WidgetSize::wide), 2);
    EXPECT_EQ(ClipW::maxShown(WidgetSize::large), 6);

    // Off the lock screen unless the user shows it.
    EXPECT_FALSE(LockScreenPolicy::showsByDefault(ClipW::kind));
}

TEST(ClipboardView, PicturesShowTheSamplesAndSeedsOnlyInADemo)
{
    ClipFixture f;
    f.copy(QStringLiteral("my own text"));
    ViewEnvironment env;
    // Snapshot mode wins over the live surface flag: the tile is not interactive and lists four
    // samples instead of the one entry in the history.
    env.snapshotMode = true;
    env.isLiveSurface = true;
    env.services.clipboard = [] { return gClipHistory; };
    // These seeds are stored but have no effect until interactionDemo is set further down.
    env.widgetInstance = test::tileInstance(ClipW::kind, WidgetSize::large, {{"_top", QStringLiteral("2")}, {"_copied", QStringLiteral("2")}});
    ClipboardView picture(WidgetSize::large, env);
    picture.resize(clipPoints(WidgetSize::large));
    EXPECT_FALSE(picture.interactive());
    ASSERT_EQ(picture.shownEntries().size(), 4);
    EXPECT_EQ(picture.shownEntries().first().text, QStringLiteral("Ship the build \U0001F680"));
    // A link too long for its line is cut in its middle on one line, never broken across two.
    const QStringList link = picture.bodyLayout().textLines(QStringLiteral("text.1"));
    ASSERT_EQ(link.size(), 1);
    EXPECT_TRUE(link.front().startsWith(QStringLiteral("example.o")) && link.front().endsWith(QStringLiteral("notes"))
                && link.front().contains(QChar(0x2026)))
        << link.front().toStdString();
    EXPECT_TRUE(picture.partFrame(QStringLiteral("link.1")));
    EXPECT_FALSE(picture.partFrame(QStringLiteral("copied.0")));

    env.interactionDemo = true;
    picture.setEnvironment(env);
    // With both seeds at 2, another sample moves to the top and the copied mark lands on row 0,
    // where that sample now stands.
    EXPECT_EQ(picture.shownEntries().first().text, QStringLiteral("git switch -c fix/wake-positions"));
    EXPECT_TRUE(picture.partFrame(QStringLiteral("copied.0")));
    // Four samples allow the seeds 0 to 3, so "4" is one past the end; the others are negative,
    // not a number and not a whole number. Each falls back to the plain order without a mark.
    for (const char* bad : {"4", "-1", "two", "2.0"}) {
        env.widgetInstance = test::tileInstance(ClipW::kind, WidgetSize::large, {{"_top", QString::fromLatin1(bad)}, {"_copied", QString::fromLatin1(bad)}});
        picture.setEnvironment(env);
        EXPECT_EQ(picture.shownEntries().first().text, QStringLiteral("Ship the build \U0001F680")) << bad;
        EXPECT_FALSE(picture.partFrame(QStringLiteral("copied.0"))) << bad;
    }
}

TEST(ClipboardView, APlacedTileListsPollsAndCopiesBack)
{
    ClipFixture f;
    Cadence cadence;
    TickCoordinator ticker(cadence);
    ClipboardView view(WidgetSize::large, clipPlaced(WidgetSize::large, &ticker));
    view.resize(clipPoints(WidgetSize::large));
    view.show();
    ASSERT_TRUE(view.interactive());
    EXPECT_EQ(clipShown(view, QStringLiteral("empty")), QStringLiteral("Nothing copied yet"));
    EXPECT_EQ(clipShown(view, QStringLiteral("emptySub")), QStringLiteral("Copy something and it shows up here."));

    // A copy elsewhere shows at the next tick; markup is drawn as it stands.
    for (const char* t : {"first", "<b>x</b>", "two\nlines"})
        f.board.copy(QString::fromUtf8(t)), ticker.fire();
    // The board holds just its latest text, so the loop fires a tick after every copy; one tick
    // after all three would have found only the last.
    ASSERT_EQ(view.shownEntries().size(), 3);
    EXPECT_EQ(clipShown(view, QStringLiteral("text.0")), QStringLiteral("two lines"));
    EXPECT_EQ(clipShown(view, QStringLiteral("text.1")), QStringLiteral("<b>x</b>"));
    // Three rows on large: at most 64 points each.
    EXPECT_LE(view.partFrame(QStringLiteral("row.0"))->height(), 64.01);

    // A click puts the whole text back; the next tick adds nothing.
    auto* row = view.findChild<QWidget*>(QStringLiteral("row.0"));
    ASSERT_TRUE(row && row->isVisible());
    EXPECT_EQ(row->accessibleName(), QStringLiteral("two lines"));
    clipClick(row);
    // The original line break comes back, although the row displays a space in its place.
    EXPECT_EQ(f.board.written, QStringList{QStringLiteral("two\nlines")});
    // The write raised the change count, so this tick does see a change; the text equals the
    // newest entry and must not be listed twice.
    ticker.fire();
    EXPECT_EQ(view.shownEntries().size(), 3);
    EXPECT_EQ(view.shownEntries().first().text, QStringLiteral("two\nlines"));

    // Six entries share the height with one line each; a tall tile shows five.
    for (int i = 0; i < 4; ++i)
        f.copy(QStringLiteral("more %1").arg(i));
    // The history was given seven texts by now, and large stops at six. No tick was fired for the
    // last four: the view follows the history itself.
    EXPECT_EQ(view.shownEntries().size(), 6);
    EXPECT_GT(view.partFrame(QStringLiteral("row.0"))->height(), 0);
    ClipboardView tall(WidgetSize::tall, clipPlaced(WidgetSize::tall, &ticker));
    tall.resize(clipPoints(WidgetSize::tall));
    EXPECT_EQ(tall.shownEntries().size(), 5);
    EXPECT_EQ(tall.shownEntries().first().text, QStringLiteral("more 3"));
}

TEST(ClipboardView, ATileWithoutAClockNeverPolls)
{
    ClipFixture f;
    ClipboardView view(WidgetSize::wide, clipPlaced(WidgetSize::wide));
    view.resize(clipPoints(WidgetSize::wide));
    view.show();
    f.board.copy(QStringLiteral("unseen"));
    // Gives queued work a chance to run, so a poll scheduled through the event loop would show up
    // here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.interactive());
    EXPECT_TRUE(view.shownEntries().isEmpty());
    // The board's count has moved on while the history still holds an older one, which proves it
    // was not read, beyond the view showing nothing.
    EXPECT_NE(f.history.lastChangeCount(), f.board.count);
}

TEST(ClipboardSettingsView, CountsAndClears)
{
    ClipFixture f;
    WidgetInstance stored = test::tileInstance(ClipW::kind, WidgetSize::tall);
    // The binding reads and writes the local instance by reference, so that instance has to
    // outlive the page.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    binding.services.clipboard = [] { return gClipHistory; };
    ClipboardSettingsView page(binding);
    EXPECT_EQ(page.count()->text(), QStringLiteral("History is empty"));
    EXPECT_FALSE(page.clearButton()->isEnabled());
    for (const char* t : {"a", "b", "c"})
        f.copy(QString::fromUtf8(t));
    // The page is not refreshed by hand; its count and button follow the history.
    EXPECT_EQ(page.count()->text(), QStringLiteral("3 remembered"));
    ASSERT_TRUE(page.clearButton()->isEnabled());
    page.clearButton()->click();
    EXPECT_TRUE(f.history.entries().isEmpty());
    EXPECT_EQ(page.count()->text(), QStringLiteral("History is empty"));
    EXPECT_FALSE(page.clearButton()->isEnabled());
    // It keeps no options.
    EXPECT_TRUE(stored.settings->isEmpty());
}

// A long copy is cut before its row lays it out (laying out 2000 emoji took
// seconds under load), and the cut never reaches the picture: the row's own
// ellipsis still comes first, for wide and for the narrowest glyphs.
TEST(ClipboardView, ALongCopyIsCutBeyondWhatItsRowShows)
{
    // A rocket takes two UTF-16 units and the letter one, so 2001 units are exactly 667 pairs and
    // the text does not end in half a character.
    const QString rockets = QString::fromUtf8("\U0001F680a").repeated(1001).left(2001);
    EXPECT_EQ(ClipW::rowText(QStringLiteral("short"), 2, 170, 10.5), QStringLiteral("short"));
    const QString cut = ClipW::rowText(rockets, 2, 170, 10.5);
    // That is 162 rockets at two units plus 162 letters at one, 486 in all, so the limit counts
    // graphemes rather than units.
    EXPECT_EQ(cut.size(), 2 * 162 * 3 / 2); // 324 graphemes, every other one two units
    // The cut is a plain prefix with no ellipsis of its own, which is what lets the check on the
    // drawn text below tell the two apart.
    EXPECT_TRUE(rockets.startsWith(cut));

    ClipFixture f;
    for (const WidgetSize size : {WidgetSize::tall, WidgetSize::large, WidgetSize::wide}) {
        for (const QString& copy : {rockets, QStringLiteral("i ").repeated(1500), QStringLiteral(".").repeated(3000),
                                    QStringLiteral("\u200Ai").repeated(1500)}) {
            f.copy(copy);
            ClipboardView view(size, clipPlaced(size));
            view.resize(clipPoints(size));
            // The history is shared by all rounds and keeps filling, so the count is taken from
            // the view to get the plan its rows really use.
            const ClipW::Rows r = ClipW::rows(size, int(view.shownEntries().size()));
            const QString laid = ClipW::rowText(copy, r.lines, clipPoints(size).width(), r.textSize);
            QString shown = clipShown(view, QStringLiteral("text.0"));
            SCOPED_TRACE(copy.left(4).toStdString() + " " + std::to_string(int(size)));
            // An ellipsis at the end means the row itself ran out of room. Had the cut come first,
            // the text would simply stop.
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            shown.chop(1);
            // Asks for a wide margin: less than half of the cut text may be visible. With a cut of
            // 486 units, at most 242 may show.
            EXPECT_LT(shown.size() * 2, laid.size()) << shown.toStdString();
        }
    }
}

TEST(ClipboardView, TheCopiedMarkFadesInAndThePlateEasesUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        ClipFixture f;
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.interactionDemo = true;
        env.reduceMotion = reduce;
        env.services.clipboard = [] { return gClipHistory; };
        // Starts without the copied seed, so that adding it later is a change the view can
        // animate.
        env.widgetInstance = test::tileInstance(ClipW::kind, WidgetSize::large, {{"_top", QStringLiteral("2")}});
        ClipboardView film(WidgetSize::large, env);
        double t = 0;
        // The clock reads the local variable by reference, so assigning t moves time. It is
        // installed before the mark appears, which makes the animations start at 0.
        film.motion().setClockForTesting([&] { return t; });
        film.resize(clipPoints(WidgetSize::large));
        env.widgetInstance = test::tileInstance(ClipW::kind, WidgetSize::large, {{"_top", QStringLiteral("2")}, {"_copied", QStringLiteral("2")}});
        film.setEnvironment(env);
        ASSERT_TRUE(film.partFrame(QStringLiteral("copied.0")));
        // Both pointers are kept through the later environment changes, so the checks also need
        // the view to go on using the same two values.
        const auto fade = std::dynamic_pointer_cast<kit::AnimatedValue>(film.motion().existing(QStringLiteral("copiedFade.0")));
        const auto plate = std::dynamic_pointer_cast<kit::AnimatedValue>(film.motion().existing(QStringLiteral("plate.0")));
        ASSERT_TRUE(fade && plate);
        t = 0.05;
        // Comparing with the flag covers both rounds: with reduced motion the end value is there
        // at once, otherwise it is not yet reached after 0.05.
        EXPECT_EQ(*fade->layerOpacityAt(t) == 1, reduce);
        EXPECT_EQ(plate->value() == 1, reduce);
        if (!reduce) {
            EXPECT_GT(plate->value(), 0);
        }
        t = 1;
        EXPECT_EQ(*fade->layerOpacityAt(t), 1);
        EXPECT_FALSE(film.motion().isMoving());

        // The mark goes; the plate eases back, and the next mark fades in again from nothing.
        env.widgetInstance = test::tileInstance(ClipW::kind, WidgetSize::large, {{"_top", QStringLiteral("2")}});
        film.setEnvironment(env);
        // The mark's part leaves the layout at once, while the plate behind it still has a way to
        // go at 1.05.
        EXPECT_FALSE(film.partFrame(QStringLiteral("copied.0")));
        t = 1.05;
        EXPECT_EQ(plate->value() == 0, reduce);
        env.widgetInstance = test::tileInstance(ClipW::kind, WidgetSize::large, {{"_top", QStringLiteral("2")}, {"_copied", QStringLiteral("2")}});
        film.setEnvironment(env);
        // The fade had already reached 1, so a lower value at the moment the mark returns shows
        // that it started over.
        EXPECT_EQ(*fade->layerOpacityAt(t) == 1, reduce);
        t = 3;
        EXPECT_EQ(*fade->layerOpacityAt(t), 1);
        EXPECT_EQ(plate->value(), 1);
    }
}
