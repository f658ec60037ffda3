/*
 * Builds whole tiles and checks what ends up on them: which rows show, at what font size, where
 * the text lies, and what the view does with missing, empty or extreme input. Definitions come
 * from JSON through the fixture, or are put together in memory where a test needs values that the
 * importer would not let through. Results are read back from the view's state, messages and text
 * frames, not from pixels. Tests that need given answers, a draft or the editor canvas pass them
 * in a CustomRenderContext when they construct the view.
 */
#include "CustomViewFixture.h"

#include "custom/values/CustomJSON.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace qv;
using namespace qv::customview;

namespace {

// One short title in a large tile: there is room to spare, so its font size shows directly which
// fit the view chose.
const char* titleWidget = R"({"schema": 6, "id": "11111111-2222-3333-4444-555555555555", "name": "T", "sizes": ["large"],
  "rows": [{"elements": [{"type": "text", "text": "title", "style": "title"}]}]})";

} // namespace

TEST(CustomWidgetView, FitsTheLargestScaleAtWhichRowsFit)
{
    auto plain = tile(widget(QString::fromUtf8(titleWidget)), WidgetSize::large);
    EXPECT_EQ(plain->state(), CustomWidgetView::State::rows);
    ASSERT_TRUE(text(*plain, QStringLiteral("title")));
    // Title text is 20 points on a large tile at fit 1, so 30 means that the view went up to a fit
    // of 1.5.
    EXPECT_DOUBLE_EQ(text(*plain, QStringLiteral("title"))->pointSize, 30);

    // A curve stretches: the fit levels start at 1.0.
    CustomWidgetDefinition curved = widget(QString::fromUtf8(titleWidget));
    // A curve takes whatever height is left, so enlarging the text would only eat into it. The
    // title must stay at 20 points, which is a fit of 1.0.
    curved.rows.append(CustomRow({CustomElement(CustomElementType::curve)}));
    auto withCurve = tile(curved, WidgetSize::large);
    ASSERT_TRUE(text(*withCurve, QStringLiteral("title")));
    EXPECT_DOUBLE_EQ(text(*withCurve, QStringLiteral("title"))->pointSize, 20);
}

TEST(CustomWidgetView, RowsHideByShowInAndShowIf)
{
    // The three rows differ only in their conditions: none, a list of sizes, and a comparison that
    // is always false, because 0 is not above 5.
    auto d = widget(QStringLiteral(R"({"schema": 6, "id": "11111111-2222-3333-4444-555555555556", "name": "T", "sizes": ["small", "large"],
      "rows": [{"elements": [{"type": "text", "text": "everywhere"}]},
               {"showIn": ["small"], "elements": [{"type": "text", "text": "only small"}]},
               {"showIf": {"value": "0", "when": "above", "than": "5"}, "elements": [{"type": "text", "text": "never"}]}]})"));
    auto large = tile(d, WidgetSize::large);
    EXPECT_TRUE(text(*large, QStringLiteral("everywhere")));
    EXPECT_FALSE(text(*large, QStringLiteral("only small")));
    EXPECT_FALSE(text(*large, QStringLiteral("never")));
    // Finding the row at the small size shows that the large tile hid it because of its size, and
    // that it was not lost in decoding.
    EXPECT_TRUE(text(*tile(d, WidgetSize::small), QStringLiteral("only small")));
}

TEST(CustomWidgetView, StatesOfMissingAndEmptyWidgets)
{
    // "Gone" means that the source has no definition for the kind, while "empty" below means that
    // a definition was found but has no rows. The two must stay apart, because each has its own
    // message for the user.
    auto gone = tile(std::nullopt, WidgetSize::small);
    EXPECT_EQ(gone->state(), CustomWidgetView::State::gone);
    EXPECT_EQ(gone->stateMessage(), QStringLiteral("This widget was deleted."));

    auto empty = tile(widget(QStringLiteral(R"({"schema": 6, "id": "11111111-2222-3333-4444-555555555557", "name": "E", "sizes": ["small"], "rows": []})")),
                      WidgetSize::small);
    EXPECT_EQ(empty->state(), CustomWidgetView::State::empty);
    EXPECT_EQ(empty->stateMessage(), QStringLiteral("Nothing to show yet."));
}

