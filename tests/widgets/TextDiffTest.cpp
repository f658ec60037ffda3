/*
 * Tests the text comparison tile from its row arithmetic up to placed tiles driven by typing,
 * clicks and wheel events. The first tests call the option readers, the height model and the row
 * drawing directly, without a view. The tile tests build a fixture holding a grid, a fake
 * clipboard and a session registry, then hand its environment to a view. Text typed into a placed
 * tile goes through its session to a result that arrives later, so the tests wait before they read
 * rows. Settings changed in the grid store reach a view through a fresh environment passed to
 * setEnvironment.
 */
#include "widgets/textdiff/TextDiffList.h"
#include "widgets/textdiff/TextDiffOptions.h"
#include "widgets/textdiff/TextDiffRows.h"
#include "widgets/textdiff/TextDiffSettingsView.h"
#include "widgets/textdiff/TextDiffView.h"
#include "widgets/textdiff/TextDiffWidget.h"

#include "host/ViewEnvironment.h"
#include "kit/Drawing.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "services/clipboard/ClipboardHistory.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "support/FakePasteboard.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"
#include "widgets/common/SettingsBinding.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using TDSide = TextDiff::Side;
using TDRow = TextDiff::Row;
using TDLine = TextDiff::Line;
using TDPhase = TextDiffSession::Phase;

// The clipboard the placed tiles of these tests read and write.
using CompareBoard = test::TextPasteboard;

// Plain pointers to the parts of the fixture now alive. The constructor fills them in and the
// destructor sets them back to null, so two fixtures must not exist at once: the second would take
// over the pointers, and the first to end would clear them for both.
CompareBoard* gCompareBoard = nullptr;
ClipboardHistory* gCompareHistory = nullptr;
TextDiffSessions* gCompareSessions = nullptr;
// Passed as a function to the environment, so the registry is looked up at the time of the call;
// it gives null when no fixture is alive.
TextDiffSessions* compareSessions() { return gCompareSessions; }

// A grid with one Text Compare tile, the registry its tiles use and the environment a desktop panel gives them.
struct CompareFixture {
    // Members are built in this order and destroyed in reverse, and both matter: the store's path
    // comes from home, the history is built on the board, and the session callbacks use history
    // and board, so the sessions have to go first.
    test::ScopedDataHome home;
    GridStore store{home.path() + QStringLiteral("/grid.json")};
    CompareBoard board;
    ClipboardHistory history{board};
    TextDiffSessions sessions{[this] {
        return std::make_unique<TextDiffSession>(&history, [this] { return board.text(); },
                                                 [this](const QString& t) { board.writeText(t); });
    }};
    QUuid id;
    int begins = 0;
    int ends = 0;

    explicit CompareFixture(WidgetSettings settings = {}, WidgetSize size = WidgetSize::grand)
    {
        gCompareBoard = &board;
        gCompareHistory = &history;
        gCompareSessions = &sessions;
        id = store.addFree(TextDiffWidget::kind, size, settings)->id;
    }
    ~CompareFixture()
    {
        gCompareSessions = nullptr;
        gCompareHistory = nullptr;
        gCompareBoard = nullptr;
    }
    WidgetInstance instance() const { return *store.layout().find(id); }
    ViewEnvironment live(bool key = false, bool available = false)
    {
        // Takes a new copy of the stored instance. An environment made before a store change keeps
        // the old settings, which is why tests call this again before setEnvironment. The key flag
        // says the tile holds the keyboard now, the other that it could get it.
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.gridStore = &store;
        env.widgetInstance = instance();
        env.services.textCompare = compareSessions;
        env.widgetKeyboardFocus.isAvailable = available;
        env.widgetKeyboardFocus.isKey = key;
        // Both callbacks hold a pointer to the fixture, so it has to outlive the views given this
        // environment; tests declare it first.
        env.widgetKeyboardFocus.beginAction = [this] { ++begins; };
        env.widgetKeyboardFocus.endAction = [this] { ++ends; };
        return env;
    }
};

void sized(TextDiffView& view, WidgetSize size)
{
    view.resize(size == WidgetSize::extraLarge ? QSize(588, 437) : QSize(420, 312));
    view.show();
}

