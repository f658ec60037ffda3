/*
 * Checks the simple clock from stored options through fonts and glyph outlines to painted pixels,
 * along with its settings page and its registration. SimpleClockOptions turns an instance's
 * settings into a style and flags, SimpleClockFace lays out and paints from them, and OutlineText
 * supplies the scaled glyph path. Outlines are kept between calls and KeptOutline holds what a
 * face drew before, so several tests compare a repeated or partial drawing with a whole one. Times
 * are fixed, and two tests also save pictures below the test program's folder.
 */
#include "widgets/simpleclock/OutlineText.h"
#include "widgets/simpleclock/SimpleClockFace.h"
#include "widgets/simpleclock/SimpleClockOptions.h"
#include "widgets/simpleclock/SimpleClockSettingsView.h"

#include "host/TileView.h"
#include "kit/Drawing.h"
#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "parts/TileTheme.h"
#include "support/TestEnv.h"
#include "widgets/WidgetViews.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"

#include "support/PixelDifference.h"
#include "support/ScopedZone.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

using namespace qv;

namespace {

// Builds an instance with settings present even when the list is empty, so withSettings({}) stands
// for an instance with no keys, not for one without settings.
WidgetInstance withSettings(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    WidgetInstance i;
    i.kind = QStringLiteral("simpleclock");
    WidgetSettings s;
    for (const auto& [k, v] : pairs)
        s.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    i.settings = s;
    return i;
}

// Folder for the saved pictures, beside the test program. mkpath also succeeds when the folder
// already exists; if it cannot be made, the checks on QImage::save report it.
QString outputDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/simpleclock");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST(SimpleClockFace, TimePartsIn24And12HourModes)
{
    // Hours carry no leading zero and minutes always have two digits. In 12-hour mode 0 becomes
    // 12, 12 stays 12 and 13 becomes 1.
    const struct {
        int h, m;
        bool is24h;
        const char* shown;
    } cases[] = {{0, 7, true, "0:07"},  {0, 7, false, "12:07"}, {13, 30, false, "1:30"},
                 {12, 30, false, "12:30"}, {21, 5, true, "21:05"}, {9, 41, false, "9:41"}};
    for (const auto& c : cases) {
        const QDateTime t(QDate(2026, 10, 18), QTime(c.h, c.m));
        const auto [hours, minutes] = SimpleClockFace::timeParts(t, c.is24h);
        EXPECT_EQ(hours + QLatin1Char(':') + minutes, QString::fromLatin1(c.shown)) << c.h << ":" << c.m;
    }
    // The clocks hand instants in UTC: the face shows the local wall time.
    const test::ScopedZone zone("Asia/Kathmandu");
    // Kathmandu is 5 h 45 min ahead of UTC, so 13:20 becomes 19:05. The odd quarter hour makes the
    // minutes change too, which a conversion of the hours alone would miss.
    const auto [hours, minutes] = SimpleClockFace::timeParts(QDateTime(QDate(2026, 10, 18), QTime(13, 20), QTimeZone::utc()), true);
    EXPECT_EQ(hours + QLatin1Char(':') + minutes, QStringLiteral("19:05"));
}

TEST(SimpleClockFace, DateSizeAndTimeHeight)
{
    // Small stays at 9 and the two large sizes at 13, whatever the second argument. Wide takes
    // 0.13 of it within limits: 10 gives 1.3, raised to 9, and 80 gives 10.4. Banner stops at 11,
    // and a value that is not a number falls to the lower limit instead of spreading through the
    // layout.
    EXPECT_EQ(SimpleClockFace::dateSize(WidgetSize::small, 500), 9);
    EXPECT_EQ(SimpleClockFace::dateSize(WidgetSize::large, 10), 13);
    EXPECT_EQ(SimpleClockFace::dateSize(WidgetSize::wideTall, 10), 13);
    EXPECT_EQ(SimpleClockFace::dateSize(WidgetSize::wide, 10), 9);
    EXPECT_DOUBLE_EQ(SimpleClockFace::dateSize(WidgetSize::wide, 80), 0.13 * 80);
    EXPECT_EQ(SimpleClockFace::dateSize(WidgetSize::banner, 1000), 11);
    EXPECT_EQ(SimpleClockFace::dateSize(WidgetSize::banner, qQNaN()), 9);

    const QDateTime now(QDate(2026, 10, 18), QTime(9, 41));
    const SimpleClockOptions dated;
    SimpleClockOptions stacked;
    stacked.faceStyle = SimpleClockStyle::stacked;
    SimpleClockOptions undated;
    undated.showDate = false;
    // The time gets the tile's height less 1.45 × the date size. At height 400 the date size is
    // 11, leaving 384.05: stacked keeps that, while the default style is cut to 0.52 × 100 = 52.
    // At height 12 the date size is 9 and 12 − 13.05 is negative, so the floor of 10 applies; an
    // empty tile gives 0 and not the floor.
    const struct {
        SimpleClockOptions options;
        QSizeF tile;
        double t;
    } cases[] = {
        {dated, {100, 400}, 52},                 // 0.52 × w with the date
        {stacked, {100, 400}, 400 - 1.45 * 11},  // stacked is not limited
        {undated, {100, 400}, 400},              // no date, no limit
        {dated, {300, 12}, 10},                  // never below 10
        {dated, {0, 0}, 0},                      // an empty tile: no negative height
    };
    for (const auto& c : cases) {
        const SimpleClockFace face(WidgetSize::wide, now, c.options, Theme());
        EXPECT_NEAR(face.timeHeight(c.tile), c.t, 1e-9) << c.tile.width() << "x" << c.tile.height();
        EXPECT_GE(face.timeHeight(c.tile), 0);
    }
}

TEST(SimpleClockOptions, ReadingFollowsTheExactMatchRule)
{
    // A null instance is allowed and gives the defaults.
    EXPECT_EQ(SimpleClockOptions::read(nullptr).faceStyle, SimpleClockStyle::outline);
    EXPECT_TRUE(SimpleClockOptions::read(nullptr).is24h);
    EXPECT_TRUE(SimpleClockOptions::read(nullptr).showDate);
    EXPECT_FALSE(SimpleClockOptions::read(nullptr).accentTime);

    // A missing key and an unknown value are not the same. Without a format the clock uses 24
    // hours, but "24h " with a trailing space is not "24h" and gives 12 hours; "Show" likewise
    // hides a date that would be shown if the key were absent. An unknown style still falls back
    // to outline.
    const WidgetInstance odd = withSettings({{"style", "MONO"}, {"format", "24h "}, {"date", "Show"},
                                             {"timeColor", "Accent"}});
    const SimpleClockOptions o = SimpleClockOptions::read(&odd);
    EXPECT_EQ(o.faceStyle, SimpleClockStyle::outline);
    EXPECT_FALSE(o.is24h);
    EXPECT_FALSE(o.showDate);
    EXPECT_FALSE(o.accentTime);

    const WidgetInstance set = withSettings({{"style", "mono"}, {"timeColor", "accent"}});
    EXPECT_EQ(SimpleClockOptions::read(&set).faceStyle, SimpleClockStyle::mono);
    EXPECT_TRUE(SimpleClockOptions::read(&set).accentTime);

    // The round trip fails for a style whose id is not recognized, and for one of two styles that
    // share an id.
    ASSERT_EQ(SimpleClockStyles::all().size(), 15);
    for (SimpleClockStyle s : SimpleClockStyles::all())
        EXPECT_EQ(SimpleClockStyles::fromId(SimpleClockStyles::id(s)), s);
}

TEST(SimpleClockStyles, FacesFallBackToDejaVu)
{
    // These are the families and weights asked for, as QFont reports its request; whether such a
    // face is installed is a separate question, asked further down with QFontInfo.
    const struct {
        SimpleClockStyle style;
        const char* family;
        QFont::Weight weight;
    } cases[] = {
        {SimpleClockStyle::elegant, "DejaVu Sans", QFont::Bold},
        {SimpleClockStyle::retro, "DejaVu Sans", QFont::Medium},
        {SimpleClockStyle::typewriter, "DejaVu Sans", QFont::DemiBold},
        {SimpleClockStyle::outline, "DejaVu Sans", QFont::Bold},   // heavy, rounded: plain bold
        {SimpleClockStyle::gradient, "DejaVu Sans", QFont::Bold},  // black takes bold
        {SimpleClockStyle::serif, "DejaVu Serif", QFont::DemiBold},
        {SimpleClockStyle::mono, "DejaVu Sans Mono", QFont::Medium},
        {SimpleClockStyle::tall, "DejaVu Sans Condensed", QFont::Bold},
        {SimpleClockStyle::thin, "DejaVu Sans", QFont::ExtraLight},
    };
    for (const auto& c : cases) {
        const QFont f = SimpleClockStyles::font(c.style, 40);
        // Adds the style's id to a failure message, since the expectations below would otherwise
        // not tell which row failed.
        SCOPED_TRACE(SimpleClockStyles::id(c.style).toStdString());
        EXPECT_EQ(f.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(f.weight(), c.weight);
        EXPECT_EQ(f.pixelSize(), 40);
    }
    EXPECT_EQ(SimpleClockStyles::font(SimpleClockStyle::wide, 40).stretch(), QFont::Expanded);
    // The condensed and extra-light faces are really there, not stand-ins.
    EXPECT_EQ(QFontInfo(SimpleClockStyles::font(SimpleClockStyle::tall, 40)).family(),
              QStringLiteral("DejaVu Sans Condensed"));
    // A pixel size must be a positive integer, and converting a NaN or an infinity to int is
    // undefined in C++, so such sizes have to be caught before they reach QFont.
    for (double bad : {0.0, -5.0, qQNaN(), qInf()})
        EXPECT_GE(SimpleClockStyles::font(SimpleClockStyle::classic, bad).pixelSize(), 1);
}

TEST(OutlineText, FitsTheTextCentredAndIsEmptyWithoutGlyphs)
{
    // The rectangle starts away from the origin, with its centre at (110, 45), so a path that is
    // scaled but not moved into place fails.
    const QRectF rect(10, 20, 200, 50);
    const QPainterPath path = OutlineText::path(QStringLiteral("9:41"), SimpleClockStyle::outline, rect);
    ASSERT_FALSE(path.isEmpty());
    const QRectF box = path.boundingRect();
    EXPECT_NEAR(box.center().x(), rect.center().x(), 0.01);
    EXPECT_NEAR(box.center().y(), rect.center().y(), 0.01);
    // Uniformly scaled: one side meets the rectangle, neither passes it.
    EXPECT_LE(box.width(), rect.width() + 0.01);
    EXPECT_LE(box.height(), rect.height() + 0.01);
    // At least one side must fit exactly, which rules out a text that is centred and inside the
    // rectangle but smaller than it could be.
    EXPECT_TRUE(qAbs(box.width() - rect.width()) < 0.01 || qAbs(box.height() - rect.height()) < 0.01);
    // No text, a space, which has no contours, and an empty rectangle must each give an empty
    // path, not a division by a zero width or height.
    EXPECT_TRUE(OutlineText::path(QString(), SimpleClockStyle::outline, rect).isEmpty());
    EXPECT_TRUE(OutlineText::path(QStringLiteral(" "), SimpleClockStyle::outline, rect).isEmpty());
    EXPECT_TRUE(OutlineText::path(QStringLiteral("9:41"), SimpleClockStyle::outline, QRectF()).isEmpty());
}

TEST(SimpleClockFace, OutlineIsDrawnUprightAndTheUnknownStyleDrawsIt)
{
    // "1" alone: its flag is at the top left, its foot spans the bottom. The
    // top rows of an upright "1" are narrower than its bottom row.
    const QPainterPath one = OutlineText::path(QStringLiteral("1"), SimpleClockStyle::outline, QRectF(0, 0, 100, 100));
    const QRectF box = one.boundingRect();
    // Distance between the leftmost and rightmost points inside the glyph on one row, sampled
    // every quarter unit; gaps between them count as covered.
    auto widthAt = [&](double y) {
        double left = 1e9, right = -1e9;
        for (double x = box.left(); x <= box.right(); x += 0.25)
            if (one.contains(QPointF(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return right - left;
    };
    // y grows downwards, so the first row lies 5 % below the top edge and the second 5 % above the
    // bottom edge. A glyph drawn upside down would swap the two widths.
    EXPECT_LT(widthAt(box.top() + 0.05 * box.height()), widthAt(box.bottom() - 0.05 * box.height()));

    // A stored style nobody knows draws exactly what outline draws.
    auto render = [](const WidgetInstance& instance) {
        QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        SimpleClockFace(WidgetSize::wide, QDateTime(QDate(2026, 10, 18), QTime(9, 41)),
                        SimpleClockOptions::read(&instance), TileTheme::resolve(ViewEnvironment()))
            .paint(p, QSizeF(200, 100));
        return img;
    };
    EXPECT_EQ(render(withSettings({{"style", "sparkly"}})), render(withSettings({{"style", "outline"}})));
    // Shows that the comparison above can fail: a style that is known does change the picture.
    EXPECT_NE(render(withSettings({{"style", "mono"}})), render(withSettings({{"style", "outline"}})));
}

TEST(SimpleClockFace, AnOutlineDrawnAgainLooksTheSameAndANewMinuteIsDrawnAnew)
{
    // Over transparent pixels, as in a tile's content, and over a picture, at 2x and at an odd scale.
    const WidgetInstance instance = withSettings({});
    // The image is sized in device pixels, 320 × 180 at 2x and 440 × 248 at 2.75, while the
    // painter works in logical units because of the pixel ratio. The offset puts the tile at a
    // fraction of a pixel: at 2x, 1.25 becomes 2.5 device pixels.
    auto render = [&](QTime time, QColor under, double scale) {
        QImage img((QSizeF(160, 90) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(scale);
        img.fill(under);
        QPainter p(&img);
        p.translate(3.5, 1.25);
        SimpleClockFace(WidgetSize::wide, QDateTime(QDate(2026, 10, 18), time), SimpleClockOptions::read(&instance),
                        TileTheme::resolve(ViewEnvironment()))
            .paint(p, QSizeF(150, 80));
        return img;
    };
    for (const double scale : {2.0, 2.75}) {
        for (const QColor under : {QColor(Qt::transparent), QColor(40, 90, 160)}) {
            // The first drawing may differ from a repeat by one colour level, but two repeats must
            // match exactly. The next minute must then differ, or a kept picture was reused for
            // the wrong time.
            const QImage first = render(QTime(9, 41), under, scale);
            const QImage again = render(QTime(9, 41), under, scale);
            const QImage third = render(QTime(9, 41), under, scale);
            EXPECT_LE(test::largestDifference(first, again), 1) << scale; // rounding, where edges are blended
            EXPECT_EQ(again, third);
            EXPECT_NE(render(QTime(9, 42), under, scale), again);
        }
    }
}

TEST(SimpleClockSettingsView, GridAndRowsWriteThroughTheStore)
{
    test::ScopedDataHome home;
    const QString path = home.path() + QStringLiteral("/grid.json");
    QUuid id;
    {
        // The store lives in this inner block so that it is destroyed before the file is read
        // again. The id is declared outside because it is the link between the two stores.
        GridStore store(path);
        const auto added = store.addFree(QStringLiteral("simpleclock"), WidgetSize::wide);
        ASSERT_TRUE(added);
        id = added->id;
        SimpleClockSettingsView view(instanceBinding(store, id));
        EXPECT_EQ(view.chosenStyle(), QStringLiteral("outline"));
        EXPECT_EQ(view.selector(QStringLiteral("format"))->selectedValue(), QStringLiteral("24h"));
        EXPECT_EQ(view.selector(QStringLiteral("date"))->selectedValue(), QStringLiteral("show"));
        EXPECT_EQ(view.selector(QStringLiteral("timeColor"))->selectedValue(), QStringLiteral("white"));
        EXPECT_EQ(view.selector(QStringLiteral("timeColor"))->button(QStringLiteral("accent"))->text(),
                  QStringLiteral("Theme colour"));
        // The page shows defaults for all its options, yet opening it must not write them.
        EXPECT_FALSE(store.layout().find(id)->settings);

        view.styleCell(QStringLiteral("mono"))->click();
        EXPECT_EQ(view.chosenStyle(), QStringLiteral("mono"));
        view.selector(QStringLiteral("format"))->button(QStringLiteral("12h"))->click();

        view.resize(520, view.sizeHint().height());
        // Twice the logical size with a pixel ratio of 2, so the page is rendered at double
        // density and not enlarged.
        QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Theme::appChrome().surface.toQColor());
        view.render(&img);
        EXPECT_TRUE(img.save(outputDir() + QStringLiteral("/simpleclock-settings.png")));
    }
    GridStore reread(path);
    const WidgetInstance* stored = reread.layout().find(id);
    ASSERT_TRUE(stored);
    // Compared as a whole: the two changed options are stored, and the untouched date and time
    // colour are not written along with them.
    EXPECT_EQ(stored->settings, (WidgetSettings{{QStringLiteral("style"), QStringLiteral("mono")},
                                                {QStringLiteral("format"), QStringLiteral("12h")}}));
}

TEST(SimpleClockSettingsView, UnknownStyleMarksOutlineAndPreviewsShowTheSample)
{
    WidgetInstance instance = withSettings({{"style", "MONO"}, {"date", "show"}});
    // The binding reads and writes the local instance by reference, so the instance is declared
    // before the page.
    const WidgetInstanceBinding binding{[&] { return instance; }, [&](const WidgetInstance& i) { instance = i; }, {}, {}};
    SimpleClockSettingsView view(binding);
    EXPECT_EQ(view.chosenStyle(), QStringLiteral("outline"));
    // A click replaces the unknown value in the settings, and the mark follows the stored style.
    view.styleCell(QStringLiteral("thin"))->click();
    EXPECT_EQ(instance.settings->value(QStringLiteral("style")), QStringLiteral("thin"));
    EXPECT_EQ(view.chosenStyle(), QStringLiteral("thin"));

    EXPECT_EQ(SimpleClockSettingsView::sampleTime(), QDateTime(QDate(2026, 10, 18), QTime(9, 41)));
    // 9:41 reads the same in both modes, so switching the format leaves the sample time's digits
    // unchanged.
    for (bool is24h : {true, false}) {
        const auto [h, m] = SimpleClockFace::timeParts(SimpleClockSettingsView::sampleTime(), is24h);
        EXPECT_EQ(h + QLatin1Char(':') + m, QStringLiteral("9:41"));
    }
}

TEST(WidgetViews, RegistrationInstallsTheSimpleClock)
{
    // Registration comes before the lookup, because the definition read next must already carry
    // the function that makes the view.
    registerBuiltInWidgetViews();
    const auto def = WidgetRegistry::definition(QStringLiteral("simpleclock"));
    ASSERT_TRUE(def);
    ASSERT_TRUE(def->makeView);
    EXPECT_EQ(def->metadata.defaultSize, WidgetSize::wide);
    ViewEnvironment env;
    // Fixes the time, so the saved picture does not depend on when the test runs.
    env.pinnedTime = QDateTime(QDate(2026, 10, 18), QTime(9, 41));
    env.widgetInstance = withSettings({{"style", "neon"}});
    // makeView hands over a plain pointer that the caller owns. The tile arrives with its size
    // already set, and the picture below is sized from it.
    std::unique_ptr<TileView> tile(def->makeView(WidgetSize::wideTall, env));
    ASSERT_TRUE(tile);
    QImage img(tile->size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(QColor(30, 32, 60));
    tile->render(&img);
    EXPECT_TRUE(img.save(outputDir() + QStringLiteral("/simpleclock-wideTall-neon.png")));
    WidgetInstance none;
    // The cast gives null for any other widget type, so this shows which page the registration
    // installs. The instance is declared before the page that refers to it.
    std::unique_ptr<QWidget> settings(def->makeSettingsView({[&] { return none; }, [&](const WidgetInstance& i) {
                                                                 none = i;
                                                             }, {}, {}}, Theme::appChrome()));
    EXPECT_TRUE(qobject_cast<SimpleClockSettingsView*>(settings.get()));
}

TEST(OutlineText, BuiltOncePerTextStyleAndSize)
{
    // Outlines are kept for the process: a height no earlier run asked for.
    static int runs = 0;
    const qreal height = 61 + runs++;
    const QRectF rect(3, 4, 160, height);
    // Other tests build outlines in the same process, so the counts are checked relative to this
    // value.
    const int before = OutlineText::builds();
    const QPainterPath first = OutlineText::path(QStringLiteral("12:34"), SimpleClockStyle::outline, rect);
    EXPECT_EQ(OutlineText::builds(), before + 1);
    EXPECT_EQ(OutlineText::path(QStringLiteral("12:34"), SimpleClockStyle::outline, rect), first);
    // Moved elsewhere: the same shape, moved.
    EXPECT_EQ(OutlineText::path(QStringLiteral("12:34"), SimpleClockStyle::outline, rect.translated(10, 0)),
              first.translated(10, 0));
    EXPECT_EQ(OutlineText::builds(), before + 1);
    // Another text and another width, 100 instead of 160, each need a build of their own, which
    // makes three with the first. Position is not part of what identifies a kept outline, as the
    // moved rectangle above shows.
    OutlineText::path(QStringLiteral("12:35"), SimpleClockStyle::outline, rect);
    OutlineText::path(QStringLiteral("12:34"), SimpleClockStyle::outline, QRectF(0, 0, 100, height));
    EXPECT_EQ(OutlineText::builds(), before + 3);
}

// The texts whose kept characters are not their own outline, one a line on stderr.
static int keptCharacterFaults()
{
    // Three styles with six texts each make 18 comparisons. The texts include repeated digits and
    // both four and five characters.
    int faults = 0;
    for (const SimpleClockStyle style : {SimpleClockStyle::outline, SimpleClockStyle::serif, SimpleClockStyle::mono})
        for (const char* text : {"10:09", "10:10", "1:07", "23:59", "12:34", "9:41"}) {
            const QString t = QString::fromLatin1(text);
            const OutlineText::Glyphs& g = OutlineText::glyphs(t, style);
            // The reference is shaped afresh as a whole text at size 100, the size at which it
            // must coincide with the kept glyphs.
            const QPainterPath own = OutlineText::outline(t, SimpleClockStyles::font(style, 100));
            // One path per character, the colon included, and none empty: a missing character
            // could otherwise go unnoticed when the combined outline happens to match.
            const bool characters = g.perCharacter.size() == t.size()
                && std::none_of(g.perCharacter.begin(), g.perCharacter.end(), [](const QPainterPath& c) { return c.isEmpty(); });
            if (!kit::samePath(g.all, own) || g.box != own.boundingRect() || !characters) {
                std::fprintf(stderr, "%s in style %d: outline %d box %d characters %d\n", text, int(style),
                             kit::samePath(g.all, own), g.box == own.boundingRect(), characters);
                ++faults;
            }
        }
    // The caller ends the process with _Exit, which need not flush open streams, so the messages
    // are pushed out here.
    std::fflush(stderr);
    return faults;
}

TEST(OutlineText, ATextLaidFromKeptCharactersIsItsOwnOutlineToTheBit)
{
    // Every character placed where the text's shaping puts it, as the whole
    // text's outline has it: a glyph moved there instead differs in the last bits.
    // In a process of its own: FreeType keeps on a face the subpixel offset of
    // the glyph last drawn in it, and Qt's outlines of that face move by it
    // (1/64 px steps), so characters kept while another test drew text would
    // differ from an outline shaped now.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program anew for the child instead of only forking, so
    // the child does not inherit font state from earlier tests. The fault count is reduced to 0 or
    // 1 because it becomes an exit status. _Exit skips static destructors and exit handlers, and
    // the empty pattern accepts whatever was printed.
    EXPECT_EXIT(std::_Exit(keptCharacterFaults() ? 1 : 0), testing::ExitedWithCode(0), "");
}

TEST(KeptOutline, ANewMinuteDrawsOnlyAroundItsChangedDigitsTheSamePixelsAsTheFaceDrawnWhole)
{
    const WidgetInstance instance = withSettings({{"seconds", "hide"}});
    const SimpleClockOptions options = SimpleClockOptions::read(&instance);
    const Theme theme = TileTheme::resolve(ViewEnvironment());
    const QSizeF tile(329, 155);
    const auto faceAt = [&](QTime t) {
        return SimpleClockFace(WidgetSize::wide, QDateTime(QDate(2026, 10, 18), t), options, theme);
    };
    // Paints a copy of the face, since keepOutlineIn changes it and the argument is const. The
    // face draws through the given KeptOutline and updates it, so the order of calls on one object
    // matters.
    const auto render = [&](const SimpleClockFace& face, KeptOutline& kept, double scale) {
        QImage img((tile * scale).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(scale);
        img.fill(QColor(40, 90, 160));
        QPainter p(&img);
        p.translate(0.5, 1.25); // a fraction of a pixel off
        SimpleClockFace f = face;
        f.keepOutlineIn(&kept);
        f.paint(p, tile);
        return img;
    };
    for (const double scale : {1.0, 2.0, 2.75}) {
        // A new object for each scale, filled by drawing 10:00, so that 10:01 already has
        // something to be compared with.
        KeptOutline kept;
        render(faceAt(QTime(10, 0)), kept, scale);
        int changedOnce = 0;
        for (int m = 1; m <= 59; ++m) {
            const SimpleClockFace face = faceAt(QTime(10, m));
            // Asked before the drawing, because render() brings the kept outline up to this minute
            // and the difference from the previous one would be gone.
            const QRectF changed = face.outlineChange(kept, tile);
            const int parts = kept.partDraws();
            const QImage live = render(face, kept, scale);
            // The reference is drawn from a copy without its pixels, so it is painted whole while
            // it shares the fit of the live drawing. Working on a copy leaves kept as it was for
            // the next minute.
            KeptOutline whole = kept;
            whole.dropPixels();
            // Stops at the first mismatch, since later minutes build on the same kept pixels.
            ASSERT_EQ(live, render(face, whole, scale)) << scale << " 10:" << m;
            if (kept.partDraws() == parts)
                continue; // a new fit: drawn whole
            // The digits that stay are left alone: the change lies right of
            // the hours, and within the minutes' digit when only it changed.
            EXPECT_FALSE(changed.isEmpty());
            // 329 / 2 − 20 is 144.5, a little left of the middle, so a change that reached back
            // over the hours would fail.
            EXPECT_GT(changed.left(), tile.width() / 2 - 20) << m;
            // At a full ten, such as 10:19 to 10:20, both minute digits change, so the limit of a
            // quarter of the width, 82.25, applies to the other minutes.
            if (m % 10 != 0) {
                EXPECT_LT(changed.width(), tile.width() / 4) << m;
            }
            ++changedOnce;
        }
        // Most minutes of an hour keep the fit (within 2 % of the text's own).
        EXPECT_GT(changedOnce, 30) << scale;
    }
    // A new number of characters fits afresh: the whole face changes.
    KeptOutline kept;
    render(faceAt(QTime(9, 59)), kept, 1);
    // An empty rectangle here means that no partial change can be given, not that nothing changed:
    // "9:59" has four characters and "10:00" five.
    EXPECT_TRUE(faceAt(QTime(10, 0)).outlineChange(kept, tile).isEmpty());
}