// Hovering a linked tile tells what its click does; the help shows for an
// empty link too (the tile still takes the click), never for a tile without one.
TEST(CustomWidgetView, ALinkedTileSaysWhatAClickDoes)
{
    // The first arg() call fills %1, the last digit of the id, so each of the three widgets has an
    // id of its own. The second fills %2 with a whole link entry including its comma, or with
    // nothing, and the JSON stays valid either way.
    const QString json = QStringLiteral(R"({"schema": 6, "id": "11111111-2222-3333-4444-55555555555%1", "name": "L", "sizes": ["small"], %2
      "rows": [{"elements": [{"type": "text", "text": "Tide"}]}]})");
    EXPECT_EQ(tile(widget(json.arg(1).arg(QStringLiteral(R"("link": "https://tides.example/",)"))), WidgetSize::small)->toolTip(),
              QStringLiteral("Click to open the linked page"));
    EXPECT_EQ(tile(widget(json.arg(2).arg(QStringLiteral(R"("link": "",)"))), WidgetSize::small)->toolTip(),
              QStringLiteral("Click to open the linked page"));
    EXPECT_TRUE(tile(widget(json.arg(3).arg(QString())), WidgetSize::small)->toolTip().isEmpty());
}

namespace {

// A large tile drawn for a picture with these answers (none: sample values).
std::unique_ptr<CustomWidgetView> answered(const CustomWidgetDefinition& d, const char* answer)
{
    // The preview bag supplies sample values, and an answer replaces only its data part. The
    // answer has to be valid JSON, since the parsed result is dereferenced at once.
    CustomValueBag bag = CustomValueBag::preview(QDateTime(QDate(2026, 3, 14), QTime(12, 55)));
    if (answer)
        bag.data = *CustomJSON::fromJSON(answer);
    CustomWidgetView::Sources sources;
    // This source returns d whatever kind is asked for; the lambda holds its own copy, so the view
    // can outlive the caller's definition.
    sources.definition = [d](const QString&) { return std::optional<CustomWidgetDefinition>(d); };
    CustomRenderContext context;
    // The values reach the view through the render context, so no source has to be asked for them.
    context.customLabValues = bag;
    auto v = std::make_unique<CustomWidgetView>(d.kind(), WidgetSize::large, pictureEnvironment(), sources, context);
    v->resize(CustomTileMetrics::tileRoom(WidgetSize::large).toSize());
    v->relayout();
    return v;
}

// Checks text frames against the view's top, bottom and right edges, with half a point of slack
// for rounding. Only text is looked at; an icon or a bar that sticks out is not noticed.
void expectInsideThePlate(const CustomWidgetView& v)
{
    for (const auto& t : texts(v)) {
        EXPECT_GE(t.rect.top(), -0.5) << t.lines.join(u'|').toStdString();
        EXPECT_LE(t.rect.bottom(), v.height() + 0.5) << t.lines.join(u'|').toStdString();
        EXPECT_LE(t.rect.right(), v.width() + 0.5) << t.lines.join(u'|').toStdString();
    }
}

} // namespace

// Long rows wrap before the tile shrinks: with its answers in, the station
// tile's texts stay within 10 % of their size without them, its
// button keeps its title, and every row lies inside the plate.
TEST(CustomWidgetView, TilesFitTheirTextByWrappingFirst)
{
    // The same widget is built twice, without answers and with them. The answers make the first
    // row longer, which is what could tempt the view to shrink all its text instead of wrapping.
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "11111111-2222-3333-4444-555555555561", "name": "Station", "sizes": ["large"],
      "rows": [{"elements": [{"type": "text", "text": "{data:station} at {time}"}, {"type": "value", "path": "temp", "suffix": "°"},
                             {"type": "button", "text": "Count", "action": {"type": "increment", "target": "clicks"}}]},
               {"elements": [{"type": "text", "text": "Clicked {count:clicks} times, humidity {data:humidity} %"}]}]})"));
    const auto bare = answered(d, nullptr);
    const auto live = answered(d, R"({"station": "Kiel Holtenau", "humidity": 81, "temp": 7.5})");
    // Finds a text by its start, because the rest differs between the two tiles: the humidity is a
    // dash in one and 81 in the other. A text that is not found counts as size 0, so one missing
    // from the live tile fails the comparison below.
    const auto size = [](const CustomWidgetView& v, const QString& start) {
        for (const auto& t : texts(v))
            if (t.lines.join(u' ').startsWith(start))
                return t.pointSize;
        return 0.0;
    };
    for (const QString& start : {QStringLiteral("Clicked"), QStringLiteral("Count")}) {
        SCOPED_TRACE(start.toStdString());
        // If the text has 12.5 points without answers, it needs at least 0.9 * 12.5 - 0.01 = 11.24
        // with them.
        EXPECT_GE(size(*live, start), 0.9 * size(*bare, start) - 0.01) << size(*live, start) << " against " << size(*bare, start);
    }
    // A counter that was never clicked shows 0, and data without an answer shows a dash. text()
    // joins the lines, so the match works although the row is wrapped.
    const auto clicked = text(*bare, QStringLiteral("Clicked 0 times, humidity — %"));
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->lines.size(), 2) << "the long row wraps at the tile's own fit";
    // 12.5 points is what text without a style gets on a large tile at fit 1, so the wrap must not
    // be paid for with smaller text.
    EXPECT_GE(clicked->pointSize, 12.5) << "no smaller than the tile's own fit";
    EXPECT_TRUE(text(*live, QStringLiteral("Count"))) << "the button keeps its title";
    expectInsideThePlate(*bare);
    expectInsideThePlate(*live);

    // A checklist, a choice and a caption below them: the caption stays on the plate.
    const CustomWidgetDefinition trip = widget(QStringLiteral(R"({"schema": 6, "id": "11111111-2222-3333-4444-555555555562", "name": "Trip", "sizes": ["large"],
      "rows": [{"elements": [{"type": "text", "text": "Packing", "style": "headline"}]},
               {"elements": [{"type": "checklist", "name": "pack", "items": ["Passport", "Tickets", "Charger", "Umbrella", "Snacks", "Book"]}]},
               {"elements": [{"type": "choice", "name": "mode", "items": ["Train", "Car", "Plane"]}]},
               {"elements": [{"type": "text", "text": "PLACE {data:place}", "style": "caption"}]}]})"));
    // The caption is the last row, so it is the first to be pushed off if the checklist or the
    // choice takes too much height. Looking it up first makes sure that it was laid out at all;
    // otherwise the check of the frames would pass without it.
    const auto packed = answered(trip, R"({"place": "Lisbon"})");
    ASSERT_TRUE(text(*packed, QStringLiteral("PLACE Lisbon")));
    expectInsideThePlate(*packed);
}