// Types a whole text into a side, as the editor hands it on.
void typeInto(TextDiffView& view, TDSide side, const QString& text)
{
    // A failed assert in a helper returns from the helper alone, so the test itself runs on with
    // the text unset.
    ASSERT_TRUE(view.editor(side));
    view.editor(side)->setPlainText(text);
}

bool settledWithResult(const TextDiffView& view)
{
    // Looks at the kind of phase alone. That is enough to await a first result; after a further
    // edit the tests wait for what the result should contain, since an earlier result is done too.
    return view.session().phase().kind == TDPhase::Kind::done;
}

TDRow sameRow(int chars) { return TDRow::ofLine(TDLine{0, TDLine::Kind::same, QString(chars, QLatin1Char('a')), 1, 1, {}}); }

} // namespace

TEST(TextDiffWidget, KindOptionsAndSamples)
{
    const WidgetMetadata& m = TextDiffWidget::metadata();
    EXPECT_EQ(m.allowedSizes, (QList<WidgetSize>{WidgetSize::grand, WidgetSize::extraLarge}));
    EXPECT_EQ(m.defaultSize, WidgetSize::grand);
    const WidgetTraits& t = WidgetRegistry::traits(TextDiffWidget::kind);
    EXPECT_TRUE(t.takesTyping);
    EXPECT_TRUE(t.offLockGallery);
    EXPECT_EQ(t.fixedFrames.value(WidgetSize::extraLarge), QSizeF(420, 312));
    EXPECT_TRUE(WidgetRegistry::traits(QStringLiteral("clipboard")).recordsClipboard);
    ASSERT_TRUE(t.options);
    EXPECT_TRUE(t.options->problems().isEmpty()) << t.options->problems().join(QLatin1Char('\n')).toStdString();

    // Only the exact words switch an option; a missing map reads every default.
    const struct {
        const char* value;
        bool on;
    } words[] = {{"ignore", true}, {"Ignore", false}, {"", false}, {"compare", false}, {" ignore", false}};
    for (const auto& w : words) {
        const WidgetSettings s{{QStringLiteral("case"), QString::fromUtf8(w.value)}, {QStringLiteral("trim"), QString::fromUtf8(w.value)}};
        EXPECT_EQ(TextDiffWidget::options(s), (TextDiff::Options{w.on, w.on})) << w.value;
    }
    EXPECT_EQ(TextDiffWidget::options(std::nullopt), TextDiff::Options{});
    EXPECT_TRUE(TextDiffWidget::showsOnlyChanges(WidgetSettings{{QStringLiteral("show"), QStringLiteral("changes")}}));
    EXPECT_FALSE(TextDiffWidget::showsOnlyChanges(WidgetSettings{{QStringLiteral("show"), QStringLiteral("Changes")}}));
    EXPECT_FALSE(TextDiffWidget::showsOnlyChanges(std::nullopt));

    EXPECT_EQ(TextDiffWidget::lineCount(1), QStringLiteral("1 line"));
    EXPECT_EQ(TextDiffWidget::lineCount(2), QStringLiteral("2 lines"));
    EXPECT_EQ(TextDiffWidget::lineCount(0), QStringLiteral("0 lines"));

    // The figures hang together: 12 original lines less 5 removed plus 6 added make the 13 changed
    // lines, so an edit to either sample has to update the counts below as well.
    EXPECT_EQ(TextDiff::lines(TextDiffWidget::sampleOriginal()).size(), 12);
    EXPECT_EQ(TextDiff::lines(TextDiffWidget::sampleChanged()).size(), 13);
    const TextDiff::Result& sample = TextDiffWidget::sampleResult();
    EXPECT_EQ(&sample, &TextDiffWidget::sampleResult());
    ASSERT_FALSE(sample.lines.isEmpty());
    EXPECT_EQ(sample.lines.first().text, QStringLiteral("Summer party plan"));
    EXPECT_EQ(sample.added, 6);
    EXPECT_EQ(sample.removed, 5);
}

