/*
 * Checks the quote tile from its pure functions up to its painted view and settings panel. The
 * early tests call QuoteWidget directly: tables, parsing of own lines, fallbacks, and the base and
 * index arithmetic. The view tests rest on these: a view shows the line at index(clicks, base,
 * number of lines), so expected lines are worked out from base() and the tables, not written down.
 * Input reaches a view as a WidgetInstance inside a ViewEnvironment; a pinned time keeps the daily
 * cases independent of the wall clock. The settings test goes the other way and watches what the
 * panel writes back to a stored instance.
 */
#include "widgets/quote/QuoteSettingsView.h"
#include "widgets/quote/QuoteView.h"
#include "widgets/quote/QuoteWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "parts/ReceivesOwnClicks.h"
#include "settings/Graphemes.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/DrawnButton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using Q = QuoteWidget;
using Line = QuoteWidget::Line;

// Settings not passed here stay unset, so a test that leaves out the cadence also relies on the
// fallback to daily.
WidgetInstance quoteTile(std::initializer_list<std::pair<const char*, QString>> values, WidgetSize size = WidgetSize::large)
{
    return test::tileInstance(Q::kind, size, values);
}

// Without a pinned time the view has no fixed day to count from; the tests that leave it out use
// the launch cadence, whose base is 0 at whatever time they run.
ViewEnvironment quoteEnvironment(const WidgetInstance& instance, std::optional<QDateTime> pinned = std::nullopt)
{
    ViewEnvironment env;
    env.widgetInstance = instance;
    env.pinnedTime = pinned;
    return env;
}

// Sends a press with no release after it, so a test using this shows that the press alone moves
// the line on. sendEvent delivers before it returns, and the new line can be read at once.
void pressOn(QWidget* target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

} // namespace

// The built-in tables: ten attributed lines each, of 19 to 92 characters, by
// 3, 7 and 10 different authors.
TEST(QuoteWidget, BuiltInTablesHoldTenAttributedLinesOfTheStatedAuthors)
{
    // The rows hold references to the lists, which works because each function hands out a lasting
    // list and not a temporary; the address checks at the end of this test rely on the same thing.
    const struct {
        const QList<Line>& lines;
        int authors;
    } tables[] = {{Q::stoic(), 3}, {Q::focus(), 7}, {Q::wonder(), 10}};
    // Declared outside the loop, so a saying may not appear twice even across two tables; the
    // author set is made anew for each table.
    QSet<QString> texts;
    for (const auto& t : tables) {
        ASSERT_EQ(t.lines.size(), 10);
        QSet<QString> authors;
        for (const Line& line : t.lines) {
            // Counts what a reader sees as one character, so an accent stored as a separate code
            // point does not add to the length.
            const qsizetype n = Graphemes::count(line.text);
            EXPECT_GE(n, 19) << line.text.toStdString();
            EXPECT_LE(n, 92) << line.text.toStdString();
            EXPECT_FALSE(line.author.isEmpty()) << line.text.toStdString();
            EXPECT_FALSE(texts.contains(line.text)) << line.text.toStdString();
            texts.insert(line.text);
            authors.insert(line.author);
        }
        EXPECT_EQ(authors.size(), t.authors);
    }
    // Compares addresses, not contents: table() must return the very list and not a copy of it.
    // The own collection has no built-in list and gets the stoic one, which is also what lines()
    // falls back to.
    EXPECT_EQ(&Q::table(Q::Collection::focus), &Q::focus());
    EXPECT_EQ(&Q::table(Q::Collection::wonder), &Q::wonder());
    EXPECT_EQ(&Q::table(Q::Collection::own), &Q::stoic());
}