TEST(CustomWidgetView, ContainersLayOutTheirChildren)
{
    // One container of each kind, in a single tile. The grid names no column count and so gets the
    // default of two.
    auto d = widget(QStringLiteral(R"({"schema": 6, "id": "11111111-2222-3333-4444-555555555558", "name": "C", "sizes": ["large"],
      "rows": [{"layout": "row", "rows": [{"elements": [{"type": "text", "text": "A"}]}, {"elements": [{"type": "text", "text": "B"}]}]},
               {"layout": "grid", "rows": [{"elements": [{"type": "text", "text": "g1"}]}, {"elements": [{"type": "text", "text": "g2"}]},
                                           {"elements": [{"type": "text", "text": "g3"}]}]},
               {"layout": "free", "rows": [{"x": 0, "y": 0, "elements": [{"type": "text", "text": "corner"}]}]}]})"));
    auto v = tile(d, WidgetSize::large);
    const auto a = text(*v, QStringLiteral("A")), b = text(*v, QStringLiteral("B"));
    ASSERT_TRUE(a && b);
    EXPECT_LT(a->rect.right(), b->rect.left()); // one line, in order
    EXPECT_NEAR(a->rect.center().y(), b->rect.center().y(), 1);
    const auto g1 = text(*v, QStringLiteral("g1")), g2 = text(*v, QStringLiteral("g2")), g3 = text(*v, QStringLiteral("g3"));
    ASSERT_TRUE(g1 && g2 && g3);
    EXPECT_NEAR(g1->rect.center().y(), g2->rect.center().y(), 1); // two to a line
    // The third child starts a new line, so its top lies below the bottom of the first.
    EXPECT_GT(g3->rect.top(), g1->rect.bottom());
    const auto corner = text(*v, QStringLiteral("corner"));
    ASSERT_TRUE(corner);
    // The position 0, 0 is the extreme one: a child centred there would hang over the corner.
    // contains() asks for the entire frame, so the view has to shift the child inwards.
    const QRectF tileRect(QPointF(), CustomTileMetrics::tileRoom(WidgetSize::large));
    EXPECT_TRUE(tileRect.contains(corner->rect)) << "a free child stays inside the tile";
}