TEST(TextDiffList, TheHeightModelFromThePartsFigures)
{
    const TextDiffList list{10.5, 6.55, 13};
    // Six unchanged rows of 30 characters at 40 columns cost 18 points each: five fit in 100 (90 ≤ 105).
    const QList<TDRow> six(6, sameRow(30));
    EXPECT_EQ(list.fitting(six, 0, 100, 40), 5);
    // The last start is the smallest first row from which the rest still fits: five of six fit, so
    // 6 - 5 = 1. A list that fits whole gives 0.
    EXPECT_EQ(list.lastStart(six, 100, 40), 1);
    // Starts near or outside the ends: from 4 just rows 4 and 5 remain, 9 lies past the end and
    // gives 0, and -3 counts from row 0.
    EXPECT_EQ(list.fitting(six, 4, 100, 40), 2);
    EXPECT_EQ(list.fitting(six, 9, 100, 40), 0);
    EXPECT_EQ(list.fitting(six, -3, 100, 40), 5);
    EXPECT_EQ(list.lastStart({}, 100, 40), 0);
    EXPECT_EQ(list.lastStart(six, 1000, 40), 0);

    // A 500-character line: 2 lines unchanged, 3 changed without pieces, 5 with pieces.
    const QString long500(500, QLatin1Char('x'));
    // At 40 columns 500 characters would wrap to 13 lines, so 2, 3 and 5 are caps that depend on
    // the kind of row, not wrapped heights.
    EXPECT_EQ(list.lines(sameRow(500), 40), 2);
    EXPECT_EQ(list.lines(TDRow::ofLine(TDLine{0, TDLine::Kind::added, long500, {}, 1, {}}), 40), 3);
    const TextDiff::Spans pieces{{QString(250, QLatin1Char('m')), true}, {QString(250, QLatin1Char('n')), true}};
    EXPECT_EQ(list.lines(TDRow::ofLine(TDLine{0, TDLine::Kind::removed, long500, 1, {}, pieces}), 40), 5);
    EXPECT_EQ(list.cost(TDRow::ofGap(0, 9), 40), 18);
    // An empty line is one line; columns never drop below 8.
    EXPECT_EQ(list.lines(sameRow(0), 40), 1);
    EXPECT_EQ(list.columns(10), 8);
    // 52 points of the width are not available to text: 314 - 52 leaves 262, which is 40
    // characters of 6.55, the width given to the constructor.
    EXPECT_EQ(list.columns(52 + 6.55 * 40), 40);

    // With no room every row counts as not fitting: the last row is the start.
    const TextDiffList::Window none = list.window(six, 300, 25, 0);
    EXPECT_EQ(none.areaHeight, 0);
    EXPECT_EQ(none.last, 5);
    EXPECT_EQ(none.shown, 0);

    // Step targets: changes starting at rows 2 and 30.
    const QList<int> starts{2, 30};
    EXPECT_EQ(TextDiffList::previousChange(starts, 10), 2);
    // This call and the next differ in the last start alone: the change at row 30 is the target
    // when the list can start there, and is held to 25 when it cannot.
    EXPECT_EQ(TextDiffList::nextChange(starts, 10, 40), 30);
    EXPECT_EQ(TextDiffList::nextChange(starts, 10, 25), 25);
    // Both searches look strictly before or after the current row. Standing on the change at 2
    // there is none earlier, and on the one at 30 none later.
    EXPECT_FALSE(TextDiffList::previousChange(starts, 2));
    EXPECT_FALSE(TextDiffList::nextChange(starts, 30, 30));

    // The thumb: its share of the area (at least 14 points), moved by the share scrolled.
    const TextDiffList::Thumb half = TextDiffList::thumb(5, 10, 20, 200);
    // 10 of 20 rows are shown, so the thumb takes half of the 200 points. Row 5 is half of the 10
    // possible steps, which uses half of the remaining 100.
    EXPECT_DOUBLE_EQ(half.height, 100);
    EXPECT_DOUBLE_EQ(half.offset, 50);
    const TextDiffList::Thumb tiny = TextDiffList::thumb(990, 0, 1000, 100);
    EXPECT_DOUBLE_EQ(tiny.height, 14);
    // With no rows shown the share would be 0, so the thumb takes its 14 point minimum and 86
    // points are left to travel. Row 990 with 999 as the last gives about 85.2.
    EXPECT_DOUBLE_EQ(tiny.offset, 86 * 990.0 / 999.0);
    EXPECT_DOUBLE_EQ(TextDiffList::fadeShare(100), 0.16);
    EXPECT_DOUBLE_EQ(TextDiffList::fadeShare(0.5), 0.5);
}

