#include "widgets/dayprogress/DayProgressBody.h"
#include "widgets/dayprogress/DayProgressModel.h"
#include "widgets/dayprogress/DayProgressSettingsView.h"

#include "../support/ScopedZone.h"
#include "kit/Layout.h"
#include "parts/GradientRamp.h"
#include "model/WidgetRegistry.h"
#include "widgets/WidgetViews.h"
#include "widgets/common/SegmentedSelector.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

using namespace qv;

namespace {

DayProgressModel span(int start, int end)
{
    DayProgressModel m;
    m.custom = true;
    m.startHour = start;
    m.endHour = end;
    return m;
}

WidgetInstance dayWith(const WidgetSettings& settings)
{
    WidgetInstance i;
    i.kind = QStringLiteral("dayprogress");
    i.settings = settings;
    return i;
}

} // namespace

TEST(DayProgressModel, FractionAndTimeLeftOverEverySpanShape)
{
    const struct {
        int start, end;
        double at; // hours since midnight
        double fraction, left;
    } cases[] = {
        {0, 24, 0, 0, 86400},
        {0, 24, 12, 0.5, 43200},
        {0, 24, 23 + 59.5 / 60, (86400 - 30) / 86400.0, 30},
        {9, 17, 8, 0, 9 * 3600},
        {9, 17, 13, 0.5, 4 * 3600},
        {9, 17, 18, 1, 0},
        {22, 6, 2, 0.5, 4 * 3600},
        {22, 6, 12, 1, 0},
        {22, 6, 22, 0, 8 * 3600},
        {18, 0, 21, 0.5, 3 * 3600},
        // Equal start and end: 24 hours from the start, the early hours belonging to yesterday's.
        {9, 9, 8, 23.0 / 24, 3600},
        {9, 9, 9, 0, 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " at " << c.at);
        const DayProgressModel m = span(c.start, c.end);
        const qint64 n = qint64(std::llround(c.at * 3600));
        EXPECT_NEAR(m.fraction(n), c.fraction, 1e-9);
        EXPECT_DOUBLE_EQ(m.remaining(n), c.left);
    }
    EXPECT_EQ(DayProgressModel::percent(span(9, 9).fraction(8 * 3600)), QStringLiteral("95 %"));
    EXPECT_EQ(DayProgressModel::percent((86400 - 30) / 86400.0), QStringLiteral("99 %"));
}

TEST(DayProgressModel, SettingsReadWithinTheirRanges)
{
    const struct {
        const char* start;
        const char* end;
        int startHour, endHour;
    } cases[] = {
        {"9", "17", 9, 17},   {"+7", "24", 7, 24}, {"-1", "25", 9, 17}, {"abc", "", 9, 17},
        {"9223372036854775807", " 8", 9, 17}, {"0", "0", 0, 0}, {"24", "-0", 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
        const WidgetInstance i = dayWith({{"span", "custom"}, {"start", c.start}, {"end", c.end}});
        const DayProgressModel m = DayProgressModel::read(&i);
        EXPECT_TRUE(m.custom);
        EXPECT_EQ(m.startHour, c.startHour);
        EXPECT_EQ(m.endHour, c.endHour);
    }
    const WidgetInstance unknown = dayWith({{"span", "week"}, {"palette", "neon"}, {"start", "3"}});
    const DayProgressModel m = DayProgressModel::read(&unknown);
    EXPECT_FALSE(m.custom);
    EXPECT_FALSE(m.themed);
    EXPECT_EQ(m.startHour, 0);
    EXPECT_EQ(m.endHour, 24);
}

TEST(DayProgressModel, PreviewHourPinsTodayOnlyForReadableHours)
{
    test::ScopedZone zone("Europe/Berlin");
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 20), Qt::LocalTime);
    const struct {
        const char* atHour;
        QTime shown;
    } cases[] = {
        {"6.5", QTime(6, 30)}, {"23", QTime(23, 0)}, {"25", QTime(15, 20)}, {"nan", QTime(15, 20)},
        {"inf", QTime(15, 20)}, {"1e308", QTime(15, 20)}, {"x", QTime(15, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atHour);
        const WidgetInstance i = dayWith({{"atHour", c.atHour}});
        const QDateTime shown = DayProgressModel::previewNow(&i, now);
        EXPECT_EQ(shown.toLocalTime().time(), c.shown);
        EXPECT_EQ(shown.toLocalTime().date(), now.date());
    }
}

