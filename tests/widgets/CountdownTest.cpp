#include "widgets/countdown/CountdownBody.h"
#include "widgets/countdown/CountdownModel.h"
#include "widgets/countdown/CountdownSettingsView.h"
#include "widgets/countdown/CountdownWidgetView.h"
#include "widgets/countdown/PulsingDotView.h"
#include "widgets/common/MotionOverlayView.h"
#include "parts/RingGauge.h"
#include "support/MotionFilm.h"
#include "scene/Layer.h"
#include "scene/MediaClock.h"
#include "support/PinnedMediaClock.h"
#include "time/LocalCalendar.h"
#include "time/SnapshotClock.h"
#include "time/PacedTimelineView.h"
#include "time/TickCoordinator.h"

#include "../support/ScopedZone.h"
#include "support/LiveTile.h"
#include "support/PaintCounter.h"
#include "support/ReliefPixels.h"
#include "support/TestEnv.h"
#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "host/ViewEnvironment.h"
#include "kit/Kit.h"
#include "kit/Layout.h"
#include "parts/TileTheme.h"
#include "model/WidgetRegistry.h"
#include "widgets/WidgetViews.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <QBackingStore>
#include <QCoreApplication>
#include <QPainter>
#include <QDateTimeEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimeZone>

using namespace qv;

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

WidgetInstance countdownWith(const WidgetSettings& settings)
{
    WidgetInstance i;
    i.kind = QStringLiteral("countdown");
    i.settings = settings;
    return i;
}

// Types as the user would: QLineEdit reports these as edits.
void type(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

struct BoundCountdown {
    WidgetInstance instance;
    int writes = 0;
    WidgetInstanceBinding binding()
    {
        return {[this] { return instance; }, [this](const WidgetInstance& i) {
                    instance = i;
                    ++writes;
                }, {}, {}};
    }
};

} // namespace