TEST(TextDiffRows, LetteringSpokenLabelsAndGaps)
{
    const Theme theme = Theme::defaultTheme();
    const TextDiffTones tones = TextDiffTones::of(theme);
    // The change colours follow the text's lightness only: green and red, never shades of one accent.
    for (const bool lightText : {true, false}) {
        Theme t = theme;
        t.textPrimary = lightText ? ThemeColor(0.95, 0.95, 0.95) : ThemeColor(0.1, 0.1, 0.1);
        const TextDiffTones c = TextDiffTones::of(t);
        EXPECT_EQ(c.added, lightText ? kit::rgb(0.45, 0.92, 0.58) : kit::rgb(0.04, 0.47, 0.20));
        EXPECT_EQ(c.removed, lightText ? kit::rgb(1.0, 0.55, 0.50) : kit::rgb(0.76, 0.12, 0.14));
        EXPECT_DOUBLE_EQ(c.rowOpacity, lightText ? 0.17 : 0.13);
        EXPECT_DOUBLE_EQ(c.markOpacity, lightText ? 0.4 : 0.3);
    }
    // Long unmarked ends around a marked word: the lettering keeps the 24 characters next to the
    // word and puts an ellipsis on the cut side, so the change stays in view.
    const QString first(150, QLatin1Char('a')), last(140, QLatin1Char('b'));
    const TDLine line{0, TDLine::Kind::added, first + QStringLiteral("word") + last, {}, 4,
                      TextDiff::Spans{{first, false}, {QStringLiteral("word"), true}, {last, false}}};
    const QList<TextDiffRows::Run> runs = TextDiffRows::lettering(line, tones.added, tones, theme);
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].text, QChar(0x2026) + QString(24, QLatin1Char('a')));
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].background, TileTheme::withOpacity(tones.added, tones.markOpacity));
    EXPECT_EQ(runs[2].text, QString(24, QLatin1Char('b')) + QChar(0x2026));
    // A screen reader hears the whole line.
    EXPECT_EQ(TextDiffRows::spoken(line), QStringLiteral("Added: ") + line.text);

    const TDLine empty{1, TDLine::Kind::added, QString(), {}, 5, {}};
    // An empty line is lettered as a single space, so there is still a run to draw; the spoken
    // label adds nothing after its prefix.
    EXPECT_EQ(TextDiffRows::lettering(empty, tones.added, tones, theme).first().text, QStringLiteral(" "));
    EXPECT_EQ(TextDiffRows::spoken(empty), QStringLiteral("Added: "));
    // Text that looks like markup is spoken letter for letter, brackets included.
    EXPECT_EQ(TextDiffRows::spoken(TDLine{2, TDLine::Kind::removed, QStringLiteral("<b>x</b>"), 3, {}, {}}),
              QStringLiteral("Removed: <b>x</b>"));
    const TDLine same{3, TDLine::Kind::same, QStringLiteral("kept"), 1, 1, {}};
    EXPECT_EQ(TextDiffRows::lettering(same, std::nullopt, tones, theme).first().ink, theme.textSecondary.toQColor());

    EXPECT_EQ(TextDiffRows::gapText(1), QStringLiteral("1 unchanged line"));
    EXPECT_EQ(TextDiffRows::gapText(12), QStringLiteral("12 unchanged lines"));

    // Rows draw one line for an empty line, up to their limit for long ones.
    const TextDiffList compact = TextDiffList::compact();
    // A null painter is allowed: paint then serves to measure and returns the row's height. One
    // line takes 16 points and a second 13 more, so the 199,999 characters below stop at two
    // lines, 29 points.
    EXPECT_DOUBLE_EQ(TextDiffRows::paint(nullptr, TDRow::ofLine(empty), {}, 380, tones, theme, compact), 16);
    EXPECT_DOUBLE_EQ(TextDiffRows::paint(nullptr, TDRow::ofLine(TDLine{4, TDLine::Kind::same, QString(199999, QLatin1Char('x')), 1, 1, {}}),
                                         {}, 380, tones, theme, compact),
                     29);
    EXPECT_DOUBLE_EQ(TextDiffRows::paint(nullptr, TDRow::ofGap(0, 3), {}, 380, tones, theme, compact), 16);
}

