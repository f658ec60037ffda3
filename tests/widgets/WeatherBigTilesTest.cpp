/*
 * Checks the weather tile in its larger sizes: which parts each size shows, how hours and days get
 * the focus, what screen readers and tooltips say, and how it is painted. Most tests build a view
 * from bigTileEnv, lay it out with sized, and read texts and frames by id from its body layout.
 * Focus comes from seeds, pointer events, accessibility calls or setForecastFocus, and shows up in
 * the headline and in the focus value. Two tests paint a WeatherBody straight from a model, to try
 * unusual readings and uniform colours.
 */
#include "widgets/weather/WeatherBody.h"
#include "widgets/weather/WeatherForecastPart.h"
#include "widgets/weather/WeatherTileModel.h"
#include "widgets/weather/WeatherWidgetView.h"
#include "widgets/weather/scene/WeatherSceneStage.h"
#include "WeatherTestSupport.h"

#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "look/Theme.h"

#include "support/PixelDifference.h"
#include "support/TestEnv.h"
#include "widgets/common/TileFigureArea.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QHelpEvent>
#include <QTimeZone>
#include <QToolTip>

using namespace qv;

namespace {

// One fixed time for all tiles, on which the expected hours rest: at 10:07 the first cell is
// "Now", index 2 is "12" and index 3 is 13:00.
QDateTime bigTileClock() { return QDateTime(QDate(2026, 12, 17), QTime(10, 7), QTimeZone::systemTimeZone()); }

// With picture true the tile is a snapshot that takes its focus from seeds. With false it shows
// demo content and follows the pointer, which the pointer and repaint tests need. The time is
// pinned both ways.
ViewEnvironment bigTileEnv(WidgetSize size, WidgetSettings settings, bool picture = true)
{
    ViewEnvironment env;
    env.snapshotMode = picture;
    env.showsDemoContent = !picture;
    env.pinnedTime = bigTileClock();
    WidgetInstance instance;
    instance.kind = QStringLiteral("weather");
    instance.size = size;
    instance.settings = std::move(settings);
    env.widgetInstance = instance;
    return env;
}

// Gives an empty string when the id has no text lines, so a missing part shows up as a failed
// comparison.
QString firstLine(const WeatherWidgetView& view, const QString& id)
{
    return view.bodyLayout().textLines(id).value(0);
}

bool hasFrame(const WeatherWidgetView& view, const QString& id) { return view.bodyLayout().frame(id).has_value(); }

// Lays the tile out at `size` as a shown tile would.
void sized(WeatherWidgetView& view, QSize size)
{
    view.resize(size);
    QResizeEvent resize(size, QSize());
    QCoreApplication::sendEvent(&view, &resize);
}

// Delivers a move with no button held straight to the view, before the call returns. The point is
// in the view's own coordinates, which the layout frames are used as throughout.
void moveOver(WeatherWidgetView& view, const QPointF& at)
{
    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
}

// Turns fractions of a rectangle into a point. The middle of cell i out of n is (i + 0.5) / n, so
// 2.5 / 7 points at the third of seven days.
QPointF along(const QRectF& r, double fx, double fy = 0.5)
{
    return {r.left() + fx * r.width(), r.top() + fy * r.height()};
}

} // namespace