TEST(DayProgressModel, SkyMoonAndTexts)
{
    const DayProgressModel::SunHours sun{5.0, 21.5};
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(5.0, sun), 6.5);
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(21.5, sun), 19.25);
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(13.25, sun), 12.875);
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(13.25, DayProgressModel::SunHours{10, 11.5}), 13.25);
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(13.25, std::nullopt), 13.25);

    EXPECT_EQ(DayProgressModel::skyColor(25), DayProgressModel::skyColor(24));
    EXPECT_EQ(DayProgressModel::skyColor(-1), DayProgressModel::skyColor(0));
    EXPECT_EQ(DayProgressModel::arcColor(25), DayProgressModel::arcColor(24));
    EXPECT_DOUBLE_EQ(DayProgressModel::night(0), 1);
    EXPECT_DOUBLE_EQ(DayProgressModel::night(12), 0);
    EXPECT_TRUE(DayProgressModel::isDay(12, std::nullopt));
    EXPECT_FALSE(DayProgressModel::isDay(19.5, std::nullopt));
    EXPECT_TRUE(DayProgressModel::isDay(20, sun));

    EXPECT_EQ(DayProgressModel::moonName(0.02), QStringLiteral("New moon"));
    EXPECT_EQ(DayProgressModel::moonName(0.97), QStringLiteral("New moon"));
    EXPECT_EQ(DayProgressModel::moonName(0.5), QStringLiteral("Full moon"));
    // A known new moon: 6 January 2000, 18:14 UTC.
    EXPECT_NEAR(DayProgressModel::moonPhase(QDateTime(QDate(2000, 1, 6), QTime(18, 14), Qt::UTC)), 0, 1e-6);

    using Mark = DayProgressModel::Mark;
    EXPECT_EQ(span(9, 18).scaleHours(), (QVector<Mark>{{9, 0, true}, {13, 0.5, false}, {18, 1, true}}));
    EXPECT_EQ(span(22, 6).scaleHours(), (QVector<Mark>{{22, 0, true}, {2, 0.5, true}, {6, 1, true}}));
    EXPECT_EQ(DayProgressModel().scaleHours().size(), 5);

    EXPECT_EQ(DayProgressModel::remainingText(59.9), QStringLiteral("0 min left"));
    EXPECT_EQ(DayProgressModel::remainingText(3600), QStringLiteral("1 h left"));
    EXPECT_EQ(DayProgressModel::remainingText(3900), QStringLiteral("1 h 5 min left"));
    EXPECT_EQ(DayProgressModel::hm(6.75), QStringLiteral("6:45"));
    EXPECT_EQ(DayProgressModel::hm(6.999), QStringLiteral("6:59"));
}