TEST(TextDiffTile, PreviewsShowTheSamplesAndTheirButtonsChangeNothing)
{
    CompareFixture f;
    for (const bool withoutInstance : {false, true}) {
        // Starts from a live environment and takes one thing away per pass, so each missing
        // condition is tested alone.
        ViewEnvironment gallery = f.live();
        if (withoutInstance) {
            gallery.widgetInstance.reset(); // live, but no instance: a preview too
        } else {
            gallery.isLiveSurface = false;
        }
        TextDiffView view(WidgetSize::grand, gallery);
        sized(view, WidgetSize::grand);
        EXPECT_TRUE(view.isPreview());
        EXPECT_EQ(view.shownText(TDSide::original), TextDiffWidget::sampleOriginal());
        EXPECT_EQ(*view.shownPhase().result, TextDiffWidget::sampleResult());
        EXPECT_FALSE(view.editor(TDSide::original));
        EXPECT_TRUE(view.partFrame(QStringLiteral("clear.original")));
        // Scrolling works in a preview. Paste then brings the list back to its top even here,
        // while texts, notice and clipboard stay as they were.
        view.scrollRows(2);
        EXPECT_EQ(view.listWindow().start, 2);
        view.pasteInto(TDSide::original);
        EXPECT_EQ(view.offset(), 0);
        view.clearSide(TDSide::changed);
        view.compareLastTwo();
        view.copyResult();
        EXPECT_FALSE(view.session().copied());
        EXPECT_FALSE(view.session().notice());
        EXPECT_EQ(view.shownText(TDSide::changed), TextDiffWidget::sampleChanged());
        EXPECT_TRUE(f.board.written.isEmpty());
    }
    EXPECT_EQ(f.sessions.count(), 0);
    EXPECT_FALSE(f.sessions.followed());

    // Films: "_empty" empties both sides, "_typed" types after the first line, "_offset" picks the first row.
    ViewEnvironment film = f.live();
    film.showsDemoContent = true;
    film.interactionDemo = true;
    film.widgetInstance->settings = WidgetSettings{{QStringLiteral("_typed"), QStringLiteral("abc")}, {QStringLiteral("_offset"), QStringLiteral("5")}};
    TextDiffView typed(WidgetSize::grand, film);
    sized(typed, WidgetSize::grand);
    EXPECT_TRUE(typed.shownText(TDSide::original).startsWith(QStringLiteral("Summer party planabc\n")));
    // Read without waiting: the demo's result already contains the typed text.
    EXPECT_EQ(typed.shownPhase().result->lines.first().text, QStringLiteral("Summer party planabc"));
    EXPECT_EQ(typed.listWindow().start, std::min(5, typed.listWindow().last));
    film.widgetInstance->settings = WidgetSettings{{QStringLiteral("_empty"), QStringLiteral("1")}};
    TextDiffView empty(WidgetSize::grand, film);
    sized(empty, WidgetSize::grand);
    EXPECT_EQ(empty.shownPhase(), TDPhase{});
    EXPECT_EQ(empty.partLines(QStringLiteral("state")), QStringList{QStringLiteral("Paste two texts to compare them")});
}