TEST(WeatherBigTiles, EachSizeShowsItsOwnParts)
{
    const WidgetSettings clear{{"condition", "clear"}};
    {
        WeatherWidgetView tall(WidgetSize::tall, bigTileEnv(WidgetSize::tall, clear));
        sized(tall, tall.sizeHint());
        EXPECT_EQ(firstLine(tall, QStringLiteral("temp")), QStringLiteral("26°"));
        EXPECT_EQ(firstLine(tall, QStringLiteral("range")), QStringLiteral("18°")); // the low comes first
        EXPECT_EQ(firstLine(tall, QStringLiteral("tallhour0")), QStringLiteral("Now"));
        EXPECT_EQ(firstLine(tall, QStringLiteral("tallhour2")), QStringLiteral("12"));
        EXPECT_FALSE(hasFrame(tall, QStringLiteral("tallhour3")));
    }
    struct Case {
        // The counts are exact: the test looks for the last expected cell and for the absence of
        // the one after it.
        WidgetSize size;
        int hours;        // strip cells
        int days;         // daily rows or week cells
        bool curve;
        bool arc;
    } cases[] = {
        {WidgetSize::banner, 5, 0, false, false}, {WidgetSize::huge, 0, 4, true, false},
        {WidgetSize::panorama, 0, 4, true, false}, {WidgetSize::grand, 5, 7, true, true},
        {WidgetSize::extraLarge, 5, 7, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.size));
        WeatherWidgetView view(c.size, bigTileEnv(c.size, clear));
        sized(view, c.size == WidgetSize::extraLarge ? QSize(588, 437) : view.sizeHint());
        EXPECT_EQ(firstLine(view, QStringLiteral("temp")), QStringLiteral("26°"));
        // For five hours this looks for hour4 and then for no hour5. For a count of 0 it asks for
        // "hour-1", which has no frame, and the next line makes sure that hour0 is missing too.
        // The days below work the same way.
        EXPECT_EQ(hasFrame(view, QStringLiteral("hour%1").arg(c.hours - 1)), c.hours > 0);
        EXPECT_FALSE(hasFrame(view, QStringLiteral("hour%1").arg(c.hours)));
        const QString day = c.size == WidgetSize::extraLarge ? QStringLiteral("weekday%1") : QStringLiteral("day%1");
        EXPECT_EQ(hasFrame(view, day.arg(c.days - 1)), c.days > 0);
        EXPECT_FALSE(hasFrame(view, day.arg(c.days)));
        EXPECT_EQ(hasFrame(view, QStringLiteral("curve")), c.curve);
        EXPECT_EQ(hasFrame(view, QStringLiteral("sunarc")), c.arc);
    }
    WeatherWidgetView panorama(WidgetSize::panorama, bigTileEnv(WidgetSize::panorama, clear));
    sized(panorama, panorama.sizeHint());
    EXPECT_EQ(panorama.bodyLayout().textLines(QStringLiteral("sunrise")), QStringList{QStringLiteral("06:30")});
    EXPECT_EQ(panorama.bodyLayout().textLines(QStringLiteral("sunset")), QStringList{QStringLiteral("21:45")});
    // The headline is narrow here: the range bar goes below the feels line rather than cutting it short.
    const QStringList feels = panorama.bodyLayout().textLines(QStringLiteral("feels"));
    // Stops the test if there is no single line, because feels[0] is read next. A second line
    // would also mean that the text had wrapped.
    ASSERT_EQ(feels.size(), 1);
    EXPECT_TRUE(feels[0].startsWith(QStringLiteral("Feels like ")) && !feels[0].contains(QChar(0x2026))) << feels[0].toStdString();
    EXPECT_GT(panorama.bodyLayout().frame(QStringLiteral("rangebar"))->top(), panorama.bodyLayout().frame(QStringLiteral("feels"))->bottom());

    // The dashboard: its headings, and the compact set without the arc below 345 points.
    WeatherWidgetView dash(WidgetSize::extraLarge, bigTileEnv(WidgetSize::extraLarge, clear));
    sized(dash, QSize(588, 437));
    EXPECT_EQ(firstLine(dash, QStringLiteral("hoursheading")), QStringLiteral("Next hours"));
    EXPECT_TRUE(hasFrame(dash, QStringLiteral("sunarc")));
    EXPECT_TRUE(hasFrame(dash, QStringLiteral("hour4")));
    // The same view is laid out again at a height of 343, just under the limit, and the hour strip
    // drops from five cells to four.
    sized(dash, QSize(462, 343));
    EXPECT_FALSE(hasFrame(dash, QStringLiteral("sunarc")));
    EXPECT_TRUE(hasFrame(dash, QStringLiteral("hour3")));
    EXPECT_FALSE(hasFrame(dash, QStringLiteral("hour4")));
}

