#include "parts/RollingNumber.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "kit/Layout.h"
#include "support/PixelDifference.h"
#include "support/ReliefPixels.h"
#include "time/Cadence.h"
#include "time/TickCoordinator.h"

#include <gtest/gtest.h>
#include <QAccessibleActionInterface>
#include <QAccessible>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

using namespace qv;

TEST(WidgetNotice, SizesFollowTheBaseSize)
{
    struct Case {
        double s, title, message, column, row;
    };
    for (const Case c : {Case{20, 10, 9, 4, 8}, Case{40, 12.5, 11, 8, 16}, Case{10, 9.5, 8.5, 3, 6}}) {
        SCOPED_TRACE(c.s);
        EXPECT_DOUBLE_EQ(WidgetNotice::titleSize(c.s), c.title);
        EXPECT_DOUBLE_EQ(WidgetNotice::messageSize(c.s), c.message);
        EXPECT_DOUBLE_EQ(WidgetNotice::columnSpacing(c.s), c.column);
        EXPECT_DOUBLE_EQ(WidgetNotice::rowSpacing(c.s), c.row);
    }
}

TEST(WidgetNotice, TitleButtonAndMark)
{
    WidgetNotice::Content content;
    content.symbol = "exclamationmark.triangle";
    content.title = QString();
    content.message = "No data yet";
    content.theme = Theme::defaultTheme();
    WidgetNotice empty(content);
    EXPECT_FALSE(empty.hasTitle());
    EXPECT_EQ(empty.accessibleLabel(), "No data yet");

    content.title = "Weather";
    content.actionTitle = "Set up";
    EXPECT_FALSE(WidgetNotice(content).hasButton()); // a title without an action
    content.actionTitle.reset();
    content.action = [] {};
    EXPECT_FALSE(WidgetNotice(content).hasButton()); // an action without a title

    int runs = 0;
    content.actionTitle = "Set up";
    content.action = [&runs] { ++runs; };
    WidgetNotice notice(content);
    EXPECT_EQ(notice.accessibleLabel(), "Weather. No data yet");
    notice.resize(160, 110);
    QImage image(160, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    notice.render(&image);
    kit::Layout layout;
    layout.run(notice.body(), QSizeF(160, 110));
    const auto button = layout.frame("notice.action");
    ASSERT_TRUE(button);
    // The button takes its own clicks on the desktop and is a button a screen reader can press.
    auto* area = notice.findChild<QWidget*>("notice.action");
    ASSERT_TRUE(area);
    EXPECT_EQ(area->geometry(), button->toAlignedRect());
    EXPECT_EQ(ReceivesOwnClicks::mode(area), ReceivesOwnClicks::Mode::clicks);
    EXPECT_EQ(area->accessibleName(), "Set up");
    const QPointF inside = area->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, inside, area->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, area->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(area, &press);
    QCoreApplication::sendEvent(area, &release);
    EXPECT_EQ(runs, 1);
    QAccessibleInterface* pressable = QAccessible::queryAccessibleInterface(area);
    ASSERT_TRUE(pressable && pressable->actionInterface());
    pressable->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(runs, 2);

    // The mark: a tint as given, otherwise the secondary colour at 75%.
    QColor expected = content.theme.textSecondary.toQColor();
    expected.setAlphaF(expected.alphaF() * 0.75f);
    EXPECT_EQ(notice.markColor(), expected);
    content.tint = QColor(255, 0, 0, 200);
    EXPECT_EQ(WidgetNotice(content).markColor(), QColor(255, 0, 0, 200));
}

// Beside its mark on a wide tile, a message takes up to three lines, never more.
TEST(WidgetNotice, ARowKeepsItsMessageToThreeLines)
{
    WidgetNotice::Content content;
    content.symbol = "location.slash.fill";
    content.title = "Location Off";
    content.theme = Theme::defaultTheme();
    content.size = 18;
    content.layout = WidgetNotice::Layout::row;
    const auto lines = [&](const QString& message) {
        content.message = message;
        kit::Layout layout;
        layout.run(WidgetNotice(content).body(), QSizeF(184, 110));
        return layout.textLines("notice.message").size();
    };
    EXPECT_EQ(lines("Location is off."), 1);
    EXPECT_EQ(lines("Location is off. Allow it in the widget settings, choose a city by its name, or let this "
                    "computer find its place once you allow it to, and the weather comes back at once."),
              3);
}

// Drawn again (a scene moving beneath), the notice is copied from kept
// pixels; a new size lays it out and draws it anew.
TEST(WidgetNotice, RepaintsLookTheSameAndFollowTheSize)
{
    WidgetNotice::Content content;
    content.symbol = "wifi.slash";
    content.title = "Offline";
    content.message = "Weather returns when the network does";
    content.theme = Theme::defaultTheme();
    int runs = 0;
    content.actionTitle = "Retry";
    content.action = [&runs] { ++runs; };
    WidgetNotice notice(content);
    const auto picture = [&notice](QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(30, 60, 90));
        notice.render(&image);
        return image;
    };
    for (const QSize size : {QSize(160, 110), QSize(220, 90)}) {
        SCOPED_TRACE(size.width());
        notice.resize(size);
        const QImage first = picture(size);
        EXPECT_LE(qv::test::largestDifference(picture(size), first), 1);
        EXPECT_LE(qv::test::largestDifference(picture(size), first), 1);
        WidgetNotice fresh(content);
        fresh.resize(size);
        QImage expected(size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(30, 60, 90));
        fresh.render(&expected);
        EXPECT_EQ(first, expected);

        // The button's area follows the size.
        auto* area = notice.findChild<QWidget*>("notice.action");
        ASSERT_TRUE(area);
        const QPointF inside = area->rect().center();
        QMouseEvent release(QEvent::MouseButtonRelease, inside, area->mapToGlobal(inside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &release);
        EXPECT_EQ(area->geometry(), notice.actionFrame()->toAlignedRect());
    }
    EXPECT_EQ(runs, 2);
}

// The notice's mark and the waiting symbol are 3D from 12 points, flat below,
// laid out in 1.15 s × 1.05 s; drawn at the display's pixels.
TEST(WidgetNotice, MarksAreReliefsFromTwelvePoints)
{
    const QColor ink(70, 150, 255);
    const QSize area(160, 120);
    const auto drawn = [&](QWidget& view) {
        view.resize(area);
        return test::paintFourfold(area, [&](QPainter& p) { view.render(&p); });
    };
    for (const double s : {20.0, 12.0, 11.9}) {
        SCOPED_TRACE(s);
        const bool relief = s >= 12;
        WidgetNotice::Content content;
        content.symbol = "exclamationmark.triangle";
        content.title = "Offline";
        content.message = "Weather returns when the network does";
        content.theme = Theme::defaultTheme();
        content.size = s;
        content.tint = ink;
        for (const auto layout : {WidgetNotice::Layout::column, WidgetNotice::Layout::row, WidgetNotice::Layout::symbol}) {
            content.layout = layout;
            WidgetNotice notice(content);
            kit::Layout laid;
            laid.run(notice.body(), QSizeF(area));
            const auto mark = laid.frame("notice.mark");
            ASSERT_TRUE(mark);
            EXPECT_NEAR(mark->width(), 1.15 * s, 1e-9);
            EXPECT_NEAR(mark->height(), 1.05 * s, 1e-9);
            const int lit = test::reliefPixels(drawn(notice), *mark, ink);
            if (relief)
                EXPECT_GT(lit, 10);
            else
                EXPECT_EQ(lit, 0);
        }
        WidgetWaiting waiting({"wifi.slash", {}, Theme::defaultTheme(), s, false, ink});
        const int lit = test::reliefPixels(drawn(waiting), QRectF(QPointF(), QSizeF(area)), ink);
        if (relief)
            EXPECT_GT(lit, 10);
        else
            EXPECT_EQ(lit, 0);
    }
}

TEST(WidgetWaiting, PulsesTwentyTicksThenRests)
{
    Cadence cadence;
    TickCoordinator clock(cadence);
    ViewEnvironment env;
    env.tickerReference = &clock;
    WidgetWaiting waiting({"hourglass", {}, Theme::defaultTheme(), 22, false, std::nullopt}, env);
    EXPECT_EQ(waiting.accessibleLabel(), "Loading…");
    int flips = 0;
    bool last = waiting.isDim();
    for (int i = 0; i < 30; ++i) {
        clock.fire();
        flips += waiting.isDim() != last;
        last = waiting.isDim();
    }
    EXPECT_EQ(flips, 20);
    EXPECT_EQ(waiting.steps(), 20);
    EXPECT_FALSE(waiting.isDim());

    env.reduceMotion = true;
    WidgetWaiting still({"hourglass", "Fetching", Theme::defaultTheme(), 22, false, std::nullopt}, env);
    clock.fire();
    EXPECT_FALSE(still.isDim());
    EXPECT_EQ(still.accessibleLabel(), "Fetching");
}

// The pulse eases (a frame animation) only at the smooth pace; at any slower
// pace a tick sets the new opacity at once, so the view repaints once a tick.
TEST(WidgetWaiting, PulseEasesOnlyAtTheSmoothPace)
{
    Cadence cadence;
    TickCoordinator clock(cadence);
    const struct {
        AnimationPace pace;
        bool eases;
    } cases[] = {{AnimationPace::smooth(), true},
                 {AnimationPace::paused(), false},
                 {AnimationPace::efficient(), false},
                 {AnimationPace::capped(30), false}};
    for (const auto& c : cases) {
        ViewEnvironment env;
        env.tickerReference = &clock;
        env.animationPace = c.pace;
        WidgetWaiting waiting({"hourglass", {}, Theme::defaultTheme(), 22, false, std::nullopt}, env);
        clock.fire();
        EXPECT_TRUE(waiting.isDim());
        EXPECT_EQ(waiting.isPulsing(), c.eases);
        EXPECT_EQ(waiting.opacity(), c.eases ? 1.0 : WidgetWaiting::dimOpacity);
        clock.fire();
        EXPECT_FALSE(waiting.isDim());
        EXPECT_EQ(waiting.isPulsing(), c.eases);
        if (!c.eases) {
            EXPECT_EQ(waiting.opacity(), 1.0);
        }
    }

    // A pulse under way when the pace slows ends where it was going.
    ViewEnvironment env;
    env.tickerReference = &clock;
    WidgetWaiting waiting({"hourglass", {}, Theme::defaultTheme(), 22, false, std::nullopt}, env);
    clock.fire();
    ASSERT_TRUE(waiting.isPulsing());
    env.animationPace = AnimationPace::paused();
    waiting.setEnvironment(env);
    EXPECT_FALSE(waiting.isPulsing());
    EXPECT_EQ(waiting.opacity(), WidgetWaiting::dimOpacity);
}

namespace {

QImage drawRolling(const kit::View& view, QSize size, kit::Layout& layout)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    layout.run(view, QSizeF(size));
    layout.paint(p);
    return image;
}

// Columns of `a` and `b` that differ anywhere, as [first, last] or {-1, -1}.
std::pair<int, int> changedColumns(const QImage& a, const QImage& b)
{
    int first = -1, last = -1;
    for (int x = 0; x < a.width(); ++x) {
        for (int y = 0; y < a.height(); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

TEST(RollingNumber, RollsOnlyWithMotion)
{
    double clock = 0;
    kit::Motion motion;
    motion.setClockForTesting([&] { return clock; });
    const kit::Font font = kit::Font::system(20);
    auto number = motion.part<RollingNumber>("n");
    EXPECT_EQ(motion.part<RollingNumber>("n"), number); // kept between passes
    number->setText("41", font, {0.28, QEasingCurve::OutCubic});
    EXPECT_FALSE(number->isRolling()); // the first text shows at once
    number->setText("42", font, {0.28, QEasingCurve::OutCubic});
    EXPECT_TRUE(number->isRolling());
    EXPECT_TRUE(motion.isDriving());
    clock = 0.14;
    EXPECT_GT(number->progressAt(clock), 0.5); // eased out: more than half way at half time
    EXPECT_LT(number->progressAt(clock), 1.0);
    clock = 0.28;
    EXPECT_FALSE(number->isRolling());
    EXPECT_FALSE(motion.isMoving());
    number->setText("42", font);
    EXPECT_FALSE(number->isRolling()); // the same text is no change

    motion.setHeld(true);
    number->setText("43", font);
    EXPECT_FALSE(number->isRolling());
    EXPECT_EQ(number->text(), "43");

    // Without a motion (a one-off picture) the text simply shows.
    kit::Layout layout;
    const QImage still = drawRolling(RollingNumber::view(nullptr, "n", "43", font), QSize(60, 30), layout);
    int ink = 0;
    for (int y = 0; y < still.height(); ++y)
        for (int x = 0; x < still.width(); ++x)
            ink += qAlpha(still.pixel(x, y)) > 40;
    EXPECT_GT(ink, 20);
}

TEST(RollingNumber, OnlyTheChangedDigitsMoveAndTheTextNeverWraps)
{
    double clock = 0;
    kit::Motion motion;
    motion.setClockForTesting([&] { return clock; });
    const kit::Font font = kit::Font::system(24, kit::Weight::Semibold);
    const QSize size(120, 40);
    kit::Layout layout;
    auto pass = [&](const QString& text) {
        return drawRolling(RollingNumber::view(&motion, "t", text, font).foreground(QColor(Qt::white)), size, layout);
    };
    pass("10:09");
    pass("10:10"); // starts the roll of the last two digits
    clock = 1;
    const QImage after = pass("10:10");
    clock = 0.1;
    QImage mid(size, QImage::Format_ARGB32_Premultiplied);
    mid.fill(Qt::transparent);
    {
        QPainter p(&mid);
        layout.paint(p); // the same layout, drawn mid-roll
    }
    // Only the last two digits differ from the end state; "10:" stands still.
    const auto [first, last] = changedColumns(mid, after);
    const QRectF digits = *layout.frame("t");
    ASSERT_GE(first, 0);
    EXPECT_GT(first, digits.left() + digits.width() * 0.5);
    EXPECT_LE(last, digits.right() + 1);

    // Too long for its width: it shrinks on one line rather than wrapping or cutting.
    const QString longText = "1234567890";
    drawRolling(RollingNumber::view(nullptr, "w", longText, kit::Font::system(20)), QSize(400, 40), layout);
    const QRectF natural = *layout.frame("w");
    drawRolling(RollingNumber::view(nullptr, "w", longText, kit::Font::system(20)),
                QSize(int(natural.width() / 2), 40), layout);
    const QRectF half = *layout.frame("w");
    EXPECT_LE(half.width(), natural.width() / 2 + 0.5);
    EXPECT_LT(half.height(), natural.height() * 0.6);
    EXPECT_EQ(layout.textLines("w"), QStringList{longText});

    // With a caller's floor it shrinks no further and cuts the end instead.
    drawRolling(RollingNumber::view(nullptr, "w", longText, kit::Font::system(20), {}, 0.7),
                QSize(int(natural.width() / 2), 40), layout);
    EXPECT_GE(layout.frame("w")->height(), natural.height() * 0.7 - 0.5);
    ASSERT_EQ(layout.textLines("w").size(), 1);
    EXPECT_NE(layout.textLines("w").first(), longText);
}

TEST(RollingNumber, KeptFramesShowTheRollTheTextsDrawnEachFrameShow)
{
    // The same roll drawn each frame and laid from the kept pictures of its
    // two texts, at 1x and 2x: the standing "10:" the same pixels, the rolling
    // digits the same ink moved by under a device pixel.
    double clock = 0;
    kit::Motion motion;
    motion.setClockForTesting([&] { return clock; });
    const kit::Font font = kit::Font::system(24, kit::Weight::Semibold);
    const QSize size(120, 40);
    kit::Layout drawn, kept;
    const auto pass = [&](const QString& text) {
        drawRolling(RollingNumber::view(&motion, "d", text, font, {0.28, QEasingCurve::OutCubic}).foreground(QColor(Qt::white)),
                    size, drawn);
        drawRolling(RollingNumber::view(&motion, "k", text, font, {0.28, QEasingCurve::OutCubic, true})
                        .foreground(QColor(Qt::white)),
                    size, kept);
    };
    pass("10:09");
    pass("10:10");
    const QRectF digits = *drawn.frame("d");
    ASSERT_EQ(digits, *kept.frame("k"));
    const auto paint = [&](const kit::Layout& layout, qreal scale, QPointF at) {
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(at);
        layout.paint(p);
        return image;
    };
    for (const qreal scale : {1.0, 2.0}) {
        for (const double t : {0.0, 0.03, 0.08, 0.14, 0.27}) {
            clock = t;
            const std::string name = std::to_string(scale) + " at " + std::to_string(t);
            const QPointF at(0.3, 0.6);
            const QImage a = paint(drawn, scale, at), b = paint(kept, scale, at);
            // Columns left of the rolling "10" (with a pixel for the cells' edges) are the same pixels.
            const int still = int((digits.left() + digits.width() * 0.5 + at.x()) * scale) - 2;
            long inkA = 0, inkB = 0;
            double rowsA = 0, rowsB = 0, rollA = 0, rollB = 0; // the rolling ink's weighted rows
            int stillDiffer = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    inkA += qAlpha(a.pixel(x, y));
                    inkB += qAlpha(b.pixel(x, y));
                    stillDiffer += x < still && a.pixel(x, y) != b.pixel(x, y);
                    if (x >= still + 4) {
                        rollA += qAlpha(a.pixel(x, y)), rowsA += y * qAlpha(a.pixel(x, y));
                        rollB += qAlpha(b.pixel(x, y)), rowsB += y * qAlpha(b.pixel(x, y));
                    }
                }
            }
            EXPECT_EQ(stillDiffer, 0) << name;
            ASSERT_GT(inkA, 1000) << name;
            EXPECT_NEAR(double(inkB) / double(inkA), 1.0, 0.06) << name;
            ASSERT_GT(rollA, 0) << name;
            ASSERT_GT(rollB, 0) << name;
            EXPECT_NEAR(rowsB / rollB, rowsA / rollA, 1.0) << name; // where the rolling ink lies
        }
    }
    clock = 1; // at rest both draw the text as laid out
    EXPECT_EQ(paint(drawn, 1, {}), paint(kept, 1, {}));
}

// At rest a number given new digits without a new layout (a second's tick)
// paints what a fresh layout of its text paints, and follows a new colour.
TEST(RollingNumber, NewDigitsAtRestPaintAsLaidOutAnew)
{
    kit::Motion motion;
    motion.setHeld(true);
    const kit::Font font = kit::Font::system(24, kit::Weight::Semibold);
    const QSize size(120, 40);
    kit::Layout layout, fresh;
    const auto view = [&](kit::Motion* m, const QString& text, QColor colour) {
        return RollingNumber::view(m, "t", text, font).foreground(colour).frame(120, 40);
    };
    const auto paintKept = [&] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        layout.paint(p);
        return image;
    };
    for (const QColor colour : {QColor(Qt::white), QColor(Qt::red)}) {
        drawRolling(view(&motion, "10:09:58", colour), size, layout);
        auto number = motion.part<RollingNumber>("t");
        for (const QString text : {"10:09:59", "10:10:00", "10:10:01", "9:10:01", "10:10:02"}) {
            number->retext(text);
            EXPECT_TRUE(paintKept() == drawRolling(view(nullptr, text, colour), size, fresh))
                << text.toStdString() << " " << colour.name().toStdString();
        }
    }
}

// A kept tile's number growing and shrinking by a digit repaints the number's
// and its neighbours' places, and the kept pixels with that repaint are the
// tile laid out and drawn afresh.
TEST(RollingNumber, ANumberOfAnotherWidthRepaintsOnlyTheTextsThatMoved)
{
    kit::Motion motion;
    motion.setHeld(true); // as a desktop with reduced motion: each number shows at once
    const kit::Font font = kit::Font::system(24, kit::Weight::Bold);
    const QSize size(160, 80);
    const auto view = [&](kit::Motion* m, const QString& text) {
        return kit::VStack({kit::HStack({RollingNumber::view(m, "n", text, font, {}, 0.5).padding(2),
                                         kit::Text("%").font(kit::Font::system(12))}),
                            kit::Text("CPU")})
            .foreground(QColor(Qt::white))
            .frame(160, 80);
    };
    kit::Layout kept, fresh;
    QImage shown = drawRolling(view(&motion, "42"), size, kept);
    const auto number = motion.part<RollingNumber>("n");
    for (const QString text : {"7", "17", "100", "99", "5"}) {
        SCOPED_TRACE(text.toStdString());
        number->retext(text);
        const auto region = kept.setTexts({{"n", text}});
        ASSERT_TRUE(region);
        EXPECT_FALSE((QRegion(QRect(QPoint(0, 0), size)) - *region).isEmpty()) << "not the whole tile";
        {
            QPainter p(&shown);
            p.setClipRegion(*region);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(shown.rect(), Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            kept.paint(p);
        }
        EXPECT_TRUE(shown == drawRolling(view(nullptr, text), size, fresh));
    }
}
