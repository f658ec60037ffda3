#include "look/GlassStyle.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetSize.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "support/TextContrast.h"
#include "time/SnapshotClock.h"
#include "tools/WidgetPicture.h"
#include "widgets/WidgetViews.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Each look a picture takes: frosted glass in both tints, and clear glass.
struct Look {
    const char* name;
    bool clear;
    GlassTint tint;
};
constexpr Look kLooks[] = {
    {"frosted-dark", false, GlassTint::dark},
    {"frosted-light", false, GlassTint::light},
    {"clear", true, GlassTint::automatic},
};

constexpr double kDecoration = 0.34;

// Text of 18 points and more, and bold text of 14 and more, reads at 3:1.
double needed(const WidgetPictureDrawing::Text& t)
{
    return t.pointSize >= 18 || (t.bold && t.pointSize >= 14) ? 3.0 : 4.5;
}

QList<WidgetSize> defaultAndLargest(const WidgetMetadata& metadata)
{
    QList<WidgetSize> sizes{metadata.defaultSize};
    WidgetSize largest = metadata.defaultSize;
    for (WidgetSize s : metadata.allowedSizes) {
        const QSizeF a = nominalPoints(s), b = nominalPoints(largest);
        if (a.width() * a.height() > b.width() * b.height())
            largest = s;
    }
    if (largest != metadata.defaultSize)
        sizes << largest;
    return sizes;
}

QStringList builtKinds()
{
    QStringList kinds;
    for (const WidgetDefinitionPtr& entry : WidgetRegistry::catalog())
        if (const auto definition = WidgetRegistry::definition(entry->kind()); definition && definition->makeView)
            kinds << definition->kind();
    return kinds;
}

struct Reading {
    QString key; // "kind size look «text»"
    double ratio = 1;
    double needed = 4.5;
};

// Every text a picture of `kind` shows inside its tile, with its contrast.
QList<Reading> readings(const QString& kind, WidgetSize size, const Look& look, const QString& wallpaper = {},
                        const QMap<QString, QString>& settings = {})
{
    WidgetPictureRequest request;
    request.kind = kind;
    request.size = size;
    request.clear = look.clear;
    request.tint = look.tint;
    request.tintGiven = true;
    request.scale = 2;
    if (!wallpaper.isEmpty())
        request.wallpaperColor = wallpaper;
    // A generated password differs on every draw, and its glyphs with it:
    // a sample one keeps the measure the same from run to run.
    if (kind == QLatin1String("passwordgenerator"))
        request.settings = QMap<QString, QString>{{QStringLiteral("_pw"), QStringLiteral("Kq7#vR2m!Lp9xW4z")}};
    if (!settings.isEmpty())
        request.settings = settings;
    QString why;
    const auto drawing = Snapshot::drawWidget(request, &why);
    EXPECT_TRUE(drawing) << kind.toStdString() << ": " << why.toStdString();
    if (!drawing)
        return {};
    const QRect tile = drawing->tile.toAlignedRect();
    QList<Reading> out;
    for (const WidgetPictureDrawing::Text& t : drawing->texts) {
        // A generated password differs on every draw: it is named by its
        // node; figures (times, shares of a day) are named by their shape.
        static const QRegularExpression figures(QStringLiteral("[0-9]+"));
        const QString shown = t.id == QLatin1String("password")
            ? QStringLiteral("#password")
            : t.lines.join(QLatin1Char(' ')).trimmed().replace(figures, QStringLiteral("#"));
        // A flag or another emoji alone is a picture in its own colours.
        if (std::none_of(shown.begin(), shown.end(), [](QChar c) { return c.isLetterOrNumber() || c.isPunct(); }))
            continue;
        const QRect box = t.rect.toAlignedRect() & tile;
        // Letters faded below a third (a word clock's unlit ones) are
        // decoration, which needs no contrast.
        if (shown.isEmpty() || box.width() < 4 || box.height() < 4 || t.opacity < kDecoration)
            continue;
        const test::TextContrastReading r = test::measureTextContrast(drawing->image, box, t.pointSize < 10 ? 0.02 : 0.04);
        if (!r.measured)
            continue;
        QString key = QStringLiteral("%1 %2 %3 \u00AB%4\u00BB").arg(kind, rawValue(size), QLatin1String(look.name), shown);
        if (!wallpaper.isEmpty())
            key += QStringLiteral(" on ") + wallpaper;
        out.append({key, r.ratio, needed(t)});
    }
    return out;
}

// Clocks show one afternoon, so that what they show can be named.
struct PinnedTime {
    PinnedTime() { SnapshotClock::setPinned(QDateTime(QDate(2026, 12, 31), QTime(14, 33))); }
    ~PinnedTime() { SnapshotClock::setPinned(std::nullopt); }
};

// Texts that do not read yet, each as "kind size look «text»"; an entry that
// comes to read fails the test until it is taken off the list.
const QSet<QString>& knownFailing()
{
    static const QSet<QString> known = {
#include "TextContrastKnown.inc"
    };
    return known;
}

} // namespace