TEST(TextDiffTile, APlacedTileComparesWhatIsTypedAndCopiesTheResult)
{
    CompareFixture f({{QStringLiteral("show"), QStringLiteral("changes")}});
    TextDiffView view(WidgetSize::grand, f.live());
    sized(view, WidgetSize::grand);
    ASSERT_FALSE(view.isPreview());
    // Building a placed view is enough to create its session and make the registry follow the grid
    // store.
    EXPECT_EQ(f.sessions.count(), 1);
    EXPECT_EQ(f.sessions.followed(), &f.store);
    EXPECT_EQ(view.partLines(QStringLiteral("state")), QStringList{QStringLiteral("Paste two texts to compare them")});
    // An empty side has no clear button.
    EXPECT_FALSE(view.partFrame(QStringLiteral("clear.original")));

    typeInto(view, TDSide::original, QStringLiteral("alpha\nbravo charlie\ndelta"));
    EXPECT_EQ(view.partLines(QStringLiteral("state")), QStringList{QStringLiteral("Now add the changed text")});
    EXPECT_TRUE(view.partFrame(QStringLiteral("clear.original")));
    typeInto(view, TDSide::changed, QStringLiteral("alpha\nbravo echo\ndelta"));
    ASSERT_TRUE(test::waitUntil([&] { return settledWithResult(view); }));
    // Gaps, the two changed rows with their word marked, and the counts.
    const QList<TDRow>& rows = view.listRows();
    ASSERT_EQ(rows.size(), 4);
    // A gap holds its place among the gaps and the number of lines it hides: gap 0 hides alpha,
    // gap 1 hides delta. Between them the removed row comes before the added one.
    EXPECT_EQ(rows[0], TDRow::ofGap(0, 1));
    EXPECT_EQ(rows[3], TDRow::ofGap(1, 1));
    EXPECT_EQ(rows[1].line.spans->at(1), (TextDiff::Span{QStringLiteral("charlie"), true}));
    EXPECT_TRUE(view.partFrame(QStringLiteral("copy")));

    f.board.plain = QStringLiteral("untouched");
    auto* copy = view.findChild<QWidget*>(QStringLiteral("copy"));
    ASSERT_TRUE(copy && copy->isVisibleTo(&view));
    // The press alone has to copy; no release is sent.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), copy->mapToGlobal(QPointF(3, 3)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(copy, &press);
    EXPECT_EQ(f.board.written, QStringList{QStringLiteral("--- Original\n+++ Changed\n@@ -1,3 +1,3 @@\n alpha\n-bravo charlie\n+bravo echo\n delta\n")});
    EXPECT_TRUE(view.session().copied());
    // The next edit clears "Copied"; identical texts show their state and copy nothing.
    typeInto(view, TDSide::changed, QStringLiteral("alpha\nbravo charlie\ndelta"));
    // Checked before the wait: the edit itself ends the copied state, not the new result.
    EXPECT_FALSE(view.session().copied());
    // Waits for a result without changes, as the result from before this edit would satisfy a
    // plain check for done.
    ASSERT_TRUE(test::waitUntil([&] { return view.session().phase().result && !view.session().phase().result->hasChanges(); }));
    EXPECT_EQ(view.partLines(QStringLiteral("state")), QStringList{QStringLiteral("No differences")});
    EXPECT_EQ(view.partLines(QStringLiteral("state.sub")), QStringList{QStringLiteral("Both texts are the same.")});
    view.copyResult();
    EXPECT_EQ(f.board.written.size(), 1);

    // Options in step: a changed option compares again, the same one does not.
    typeInto(view, TDSide::changed, QStringLiteral("ALPHA\nbravo charlie\ndelta"));
    ASSERT_TRUE(test::waitUntil([&] { return view.session().phase().result && view.session().phase().result->hasChanges(); }));
    // The view learns of this change when it gets a new environment. The settings can be
    // dereferenced because the fixture was given a map.
    f.store.updateInstance(f.id, [](WidgetInstance& i) { i.settings->insert(QStringLiteral("case"), QStringLiteral("ignore")); });
    // The round goes up by one when a comparison starts, so it tells whether setEnvironment began
    // a new one without waiting for the result.
    const qint64 round = view.session().round();
    view.setEnvironment(f.live());
    EXPECT_EQ(view.session().round(), round + 1);
    view.setEnvironment(f.live());
    EXPECT_EQ(view.session().round(), round + 1);
    ASSERT_TRUE(test::waitUntil([&] { return view.session().phase().result && !view.session().phase().result->hasChanges(); }));
    // The tile may break this sentence over several lines; joining them with spaces restores it.
    EXPECT_EQ(view.partLines(QStringLiteral("state.sub")).join(QLatin1Char(' ')),
              QStringLiteral("Both texts are the same apart from what your settings ignore."));

    // The notices: no text on the clipboard, and the last two copies without a Clipboard widget.
    f.board.plain.reset();
    view.pasteInto(TDSide::original);
    EXPECT_EQ(view.session().notice(), TextDiffSession::Notice::clipboardHasNoText);
    EXPECT_TRUE(view.partFrame(QStringLiteral("notice")));
    view.closeNotice();
    EXPECT_FALSE(view.partFrame(QStringLiteral("notice")));
    view.compareLastTwo();
    EXPECT_EQ(view.session().notice(), TextDiffSession::Notice::historyOff);
    // A clipboard widget in the grid is what the notice asked for. The history still holds too few
    // copies, so the view moves from one notice to the other once it has the new environment.
    f.store.addFree(QStringLiteral("clipboard"));
    view.setEnvironment(f.live());
    EXPECT_TRUE(view.clipboardWidgetPlaced());
    view.compareLastTwo();
    EXPECT_EQ(view.session().notice(), TextDiffSession::Notice::historyShort);

    // Removing the tile drops its session.
    f.store.remove(f.id);
    // The registry hears of the removal from the store it follows; the view gets no new
    // environment here.
    EXPECT_EQ(f.sessions.count(), 0);
}

