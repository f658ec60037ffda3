/*
 * Checks the badge's colours, its choice between a 3D picture and a drawn tile, its caching, and
 * the geometry of the art that shows time. Most tests feed fixed moments to pure helpers such as
 * BadgeArt::hands or BadgeArt::moonShape and compare numbers; others draw into a transparent image
 * and look at single pixels. The source of 3D pictures is shared by the whole process, so
 * FakePictures installs one for the length of a test and takes it away again. Kind names are
 * matched exactly throughout: a different case or a trailing space makes a kind unknown.
 */
#include "ui/kit/BadgeArt.h"
#include "ui/kit/BadgeGlyph.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"

#include "model/WidgetCategory.h"
#include "support/TestEnv.h"
#include "ui/window/ConfigWindowRoot.h"
#include "time/MoonMath.h"

#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

using qv::BadgeArt;
using qv::BadgePalette::color;
using qv::IconBadge;

namespace {

QColor badgeRgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

QDateTime localAt(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

// An empty kind name and no kind at all are different inputs: the first is an unknown kind, the
// second leaves the symbol alone to decide.
IconBadge::Spec badge(const QString& symbol, const QColor& tile, qreal size, std::optional<QString> kind)
{
    return {symbol, tile, size, std::move(kind)};
}

// A 3D picture for the kinds given, recording every kind asked for.
struct FakePictures {
    QStringList asked;
    QStringList known;
    FakePictures(QStringList kinds) : known(std::move(kinds))
    {
        // The source holds a pointer to this object, so the object must stay where it is, and the
        // destructor has to remove the source before the pointer goes stale.
        IconBadge::setPictureSource([this](const QString& kind) {
            // Noted before the lookup, so that refused kinds are recorded too.
            asked << kind;
            if (!known.contains(kind))
                return QImage();
            QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            return image;
        });
    }
    ~FakePictures() { IconBadge::setPictureSource({}); }
};

// Draws the art alone, without tile or symbol, on a transparent ground: a kind that has no art
// leaves the image blank. The size must round to at least one pixel, or there is no image to paint
// on.
QImage artOf(const QString& kind, qreal size, const QDateTime& now)
{
    QImage image(qRound(size), qRound(size), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    BadgeArt::draw(p, kind, size, badgeRgb(0.2, 0.3, 0.8), now);
    return image;
}

} // namespace

TEST(BadgePalette, TableThenCategoryThenTools)
{
    const QColor tools = badgeRgb(0.46, 0.50, 0.58);
    // The first four come from the table. "Clock" is not "clock", so it has neither an entry nor a
    // category and ends at the tools colour.
    const struct {
        const char* kind;
        QColor expected;
    } cases[] = {
        {"clock", badgeRgb(0.04, 0.52, 1.00)},
        {"terminal", badgeRgb(0.20, 0.22, 0.26)},
        {"analogclock", badgeRgb(0.35, 0.34, 0.84)},
        {"lock", badgeRgb(0.40, 0.44, 0.96)},
        {"soundmixer", badgeRgb(0.04, 0.52, 1.00)}, // not in the table: its category's colour
        {"Clock", tools},
        {"custom.x", tools},
        {"", tools},
    };
    for (const auto& c : cases)
        EXPECT_EQ(color(QString::fromUtf8(c.kind)), c.expected) << c.kind;
    // Guards the case above: should soundmixer move to another category, this says why its colour
    // changed.
    ASSERT_EQ(qv::WidgetCategories::of(QStringLiteral("soundmixer")), qv::WidgetCategory::essentials);
}

TEST(IconBadge, GlyphSizeToTheNearestHalfPointAndRimFloor)
{
    // A glyph share of 0.56 fits these rows: 64 × 0.56 = 35.84 goes to 36 and 19 × 0.56 = 10.64 to
    // 10.5. The rim is 3% of the size but at least 0.6: 28 gives 0.84, while 10 would give 0.3 and
    // is raised.
    const struct {
        qreal size, glyph, rim;
    } cases[] = {
        {28, 15.5, 0.84}, {20, 11, 0.6}, {37, 20.5, 1.11}, {10, 5.5, 0.6}, {19, 10.5, 0.6}, {64, 36, 1.92},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(IconBadge::glyphSize(c.size), c.glyph) << c.size;
        EXPECT_NEAR(IconBadge::rimWidth(c.size), c.rim, 1e-9) << c.size;
    }
}

TEST(IconBadge, FormAndGlyphChoice)
{
    FakePictures pictures({QStringLiteral("clock"), QStringLiteral("trash")});
    const QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QString clock = QStringLiteral("clock");
    // The 3D picture only in the kind's own colour, and only for a kind.
    EXPECT_EQ(IconBadge::form(badge("x", color(clock), 28, clock), picture), IconBadge::Form::rendered);
    // A picture carries the kind's own colour baked in, so a badge asked for in another colour has
    // to be drawn.
    EXPECT_EQ(IconBadge::form(badge("x", Qt::red, 28, clock), picture), IconBadge::Form::drawn);
    // A null image means that there is no picture for the kind, and the drawn badge takes over.
    EXPECT_EQ(IconBadge::form(badge("x", color(clock), 28, clock), QImage()), IconBadge::Form::drawn);
    EXPECT_EQ(IconBadge::form(badge("x", color(clock), 28, std::nullopt), picture), IconBadge::Form::drawn);

    // A known kind overrides the given symbol; an empty result tells the caller to draw the kind's
    // art instead of a symbol.
    const struct {
        const char* symbol;
        std::optional<QString> kind;
        const char* shown;
    } glyphs[] = {
        {"star", QStringLiteral("trash"), "trash.fill"},
        {"trash", std::nullopt, "trash"},      // no kind: the given symbol, even a kind's name
        {"clock.fill", std::nullopt, "clock.fill"},
        {"star", QStringLiteral("clipboard"), "doc.on.clipboard.fill"},
        {"star", QStringLiteral("Timer"), "star"}, // unknown kinds keep the given symbol
        {"star", QStringLiteral("dayprogress"), ""}, // art kinds show their art
        {"star", QStringLiteral("timer"), ""},
    };
    for (const auto& g : glyphs)
        EXPECT_EQ(IconBadge::glyphSymbol(badge(g.symbol, Qt::blue, 28, g.kind)), QString::fromUtf8(g.shown))
            << g.symbol << " " << qPrintable(g.kind.value_or("-"));
}

TEST(IconBadge, BadSizesDrawNothingAndOutsideKindsNeverReachThePictures)
{
    // Knows no kind and serves only to record what is asked for.
    FakePictures pictures({});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN fails every comparison, so a plain test for size <= 0 would let it through; infinity is
    // positive and needs its own refusal as well.
    for (qreal size : {0.0, -4.0, nan, std::numeric_limits<double>::infinity()}) {
        const IconBadge::Spec spec = badge("star", Qt::blue, size, QStringLiteral("clock"));
        EXPECT_TRUE(IconBadge::picture(spec, 2, localAt(2025, 3, 1, 9, 41)).isNull()) << size;
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read.
            QPainter p(&image);
            IconBadge::paint(p, QRectF(5, 5, 30, 30), spec, localAt(2025, 3, 1, 9, 41));
            BadgeArt::draw(p, QStringLiteral("clock"), size, Qt::blue, localAt(2025, 3, 1, 9, 41));
        }
        EXPECT_TRUE(qv::test::isBlank(image)) << size;
        EXPECT_EQ(IconBadge(spec).size(), QSize(0, 0)) << size;
    }
    // Only a name that is exactly a known kind may reach the source, which keeps path-like names
    // from it.
    for (const char* kind : {"custom.x", "../x", "clock/../../etc", "", "Clock", "clock"})
        IconBadge::picture(badge("star", Qt::blue, 30, QString::fromUtf8(kind)), 1, localAt(2025, 3, 1, 9, 41));
    // One entry proves two things: of these six names only the last was passed on, and the badly
    // sized clocks above never asked. Blue is not the clock's colour, so the source is asked even
    // when the drawn form will be used.
    EXPECT_EQ(pictures.asked, QStringList{QStringLiteral("clock")});
}

TEST(IconBadge, UnknownKindsAreToolsTilesWithoutArt)
{
    // A known kind can lack art too: clipboard shows a symbol.
    EXPECT_TRUE(qv::test::isBlank(artOf(QStringLiteral("clipboard"), 40, localAt(2025, 3, 1, 9, 41))));
    for (const char* kind : {"Timer", "timer ", ""}) {
        const QString k = QString::fromUtf8(kind);
        EXPECT_EQ(color(k), badgeRgb(0.46, 0.50, 0.58)) << kind;
        EXPECT_TRUE(qv::test::isBlank(artOf(k, 40, localAt(2025, 3, 1, 9, 41)))) << kind;
        // The tile itself is drawn: its middle is near the tools colour.
        const QImage tile = IconBadge::picture(badge("", color(k), 40, k), 1, localAt(2025, 3, 1, 9, 41));
        ASSERT_FALSE(tile.isNull());
        const QColor middle = tile.pixelColor(tile.width() / 2, tile.height() / 2);
        EXPECT_NEAR(middle.redF(), 0.46, 0.06) << kind;
        EXPECT_NEAR(middle.blueF(), 0.58, 0.06) << kind;
    }
    // The counterpart with the exact name, without which a draw that never paints would pass the
    // checks above.
    EXPECT_FALSE(qv::test::isBlank(artOf(QStringLiteral("timer"), 40, localAt(2025, 3, 1, 9, 41))));
}

TEST(IconBadge, KeepsItsLayoutSquareAndSharesOneClockTimer)
{
    // The widget may be larger than 37 points to hold the shadows, but the badge square stays 37
    // and sits in its centre.
    IconBadge plain(badge("star", Qt::blue, 37, QStringLiteral("trash")));
    EXPECT_EQ(plain.badgeRect().size(), QSizeF(37, 37));
    EXPECT_EQ(plain.badgeRect().center(), QRectF(plain.rect()).center());

    // Pictures are cached by what they show: the same minute is the same picture.
    const IconBadge::Spec clock = badge("", color(QStringLiteral("clock")), 37, QStringLiteral("clock"));
    const QImage first = IconBadge::picture(clock, 2, localAt(2025, 3, 1, 9, 41));
    // Equal cache keys mean the very same image data and not just equal pixels, so the seconds
    // must not enter the cache's key.
    EXPECT_EQ(first.cacheKey(), IconBadge::picture(clock, 2, QDateTime(QDate(2025, 3, 1), QTime(9, 41, 50))).cacheKey());
    EXPECT_NE(first.cacheKey(), IconBadge::picture(clock, 2, localAt(2025, 3, 1, 9, 42)).cacheKey());
    // 119 pixels at ratio 2 are 59.5 points, which leaves 22.5 beyond the badge's 37.
    EXPECT_EQ(first.size(), QSize(119, 119)); // 37 pt and the shadows' room, at ratio 2
}

TEST(BadgeArt, ClockHandsAndDigits)
{
    // Degrees clockwise from twelve. The hour hand moves 30 an hour and half a degree a minute:
    // 13:30 is 30 + 15 = 45, and 9:41 is 270 + 20.5 = 290.5. The minute hand moves 6 a minute: 41
    // × 6 = 246.
    const struct {
        QTime time;
        double hour, minute;
    } hands[] = {{QTime(13, 30), 45, 180}, {QTime(0, 0), 0, 0}, {QTime(9, 41), 290.5, 246}};
    for (const auto& h : hands) {
        EXPECT_DOUBLE_EQ(BadgeArt::hands(h.time).hour, h.hour);
        EXPECT_DOUBLE_EQ(BadgeArt::hands(h.time).minute, h.minute);
    }
    // Keeps the default locale, which is global to the process. The checks up to its return are
    // EXPECTs, since a failing ASSERT would leave the test with the locale still changed.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // a 12-hour locale
    EXPECT_EQ(BadgeArt::digitalText(QTime(21, 5)), QStringLiteral("21:05"));
    EXPECT_EQ(BadgeArt::digitalText(QTime(9, 5)), QStringLiteral("09:05"));
    QLocale::setDefault(before);

    // Hours count to 23 and always fill two flaps, so 9 shows a leading zero.
    const struct {
        int hour;
        std::pair<int, int> digits;
    } flips[] = {{9, {0, 9}}, {21, {2, 1}}, {0, {0, 0}}};
    for (const auto& f : flips)
        EXPECT_EQ(BadgeArt::flipDigits(f.hour), f.digits) << f.hour;
}

TEST(BadgeArt, MoonForms)
{
    using Form = BadgeArt::MoonForm;
    // The ellipse is the distance of the lit fraction from a half, doubled: 0.3 gives 0.4, 0.8
    // gives 0.6, and exactly 0.5 gives 0, a straight edge. A fraction as small as 0.02 counts as
    // dark and its ellipse stays 0. The phase alone decides the mirroring, which is already on at
    // 0.5.
    const struct {
        double phase, fraction;
        Form form;
        bool mirrored;
        double ellipse;
    } cases[] = {
        {0.01, 0.0, Form::dark, false, 0},       {0.03, 0.02, Form::dark, false, 0},
        {0.1, 0.3, Form::crescent, false, 0.4},  {0.25, 0.5, Form::crescent, false, 0}, // a plain half disc
        {0.4, 0.8, Form::gibbous, false, 0.6},   {0.5, 1.0, Form::gibbous, true, 1},
        {0.8, 0.3, Form::crescent, true, 0.4},
    };
    for (const auto& c : cases) {
        const BadgeArt::MoonShape shape = BadgeArt::moonShape(c.phase, c.fraction);
        EXPECT_EQ(shape.form, c.form) << c.phase << " " << c.fraction;
        EXPECT_EQ(shape.mirrored, c.mirrored) << c.phase;
        EXPECT_NEAR(shape.ellipse, c.ellipse, 1e-9) << c.fraction;
    }
    // Drawn: a waxing quarter is lit on the right only, a waning one on the left.
    const auto litAt = [](const QDateTime& when, int x) {
        // Row 55 lies just below the middle of the 100 pixel picture. The columns used, 28 and 72,
        // are equally far from its centre, one in each half of the disc.
        return qRed(artOf(QStringLiteral("moon"), 100, when).pixel(x, 55)) > 200;
    };
    const QDateTime waxing = QDateTime(QDate(2024, 1, 18), QTime(3, 53), Qt::UTC);
    const QDateTime waning = QDateTime(QDate(2024, 2, 2), QTime(23, 18), Qt::UTC);
    EXPECT_TRUE(litAt(waxing, 72));
    EXPECT_FALSE(litAt(waxing, 28));
    EXPECT_TRUE(litAt(waning, 28));
    EXPECT_FALSE(litAt(waning, 72));
}

TEST(BadgeArt, YearPieAndDayArc)
{
    // Today counts as already begun: 1 January is one day of the year and 31 December the whole of
    // it. The divisor follows leap years.
    EXPECT_DOUBLE_EQ(BadgeArt::yearFraction(QDate(2025, 1, 1)), 1.0 / 365);
    EXPECT_DOUBLE_EQ(BadgeArt::yearFraction(QDate(2024, 1, 1)), 1.0 / 366);
    EXPECT_DOUBLE_EQ(BadgeArt::yearFraction(QDate(2025, 12, 31)), 1.0);
    // An invalid date has no day of the year, so a fixed share stands in for it.
    EXPECT_DOUBLE_EQ(BadgeArt::yearFraction(QDate()), 150.0 / 365);

    const qreal s = 100;
    // The sun runs from 6:00 to 20:00 and waits at the ends outside those hours, so 3:00 equals
    // 6:00. At 13:00, halfway, it is at the top. With s = 100 the points fit a half circle of
    // radius 32 around (0, 13), and 13 - 32 = -19, as y grows downwards.
    const struct {
        QTime time;
        QPointF sun;
    } cases[] = {
        {QTime(6, 0), {-32, 13}}, {QTime(3, 0), {-32, 13}}, {QTime(13, 0), {0, -19}},
        {QTime(20, 0), {32, 13}}, {QTime(23, 59), {32, 13}},
    };
    for (const auto& c : cases) {
        const QPointF p = BadgeArt::sunPosition(c.time, s);
        EXPECT_NEAR(p.x(), c.sun.x(), 1e-9) << qPrintable(c.time.toString());
        EXPECT_NEAR(p.y(), c.sun.y(), 1e-9) << qPrintable(c.time.toString());
    }
}

TEST(IconBadge, SectionPaneTitleWearsTheSectionsBadge)
{
    qv::ConfigWindowRoot root({}, qv::ConfigSection::widget(QStringLiteral("clock")));
    // Returns the last badge that is visible within the root, or the first one found if none is.
    // isVisibleTo is needed because the window is never shown, so isVisible would be false for all
    // of them.
    const auto badgeOfPane = [&root] {
        IconBadge* shown = nullptr;
        for (IconBadge* b : root.findChildren<IconBadge*>(QStringLiteral("sectionBadge")))
            if (b->isVisibleTo(&root) || !shown)
                shown = b;
        return shown;
    };
    IconBadge* shown = badgeOfPane();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->spec().kind, QStringLiteral("clock"));
    EXPECT_EQ(shown->spec().color, color(QStringLiteral("clock")));
    root.select(qv::ConfigSection::widget(QStringLiteral("moon")));
    // No event loop runs here, so widgets given up with deleteLater would linger and findChildren
    // could still return the old pane's badge.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Looked up again, since the earlier pointer may belong to a badge that has just been deleted.
    shown = badgeOfPane();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->spec().kind, QStringLiteral("moon"));
}

TEST(IconBadge, GlyphLayerAloneHasNoTile)
{
    // One kind that shows a symbol and one that shows art, as the two take different ways through
    // the drawing.
    for (const char* kind : {"trash", "terminal"}) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            IconBadge::drawGlyph(p, badge("star", color(QString::fromUtf8(kind)), 64, QString::fromUtf8(kind)),
                                 localAt(2025, 3, 1, 9, 41));
        }
        EXPECT_EQ(qAlpha(image.pixel(3, 3)), 0) << kind;
        EXPECT_GT(qRed(image.pixel(32, 30)), 200) << kind; // white glyph or window
    }
}