// The measure finds a text's ink against what lies behind it, whichever is
// the lighter, and reads nothing where there is no text.
TEST(TextContrast, TheMeasureReadsInkAgainstItsGround)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 255));
    for (int y = 6; y < 14; ++y)
        for (int x = 4; x < 36; x += 3)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    const test::TextContrastReading dark = test::measureTextContrast(picture, picture.rect());
    EXPECT_NEAR(dark.ratio, 21, 0.01);
    EXPECT_DOUBLE_EQ(dark.behind, 1);

    picture.invertPixels();
    EXPECT_NEAR(test::measureTextContrast(picture, picture.rect()).ratio, 21, 0.01);

    // Grey 119 on white is the classic 4.5:1 edge.
    picture.fill(qRgb(255, 255, 255));
    for (int y = 6; y < 14; ++y)
        for (int x = 4; x < 36; x += 3)
            picture.setPixel(x, y, qRgb(119, 119, 119));
    EXPECT_NEAR(test::measureTextContrast(picture, picture.rect()).ratio, 4.48, 0.02);

    picture.fill(qRgb(30, 60, 90));
    EXPECT_DOUBLE_EQ(test::measureTextContrast(picture, picture.rect()).ratio, 1);
    EXPECT_FALSE(test::measureTextContrast(picture, QRect(50, 50, 10, 10)).measured);
}

// Every text of every built kind, at its default and its largest size, on
// frosted dark and light glass and on clear glass over the wallpaper, reads
// at 4.5:1 (3:1 when large).
TEST(TextContrast, EveryKindReadsOnEveryLook)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    PinnedTime pinned;
    registerBuiltInWidgetViews();
    const QStringList kinds = builtKinds();
    ASSERT_GE(kinds.size(), 40);

    QElapsedTimer clock;
    clock.start();
    QSet<QString> failing;
    int measured = 0;
    QStringList unlaid; // kinds that paint their texts themselves: not measured here
    for (const QString& kind : kinds) {
        const auto definition = WidgetRegistry::definition(kind);
        int ofKind = 0;
        for (WidgetSize size : defaultAndLargest(definition->metadata))
            for (const Look& look : kLooks)
                for (const Reading& r : readings(kind, size, look)) {
                    ++measured;
                    ++ofKind;
                    if (r.ratio + 1e-9 >= r.needed)
                        continue;
                    failing.insert(r.key);
                    if (!knownFailing().contains(r.key))
                        ADD_FAILURE() << r.key.toStdString() << " reads " << r.ratio << ":1, needs " << r.needed;
                }
        if (ofKind == 0)
            unlaid << kind;
    }
    EXPECT_GT(measured, 500);
    std::printf("[ measure  ] no laid-out texts: %s\n", qPrintable(unlaid.join(QLatin1Char(' '))));
    for (const QString& key : knownFailing())
        if (!key.contains(QLatin1String(" on #")) && !failing.contains(key))
            ADD_FAILURE() << "now reads, take it off the known list: " << key.toStdString();
    std::printf("[ measure  ] %d texts in %lld ms, %lld known failing\n", measured, clock.elapsed(),
                qlonglong(knownFailing().size()));
    Preferences::resetStandard();
}

// A pure white and a pure black wallpaper under frosted (both tints) and
// clear glass: the primary writing of a sample of kinds still reads.
TEST(TextContrast, PlainWhiteAndBlackWallpapersKeepTheInkReadable)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    PinnedTime pinned;
    registerBuiltInWidgetViews();
    QSet<QString> failing;
    for (const char* wallpaper : {"#FFFFFF", "#000000"})
        for (const Look& look : kLooks)
            for (const char* kind : {"reminders", "calendar", "battery", "sun"}) {
                const QString k = QString::fromLatin1(kind);
                const auto definition = WidgetRegistry::definition(k);
                ASSERT_TRUE(definition);
                const QList<Reading> all = readings(k, definition->metadata.defaultSize, look, QString::fromLatin1(wallpaper));
                ASSERT_FALSE(all.isEmpty()) << kind;
                for (const Reading& r : all) {
                    if (r.ratio + 1e-9 < r.needed)
                        failing.insert(r.key);
                    if (!knownFailing().contains(r.key) && r.ratio + 1e-9 < r.needed)
                        ADD_FAILURE() << r.key.toStdString() << " reads " << r.ratio << ":1, needs " << r.needed;
                }
            }
    for (const QString& key : knownFailing())
        if (key.contains(QLatin1String(" on #")) && !failing.contains(key))
            ADD_FAILURE() << "now reads, take it off the known list: " << key.toStdString();
    Preferences::resetStandard();
}

// A weather tile with nothing to show says so in ink the backdrop chose:
// dark on a near-white wallpaper, under every look.
TEST(TextContrast, AWeatherStatusReadsOnANearWhiteWallpaper)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    registerBuiltInWidgetViews();
    for (const Look& look : kLooks) {
        const QList<Reading> all = readings(QStringLiteral("weather"), WidgetSize::large, look, QStringLiteral("#EEEEEE"),
                                            {{QStringLiteral("_state"), QStringLiteral("denied")}});
        ASSERT_GE(all.size(), 2) << look.name << ": the title and the message";
        for (const Reading& r : all)
            EXPECT_GE(r.ratio + 1e-9, r.needed) << r.key.toStdString() << " reads " << r.ratio << ":1";
    }
    Preferences::resetStandard();
}

// An unreadable colour for the wallpaper fails the picture and says why.
TEST(TextContrast, AWallpaperColourThatNamesNoColourFails)
{
    test::ScopedDataHome home;
    WidgetPictureRequest request;
    request.kind = QStringLiteral("clock");
    request.tint = GlassTint::automatic;
    request.wallpaperColor = QStringLiteral("not-a-colour");
    QString why;
    EXPECT_FALSE(Snapshot::drawWidget(request, &why));
    EXPECT_EQ(why, QStringLiteral("the wallpaper colour names no colour"));
}