TEST(CountdownModel, ParseReadsTheStoredFormsOnly)
{
    test::ScopedZone zone("Europe/Berlin");
    const QDateTime berlinMidnight(QDate(2026, 12, 24), QTime(0, 0), Qt::LocalTime);
    const struct {
        QString text;
        std::optional<QDateTime> read;
    } cases[] = {
        {QStringLiteral(" 2026-12-24 \n"), berlinMidnight},
        {QStringLiteral("2026-12-24T18:00:00.5Z"), utc(2026, 12, 24, 18, 0, 0, 500)},
        {QStringLiteral("2026-12-24T18:00:00Z"), utc(2026, 12, 24, 18)},
        {QStringLiteral("2026-12-24T18:00:00+02:00"), utc(2026, 12, 24, 16)},
        {QStringLiteral("24.12.2026"), std::nullopt},
        {QStringLiteral("2026-02-30"), std::nullopt},
        {QStringLiteral("2026-12-24T18:00"), std::nullopt}, // no offset: no moment
        {QStringLiteral("+275760-09-13T00:00:00Z"), std::nullopt},
        {QString(10000, u'9'), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        const auto read = CountdownModel::parse(c.text);
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (read) {
            EXPECT_EQ(read->toMSecsSinceEpoch(), c.read->toMSecsSinceEpoch());
        }
    }
}

TEST(CountdownModel, BareDayWithoutMidnightStartsAtItsFirstInstant)
{
    test::ScopedZone zone("America/Sao_Paulo");
    const auto read = CountdownModel::parse(QStringLiteral("2018-11-04"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toLocalTime().time(), QTime(1, 0));
    EXPECT_EQ(read->toLocalTime().date(), QDate(2018, 11, 4));
}

// A tile asks every second: its New Year and year start come from the zone the
// clock looked up for the tick, not from a new look-up of the zone per question.
TEST(CountdownModel, NewYearUsesTheZoneOfTheTick)
{
    test::ScopedZone zone("Europe/Berlin");
    const QDateTime now = utc(2026, 7, 2, 10);
    const WidgetInstance bareDay = countdownWith({{"target", "2026-12-24"}});
    // Qt's date parser looks the zone up once, on its first use in the
    // process: had no test before used it, the day read below would.
    ASSERT_EQ(CountdownModel::target(&bareDay, now), utc(2026, 12, 23, 23));
    qputenv("TZ", "Asia/Tokyo"); // changed, not looked up yet
    EXPECT_EQ(CountdownModel::nextNewYear(now), utc(2026, 12, 31, 23));
    EXPECT_EQ(CountdownModel::target(&bareDay, now), utc(2026, 12, 23, 23));
    EXPECT_DOUBLE_EQ(CountdownModel::progress(nullptr, utc(2026, 12, 31, 23), utc(2025, 12, 31, 23)), 0);

    LocalCalendar::refreshZone(); // the next tick
    EXPECT_EQ(CountdownModel::nextNewYear(now), utc(2026, 12, 31, 15));
    EXPECT_EQ(CountdownModel::target(&bareDay, now), utc(2026, 12, 23, 15));
}

TEST(CountdownModel, RemainingSplitsRoundedUpWholeSeconds)
{
    const QDateTime now = utc(2026, 6, 1, 12);
    const struct {
        qint64 ms;
        qint64 d, h, m, s;
        bool past;
        const char* bigValue;
        const char* bigLabel;
        const char* daysText;
    } cases[] = {
        {90061000, 1, 1, 1, 1, false, "1", "day", "1"},
        {300, 0, 0, 0, 1, false, "1", "seconds", "0"},
        {0, 0, 0, 0, 0, true, "0", "seconds", "0"},
        {-5000, 0, 0, 0, 0, true, "0", "seconds", "0"},
        {59000, 0, 0, 0, 59, false, "59", "seconds", "0"},
        {60000, 0, 0, 1, 0, false, "1", "minute", "0"},
        {3600000, 0, 1, 0, 0, false, "1", "hour", "0"},
        {7200000, 0, 2, 0, 0, false, "2", "hours", "0"},
        {1000LL * 86400000, 1000, 0, 0, 0, false, "1000", "days", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        const CountdownModel::Remaining r(now, now.addMSecs(c.ms));
        EXPECT_EQ(r.days, c.d);
        EXPECT_EQ(r.hours, c.h);
        EXPECT_EQ(r.minutes, c.m);
        EXPECT_EQ(r.seconds, c.s);
        EXPECT_EQ(r.isPast, c.past);
        const auto big = CountdownModel::biggestUnit(r);
        EXPECT_EQ(big.value, QString::fromLatin1(c.bigValue));
        EXPECT_EQ(big.label, QString::fromLatin1(c.bigLabel));
        EXPECT_EQ(CountdownModel::units(r).first().value, QString::fromLatin1(c.daysText));
    }
    const auto row = CountdownModel::units(CountdownModel::Remaining(now, now.addSecs(90061)));
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ((QStringList{row[0].value, row[1].value, row[2].value, row[3].value}),
              (QStringList{"1", "01", "01", "01"}));
    EXPECT_EQ((QStringList{row[0].label, row[1].label, row[2].label, row[3].label}),
              (QStringList{"D", "H", "M", "S"}));
    // The chip's clock, each field two digits.
    for (const auto& [secs, clock] : {std::pair{90061, "01:01:01"}, {59, "00:00:59"}, {86399, "23:59:59"},
                                      {36000, "10:00:00"}, {-3, "00:00:00"}})
        EXPECT_EQ(CountdownModel::clockText(CountdownModel::Remaining(now, now.addSecs(secs))), QString::fromLatin1(clock))
            << secs;
}

TEST(CountdownModel, TitleTargetAndProgressFollowTheSettings)
{
    test::ScopedZone zone("Europe/Berlin");
    const QDateTime now(QDate(2026, 7, 2), QTime(12, 0), Qt::LocalTime);
    const QDateTime newYear(QDate(2027, 1, 1), QTime(0, 0), Qt::LocalTime);

    // No settings: the next New Year, measured from the start of this year.
    EXPECT_EQ(CountdownModel::title(nullptr), QStringLiteral("New Year"));
    EXPECT_EQ(CountdownModel::target(nullptr, now), newYear);
    const QDateTime yearStart(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(CountdownModel::progress(nullptr, newYear, now),
                     double(yearStart.msecsTo(now)) / double(yearStart.msecsTo(newYear)));

    // An unreadable target counts for the title only.
    const WidgetInstance unreadable = countdownWith({{"target", "24.12.2026"}, {"title", ""}});
    EXPECT_EQ(CountdownModel::title(&unreadable), QStringLiteral("Countdown"));
    EXPECT_EQ(CountdownModel::target(&unreadable, now), newYear);
    const WidgetInstance spaces = countdownWith({{"title", "  "}});
    EXPECT_EQ(CountdownModel::title(&spaces), QStringLiteral("  "));

    const QDateTime target = utc(2026, 12, 24, 18);
    const struct {
        const char* created;
        double progress;
    } cases[] = {
        {"2027-01-05T00:00:00Z", 1}, // created after the target: nothing left to measure
        {"2026-08-01T00:00:00Z", 0}, // not started yet
        {"2026-07-02T10:00:00Z", 0}, // starts exactly now (12:00 Berlin is 10:00 UTC)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.created);
        const WidgetInstance i = countdownWith({{"target", "2026-12-24T18:00:00Z"}, {"created", c.created}});
        EXPECT_DOUBLE_EQ(CountdownModel::progress(&i, target, now), c.progress);
    }
}

TEST(CountdownBody, LayoutsShowTheCountOrTheReachedSeal)
{
    test::ScopedZone zone("UTC");
    const QDateTime now = utc(2026, 6, 1, 9, 41);
    const WidgetInstance future = countdownWith({{"target", CountdownModel::iso(now.addSecs(3 * 86400 + 4 * 3600))}});
    const WidgetInstance past = countdownWith({{"target", "2000-01-01T00:00:00Z"}});
    const auto laid = [&](WidgetSize size, const WidgetInstance& i) {
        CountdownBody body(size, now, &i, Theme());
        auto layout = std::make_unique<kit::Layout>();
        const QSizeF s = nominalPoints(size);
        layout->run(body.view(s), s);
        return layout;
    };
    {
        CountdownBody body(WidgetSize::large, now, &future, Theme());
        EXPECT_EQ(CountdownModel::biggestUnit(body.remaining()).value, QStringLiteral("3"));
        EXPECT_EQ(CountdownModel::clockText(body.remaining()), QStringLiteral("04:00:00"));
    }
    for (WidgetSize size : {WidgetSize::small, WidgetSize::large})
        EXPECT_TRUE(laid(size, future)->frame(QStringLiteral("bigValue"))) << int(size);
    EXPECT_TRUE(laid(WidgetSize::large, future)->frame(QStringLiteral("chip")));
    EXPECT_TRUE(laid(WidgetSize::wide, future)->frame(QStringLiteral("cell3")));
    EXPECT_TRUE(laid(WidgetSize::huge, future)->frame(QStringLiteral("track")));
    // Three-digit days: every number of the row in the one size.
    const WidgetInstance far = countdownWith({{"target", CountdownModel::iso(now.addSecs(364 * 86400 + 4 * 3600))}});
    for (WidgetSize size : {WidgetSize::wide, WidgetSize::huge}) {
        const auto l = laid(size, far);
        const auto days = l->frame(QStringLiteral("unit0")), hours = l->frame(QStringLiteral("unit1"));
        if (!days || !hours)
            continue;
        EXPECT_NEAR(days->height(), hours->height(), 0.01) << int(size);
    }
    EXPECT_TRUE(laid(WidgetSize::wide, far)->frame(QStringLiteral("unit0")));

    // Reached: the seal everywhere, its word from wide up.
    for (WidgetSize size : {WidgetSize::small, WidgetSize::tall, WidgetSize::wide, WidgetSize::large}) {
        const auto l = laid(size, past);
        EXPECT_TRUE(l->frame(QStringLiteral("seal"))) << int(size);
        EXPECT_EQ(l->frame(QStringLiteral("reached")).has_value(),
                  size == WidgetSize::wide || size == WidgetSize::large)
            << int(size);
        EXPECT_FALSE(l->frame(QStringLiteral("bigValue"))) << int(size);
    }
}

// The seal is the 3D symbol at each layout's icon size: its frame 1.15 by 1.05
// of the size, its relief lit in the accent.
TEST(CountdownBody, TheReachedSealIsTheLit3DSymbolAtItsLayoutsSize)
{
    test::ScopedZone zone("UTC");
    const WidgetInstance past = countdownWith({{"target", "2000-01-01T00:00:00Z"}});
    const Theme theme = Theme::defaultTheme();
    const struct {
        WidgetSize size;
        double icon;
    } cases[] = {{WidgetSize::small, 20}, {WidgetSize::tall, 20}, {WidgetSize::wide, 22}, {WidgetSize::large, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.size));
        CountdownBody body(c.size, utc(2026, 6, 1, 9, 41), &past, theme);
        kit::Layout layout;
        const QSizeF s = nominalPoints(c.size);
        layout.run(body.view(s), s);
        const auto seal = layout.frame(QStringLiteral("seal"));
        ASSERT_TRUE(seal);
        EXPECT_NEAR(seal->width(), 1.15 * c.icon, 1e-9);
        EXPECT_NEAR(seal->height(), 1.05 * c.icon, 1e-9);
        const QImage image = test::paintInto(s.toSize(), [&](QPainter& p, QSizeF) { layout.paint(p); });
        EXPECT_GT(test::reliefPixels(image, *seal, theme.accent.toQColor()), 10);
    }
}

TEST(CountdownPulseDot, OverALiftedLayerEachStepOfTheBreathIsBlurredOnceAndShowsItsColour)
{
    // The dot and its shadow are kept by the breath's step: the same moment of
    // a later breath shows the same pixels, drawn as the dot over its blurred
    // shadow, and a new colour is never shown from the old one's steps.
    QWidget content;
    content.resize(60, 60);
    TileOverlayLayer layer(&content);
    const GlassTileModifier::Shadow shadow{QColor(0, 0, 0, 120), 3, QPointF(0, 1)};
    layer.setShadow(shadow);
    PulsingDotView view(&layer);
    view.setGeometry(10, 10, 30, 30);
    // The breath begins at the wall clock's phase: pinned to the start of a
    // breath, so that the moments below fall on steps of their own.
    SnapshotClock::setSystemSource([] { return QDateTime::fromMSecsSinceEpoch(1780000000000LL); });
    const auto unpin = qScopeGuard([] { SnapshotClock::setSystemSource({}); });
    view.update(QColor(255, 0, 0), 0);
    test::PinnedMediaClock clock(MediaClock::now());
    const auto frameAt = [&](double t) {
        clock.set(t);
        QImage img(view.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        view.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    };
    const auto direct = [&](double t) {
        const QImage dot = view.renderImage(t, 1);
        QImage img(dot.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.drawImage(shadow.offset, TileOverlayLayer::shadowOf(dot, shadow));
        p.drawImage(QPointF(), dot);
        return img;
    };
    const auto largestApart = [](const QImage& a, const QImage& b) {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                largest = std::max({largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                    std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            }
        return largest;
    };
    const double start = MediaClock::now() + 10;
    for (const double t : {0.0, 0.37, 0.9, 1.5}) {
        const QImage first = frameAt(start + t);
        EXPECT_LE(largestApart(first, direct(start + t)), 1) << t;
        EXPECT_EQ(frameAt(start + t + 2), first) << t; // the next breath, from the kept step
    }
    view.update(QColor(0, 0, 255), 0);
    const QImage blue = frameAt(start + 0.9);
    EXPECT_LE(largestApart(blue, direct(start + 0.9)), 1);
    const QRgb centre = blue.pixel(view.width() / 2, view.height() / 2);
    EXPECT_GT(qBlue(centre), qRed(centre));
}

TEST(CountdownPulseDot, RenderingFollowsPaceSurfaceAndMotion)
{
    using R = CountdownPulseDot::Rendering;
    const struct {
        const char* name;
        AnimationPace pace;
        bool reduce, live, anyPace, snapshot;
        R rendering;
        double rate, frameRate;
        FrameRateRange range;
    } cases[] = {
        {"paused", AnimationPace::paused(), false, true, false, false, R::still, 0, 0, {}},
        {"reduce motion", AnimationPace::smooth(), true, true, false, false, R::still, 0, 0, {}},
        {"capped(0)", AnimationPace::capped(0), false, true, false, false, R::still, 0, 0, {}},
        {"capped(12) off the desktop", AnimationPace::capped(12), false, false, false, false, R::paced, 12, 0, {}},
        {"capped(12) live", AnimationPace::capped(12), false, true, false, false, R::layer, 0, 12, {6, 12, 12}},
        {"capped(60) off", AnimationPace::capped(60), false, false, false, false, R::paced, 20, 0, {}},
        {"capped(60) live", AnimationPace::capped(60), false, true, false, false, R::layer, 0, 20, {10, 20, 20}},
        {"capped(0.5) live", AnimationPace::capped(0.5), false, true, false, false, R::layer, 0, 0.5, {1, 1, 1}},
        {"smooth live", AnimationPace::smooth(), false, true, false, false, R::layer, 0, 20, {10, 20, 20}},
        {"efficient off", AnimationPace::efficient(), false, false, false, false, R::paced, 8, 0, {}},
        {"any pace", AnimationPace::efficient(), false, false, true, false, R::layer, 0, 8, {4, 8, 8}},
        {"any pace, snapshot", AnimationPace::smooth(), false, false, true, true, R::paced, 20, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dot = CountdownPulseDot::choose(c.pace, c.reduce, c.live, c.anyPace, c.snapshot);
        EXPECT_EQ(dot.rendering, c.rendering);
        EXPECT_DOUBLE_EQ(dot.rate, c.rate);
        EXPECT_DOUBLE_EQ(dot.frameRate, c.frameRate);
        if (dot.rendering != R::layer)
            continue;
        PulsingDotView view;
        view.update(Qt::red, dot.frameRate);
        for (const char* key : {"opacity", "shadowOpacity", "shadowRadius"}) {
            const LayerAnimation* a = view.dot()->animation(QString::fromLatin1(key));
            ASSERT_TRUE(a) << key;
            EXPECT_EQ(a->values.size(), 21u);
            EXPECT_DOUBLE_EQ(a->duration, 2);
            EXPECT_EQ(a->preferredFrameRateRange, c.range);
        }
    }
}

TEST(CountdownPulseDot, LayerDotKeepsItsAnimationsAndBreathesInPhase)
{
    PulsingDotView view;
    view.update(Qt::red, 12);
    const LayerAnimation* first = view.dot()->animation(QStringLiteral("opacity"));
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->values[10].x, 0.85); // the peak halfway through
    view.update(Qt::red, 12);
    EXPECT_EQ(view.dot()->animation(QStringLiteral("opacity")), first);
    view.update(Qt::blue, 12);
    EXPECT_EQ(view.dot()->fillColor, QColor(Qt::blue));

    // The paced dot glides: a quarter of the way the breath is half drawn, not a step.
    const QDateTime t(QDate(2026, 6, 1), QTime(9, 41, 10), Qt::UTC);
    EXPECT_DOUBLE_EQ(CountdownPulseDot::breath(t), CountdownPulseDot::breath(t.addSecs(2)));
    EXPECT_DOUBLE_EQ(CountdownPulseDot::breath(t), 0);
    EXPECT_NEAR(CountdownPulseDot::breath(t.addMSecs(500)), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(CountdownPulseDot::breath(t.addSecs(1)), 1);
}

TEST(CountdownPulseDot, LayerDotsMadeApartBreatheInStepWithThePacedDot)
{
    QDateTime wall(QDate(2026, 6, 1), QTime(9, 41, 10, 300), Qt::UTC);
    double media = 5000;
    SnapshotClock::setSystemSource([&] { return wall; });
    const auto unpin = qScopeGuard([] { SnapshotClock::setSystemSource({}); });
    test::PinnedMediaClock clock(media);
    PulsingDotView first;
    first.update(Qt::red, 0);
    wall = wall.addMSecs(1700);
    media += 1.7;
    clock.set(media);
    PulsingDotView second;
    second.update(Qt::red, 0);
    for (const double later : {0.0, 0.45, 1.3}) {
        const double m = media + later;
        const double expected = CountdownPulseDot::opacity(CountdownPulseDot::breath(wall.addMSecs(qint64(later * 1000))));
        for (const PulsingDotView* dot : {&first, &second}) {
            const auto value = dot->dot()->presentedValue(QStringLiteral("opacity"), m);
            ASSERT_TRUE(value);
            EXPECT_NEAR(value->x, expected, 0.03) << later;
        }
    }
}

namespace {

// A content below that counts its paints.
class CountedFill : public QWidget {
public:
    using QWidget::QWidget;
    QColor color = QColor(40, 90, 160);
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter p(this);
        p.fillRect(rect(), color);
        p.fillRect(rect().adjusted(8, 8, -8, -8), color.lighter(150));
    }
};

struct DotProbe : PulsingDotView {
    using PulsingDotView::PulsingDotView;
    using PulsingDotView::presentFrame;
};

QImage storePixels(QWidget& window) { return static_cast<QImage*>(window.backingStore()->paintDevice())->copy(); }

} // namespace

TEST(CountdownPulseDot, AFrameGoesStraightOverTheKeptPixelsAsQtWouldRepaintIt)
{
    // At the breath's start, so the frames below fall on steps apart.
    SnapshotClock::setSystemSource([] { return QDateTime(QDate(2026, 6, 1), QTime(9, 41, 10), Qt::UTC); });
    const auto unpin = qScopeGuard([] { SnapshotClock::setSystemSource({}); });
    test::PinnedMediaClock clock(100);
    QWidget window;
    window.resize(80, 80);
    CountedFill content(&window);
    content.setGeometry(0, 0, 80, 80);
    TileOverlayLayer layer(&content);
    layer.setShadow(GlassTileModifier::Shadow{QColor(0, 0, 0, 140), 3, QPointF(0, 1)});
    DotProbe dot(&layer);
    dot.setGeometry(20, 20, 30, 30);
    CountedFill above(&layer); // over a corner of the dot
    above.setGeometry(40, 40, 20, 20);
    above.color = QColor(250, 160, 20);
    dot.update(QColor(230, 60, 40), 20);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return dot.isOnScreen() && content.paints > 0; }, 2000));
    test::waitUntil([] { return false; }, 20);

    // Each frame repaints nothing below or above and shows what Qt's repaint
    // of everything shows; a frame within the same step of the breath shows nothing new.
    const auto frameMatchesQt = [&](double media, const char* what) {
        const QImage before = storePixels(window);
        clock.set(media);
        const int below = content.paints, over = above.paints;
        ASSERT_TRUE(dot.presentFrame()) << what;
        EXPECT_EQ(content.paints, below) << what;
        EXPECT_LE(above.paints, over + 1) << what; // kept once after Qt's paint
        const QImage framed = storePixels(window);
        EXPECT_NE(framed, before) << what;
        ASSERT_TRUE(dot.presentFrame()) << what;
        EXPECT_EQ(storePixels(window), framed) << what;
        window.repaint();
        EXPECT_GT(content.paints, below) << what;
        EXPECT_EQ(storePixels(window), framed) << what;
    };
    frameMatchesQt(100.5, "a still content");
    content.color = QColor(20, 140, 60);
    content.update();
    test::waitUntil([] { return false; }, 20);
    frameMatchesQt(101.2, "a changed content");

    // Moved, nothing is kept at the new place until Qt paints it there.
    dot.move(10, 10);
    clock.set(101.6);
    EXPECT_FALSE(dot.presentFrame());
    window.repaint();
    clock.set(102.1);
    EXPECT_TRUE(dot.presentFrame());
}

TEST(CountdownWidgetView, TileHostsTheDotItsSurfaceAllows)
{
    ViewEnvironment env;
    env.animationPace = AnimationPace::capped(30);
    env.isLiveSurface = true;
    CountdownWidgetView live(WidgetSize::wide, env);
    ASSERT_TRUE(live.pulsingDot());
    EXPECT_FALSE(live.pacedTimeline());
    EXPECT_EQ(live.pulsingDot()->dot()->animation(QStringLiteral("opacity"))->preferredFrameRateRange,
              (FrameRateRange{10, 20, 20}));

    env.isLiveSurface = false;
    live.setEnvironment(env);
    EXPECT_FALSE(live.pulsingDot());
    ASSERT_TRUE(live.pacedTimeline());
    EXPECT_DOUBLE_EQ(live.pacedTimeline()->interval(), 1.0 / 20);

    env.reduceMotion = true;
    live.setEnvironment(env);
    EXPECT_FALSE(live.pulsingDot());
    EXPECT_FALSE(live.pacedTimeline());
}

TEST(CountdownWidgetView, RepaintsWhenWhatItShowsChanges)
{
    // Held still (paused), so a repaint is a new picture and not a frame of motion.
    const QDateTime target = utc(2027, 1, 1);
    const struct {
        WidgetSize size;
        QDateTime from;
        int repaintsOverFiveSeconds;
    } cases[] = {
        {WidgetSize::small, utc(2026, 12, 20, 10), 0},          // "12 days" all along
        {WidgetSize::small, utc(2026, 12, 31, 23, 58, 56), 1},   // the last minute becomes seconds
        {WidgetSize::small, utc(2026, 12, 31, 23, 59, 50), 5},   // seconds
        {WidgetSize::wide, utc(2026, 12, 20, 10), 5},            // every unit down to seconds
        {WidgetSize::wide, utc(2026, 12, 31, 23, 59, 57), 3},    // two last seconds, the seal, then nothing
        {WidgetSize::large, utc(2027, 1, 2), 0},
    };
    for (const auto& c : cases) {
        TickCoordinator ticker;
        ViewEnvironment env;
        env.animationPace = AnimationPace::paused();
        env.tickerReference = &ticker;
        env.widgetInstance = countdownWith({{"target", target.toString(Qt::ISODate)}});
        CountdownWidgetView view(c.size, env);
        view.show();
        emit ticker.nowChanged(c.from);
        test::waitUntil([] { return false; }, 30);
        test::PaintCounter paints;
        view.installEventFilter(&paints);
        for (int s = 1; s <= 5; ++s) {
            emit ticker.nowChanged(c.from.addSecs(s));
            test::waitUntil([] { return false; }, 30);
        }
        EXPECT_EQ(paints.paints, c.repaintsOverFiveSeconds) << c.from.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(view.shownTime(), c.from.addSecs(5));
    }
}

TEST(CountdownWidgetView, BreathingDotRepaintsNeitherTheContentNorItsShadow)
{
    test::LiveTile tile(QStringLiteral("countdown"), WidgetSize::large); // the count stays as drawn
    WidgetHostView& host = *tile.host;
    auto* countdown = qobject_cast<CountdownWidgetView*>(host.contentView());
    ASSERT_TRUE(countdown);
    auto* shadow = qobject_cast<TileContentShadow*>(countdown->graphicsEffect());
    ASSERT_TRUE(shadow);
    PulsingDotView* dot = countdown->pulsingDot();
    ASSERT_TRUE(dot);
    // The dot sits on the layer above the content and casts the content's shadow itself.
    TileOverlayLayer* layer = countdown->existingOverlayLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(dot->parentWidget(), layer);
    EXPECT_EQ(layer->parentWidget(), &host);
    EXPECT_TRUE(layer->shadow());

    host.show();
    ASSERT_TRUE(test::waitUntil([&] { return dot->isDriving(); }, 2000));
    test::waitUntil([] { return false; }, 400); // the first layout's motion settles
    test::PaintCounter content, frames;
    countdown->installEventFilter(&content);
    dot->installEventFilter(&frames);
    const int blurs = shadow->blurs();
    const int renders = shadow->renders();
    // The frames go straight into the window: its pixels breathe, and
    // neither the content nor (once its pixels below are kept) the dot gets a paint.
    // Near the top or bottom of a breath its step stands for a few hundred
    // milliseconds, so wait for the change rather than a fixed while.
    const QImage before = storePixels(*host.window());
    EXPECT_TRUE(test::waitUntil([&] { return storePixels(*host.window()) != before; }, 3000));
    EXPECT_LE(frames.paints, 1);
    EXPECT_EQ(content.paints, 0);
    EXPECT_EQ(shadow->renders(), renders);
    EXPECT_EQ(shadow->blurs(), blurs);
}

TEST(CountdownWidgetView, RollingNumbersMoveOnTheOverlayNotTheTile)
{
    test::LiveTile tile(QStringLiteral("countdown"), WidgetSize::large);
    WidgetHostView& host = *tile.host;
    auto* countdown = qobject_cast<CountdownWidgetView*>(host.contentView());
    ASSERT_TRUE(countdown);
    auto* shadow = qobject_cast<TileContentShadow*>(countdown->graphicsEffect());
    ASSERT_TRUE(shadow);
    host.show();
    ASSERT_TRUE(test::waitUntil([&] { return countdown->pulsingDot() && countdown->pulsingDot()->isDriving(); }, 2000));
    test::waitUntil([] { return false; }, 400);

    test::PaintCounter content;
    countdown->installEventFilter(&content);
    const int blurs = shadow->blurs();
    // A new second rolls the chip's clock (and the seconds of every other count).
    emit tile.ticker.nowChanged(QDateTime::currentDateTime().addSecs(3));
    MotionOverlayView* rolls = countdown->rollingLayer();
    ASSERT_TRUE(rolls);
    EXPECT_TRUE(rolls->isAbove());
    test::PaintCounter frames;
    rolls->installEventFilter(&frames);
    test::waitUntil([] { return false; }, 500);
    EXPECT_GE(frames.paints, 5);
    // The new second, then the numbers at rest again: not one content paint and blur per frame.
    EXPECT_LE(content.paints, 3);
    EXPECT_LE(shadow->blurs() - blurs, 3);
    EXPECT_FALSE(countdown->bodyLayout().textLines(QStringLiteral("chip")).isEmpty());
}

// The large tile's ring glides to a new progress (the target moved nearer),
// and its frames end; under reduce motion it lands at once.
TEST(CountdownWidgetView, TheRingGlidesToANewProgressThenPaintsNothingUnlessMotionIsReduced)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto stamp = [](const QDateTime& t) { return t.toString(Qt::ISODate); };
    const QString created = stamp(now.addSecs(-2 * 86400));
    for (const bool reduce : {false, true}) {
        ViewEnvironment env;
        env.animationPace = AnimationPace::smooth();
        env.reduceMotion = reduce;
        env.widgetInstance = countdownWith({{"target", stamp(now.addSecs(8 * 86400))}, {"created", created}});
        CountdownWidgetView view(WidgetSize::large, env);
        view.resize(170, 170);
        view.show();
        QCoreApplication::processEvents();
        const auto arc = std::dynamic_pointer_cast<RingGlide>(view.motion().existing(QStringLiteral("arc")));
        ASSERT_TRUE(arc);
        EXPECT_NEAR(arc->target(), 0.2, 0.01);
        bool glided = false;
        const test::MotionFilm film = test::filmChange(
            view, view.motion(),
            [&] {
                env.widgetInstance = countdownWith({{"target", stamp(now.addSecs(4 * 86400 / 3))}, {"created", created}});
                view.setEnvironment(env);
                glided = arc->movingAt(view.motion().now());
            },
            [&] { return view.bodyLayout().frame(QStringLiteral("arc")).value_or(QRectF()).toAlignedRect(); });
        EXPECT_NEAR(arc->target(), 0.6, 0.01);
        EXPECT_EQ(glided, !reduce) << "reduce motion " << reduce;
        if (reduce)
            EXPECT_EQ(film.pictures, 1);
        else
            EXPECT_GE(film.pictures, 3);
        // The ring's frames end (the seconds and the breathing dot go on painting).
        EXPECT_TRUE(film.rested);
        EXPECT_FALSE(arc->movingAt(view.motion().now()));
    }
}

TEST(CountdownSettingsView, NameAndDateWriteTheirOwnKeys)
{
    BoundCountdown h;
    CountdownSettingsView view(h.binding());
    EXPECT_EQ(view.nameField()->placeholderText(), QStringLiteral("New Year"));
    EXPECT_EQ(view.picker()->time(), QTime(0, 0));
    EXPECT_EQ(view.picker()->date(), QDate(QDate::currentDate().year() + 1, 1, 1));
    EXPECT_EQ(h.writes, 0);

    type(view.nameField(), QStringLiteral("Trip"));
    EXPECT_EQ(h.instance.settings, (WidgetSettings{{"title", "Trip"}}));

    h.instance.settings->insert(QStringLiteral("other"), QStringLiteral("kept"));
    const int before = h.writes;
    view.picker()->setDateTime(QDateTime(QDate(2030, 5, 6), QTime(7, 8, 9, 500), Qt::LocalTime));
    EXPECT_EQ(h.writes, before + 1); // target and created in one write
    const WidgetSettings& s = *h.instance.settings;
    EXPECT_EQ(s.value("title"), QStringLiteral("Trip"));
    EXPECT_EQ(s.value("other"), QStringLiteral("kept"));
    const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"));
    EXPECT_TRUE(form.match(s.value("target")).hasMatch()) << s.value("target").toStdString();
    EXPECT_TRUE(form.match(s.value("created")).hasMatch()) << s.value("created").toStdString();
    EXPECT_EQ(CountdownModel::parse(s.value("target"))->toLocalTime(),
              QDateTime(QDate(2030, 5, 6), QTime(7, 8, 9), Qt::LocalTime));

    view.resize(view.sizeHint().expandedTo(QSize(360, 0)));
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Theme::appChrome().surface.toQColor());
    view.render(&img);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/countdown");
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + QStringLiteral("/countdown-settings.png")));
}