// The seed "_scrub" focuses an hour and "_scrubDay" a day, both counted from 0. A focused hour
// puts its temperature in the headline and its time in place of the feels line: index 3 from 10:07
// is 13:00.
TEST(WeatherBigTiles, SeedsShowTheFocusedHourOrDay)
{
    for (WidgetSize size : {WidgetSize::huge, WidgetSize::grand, WidgetSize::extraLarge}) {
        SCOPED_TRACE(int(size));
        WeatherWidgetView view(size, bigTileEnv(size, {{"condition", "clear"}, {"_scrub", "3"}}));
        sized(view, view.sizeHint());
        EXPECT_EQ(firstLine(view, QStringLiteral("temp")), QStringLiteral("28°"));
        EXPECT_EQ(firstLine(view, QStringLiteral("feels")), QStringLiteral("13:00"));
    }
    WeatherWidgetView grand(WidgetSize::grand, bigTileEnv(WidgetSize::grand, {{"condition", "clear"}, {"_scrubDay", "2"}}));
    sized(grand, grand.sizeHint());
    EXPECT_EQ(firstLine(grand, QStringLiteral("temp")), QStringLiteral("30°"));
    EXPECT_EQ(grand.model().scrubbedDay()->id, 2);
    // With a day in focus the curve no longer picks hours.
    EXPECT_FALSE(grand.model().curveScrubs());

    WeatherWidgetView dash(WidgetSize::extraLarge,
                           bigTileEnv(WidgetSize::extraLarge, {{"condition", "clear"}, {"_scrubDay", "2"}}));
    sized(dash, dash.sizeHint());
    const QString dayName = dash.model().reading().daily[2].day;
    // The dashboard goes further than the grand tile: its hours heading takes the name of the
    // focused day, and a curve of that day appears.
    EXPECT_EQ(firstLine(dash, QStringLiteral("hoursheading")), dayName + QStringLiteral(" · hourly"));
    EXPECT_TRUE(hasFrame(dash, QStringLiteral("daycurve")));
    EXPECT_EQ(dash.model().curveHours().size(), 12); // the made-up day

    // An index without an hour keeps the current values.
    WeatherWidgetView far(WidgetSize::huge, bigTileEnv(WidgetSize::huge, {{"condition", "clear"}, {"_scrub", "99"}}));
    sized(far, far.sizeHint());
    EXPECT_EQ(firstLine(far, QStringLiteral("temp")), QStringLiteral("26°"));
}