TEST(CustomWidgetView, BadInputDrawsInBoundedTime)
{
    // Built in memory, past what the importer lets through: 50 levels of
    // nesting, 1,000 elements in a row, 80 rows, a 10,000-character text,
    // wild numbers, zero-sized tiles.
    const double huge = 1e308, inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    CustomRow deep({CustomElement(CustomElementType::text, QStringLiteral("deep"))});
    // Wraps the row in one more container per pass, alternating free and grid, with column counts
    // of -5 and 1000 that lie outside the allowed 1 to 6. Each level holds the level before and
    // one icon, so the number of elements grows by one per level and does not double.
    for (int i = 0; i < 50; ++i) {
        CustomRow outer;
        outer.layout = i % 2 ? CustomLayoutKind::grid : CustomLayoutKind::free;
        outer.columns = i % 2 ? 1000 : -5;
        outer.padding = huge;
        outer.spacing = inf;
        outer.x = nan;
        outer.w = huge;
        outer.style = CustomStyle{QStringList{QStringLiteral("#zzzzzz"), QStringLiteral("")}, huge, QStringLiteral("purple"), inf, true, nan, inf};
        outer.rows = QList<CustomRow>{deep, CustomRow({CustomElement(CustomElementType::icon)})};
        deep = outer;
    }
    QList<CustomElement> many;
    for (int i = 0; i < 1000; ++i)
        many.append(CustomElement(CustomElementType::text, QStringLiteral("x")));
    // The text has no spaces, so it offers no word boundary to wrap at.
    CustomElement longText(CustomElementType::text, QString(10000, QLatin1Char('w')));
    longText.scale = huge;
    longText.tracking = nan;
    longText.opacity = -inf;
    QList<CustomRow> eighty;
    while (eighty.size() < 80)
        eighty.append(CustomRow({CustomElement(CustomElementType::value, QStringLiteral("1e308"))}));
    const QList<QList<CustomRow>> cases{{deep}, {CustomRow(many)}, {CustomRow({longText})}, eighty};
    for (const QList<CustomRow>& rows : cases) {
        // The definition is filled in directly, since the importer would refuse such rows before
        // the view ever saw them.
        CustomWidgetDefinition d;
        d.sizes = WidgetSizes::allCases();
        d.rows = rows;
        QElapsedTimer clock;
        clock.start();
        for (WidgetSize s : {WidgetSize::small, WidgetSize::extraLarge}) {
            auto v = tile(d, s);
            // Wild values must not turn the tile into an empty or missing one; it still counts as
            // showing rows.
            EXPECT_EQ(v->state(), CustomWidgetView::State::rows);
            // A second layout with no room at all: divisions by the width or height and the search
            // for a fit have to cope with zero.
            v->resize(0, 0);
            v->relayout();
        }
        // The limit covers both sizes and their zero-sized layouts together. The pointer
        // difference prints the index of the case that was too slow.
        EXPECT_LT(clock.elapsed(), 5000) << &rows - &cases[0];
    }
}