TEST(TextDiffTile, WheelStepsMoveWholeRowsAndStepButtonsJumpBetweenChanges)
{
    CompareFixture f;
    TextDiffView view(WidgetSize::grand, f.live());
    sized(view, WidgetSize::grand);
    QStringList a, b;
    for (int i = 0; i < 40; ++i) {
        a << QStringLiteral("line %1").arg(i);
        b << (i == 2 || i == 30 ? QStringLiteral("changed %1").arg(i) : QStringLiteral("line %1").arg(i));
    }
    typeInto(view, TDSide::original, a.join(QLatin1Char('\n')));
    typeInto(view, TDSide::changed, b.join(QLatin1Char('\n')));
    ASSERT_TRUE(test::waitUntil([&] { return settledWithResult(view); }));
    const int last = view.listWindow().last;
    // The wheel checks below go down to row 4; with a smaller last start they would hit the end
    // and prove nothing.
    ASSERT_GT(last, 5);
    ASSERT_TRUE(view.rowArea()->isVisibleTo(&view));

    // Each notch is one whole row, as the desktop panel hands the wheel on.
    const auto wheel = [&](int notches) {
        const QPointF at(view.rowArea()->width() / 2.0, view.rowArea()->height() / 2.0);
        ScrollStepReceiver* r = ScrollStepReceiver::at(&view, view.rowArea()->geometry().center());
        ASSERT_TRUE(r);
        for (int n = 0; n < std::abs(notches); ++n) {
            // A full notch is 120 units. In Qt a negative vertical angle scrolls down, so positive
            // notches here move towards later rows.
            QWheelEvent e(at, view.rowArea()->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            r->handle(e);
        }
    };
    wheel(1);
    EXPECT_EQ(view.listWindow().start, 1);
    wheel(3);
    EXPECT_EQ(view.listWindow().start, 4);
    wheel(-10);
    EXPECT_EQ(view.listWindow().start, 0);
    view.scrollRows(1000);
    EXPECT_EQ(view.listWindow().start, last);

    // The changes start at rows 2 (removed, added) and 31.
    view.scrollRows(-1000);
    view.stepToNext();
    EXPECT_EQ(view.listWindow().start, 2);
    // From row 2 the next target is 31, not 3: the removed and added rows of one line form one
    // change. The list may not be able to start that far down, hence the min.
    view.stepToNext();
    EXPECT_EQ(view.listWindow().start, std::min(31, last));
    view.stepToPrevious();
    EXPECT_EQ(view.listWindow().start, 2);
    // Standing on the first change there is nothing earlier to step to, so the button is hidden.
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("previous"))->isVisibleTo(&view));
}

TEST(TextDiffTile, AClickStartsTypingAndEscapeOrLosingTheKeyEndsIt)
{
    CompareFixture f;
    TextDiffView view(WidgetSize::grand, f.live(false, true));
    sized(view, WidgetSize::grand);
    ASSERT_TRUE(view.clickCatcher(TDSide::original));
    EXPECT_TRUE(view.clickCatcher(TDSide::original)->isVisibleTo(&view));
    // The click asks for the keyboard through beginAction. Typing starts once an environment says
    // the tile holds the key, which the test supplies by hand below.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 4), QPointF(12, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.clickCatcher(TDSide::original), &press);
    EXPECT_EQ(f.begins, 1);

    view.setEnvironment(f.live(true, true));
    EXPECT_TRUE(view.takesTyping());
    EXPECT_FALSE(view.clickCatcher(TDSide::original)->isVisibleTo(&view));
    EXPECT_TRUE(view.partFrame(QStringLiteral("hint")));
    // Typed lines are spaced as the still text draws them.
    EXPECT_EQ(view.editor(TDSide::original)->lineSpacing(), 1.5);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The view ends typing at once, although the environment it was given still says it holds the
    // key.
    QApplication::sendEvent(view.editor(TDSide::original), &escape);
    EXPECT_EQ(f.ends, 1);
    EXPECT_FALSE(view.takesTyping());
    EXPECT_FALSE(view.partFrame(QStringLiteral("hint")));
    EXPECT_TRUE(view.clickCatcher(TDSide::original)->isVisibleTo(&view));
}