TEST(WeatherBigTiles, ThePointerFocusesHoursAndDays)
{
    // A gallery preview follows the pointer (pictures keep their seeds).
    WeatherWidgetView grand(WidgetSize::grand, bigTileEnv(WidgetSize::grand, {}, false));
    sized(grand, grand.sizeHint());
    const auto row = grand.bodyLayout().frame(QStringLiteral("hourrow"));
    const auto plate = grand.bodyLayout().frame(QStringLiteral("hours"));
    // Both frames are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(row && plate);
    // The plate's padding changes nothing.
    moveOver(grand, QPointF(plate->left() + 1, plate->center().y()));
    EXPECT_FALSE(grand.focus());
    // Five cells share the row, so 0.7 * 5 = 3.5 falls in cell 3. The later move to 0.72 gives
    // 3.6, which is the same cell.
    moveOver(grand, along(*row, 0.7));
    EXPECT_EQ(grand.focus(), (ForecastFocus{ForecastFocus::Kind::hour, 3}));
    EXPECT_EQ(firstLine(grand, QStringLiteral("temp")), QStringLiteral("%1°").arg(grand.model().reading().hourly[3].temp));
    // Moves inside one cell lay nothing out again.
    const int layouts = grand.layouts();
    moveOver(grand, along(*row, 0.72));
    EXPECT_EQ(grand.layouts(), layouts);
    // The right edge selects the last cell.
    moveOver(grand, QPointF(row->right() - 0.01, row->center().y()));
    // Just inside the right edge is still cell 4 of 0 to 4; the index must not run past the last
    // hour.
    EXPECT_EQ(grand.focus()->index, 4);

    const auto days = grand.bodyLayout().frame(QStringLiteral("dayrows"));
    ASSERT_TRUE(days);
    moveOver(grand, along(*days, 0.5, 2.5 / 7));
    EXPECT_EQ(grand.focus(), (ForecastFocus{ForecastFocus::Kind::day, 2}));
    // A focused day shows its high as the headline temperature.
    EXPECT_EQ(firstLine(grand, QStringLiteral("temp")), QStringLiteral("%1°").arg(grand.model().reading().daily[2].hi));
    // No scrubbing while a day is focused.
    const auto curve = grand.bodyLayout().frame(QStringLiteral("curve"));
    ASSERT_TRUE(curve);
    moveOver(grand, along(*curve, 0.5));
    EXPECT_EQ(grand.focus()->kind, ForecastFocus::Kind::day);

    // The curve takes the nearest hour: 0.49 of a step stays, 0.5 moves on.
    WeatherWidgetView huge(WidgetSize::huge, bigTileEnv(WidgetSize::huge, {}, false));
    sized(huge, huge.sizeHint());
    const auto c = huge.bodyLayout().frame(QStringLiteral("curve"));
    ASSERT_TRUE(c);
    // Twelve points have eleven steps between them, so the first and last hour lie on the very
    // edges of the curve. This differs from the hour row, where each hour owns a cell of equal
    // width.
    const double step = c->width() / 11;
    moveOver(huge, QPointF(c->left() + 2 * step + 0.49 * step, c->center().y()));
    EXPECT_EQ(huge.focus()->index, 2);
    // The extra 0.01 keeps rounding in the arithmetic from landing just short of the halfway
    // point.
    moveOver(huge, QPointF(c->left() + 2 * step + 0.5 * step + 0.01, c->center().y()));
    EXPECT_EQ(huge.focus()->index, 3);
    // Leaving the tile ends the focus.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&huge, &leave);
    EXPECT_FALSE(huge.focus());

    // The tall tile's hours and the dashboard's week strip.
    WeatherWidgetView tall(WidgetSize::tall, bigTileEnv(WidgetSize::tall, {}, false));
    sized(tall, tall.sizeHint());
    const auto rows = tall.bodyLayout().frame(QStringLiteral("tallhours"));
    ASSERT_TRUE(rows);
    // Three rows share the height, so 0.9 * 3 = 2.7 falls in row 2.
    moveOver(tall, along(*rows, 0.5, 0.9));
    EXPECT_EQ(tall.focus(), (ForecastFocus{ForecastFocus::Kind::hour, 2}));
    WeatherWidgetView dash(WidgetSize::extraLarge, bigTileEnv(WidgetSize::extraLarge, {}, false));
    sized(dash, QSize(588, 437));
    const auto week = dash.bodyLayout().frame(QStringLiteral("week"));
    ASSERT_TRUE(week);
    moveOver(dash, along(*week, 5.5 / 7));
    EXPECT_EQ(dash.focus(), (ForecastFocus{ForecastFocus::Kind::day, 5}));
    EXPECT_TRUE(hasFrame(dash, QStringLiteral("daycurve")));
}

// Sets values through the accessibility interfaces and reads the result from the view's focus, so
// a slider and the pointer have to lead to the same state. Slider values are cell indexes, not
// temperatures.
TEST(WeatherBigTiles, ScreenReadersMeetEachForecastPartAsASlider)
{
    WeatherWidgetView view(WidgetSize::grand, bigTileEnv(WidgetSize::grand, {{"condition", "clear"}}));
    sized(view, view.sizeHint());
    view.show();
    WeatherForecastPart* strip = view.forecastPart(QStringLiteral("hourrow"));
    ASSERT_TRUE(strip);
    // Qt keeps this interface in its own cache and owns it, so the test must not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(strip);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Next hours"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("Now, 26°"));
    QAccessibleValueInterface* value = a->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->maximumValue().toInt(), 4);
    // Fractions go to the nearest cell, so 3.6 becomes 4. A value that is not a number is ignored
    // and leaves the focus where it was.
    value->setCurrentValue(3.6);
    EXPECT_EQ(view.focus(), (ForecastFocus{ForecastFocus::Kind::hour, 4}));
    value->setCurrentValue(std::nan(""));
    EXPECT_EQ(view.focus()->index, 4);

    WeatherForecastPart* days = view.forecastPart(QStringLiteral("dayrows"));
    ASSERT_TRUE(days);
    QAccessibleInterface* d = QAccessible::queryAccessibleInterface(days);
    const WxDayEntry& first = view.model().reading().daily[0];
    EXPECT_EQ(d->text(QAccessible::Value), QStringLiteral("%1, %2° – %3°").arg(first.day).arg(first.lo).arg(first.hi));
    // Values below the range are held at the first day, so -2 focuses day 0.
    d->valueInterface()->setCurrentValue(-2);
    EXPECT_EQ(view.focus(), (ForecastFocus{ForecastFocus::Kind::day, 0}));
    // Increase and decrease step one day, never past either end.
    ASSERT_TRUE(d->actionInterface());
    d->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(view.focus(), (ForecastFocus{ForecastFocus::Kind::day, 0}));
    d->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(view.focus(), (ForecastFocus{ForecastFocus::Kind::day, 1}));
}