TEST(QuoteWidget, OwnLinesTakeTheAuthorAfterTheFirstSeparatorKindTheyHold)
{
    const struct {
        const char* text;
        QList<Line> lines;
    } cases[] = {
        {"Keep going - Me", {{"Keep going", "Me"}}},
        {"A well-known line", {{"A well-known line", ""}}},
        // " - " is tried before the en dash, the em dash before both.
        {"A \u2013 B - C", {{"A \u2013 B", "C"}}},
        {"A \u2014 B - C", {{"A", "B - C"}}},
        {"A \u2013 B", {{"A", "B"}}},
        // Cut at every occurrence: the last piece is the author.
        {"A \u2014 B \u2014 C", {{"A \u2014 B", "C"}}},
        {"A-B -C- D", {{"A-B -C- D", ""}}},
        // Blanks at the ends of lines and pieces go; empty lines are skipped; order is kept.
        {"  \tFirst  -  Her\t \n\n \t \nSecond\n", {{"First", "Her"}, {"Second", ""}}},
        {"One\r\nTwo - X\r\n", {{"One", ""}, {"Two", "X"}}},
        {"", {}},
        {" \n\t\n  ", {}},
        {"<b>Bold</b> - <i>Me</i>", {{"<b>Bold</b>", "<i>Me</i>"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Q::parseOwn(QString::fromUtf8(c.text)), c.lines) << c.text;
}

TEST(QuoteWidget, UnknownSettingsFallBackToStoicAndDaily)
{
    // Names match exactly, with no trimming and no change of case: "Stoic", " own" and "launch "
    // are all unknown. The two settings fall back separately, so the row with "own" and "Hourly"
    // keeps its collection and loses only its cadence.
    const struct {
        const char* collection;
        const char* cadence;
        Q::Collection wantCollection;
        Q::Cadence wantCadence;
    } cases[] = {
        {"stoic", "daily", Q::Collection::stoic, Q::Cadence::daily},
        {"Stoic", "weekly", Q::Collection::stoic, Q::Cadence::daily},
        {"focus", "hourly", Q::Collection::focus, Q::Cadence::hourly},
        {"wonder", "launch", Q::Collection::wonder, Q::Cadence::launch},
        {"own", "Hourly", Q::Collection::own, Q::Cadence::daily},
        {"", "", Q::Collection::stoic, Q::Cadence::daily},
        {" own", "launch ", Q::Collection::stoic, Q::Cadence::daily},
    };
    for (const auto& c : cases) {
        const WidgetInstance i = quoteTile({{"collection", c.collection}, {"cadence", c.cadence}});
        EXPECT_EQ(Q::collection(&i), c.wantCollection) << c.collection;
        EXPECT_EQ(Q::cadence(&i), c.wantCadence) << c.cadence;
    }
    // No instance at all reads like one with unknown values.
    EXPECT_EQ(Q::collection(nullptr), Q::Collection::stoic);
    EXPECT_EQ(Q::cadence(nullptr), Q::Cadence::daily);

    // Own lines that parse to none show the stoic table; an unknown collection too.
    const WidgetInstance blank = quoteTile({{"collection", "own"}, {"own", " \n\t \n"}});
    EXPECT_EQ(Q::lines(&blank), Q::stoic());
    // The capital letter makes the collection unknown, so the own line is ignored although it
    // would parse well. The next instance differs only in that letter and shows it.
    const WidgetInstance unknown = quoteTile({{"collection", "Own"}, {"own", "Mine - Me"}});
    EXPECT_EQ(Q::lines(&unknown), Q::stoic());
    const WidgetInstance own = quoteTile({{"collection", "own"}, {"own", "Mine - Me"}});
    EXPECT_EQ(Q::lines(&own), (QList<Line>{{"Mine", "Me"}}));
}

TEST(QuoteWidget, TheIndexCountsDaysInTheLocalZoneHoursSince1970AndClicks)
{
    const QTimeZone berlin("Europe/Berlin"), newYork("America/New_York"), utc = QTimeZone::utc();
    // The trailing Z makes these UTC moments, so the zone given to base() alone decides which
    // local day they fall on.
    const auto at = [](const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); };
    const struct {
        Q::Cadence cadence;
        const char* now;
        const QTimeZone& zone;
        // Worked for 10:30Z on 16 March 2026: Berlin is one hour ahead, its day began at 23:00Z on
        // the 15th, and 20527.96 truncates to 20527. New York is four hours behind, its day began
        // at 04:00Z on the 16th, and 20528.17 gives 20528. Hours ignore the zone: 20528 * 24 + 10
        // = 492682.
        qint64 base;
    } bases[] = {
        // The local start of the day over 86,400, truncated.
        {Q::Cadence::daily, "2026-03-16T10:30:00Z", berlin, 20527},
        {Q::Cadence::daily, "2026-03-16T10:30:00Z", newYork, 20528},
        {Q::Cadence::daily, "2026-03-16T10:30:00Z", utc, 20528},
        // Local midnight changes the day, wherever UTC stands.
        {Q::Cadence::daily, "2026-03-16T22:59:00Z", berlin, 20527},
        {Q::Cadence::daily, "2026-03-16T23:00:00Z", berlin, 20528},
        {Q::Cadence::daily, "1969-12-31T12:00:00Z", utc, -1},
        {Q::Cadence::hourly, "2026-03-16T10:30:00Z", berlin, 492682},
        {Q::Cadence::hourly, "2026-03-16T10:59:59Z", newYork, 492682},
        {Q::Cadence::hourly, "2026-03-16T11:00:00Z", newYork, 492683},
        {Q::Cadence::launch, "2026-03-16T10:30:00Z", berlin, 0},
    };
    for (const auto& b : bases)
        EXPECT_EQ(Q::base(b.cadence, at(b.now), b.zone), b.base) << b.now << " " << b.zone.id().toStdString();

    // The result stays within 0 to n - 1 for negative sums too: -1 of 10 is 9 and -2 of 3 is 1,
    // where the plain % of C++ would give a negative index. An empty list gives 0. In the last row
    // both numbers end in 7, and 7 + 7 leaves 4; a sum that overflowed 64 bits would not give
    // that.
    const struct {
        qint64 nudge, base;
        qsizetype n;
        int index;
    } indices[] = {
        {0, 20528, 10, 8}, {2, 20528, 10, 0}, {0, 20538, 10, 8}, {0, 0, 10, 0}, {11, 0, 10, 1},
        {0, -1, 10, 9},    {0, -2, 3, 1},    {0, 7, 1, 0},      {3, 4, 0, 0},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(), 10, 4},
    };
    for (const auto& c : indices)
        EXPECT_EQ(Q::index(c.nudge, c.base, c.n), c.index) << c.nudge << " + " << c.base << " of " << c.n;
}

// A new tile on "launch" shows its first line, steps one line per click on
// the tile and wraps after the last.
TEST(QuoteView, LaunchShowsTheFirstLineAndEachClickTheNext)
{
    // The three lines cover a hyphen, no author and an em dash, since the separator is chosen for
    // each line by itself.
    const WidgetInstance i = quoteTile({{"collection", "own"}, {"cadence", "launch"}, {"own", "Keep going - Me\nSecond\nThird \u2014 Her"}});
    QuoteView view(WidgetSize::large, quoteEnvironment(i));
    view.resize(300, 300);
    view.show();
    EXPECT_EQ(view.shownLine(), (Line{"Keep going", "Me"}));
    // Strips the invisible direction isolates, U+2066 to U+2069, which may surround the drawn
    // name, so that only the readable part is compared.
    EXPECT_EQ(view.textOf(QStringLiteral("quote.author")).join(u' ').remove(QRegularExpression(QStringLiteral("[\u2066-\u2069]"))),
              QStringLiteral("Me"));

    ASSERT_TRUE(view.button());
    // The button covers the whole tile, so a press anywhere on it counts as a step.
    EXPECT_EQ(view.button()->geometry(), view.rect());
    EXPECT_EQ(ReceivesOwnClicks::mode(view.button()), ReceivesOwnClicks::Mode::clicks);
    pressOn(view.button());
    EXPECT_EQ(view.shownLine(), (Line{"Second", ""}));
    // No author: no author text, and the tooltip holds the text alone.
    EXPECT_TRUE(view.textOf(QStringLiteral("quote.author")).isEmpty());
    // The expected name goes through shownText as well, so this keeps holding if the way a text is
    // prepared for display changes.
    EXPECT_EQ(view.button()->accessibleName(), QuoteView::shownText(QStringLiteral("Second")));
    pressOn(view.button());
    EXPECT_EQ(view.shownLine(), (Line{"Third", "Her"}));
    pressOn(view.button());
    EXPECT_EQ(view.shownLine(), (Line{"Keep going", "Me"}));
    // The count of clicks is not reset when the lines wrap: it stands at 3 while the shown index
    // is 3 % 3 = 0.
    EXPECT_EQ(view.nudge(), 3);
}

// Daily: the line at the local day's number, moved on by the clicks; two
// tiles alike show the same line until one is clicked; blank own lines show
// the stoic table.
TEST(QuoteView, DailyShowsTheDaysLineOfItsListPlusClicks)
{
    const QDateTime pinned = QDateTime(QDate(2026, 3, 16), QTime(10, 30));
    // Leaves the zone to its default and builds the time in local time, so the day number fits the
    // machine the test runs on. The expected lines below follow from it and hold in other zones
    // too.
    const qint64 day = Q::base(Q::Cadence::daily, pinned);
    const struct {
        const char* collection;
        const char* own;
        const QList<Line>& lines;
    } cases[] = {{"stoic", "", Q::stoic()}, {"focus", "", Q::focus()}, {"wonder", "", Q::wonder()},
                 {"own", " \n \t", Q::stoic()}, {"", "", Q::stoic()}};
    for (const auto& c : cases) {
        const WidgetInstance i = quoteTile({{"collection", c.collection}, {"own", c.own}});
        // Both views get the same instance, and the clicks are kept per view: stepping a must
        // leave b where it was.
        QuoteView a(WidgetSize::wide, quoteEnvironment(i, pinned)), b(WidgetSize::wide, quoteEnvironment(i, pinned));
        EXPECT_EQ(a.shownLine(), c.lines[day % 10]) << c.collection;
        EXPECT_EQ(b.shownLine(), a.shownLine());
        // Steps directly, without a mouse event; how a press gets here is covered by the launch
        // test.
        a.stepOn();
        a.stepOn();
        EXPECT_EQ(a.shownLine(), c.lines[(day + 2) % 10]) << c.collection;
        // The next day shows the line two places after that day's own.
        ViewEnvironment next = quoteEnvironment(i, pinned.addDays(1));
        // A new environment keeps the clicks made so far. If the day were 20528, the view would go
        // from index 8 to 0 after two steps, and to 1 on the next day: (20528 + 3) % 10.
        a.setEnvironment(next);
        EXPECT_EQ(a.shownLine(), c.lines[(day + 3) % 10]) << c.collection;
        EXPECT_EQ(b.shownLine(), c.lines[day % 10]);
    }
    const WidgetInstance own = quoteTile({{"collection", "own"}, {"own", "One\nTwo\nThree"}});
    QuoteView three(WidgetSize::large, quoteEnvironment(own, pinned));
    // Own lines wrap at their own number, not at ten: day 20528 would give 20528 % 3 = 2, the line
    // "Three".
    EXPECT_EQ(three.shownLine(), Q::parseOwn(QStringLiteral("One\nTwo\nThree"))[day % 3]);
}

// Own text of a megabyte in 100,000 lines is parsed once per change, however
// often the host hands the same instance again, and drawn cut short.
TEST(QuoteView, HugeOwnTextIsParsedOncePerChangeAndDrawnCut)
{
    QString many;
    for (int k = 0; k < 100000; ++k)
        many += QStringLiteral("Line number %1 of the long list - Writer %2\n").arg(k).arg(k % 7);
    // Makes sure the text is really large; with a short one the limits below would prove little.
    ASSERT_GE(many.size(), 1000000);
    WidgetInstance i = quoteTile({{"collection", "own"}, {"cadence", "launch"}, {"own", many}});
    QuoteView view(WidgetSize::large, quoteEnvironment(i));
    view.resize(300, 300);
    // The constructor parses once, and the resize that follows adds no second parse.
    EXPECT_EQ(view.ownParses(), 1);
    EXPECT_EQ(view.shownLine(), (Line{"Line number 0 of the long list", "Writer 0"}));
    // Each call passes a fresh environment holding an equal instance, so the view has to notice
    // that the own text is unchanged.
    for (int k = 0; k < 3; ++k)
        view.setEnvironment(quoteEnvironment(i));
    EXPECT_EQ(view.ownParses(), 1);
    // One line without a blank or a separator: it can't be shortened by splitting, so the limits
    // on drawn text and tooltip must come from cutting it.
    i.setSetting("own", QString(1000000, u'x'));
    view.setEnvironment(quoteEnvironment(i));
    EXPECT_EQ(view.ownParses(), 2);
    // The cut applies to display only; the parsed line keeps its full length.
    EXPECT_EQ(view.shownLine().text.size(), 1000000);
    const QString drawn = view.textOf(QStringLiteral("quote.text")).join(QString());
    EXPECT_LT(drawn.size(), 1000);
    EXPECT_LT(view.button()->toolTip().size(), 1000);
    // Other collections leave the own text unread.
    i.setSetting("collection", "focus");
    i.setSetting("own", QStringLiteral("Changed"));
    view.setEnvironment(quoteEnvironment(i));
    // Still 2 although the own text did change, because the focus collection has no use for it.
    EXPECT_EQ(view.ownParses(), 2);
}

// Own lines are plain text: markup is drawn as written, the tooltip escapes
// it, and control characters are drawn as spaces.
TEST(QuoteView, OwnLinesAreDrawnAsPlainText)
{
    // Cut at the hyphen, this gives a text with a bell and a right-to-left override in it, and an
    // image tag as the author.
    const WidgetInstance i = quoteTile({{"collection", "own"}, {"cadence", "launch"},
                                        {"own", QStringLiteral("<b>Bold</b>\u0007line\u202E - <img src=x>")}});
    QuoteView view(WidgetSize::large, quoteEnvironment(i));
    view.resize(300, 300);
    // Joined with a blank, so the search below also matches where the text wraps between two
    // words.
    const QString text = view.textOf(QStringLiteral("quote.text")).join(u' ');
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Bold</b> line"))) << text.toStdString();
    // This character would reverse the order of the text after it on screen.
    EXPECT_FALSE(text.contains(QChar(0x202E)));
    EXPECT_TRUE(view.textOf(QStringLiteral("quote.author")).join(u' ').contains(QStringLiteral("<img src=x>")));
    const QString tip = view.button()->toolTip();
    // The tag makes Qt read the tooltip as rich text, and that is why the user's own markup must
    // arrive there escaped; left as it is, the author would become an image element.
    EXPECT_TRUE(tip.startsWith(QStringLiteral("<qt>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;Bold&lt;/b&gt;"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("<img")));
}

// Each size draws its mark, saying and author inside the tile; nothing is
// drawn and nothing breaks at no size.
TEST(QuoteView, DrawsTheSayingAtEachSize)
{
    const WidgetInstance i = quoteTile({{"collection", "wonder"}});
    // Takes the sizes from the widget's metadata, so a size added there is tested here without a
    // change.
    for (WidgetSize size : Q::metadata().allowedSizes) {
        SCOPED_TRACE(rawValue(size).toStdString());
        QuoteView view(size, quoteEnvironment(i, QDateTime(QDate(2026, 3, 16), QTime(10, 30))));
        const QSizeF points = nominalPoints(size);
        view.resize(points.toSize());
        QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
        // Starts from mid grey so that both light and dark strokes stand out from it.
        picture.fill(QColor(128, 128, 128));
        view.render(&picture);
        for (const char* id : {"quote.mark", "quote.text", "quote.author"}) {
            const auto frame = view.bodyLayout().frame(QString::fromLatin1(id));
            ASSERT_TRUE(frame) << id;
            EXPECT_TRUE(QRectF(view.rect()).contains(*frame)) << id;
            int lit = 0;
            // Rounding the frame out to whole pixels may reach past the edge of the picture; the
            // intersection keeps pixel() within range.
            const QRect box = frame->toAlignedRect() & picture.rect();
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                {
                    const QRgb c = picture.pixel(x, y);
                    // A pixel counts when one of its channels is more than 40 away from the grey:
                    // 170 does, 168 does not. Faint edges are left out this way.
                    lit += std::max({std::abs(qRed(c) - 128), std::abs(qGreen(c) - 128), std::abs(qBlue(c) - 128)}) > 40 ? 1 : 0;
                }
            EXPECT_GT(lit, 4) << id;
        }
        // Wide and banner set the mark beside the text, large above it.
        const QRectF mark = *view.bodyLayout().frame(QStringLiteral("quote.mark"));
        const QRectF text = *view.bodyLayout().frame(QStringLiteral("quote.text"));
        if (size == WidgetSize::large)
            EXPECT_LE(mark.bottom(), text.top());
        else
            EXPECT_LE(mark.right(), text.left());
        // There is nothing to compare at these sizes; the test passes if layout and painting
        // return.
        view.resize(0, 0);
        view.render(&picture);
        view.resize(1, 1);
        view.render(&picture);
    }
}

TEST(QuoteSettings, CollectionRowAndOwnLinesWhileOwn)
{
    WidgetInstance stored = quoteTile({});
    // Leaves the instance with no settings at all, not merely an empty set, which lets the test
    // see whether opening the panel writes something.
    stored.settings.reset();
    // The first two functions read and write the local instance by reference, so it has to outlive
    // the view, and each write can be checked in it straight away.
    QuoteSettingsView view({[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}});
    EXPECT_EQ(view.collectionSelector()->selectedValue(), QStringLiteral("stoic"));
    EXPECT_EQ(view.collectionSelector()->button(QStringLiteral("stoic"))->text(), QStringLiteral("Stoic"));
    EXPECT_EQ(view.cadenceSelector()->selectedValue(), QStringLiteral("daily"));
    EXPECT_EQ(view.cadenceSelector()->button(QStringLiteral("launch"))->text(), QStringLiteral("On click"));
    EXPECT_FALSE(view.isOwn());
    // Asks isHidden and not isVisible: the panel itself is never shown here, so isVisible would be
    // false whether or not the editor was hidden.
    EXPECT_TRUE(view.editor()->isHidden());
    // Showing the defaults must not store them.
    EXPECT_FALSE(stored.settings);

    view.collectionSelector()->button(QStringLiteral("own"))->click();
    EXPECT_EQ(stored.setting(QStringLiteral("collection")), QStringLiteral("own"));
    EXPECT_TRUE(view.isOwn());
    EXPECT_FALSE(view.editor()->isHidden());
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("0 lines"));

    view.editor()->setPlainText(QStringLiteral("Keep going - Me"));
    EXPECT_FALSE(stored.setting(QStringLiteral("own"))); // stored once the typing pauses
    // Stores the text now instead of waiting for the pause, which keeps the test free of timing.
    view.commitTyping();
    EXPECT_EQ(stored.setting(QStringLiteral("own")), QStringLiteral("Keep going - Me"));
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("1 line"));
    // Four lines are typed, but the count follows the parsed ones: the empty line and the blank
    // one drop out, and 2 remain.
    view.editor()->setPlainText(QStringLiteral("A\n\n  \nB - C"));
    view.commitTyping();
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("2 lines"));

    // An unknown stored collection shows no editor.
    stored.setSetting("collection", "Own");
    QuoteSettingsView strange({[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}});
    EXPECT_FALSE(strange.isOwn());
    EXPECT_TRUE(strange.editor()->isHidden());
}