TEST(TextDiffTile, LayoutsBySizeAndRoom)
{
    CompareFixture f;
    ViewEnvironment picture = f.live();
    picture.snapshotMode = true;
    // Wide needs both the extra large size and enough width: a grand tile of 700 points stays
    // narrow, and so does an extra large one of 503.
    for (const auto& [size, tile, wide] : {std::tuple{WidgetSize::grand, QSize(700, 312), false},
                                           std::tuple{WidgetSize::extraLarge, QSize(588, 437), true},
                                           std::tuple{WidgetSize::extraLarge, QSize(503, 437), false}}) {
        TextDiffView view(size, picture);
        view.resize(tile);
        view.show();
        EXPECT_EQ(view.isWide(), wide) << tile.width();
        // In the wide layout the inputs are stacked, so the original starts higher; in the narrow
        // one it does not.
        EXPECT_EQ(view.partFrame(QStringLiteral("input.original"))->top() < view.partFrame(QStringLiteral("input.changed"))->top(),
                  wide);
    }
    // The input row: 30 % of the height, between 74 and 118 points.
    for (const auto& [height, inputs] : {std::pair{204, 74.0}, std::pair{504, 118.0}, std::pair{304, 90.0}}) {
        TextDiffView view(WidgetSize::grand, picture);
        view.resize(420, height);
        view.show();
        // The share is taken after 4 points are set aside: 304 gives 300 x 0.3 = 90. 204 would
        // give 60 and is raised to 74, and 504 would give 150 and is held to 118.
        EXPECT_NEAR(view.partFrame(QStringLiteral("input.original"))->height(), inputs, 0.01) << height;
    }
    // The wide layout's left column: 34.5 % of the width, at most 230 points.
    for (const auto& [width, column] : {std::pair{804, 230.0}, std::pair{604, 207.0}}) {
        TextDiffView view(WidgetSize::extraLarge, picture);
        view.resize(width, 437);
        view.show();
        // The same 4 points come off here: 604 gives 600 x 0.345 = 207, while 804 would give 276
        // and is held to 230.
        EXPECT_NEAR(view.partFrame(QStringLiteral("input.original"))->width(), column, 0.01) << width;
    }
}

TEST(TextDiffSettings, ReadsAndWritesTheThreeKeys)
{
    CompareFixture f;
    const WidgetInstanceBinding binding = instanceBinding(f.store, f.id);
    {
        TextDiffSettingsView page(binding);
        EXPECT_EQ(page.show()->selectedValue(), QStringLiteral("all"));
        EXPECT_FALSE(page.ignoreCase()->isChecked());
        page.ignoreCase()->click();
        EXPECT_EQ(f.instance().setting(QStringLiteral("case")), QStringLiteral("ignore"));
        // Switching off writes the word "compare" and leaves the key in place; the tile's option
        // reader treats that word as off.
        page.ignoreCase()->click();
        EXPECT_EQ(f.instance().setting(QStringLiteral("case")), QStringLiteral("compare"));
        page.show()->button(QStringLiteral("changes"))->click();
        EXPECT_EQ(f.instance().setting(QStringLiteral("show")), QStringLiteral("changes"));
    }
    f.store.updateInstance(f.id, [](WidgetInstance& i) {
        // Replaces the whole map, so the keys written above are gone. Words with the wrong
        // capitals show as the defaults, in step with how the tile reads them.
        i.settings = WidgetSettings{{QStringLiteral("show"), QStringLiteral("Changes")}, {QStringLiteral("trim"), QStringLiteral("Ignore")}};
    });
    TextDiffSettingsView odd(binding);
    EXPECT_EQ(odd.show()->selectedValue(), QStringLiteral("all"));
    EXPECT_FALSE(odd.ignoreSpaces()->isChecked());
}