// The day figures of the dashboard are bare symbols and numbers: each says
// what it is, to the pointer as a tooltip and to a screen reader.
TEST(WeatherBigTiles, DayFiguresNameThemselves)
{
    WeatherWidgetView dash(WidgetSize::extraLarge, bigTileEnv(WidgetSize::extraLarge, {{"condition", "clear"}}));
    sized(dash, QSize(588, 437));
    dash.show();
    const auto areas = dash.findChildren<TileFigureArea*>();
    // The count covers the whole tile, so a figure left without an area, or one with two, fails
    // here.
    EXPECT_EQ(areas.size(), 21); // 7 days, 3 figures each
    const WxDayEntry& first = dash.model().reading().daily[0];
    struct Case {
        const char* symbol;
        QString title;
        QString value;
    };
    const Case cases[] = {{"drop", QStringLiteral("Peak precipitation probability"), QStringLiteral("82%")},
                          {"wind", QStringLiteral("Peak wind gust"), QStringLiteral("34 km/h")},
                          {"sun.max", QStringLiteral("Sunshine duration"), QStringLiteral("1.5 h")}};
    for (const Case& c : cases) {
        // The id joins the day's id and the symbol: for day 0 and "drop" it is "figure0.drop". The
        // same id names both the child widget and the layout frame, which is how the two are
        // compared below.
        const QString id = QStringLiteral("figure%1.%2").arg(first.id).arg(QString::fromLatin1(c.symbol));
        auto* area = dash.findChild<TileFigureArea*>(id);
        ASSERT_TRUE(area) << c.symbol;
        EXPECT_TRUE(area->isVisible());
        // Layout frames have fractions while widgets sit on whole pixels, so the frame is rounded
        // outward: an edge pair of 10.4 and 20.6 becomes 10 and 21.
        EXPECT_EQ(area->geometry(), dash.bodyLayout().frame(id)->toAlignedRect());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(area);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(QAccessible::Name), c.title);
        EXPECT_EQ(a->text(QAccessible::Value), c.value);
        // The event goes to the tile and not to the area, so the tile itself has to find the
        // figure under the point.
        QHelpEvent help(QEvent::ToolTip, area->geometry().center(), dash.mapToGlobal(area->geometry().center()));
        QCoreApplication::sendEvent(&dash, &help);
        EXPECT_EQ(QToolTip::text(), c.title);
    }
    // Elsewhere on the tile no tooltip.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), dash.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&dash, &help);
    // Qt hides a tooltip after a short delay, so the test waits for it to go instead of checking
    // at once.
    EXPECT_TRUE(test::waitUntil([] { return !QToolTip::isVisible(); }, 2000));
}