TEST(DayProgressBody, TileShowsShareTimeLeftAndTheMoonAtNight)
{
    test::ScopedZone zone("UTC");
    const QDateTime noon(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const auto laid = [&](WidgetSize size, const WidgetInstance& i, const QDateTime& now) {
        DayProgressBody body(size, now, &i, Theme());
        auto layout = std::make_unique<kit::Layout>();
        const QSizeF s = nominalPoints(size);
        layout->run(body.view(s), s);
        return layout;
    };
    const WidgetInstance plain = dayWith({});
    DayProgressBody wide(WidgetSize::wide, noon, &plain, Theme());
    EXPECT_DOUBLE_EQ(wide.fraction(), 0.5);
    EXPECT_EQ(DayProgressModel::remainingText(wide.remaining()), QStringLiteral("12 h left"));
    EXPECT_TRUE(wide.isDay());

    const WidgetInstance late = dayWith({{"atHour", "23"}});
    DayProgressBody night(WidgetSize::large, noon, &late, Theme());
    EXPECT_FALSE(night.isDay());
    EXPECT_TRUE(laid(WidgetSize::large, late, noon)->frame(QStringLiteral("moonName")));
    EXPECT_FALSE(laid(WidgetSize::large, plain, noon)->frame(QStringLiteral("moonName")));

    const WidgetInstance hours = dayWith({{"span", "custom"}, {"start", "9"}, {"end", "17"}});
    EXPECT_TRUE(laid(WidgetSize::large, hours, noon)->frame(QStringLiteral("ofHours")));
    for (const char* bar : {"week", "month", "year"})
        EXPECT_TRUE(laid(WidgetSize::grand, plain, noon)->frame(QString::fromLatin1(bar))) << bar;

    // Whole day: the arc runs from midnight's colour to noon's.
    const QVector<QColor> stops = wide.arcStops();
    ASSERT_EQ(stops.size(), 7);
    EXPECT_EQ(stops.first(), DayProgressModel::arcColor(0));
    EXPECT_EQ(stops.last(), DayProgressModel::arcColor(12));

    // The theme's palette: from the accent toward the ramp's second colour.
    const WidgetInstance themed = dayWith({{"palette", "theme"}});
    Theme theme;
    const QVector<QColor> own = DayProgressBody(WidgetSize::wide, noon, &themed, theme).arcStops();
    EXPECT_EQ(own.first(), GradientRamp::progress(theme).colors.first());
    EXPECT_EQ(own.last(), GradientRamp::progress(theme).colors.last());

    // Moon phases drawn at new, first quarter, full and last quarter.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/dayprogress");
    QDir().mkpath(dir);
    for (double phase : {0.0, 0.25, 0.5, 0.75}) {
        const double days = phase * 29.530588853;
        const QDateTime at = QDateTime(QDate(2000, 1, 6), QTime(18, 14), Qt::UTC).addSecs(qint64(days * 86400));
        const WidgetInstance i = dayWith({{"atHour", "23"}});
        DayProgressBody body(WidgetSize::large, at.addSecs(-at.time().msecsSinceStartOfDay() / 1000 + 12 * 3600), &i,
                             Theme());
        QImage img(QSize(240, 240), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(20, 24, 50));
        QPainter p(&img);
        kit::Layout l;
        l.run(body.view(QSizeF(240, 240)), QSizeF(240, 240));
        l.paint(p);
        p.end();
        EXPECT_TRUE(img.save(dir + QStringLiteral("/moon-%1.png").arg(int(phase * 100))));
    }
}

TEST(DayProgressSettingsView, SpanAndHoursWriteOnlyWhatIsChosen)
{
    WidgetInstance stored = dayWith({});
    stored.settings.reset();
    const WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }};
    DayProgressSettingsView view(binding);
    EXPECT_FALSE(view.showsHours());
    view.spanSelector()->button(QStringLiteral("custom"))->click();
    EXPECT_TRUE(view.showsHours());
    EXPECT_EQ(stored.settings, (WidgetSettings{{"span", "custom"}}));
    // The defaults show without being stored.
    EXPECT_EQ(view.startPicker()->currentText(), QStringLiteral("09:00"));
    EXPECT_EQ(view.endPicker()->currentText(), QStringLiteral("17:00"));
    EXPECT_EQ(view.startPicker()->count(), 24);

    // As a pick from the list does: the row changes, then it is reported.
    view.startPicker()->setCurrentIndex(0);
    emit view.startPicker()->activated(0);
    view.endPicker()->setCurrentIndex(23);
    emit view.endPicker()->activated(23);
    EXPECT_EQ(stored.settings->value("start"), QStringLiteral("0"));
    EXPECT_EQ(stored.settings->value("end"), QStringLiteral("23"));

    view.spanSelector()->button(QStringLiteral("day"))->click();
    EXPECT_FALSE(view.showsHours());
    EXPECT_EQ(stored.settings, (WidgetSettings{{"span", "day"}, {"start", "0"}, {"end", "23"}}));

    view.spanSelector()->button(QStringLiteral("custom"))->click();
    view.resize(view.sizeHint().expandedTo(QSize(360, 0)));
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Theme::appChrome().surface.toQColor());
    view.render(&img);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/dayprogress");
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + QStringLiteral("/dayprogress-settings.png")));
}

TEST(WidgetViews, RegistrationInstallsTheDayProgressViews)
{
    registerBuiltInWidgetViews();
    const auto def = WidgetRegistry::definition(QStringLiteral("dayprogress"));
    ASSERT_TRUE(def && def->makeView && def->makeSettingsView);
    WidgetInstance i;
    const WidgetInstanceBinding binding{[&] { return i; }, [&](const WidgetInstance& n) { i = n; }};
    std::unique_ptr<QWidget> settings(def->makeSettingsView(binding));
    EXPECT_TRUE(qobject_cast<DayProgressSettingsView*>(settings.get()));
}