TEST(CustomWidgetView, LocalPicturesAreReadOnlyFromSmallRegularFiles)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage img(8, 6, QImage::Format_ARGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(png));
    // Blanks and a line break after the path are dropped before the file is opened.
    EXPECT_TRUE(CustomWidgetView::readLocalPicture(png + QStringLiteral(" \n")));
    // A link is accepted when it leads to a regular file; what counts is the target.
    QFile::link(png, dir.filePath(QStringLiteral("link.png")));
    EXPECT_TRUE(CustomWidgetView::readLocalPicture(dir.filePath(QStringLiteral("link.png"))));

    // This device never ends, so reading it to the end would never return.
    EXPECT_FALSE(CustomWidgetView::readLocalPicture(QStringLiteral("/dev/zero")));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a FIFO for reading blocks until somebody writes to it, so the file type has to be
    // checked before the open. The ASSERT makes sure that the FIFO exists; otherwise the refusal
    // below could come from a missing file.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(CustomWidgetView::readLocalPicture(fifo));
    QFile big(dir.filePath(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(1024LL * 1024 * 1024)); // sparse: nothing is written
    big.close();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(CustomWidgetView::readLocalPicture(big.fileName()));
    // One gibibyte has to be refused by its size alone. The time limit would show if the content
    // were read first.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(CustomWidgetView::readLocalPicture(QString()));
}

TEST(CustomWidgetView, PicturedValuesFillChoicesAndTimers)
{
    // One timer has no length and the other has 25 minutes, because the pictured seconds differ
    // between the two.
    auto d = widget(QStringLiteral(R"({"schema": 6, "id": "11111111-2222-3333-4444-55555555555A", "name": "P", "sizes": ["small"],
      "rows": [{"elements": [{"type": "timer", "name": "tea"}, {"type": "timer", "name": "pomo", "minutes": 25},
                             {"type": "choice", "name": "pick", "items": ["a", "b"]}]}]})"));
    CustomValueBag kept = CustomValueBag::empty(QDateTime::currentDateTime());
    // This choice does not belong to the widget. It has to survive, since pictured() adds to the
    // values it is given and does not start afresh.
    kept.app.choices.insert(QStringLiteral("other"), QStringLiteral("x"));
    const CustomValueBag bag = CustomWidgetView::pictured(kept, d);
    // Without a length the timer shows 754 seconds, which is 12:34. With 25 minutes, or 1500
    // seconds, it shows 990, which is 16:30 and so within the timer's own length.
    EXPECT_EQ(bag.app.timers.value(QStringLiteral("tea")).seconds, 754);
    EXPECT_TRUE(bag.app.timers.value(QStringLiteral("tea")).running);
    EXPECT_EQ(bag.app.timers.value(QStringLiteral("pomo")).seconds, 990);
    EXPECT_EQ(bag.app.choices.value(QStringLiteral("other")), QStringLiteral("x"));
}

TEST(CustomWidgetView, DraftsOfTheSameWidgetAndTheEditorCanvas)
{
    const CustomWidgetDefinition stored = widget(QString::fromUtf8(titleWidget));
    CustomWidgetDefinition draft = stored;
    draft.rows.first().elements.first().text = QStringLiteral("draft");
    CustomWidgetDefinition other = draft;
    // Same rows as the draft but another id, so only the id can explain a different result.
    other.id = QUuid::createUuid();
    QList<int> reported;
    // The source returns the stored widget in both passes. A draft with the same id replaces it
    // and shows "draft"; one with a foreign id is ignored, and the stored "title" appears.
    for (const auto& [candidate, shown] : {std::pair{draft, "draft"}, std::pair{other, "title"}}) {
        CustomRenderContext context;
        context.customWidgetDraft = candidate;
        context.customEditorCanvas = true;
        // The callback keeps a reference to the list, which is why the list is declared outside
        // the loop and outlives each view.
        context.canvasReport = [&reported](int row, const QRectF&) { reported << row; };
        CustomWidgetView::Sources sources;
        sources.definition = [stored](const QString&) { return std::optional<CustomWidgetDefinition>(stored); };
        CustomWidgetView v(stored.kind(), WidgetSize::large, pictureEnvironment(), sources, context);
        v.resize(184, 184);
        v.relayout();
        EXPECT_TRUE(text(v, QString::fromUtf8(shown))) << shown;
    }
    // Only the presence of row 0 is checked, so the canvas may report a row more than once.
    EXPECT_TRUE(reported.contains(0));
}