// Calls the model's static helpers directly, so their rounding and their handling of missing
// values are checked without a tile.
TEST(WeatherBigTiles, CurveAndDayFigureRules)
{
    using M = WeatherTileModel;
    // Twelve points on a width of 100 lie 100 / 11, or about 9.09, apart. At 0.49 of a step the
    // first point is still the nearest, and from 0.5 on it is the second.
    EXPECT_EQ(M::curveIndex(0.49 * 100 / 11, 100, 12), 0);
    EXPECT_EQ(M::curveIndex(0.5 * 100 / 11, 100, 12), 1);
    EXPECT_EQ(M::curveIndex(100, 100, 12), 11);
    // At x = 5 the width of 1 puts the place far beyond the end, so it is held at the last index,
    // 11. With no points at all there is no index to give.
    EXPECT_EQ(M::curveIndex(5, 0, 12), 11); // a zero width counts as one point
    EXPECT_EQ(M::curveIndex(5, 100, 0), std::nullopt);

    // A day without hours of its own gets twelve points made from its low and high. The low of 10
    // is at index 2, the high of 20 at index 8, and index 5, halfway between, has 15.
    WxDayEntry day{0, QStringLiteral("Mon"), QStringLiteral("sun.max.fill"), 10, 20, {}, {}};
    const QList<WxHourEntry> made = M::dayCurve(day);
    ASSERT_EQ(made.size(), 12);
    EXPECT_EQ(made[2].hour, QStringLiteral("04"));
    EXPECT_EQ(made[2].temp, 10);
    EXPECT_EQ(made[5].temp, 15);
    EXPECT_EQ(made[8].temp, 20);
    // Once a day has hours they are used as they are, even when there are only two; the curve is
    // not filled up to twelve points.
    day.hours = {{0, QStringLiteral("00"), {}, 3}, {1, QStringLiteral("01"), {}, 4}};
    EXPECT_EQ(M::dayCurve(day).size(), 2); // a day's own hours

    // Chances and gusts are shown as whole numbers, so 34.4 becomes 34, while sunshine keeps a
    // decimal only when it needs one. A missing value or one that is not a number gives no text,
    // so it cannot pass for a real 0.
    EXPECT_EQ(M::chanceText(82.0), QStringLiteral("82%"));
    EXPECT_EQ(M::gustText(34.4), QStringLiteral("34 km/h"));
    EXPECT_EQ(M::sunshineText(6.0), QStringLiteral("6 h"));
    EXPECT_EQ(M::sunshineText(1.5), QStringLiteral("1.5 h"));
    EXPECT_EQ(M::chanceText(std::nullopt), std::nullopt);
    EXPECT_EQ(M::gustText(std::nan("")), std::nullopt);
}

// Feeds the model forecasts that are too short, too long or empty and paints each in six sizes.
// The painting is itself the check, since its image is not used: it has to get through without
// failing.
TEST(WeatherBigTiles, OddReadingsDrawWithoutHarm)
{
    // Every hour has the same temperature as the headline, its high and its low. The curve and the
    // range therefore have no spread, which would expose a division by the difference.
    auto live = [](int hours, int days, int temp) {
        WxLive l;
        l.city = QStringLiteral("Odd");
        l.temp = l.feels = l.hi = l.lo = temp;
        for (int i = 0; i < hours; ++i)
            l.hourly.push_back({QString::number(10 + i), WxCondition::clouds, temp});
        for (int i = 0; i < days; ++i)
            l.daily.push_back({QDateTime(QDate(2026, 12, 18 + i), QTime(0, 0)), WxCondition::snow, temp - 2, temp, {}, {}});
        return l;
    };
    const struct {
        int hours, days, temp;
    } readings[] = {{1, 3, 5}, {12, 9, 10}, {12, 0, -30}, {0, 0, 0}};
    for (const auto& r : readings) {
        // Packs both counts into one number for the failure message: 12 hours and 9 days read as
        // 1209.
        SCOPED_TRACE(r.hours * 100 + r.days);
        WeatherTileModel::Inputs in;
        in.isLiveSurface = in.fetchesLiveData = true;
        in.now = bigTileClock();
        in.settings = {{"units", "c"}};
        const WxLive l = live(r.hours, r.days, r.temp);
        in.service = WeatherTileModel::Service{{WeatherService::Status::ready, l, {}}, l, {}};
        for (WidgetSize size : {WidgetSize::tall, WidgetSize::banner, WidgetSize::huge, WidgetSize::panorama,
                                WidgetSize::grand, WidgetSize::extraLarge}) {
            in.size = size;
            const WeatherTileModel model(in);
            const WeatherBody body(model, Theme::appChrome(), false);
            const QSizeF side = size == WidgetSize::extraLarge ? QSizeF(588, 437) : QSizeF(420, 312);
            kit::Layout layout;
            test::paintedBody(body, layout, side, Qt::transparent);
            EXPECT_LE(model.curveHours().size(), 12);
            if (size == WidgetSize::grand) {
                // Rows count from 0, so day7 would be an eighth row. The reading with nine days
                // must be cut to seven.
                EXPECT_FALSE(layout.frame(QStringLiteral("day7")));
            }
        }
    }
}