TEST(CountdownSettingsView, StoredBareDayShowsAtMidnight)
{
    BoundCountdown h;
    h.instance.settings = WidgetSettings{{"target", "2026-12-24"}};
    CountdownSettingsView view(h.binding());
    EXPECT_EQ(view.picker()->dateTime(), QDateTime(QDate(2026, 12, 24), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(h.writes, 0);
}

TEST(WidgetViews, RegistrationInstallsTheCountdownViews)
{
    registerBuiltInWidgetViews();
    const auto def = WidgetRegistry::definition(QStringLiteral("countdown"));
    ASSERT_TRUE(def && def->makeView && def->makeSettingsView);
    std::unique_ptr<TileView> tile(def->makeView(WidgetSize::small, ViewEnvironment()));
    EXPECT_TRUE(qobject_cast<CountdownWidgetView*>(tile.get()));
    BoundCountdown h;
    std::unique_ptr<QWidget> settings(def->makeSettingsView(h.binding(), Theme::appChrome()));
    EXPECT_TRUE(qobject_cast<CountdownSettingsView*>(settings.get()));
}

TEST(CountdownWidgetView, ASecondGivesTheRollingDigitsTheirNewValuesInPlace)
{
    // Held still, so each second shows at once. Where only digits change the
    // body is not laid out again, and draws what a body laid out anew draws.
    const QDateTime target = utc(2027, 1, 1);
    const struct {
        WidgetSize size;
        QDateTime from;
        bool inPlace;
    } cases[] = {
        {WidgetSize::wide, utc(2026, 12, 20, 10, 0, 5), true},
        {WidgetSize::tall, utc(2026, 12, 20, 10, 0, 5), true},
        {WidgetSize::large, utc(2026, 12, 20, 10, 0, 5), true},
        {WidgetSize::banner, utc(2026, 12, 20, 10, 0, 5), true},
        {WidgetSize::wideTall, utc(2026, 12, 20, 10, 0, 5), true},
        {WidgetSize::wide, utc(2026, 12, 22), false},             // ten days become nine: a digit fewer
        {WidgetSize::wide, utc(2026, 12, 31, 23, 59, 59), false}, // reached: the seal
    };
    for (const auto& c : cases) {
        const QString name = QString::number(int(c.size)) + u' ' + c.from.toString(Qt::ISODate);
        ViewEnvironment env;
        env.animationPace = AnimationPace::paused();
        env.widgetInstance = countdownWith({{"target", target.toString(Qt::ISODate)}});
        TickCoordinator ticker, freshTicker;
        env.tickerReference = &ticker;
        CountdownWidgetView view(c.size, env);
        view.show();
        // Laid out first at a moment far from the case's: the clock's own
        // first time (now) may lie close enough to it to roll in place.
        emit ticker.nowChanged(c.from.addDays(-30));
        test::waitUntil([] { return false; }, 30);
        emit ticker.nowChanged(c.from);
        test::waitUntil([] { return false; }, 30);
        emit ticker.nowChanged(c.from.addSecs(1));
        test::waitUntil([] { return false; }, 30);
        EXPECT_EQ(view.rolledInPlace(), c.inPlace ? 1 : 0) << name.toStdString();

        env.tickerReference = &freshTicker;
        CountdownWidgetView fresh(c.size, env);
        fresh.show();
        emit freshTicker.nowChanged(c.from.addDays(-30));
        test::waitUntil([] { return false; }, 30);
        emit freshTicker.nowChanged(c.from.addSecs(1));
        test::waitUntil([] { return false; }, 30);
        ASSERT_EQ(view.size(), fresh.size());
        EXPECT_EQ(view.grab().toImage(), fresh.grab().toImage()) << name.toStdString();
    }
}

// The tile keeps its target and the progress's start through a minute; what
// it shows after these changes matches a tile laid out at that moment. Only
// digits change, so a stale target would roll the wrong ones in place.
TEST(CountdownWidgetView, KeptTargetFollowsTheZoneAndTheSettings)
{
    test::ScopedZone zone("Europe/Berlin");
    const WidgetSettings newYear{{"title", "Party"}}; // no target: the next New Year
    const WidgetSettings later{{"title", "Party"}, {"target", "2026-12-31T23:00:07Z"}};
    const struct {
        const char* name;
        QDateTime from; // shown, then the next second, then `to`
        QDateTime to;
        const char* zoneAtTo;
        const WidgetSettings* settingsAtTo; // none: the settings stand
    } cases[] = {
        {"new zone, next minute", utc(2026, 7, 2, 10, 0, 30), utc(2026, 7, 2, 10, 1, 0), "Asia/Tokyo", nullptr},
        {"new target, same minute", utc(2026, 7, 2, 10, 0, 30), utc(2026, 7, 2, 10, 0, 32), "Europe/Berlin", &later},
    };
    for (const auto& c : cases) {
        test::ScopedZone::set("Europe/Berlin");
        ViewEnvironment env;
        env.animationPace = AnimationPace::paused();
        env.widgetInstance = countdownWith(newYear);
        TickCoordinator ticker, freshTicker;
        env.tickerReference = &ticker;
        CountdownWidgetView view(WidgetSize::wide, env);
        view.show();
        for (const QDateTime& t : {c.from.addDays(-30), c.from, c.from.addSecs(1)}) {
            emit ticker.nowChanged(t);
            test::waitUntil([] { return false; }, 30);
        }
        test::ScopedZone::set(c.zoneAtTo);
        if (c.settingsAtTo) {
            env.widgetInstance = countdownWith(*c.settingsAtTo);
            view.setEnvironment(env);
        }
        emit ticker.nowChanged(c.to);
        test::waitUntil([] { return false; }, 30);

        env.tickerReference = &freshTicker;
        CountdownWidgetView fresh(WidgetSize::wide, env);
        fresh.show();
        emit freshTicker.nowChanged(c.to.addDays(-30));
        test::waitUntil([] { return false; }, 30);
        emit freshTicker.nowChanged(c.to);
        test::waitUntil([] { return false; }, 30);
        EXPECT_EQ(view.grab().toImage(), fresh.grab().toImage()) << c.name;
    }
}

TEST(CountdownWidgetView, ASecondRepaintsOnlyItsChangedDigitsAndLeavesWhatAWholeRepaintShows)
{
    // Held still, each second repaints the cells of the characters that
    // changed: what the window then holds is what a repaint of all of it
    // draws, when one digit changes and when a carry changes several.
    const QDateTime target = utc(2027, 1, 1);
    const QDateTime steps[] = {utc(2026, 12, 20, 10, 0, 5), utc(2026, 12, 20, 10, 0, 6),
                               utc(2026, 12, 20, 10, 0, 9), utc(2026, 12, 20, 10, 0, 10),
                               utc(2026, 12, 20, 10, 59, 59), utc(2026, 12, 20, 11, 0, 0)};
    for (WidgetSize size : {WidgetSize::wide, WidgetSize::tall, WidgetSize::large, WidgetSize::banner,
                            WidgetSize::wideTall}) {
        ViewEnvironment env;
        env.animationPace = AnimationPace::paused();
        env.widgetInstance = countdownWith({{"target", target.toString(Qt::ISODate)}});
        TickCoordinator ticker;
        env.tickerReference = &ticker;
        // On an opaque window, so a repaint of all of it starts from the same ground.
        QWidget window;
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(QColor(40, 44, 52)));
        CountdownWidgetView view(size, env, &window);
        window.resize(view.size());
        window.show();
        emit ticker.nowChanged(steps[0].addDays(-30));
        test::waitUntil([] { return false; }, 30);
        test::PaintCounter paints;
        view.installEventFilter(&paints);
        int inPlace = view.rolledInPlace();
        for (const QDateTime& t : steps) {
            const std::string name = std::to_string(int(size)) + ' ' + t.toString(Qt::ISODate).toStdString();
            emit ticker.nowChanged(t);
            test::waitUntil([] { return false; }, 30);
            if (view.rolledInPlace() == inPlace) { // laid out anew (the first step): all of it drawn
                window.repaint();
                continue;
            }
            inPlace = view.rolledInPlace();
            paints.largest = 0;
            const QImage partial = storePixels(window);
            window.repaint();
            EXPECT_EQ(storePixels(window), partial) << name;
        }
        EXPECT_GE(view.rolledInPlace(), 4) << int(size);
        // 10:00:05 -> 10:00:06 changes the last digit alone: well under the whole clock.
        if (size == WidgetSize::large) {
            emit ticker.nowChanged(utc(2026, 12, 20, 12, 0, 5));
            test::waitUntil([] { return false; }, 30);
            paints.largest = 0;
            emit ticker.nowChanged(utc(2026, 12, 20, 12, 0, 6));
            test::waitUntil([] { return false; }, 30);
            const auto clock = view.bodyLayout().frame(QStringLiteral("chipClock"));
            ASSERT_TRUE(clock);
            EXPECT_GT(paints.largest, 0);
            EXPECT_LT(paints.largest, clock->width() * clock->height() / 2);
        }
    }
}

TEST(CountdownWidgetView, ARepaintOfAPartDrawsWhatItDrewWithEveryLeafPainted)
{
    // Each second repaints the changed digits alone, and the body then leaves
    // out the leaves away from them: every cell of the tile repainted on its
    // own must show what it shows with every leaf painted.
    const QDateTime target = utc(2027, 1, 1);
    for (WidgetSize size : {WidgetSize::small, WidgetSize::wide, WidgetSize::tall, WidgetSize::large,
                            WidgetSize::banner, WidgetSize::wideTall}) {
        ViewEnvironment env;
        env.animationPace = AnimationPace::paused();
        env.widgetInstance = countdownWith({{"target", target.toString(Qt::ISODate)}});
        TickCoordinator ticker;
        env.tickerReference = &ticker;
        CountdownWidgetView view(size, env);
        view.show();
        emit ticker.nowChanged(utc(2026, 12, 20, 10, 0, 5));
        test::waitUntil([] { return false; }, 30);
        auto& layout = const_cast<kit::Layout&>(view.bodyLayout());
        for (const qreal scale : {1.0, 2.0}) {
            int differing = 0;
            constexpr int cell = 23;
            for (int y = 0; y < view.height(); y += cell) {
                for (int x = 0; x < view.width(); x += cell) {
                    const QRect part = QRect(x, y, cell, cell) & view.rect();
                    QImage pictures[2];
                    for (int leaves = 0; leaves < 2; ++leaves) {
                        layout.setCullMargin(leaves ? 0 : 8);
                        QImage& img = pictures[leaves];
                        img = QImage(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
                        img.setDevicePixelRatio(scale);
                        img.fill(Qt::transparent);
                        view.render(&img, part.topLeft(), QRegion(part));
                    }
                    layout.setCullMargin(8);
                    const QRect pixels(part.topLeft() * scale, part.size() * scale);
                    differing += pictures[0].copy(pixels) != pictures[1].copy(pixels);
                }
            }
            EXPECT_EQ(differing, 0) << int(size) << " at " << scale;
        }
    }
}

// The largest difference of any channel of any pixel of two pictures of one size.
int largestLevelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

TEST(CountdownBody, KeptChipOutlineDrawsTheCapsuleStrokeBordersPixels)
{
    // The chip's outline is drawn in place the first time, as the capsule's
    // own stroke draws it (a still shows just that), then laid from kept
    // pixels: at 2x those are the same pixels, elsewhere a blend may round
    // a channel by one level over the ground.
    const QColor color = TileTheme::withOpacity(Qt::white, 0.07);
    const kit::View stroke = kit::Capsule().strokeBorder(color, 0.8);
    const kit::View kept = CountdownBody::capsuleOutline(color, 0.8);
    QImage ground(300, 80, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < ground.height(); ++y)
        for (int x = 0; x < ground.width(); ++x)
            ground.setPixel(x, y, qRgba(40 + x / 2, 30 + 2 * y, 90 + (x ^ y) % 60, 255));
    for (const double scale : {1.0, 2.0, 1.37})
        for (const QRectF chip : {QRectF(4, 5, 96.5, 22.25), QRectF(10.3, 7.6, 120, 23.5)}) {
            const auto paint = [&](const kit::View& v) {
                QImage img = ground.copy();
                img.setDevicePixelRatio(scale);
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                kit::render(p, v, chip);
                return img;
            };
            const QImage want = paint(stroke);
            ASSERT_NE(want, ground);
            const std::string name = std::to_string(scale) + " at " + std::to_string(chip.x());
            EXPECT_EQ(paint(kept), want) << name;
            for (int copy = 0; copy < 2; ++copy) {
                const QImage laid = paint(kept);
                if (scale == 2.0) {
                    EXPECT_EQ(laid, want) << name;
                }
                EXPECT_LE(largestLevelDifference(laid, want), 1) << name;
            }
        }
}

TEST(CountdownWidgetView, ALiveTileLaysItsSecondsFromKeptPixelsAndShowsWhatAFreshTileDraws)
{
    // Held still on the desktop, a second's digit shows again each minute:
    // its repaint is laid from the pixels kept when it last showed, and the
    // content then holds what a tile drawn afresh at that time draws, across
    // a carry of the minutes and of the hour.
    registerBuiltInWidgetViews();
    const WidgetSettings settings{{"target", "2027-01-01T00:00:00Z"}, {"seconds", "show"}};
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const auto hosted = [&](TickCoordinator& ticker, WidgetSize size) {
        WidgetInstance instance = countdownWith(settings);
        instance.id = QUuid::createUuid();
        instance.size = size;
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.animationPace = AnimationPace::paused();
        env.tickerReference = &ticker;
        env.services = ApplicationTileServices::forPreviews();
        auto host = std::make_unique<WidgetHostView>(instance, false, env);
        host->resize(host->sizeHint());
        return host;
    };
    for (WidgetSize size : {WidgetSize::large, WidgetSize::wide}) {
        const std::string name = std::to_string(int(size));
        TickCoordinator ticker;
        auto host = hosted(ticker, size);
        auto* view = qobject_cast<CountdownWidgetView*>(host->contentView());
        ASSERT_TRUE(view) << name;
        auto* shadow = qobject_cast<TileContentShadow*>(view->graphicsEffect());
        ASSERT_TRUE(shadow) << name;
        host->show();
        const QDateTime from = utc(2026, 12, 20, 10, 58, 30);
        emit ticker.nowChanged(from.addDays(-30));
        settle();
        for (int s = 0; s <= 100; ++s) {
            const QDateTime t = from.addSecs(s);
            emit ticker.nowChanged(t);
            settle();
            // In the first minute, at its carry and past the hour's.
            if (s != 20 && s != 90 && s != 100)
                continue;
            TickCoordinator freshTicker;
            auto fresh = hosted(freshTicker, size);
            fresh->move(host->x() + host->width() + 10, host->y());
            fresh->show();
            emit freshTicker.nowChanged(t.addDays(-30));
            settle();
            emit freshTicker.nowChanged(t);
            settle();
            const auto* freshShadow = qobject_cast<TileContentShadow*>(fresh->contentView()->graphicsEffect());
            ASSERT_TRUE(freshShadow) << name;
            const QImage kept = shadow->keptContent();
            ASSERT_FALSE(kept.isNull()) << name;
            EXPECT_EQ(kept, freshShadow->keptContent()) << name << ' ' << t.toString(Qt::ISODate).toStdString();
        }
        // The second minute's seconds showed in the first.
        EXPECT_GT(view->keptRepaints(), 30) << name;
    }
}