// Compares an image that is repainted only where the focus changed with one painted afresh after
// each step. A difference means that focusRegion left out something the new focus alters.
TEST(WeatherBigTiles, AFocusRepaintMatchesAWholeRepaint)
{
    for (WidgetSize size : {WidgetSize::huge, WidgetSize::panorama, WidgetSize::grand, WidgetSize::extraLarge}) {
        SCOPED_TRACE(int(size));
        WeatherWidgetView view(size, bigTileEnv(size, {}, false));
        sized(view, size == WidgetSize::extraLarge ? QSize(588, 437) : view.sizeHint());
        // Renders at twice the pixel density, so each point covers 2 x 2 pixels and differences
        // smaller than a point can be seen.
        auto whole = [&] {
            QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            view.render(&image);
            return image;
        };
        // Painted whole just once and then patched at each step, so anything left behind by one
        // step is still there to be caught in the next.
        QImage painted = whole();
        // Hour to hour, then to a day and back to an hour: each time only the focus region is painted again.
        const ForecastFocus steps[] = {{ForecastFocus::Kind::hour, 2}, {ForecastFocus::Kind::hour, 3},
                                       {ForecastFocus::Kind::day, 1}, {ForecastFocus::Kind::hour, 1}};
        const ForecastFocus* previous = nullptr;
        for (const ForecastFocus& step : steps) {
            // The wider region is needed both on entering and on leaving a day. The last step goes
            // from a day to an hour, so looking at the new focus alone would miss it.
            const bool days = step.kind == ForecastFocus::Kind::day
                || (previous && previous->kind == ForecastFocus::Kind::day);
            // Has to be read before the focus changes. The old region covers marks to be removed
            // and the later one marks to be added, and the repaint needs both.
            const auto before = view.focusRegion(days);
            ASSERT_TRUE(before);
            const WeatherSceneSpec skyBefore = WeatherSceneStage::specFor(view.scene(), view.model());
            view.setForecastFocus(step);
            const auto after = view.focusRegion(days);
            ASSERT_TRUE(after);
            // The sky follows the focus: a hour of other weather repaints everything.
            const WeatherSceneSpec skyAfter = WeatherSceneStage::specFor(view.scene(), view.model());
            const bool skyMoved = skyAfter != skyBefore;
            EXPECT_EQ(skyAfter.condition, view.model().shownCondition());
            EXPECT_EQ(skyAfter.isNight, view.model().isNight());
            // A partial repaint clears what it repaints, as the desktop's backing store does.
            const QRegion dirty = skyMoved ? QRegion(view.rect()) : *before + *after;
            {
                // The block ends this painter before the view renders into the same image, because
                // an image can have only one active painter at a time.
                QPainter clear(&painted);
                // Source mode replaces the pixels, alpha included. With the default mode, filling
                // with a transparent colour would change nothing.
                clear.setCompositionMode(QPainter::CompositionMode_Source);
                for (const QRect& r : dirty)
                    clear.fillRect(r, Qt::transparent);
            }
            // The region's corner lands at the offset given.
            view.render(&painted, dirty.boundingRect().topLeft(), dirty, QWidget::RenderFlags());
            const QImage full = whole();
            QRect differs;
            int most = 0;
            for (int y = 0; y < full.height(); ++y)
                for (int x = 0; x < full.width(); ++x) {
                    const QRgb a = full.pixel(x, y), b = painted.pixel(x, y);
                    // No tolerance is allowed: a difference of 1 in a channel already counts. The
                    // bounding rectangle and the largest difference are kept only for the failure
                    // message.
                    const int d = test::channelDifference(a, b);
                    most = std::max(most, d);
                    if (d > 0)
                        differs |= QRect(x, y, 1, 1);
                }
            EXPECT_TRUE(differs.isEmpty()) << "after focusing " << int(step.kind) << " " << step.index << ": "
                                           << differs.x() << "," << differs.y() << " " << differs.width() << "x"
                                           << differs.height() << ", by " << most;
            previous = &step;
        }
    }
}

TEST(WeatherBigTiles, UniformColoursTakeTheSkyRangesCurveAndArcFromTheAccent)
{
    Theme theme = Theme::appChrome();
    // A green accent with a hue of about 0.36, far from the warm hues below 0.15, so a pixel
    // cannot count as both warm and accented.
    theme.accent = ThemeColor::fromQColor(QColor::fromRgbF(0.2f, 0.8f, 0.3f));
    const double accentHue = theme.accent.toQColor().hueF();
    const QSizeF side(420, 312);
    struct Painted {
        QImage image;
        kit::Layout layout;
    };
    // Manual mode sets the condition and the night directly. The view is there only to supply the
    // model; the body is painted with the changed theme, which the view never sees.
    auto paint = [&](const char* condition, bool night, bool uniform) {
        WeatherWidgetView view(WidgetSize::grand,
                               bigTileEnv(WidgetSize::grand, {{"mode", "manual"}, {"condition", condition},
                                                              {"night", night ? "1" : "0"}, {"sky", "fill"},
                                                              {"sceneLevel", "off"}}));
        const WeatherBody body(view.model(), theme, false, uniform);
        auto out = std::make_unique<Painted>();
        out->image = test::paintedBody(body, out->layout, side, Qt::black);
        return out;
    };
    // Warm pixels (the ramp's orange, the day arc, the curve's yellow end) and pixels of the accent's hue.
    auto count = [](const Painted& p, const QString& id, auto wanted) {
        // The frame is cut to the image, so rounding outward cannot lead to reading pixels beyond
        // its edge.
        const QRect r = p.layout.frame(id).value().toAlignedRect() & p.image.rect();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += wanted(p.image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // Qt gives greys a hue of -1, so the check for at least 0 keeps them out of the warm count.
    auto warm = [](const QColor& c) { return c.hsvSaturationF() > 0.35 && c.valueF() > 0.5 && c.hueF() >= 0 && c.hueF() < 0.15; };
    // The brightness limit is lower than for warm pixels, so darker shades of the accent are
    // counted as well.
    auto accented = [&](const QColor& c) {
        return c.hsvSaturationF() > 0.35 && c.valueF() > 0.3 && std::abs(c.hueF() - accentHue) < 0.04;
    };

    const auto clear = paint("clear", false, true), rain = paint("rain", false, true), night = paint("clear", true, true);
    const auto plain = paint("clear", false, false);
    // One sky for every condition: the accent 70 % toward black at the top; night darker.
    const QPoint top(side.width() / 2, 1);
    EXPECT_EQ(clear->image.pixel(top), rain->image.pixel(top));
    const QColor sky = clear->image.pixelColor(top), dark = night->image.pixelColor(top);
    // The accent's green is 0.8. By day 30 % of it is left, which is 0.24, and at night 12 %,
    // which is about 0.10.
    EXPECT_NEAR(sky.greenF(), 0.8 * 0.30, 0.02);
    EXPECT_NEAR(dark.greenF(), 0.8 * 0.12, 0.02);
    EXPECT_NE(plain->image.pixel(top), clear->image.pixel(top));

    for (const QString id : {QStringLiteral("curve"), QStringLiteral("sunarc")}) {
        SCOPED_TRACE(id.toStdString());
        // The plain picture proves that the count can find warm pixels in this frame; without
        // that, the 0 expected next would mean little.
        EXPECT_GT(count(*plain, id, warm), 0);
        EXPECT_EQ(count(*clear, id, warm), 0);
        EXPECT_GT(count(*clear, id, accented), 20);
    }
    // Every day's range bar: the accent's ramp in place of blue to orange.
    EXPECT_GT(count(*clear, QStringLiteral("daily"), accented), 7 * 40);
    EXPECT_LT(count(*plain, QStringLiteral("daily"), accented), 7 * 4);
}
