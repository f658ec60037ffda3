#include "host/GlassLook.h"
#include "host/WidgetWallpaper.h"
#include "liquid/WallpaperPalette.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "services/shortcuts/ShortcutLook.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "host/WidgetHostView.h"
#include "support/PaintCounter.h"
#include "support/TestEnv.h"
#include "ui/appearance/AppearanceModel.h"
#include "ui/appearance/AppearanceSettingsView.h"
#include "ui/appearance/GlassLookGrid.h"
#include "ui/appearance/GlassPreviewStrip.h"
#include "ui/appearance/MovingSettingsGroup.h"
#include "ui/appearance/OwnColourRow.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsSlider.h"
#include "ui/kit/SettingsToggle.h"

#include <QDeadlineTimer>
#include <nlohmann/json.hpp>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace qv {
namespace {

using L = GlassLook;

void spinFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct LookHome {
    test::ScopedDataHome home;
    LookHome() { Preferences::resetStandard(); }
    ~LookHome() { Preferences::resetStandard(); }
    QString themeFile() const { return home.dataDir() + QStringLiteral("/theme.json"); }
};

TEST(GlassLookTable, TheLookInEffect)
{
    const double nan = std::nan("");
    struct Case {
        GlassStyle style;
        double strength;
        GlassTint tint;
        L look;
    } const cases[] = {
        {GlassStyle::frosted, 0.99, GlassTint::dark, L::solidDark},
        {GlassStyle::frosted, 0.99, GlassTint::light, L::solidLight},
        {GlassStyle::frosted, 1.0, GlassTint::automatic, L::solidDark},
        {GlassStyle::frosted, 0.98, GlassTint::light, L::frosted},
        {GlassStyle::frosted, nan, GlassTint::light, L::frosted},
        {GlassStyle::liquid, 1.0, GlassTint::dark, L::liquidDark},
        {GlassStyle::liquid, 0.5, GlassTint::automatic, L::liquid},
        {GlassStyle::liquid, 0.5, GlassTint::light, L::liquid},
        {GlassStyle::clear, 1.0, GlassTint::light, L::clear},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlassLooks::inEffect(c.style, c.strength, c.tint), c.look)
            << GlassStyles::rawValue(c.style).toStdString() << " " << c.strength;
}

// Applying any look and reading the look in effect back gives the same look,
// whatever was stored before; Clear keeps strength and tint.
TEST(GlassLookTable, ApplyThenDeriveIsTheIdentity)
{
    ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    for (L before : GlassLooks::all())
        for (L look : GlassLooks::all()) {
            GlassLooks::apply(store, before);
            GlassLooks::apply(store, look);
            EXPECT_EQ(GlassLooks::inEffect(store), look) << GlassLooks::rawValue(look).toStdString();
        }
    GlassLooks::apply(store, L::solidLight);
    GlassLooks::apply(store, L::clear);
    EXPECT_EQ(store.glassStrength(), 1.0);
    EXPECT_EQ(store.glassTint(), GlassTint::light);
    GlassLooks::apply(store, L::frosted);
    EXPECT_EQ(store.glassStrength(), 0.5);
    EXPECT_EQ(store.glassTint(), GlassTint::dark);
    // The Shortcuts action's looks are the same table.
    EXPECT_EQ(ShortcutLooks::fromRaw(QStringLiteral("liquidDark")), L::liquidDark);
    EXPECT_EQ(ShortcutLooks::fromRaw(QStringLiteral("LiquidDark")), std::nullopt);
}

TEST(AppearanceModel, Numbers)
{
    EXPECT_EQ(AppearanceModel::cornerValue(13.5), 14);
    EXPECT_EQ(AppearanceModel::cornerValue(40), 34);
    EXPECT_EQ(AppearanceModel::cornerValue(7.2), 8);
    EXPECT_EQ(AppearanceModel::cornerValue(std::nan("")), std::nullopt);
    EXPECT_EQ(AppearanceModel::cornerText(34), QStringLiteral("34 pt"));
    const std::pair<double, int> family[] = {{717, 1}, {718, 2}, {1085, 2}, {1086, 3}, {0, 1}};
    for (auto [w, n] : family)
        EXPECT_EQ(AppearanceModel::familyColumns(w), n) << w;
    EXPECT_EQ(AppearanceModel::lookColumns(231), 1);
    EXPECT_EQ(AppearanceModel::lookColumns(232), 2);
    const std::pair<double, double> sample[] = {{102, 78}, {60, 38}, {20, 1}};
    for (auto [w, t] : sample)
        EXPECT_EQ(AppearanceModel::sampleTileWidth(w), t) << w;
}

TEST(AppearanceModel, TheStripIsLaidOutOnceAndOnlyScaled)
{
    const AppearanceModel::StripGeometry g;
    const auto tiles = AppearanceModel::demoTiles(false);
    EXPECT_EQ(g.naturalWidth(tiles), 778);
    EXPECT_EQ(g.height(), 148);
    EXPECT_EQ(g.scale(389, tiles), 0.5);
    EXPECT_EQ(g.scale(1000, tiles), 1);
    // Day: clouds and no day-progress settings; night: a clear night at 23:00.
    EXPECT_EQ(tiles[1].settings.value(QStringLiteral("condition")), QStringLiteral("clouds"));
    EXPECT_TRUE(tiles[2].settings.isEmpty());
    const auto night = AppearanceModel::demoTiles(true);
    EXPECT_EQ(night[1].settings.value(QStringLiteral("condition")), QStringLiteral("clear"));
    EXPECT_EQ(night[1].settings.value(QStringLiteral("night")), QStringLiteral("1"));
    EXPECT_EQ(night[2].settings.value(QStringLiteral("atHour")), QStringLiteral("23"));
}

// A strip drawn for a picture over a store that writes nothing.
struct StripFixture {
    LookHome home;
    ThemeStore store{ThemeStore::Illustration{}, Theme::defaultTheme()};
    ViewEnvironment environment()
    {
        ViewEnvironment env;
        env.themeStore = &store;
        env.snapshotMode = true;
        return env;
    }
};

TEST(GlassPreviewStrip, ARowHalfAsWideAsItsNaturalWidthIsDrawnAtHalfSize)
{
    StripFixture f;
    GlassPreviewStrip strip(f.environment(), false);
    strip.resize(389, 148);
    EXPECT_EQ(strip.rowScale(), 0.5);
    EXPECT_EQ(strip.rowRect(), QRectF(0, 37, 389, 74));
    strip.resize(1000, 148);
    EXPECT_EQ(strip.rowScale(), 1);
    EXPECT_EQ(strip.rowRect().left(), 111); // the wallpaper shows on both sides
    EXPECT_EQ(strip.hosts().size(), 3);
}

// The figure behind the benchmark: while motion is held a resize renders no
// new wallpaper.
TEST(GlassPreviewStrip, AHeldStripRendersNoNewWallpaper)
{
    StripFixture f;
    GlassPreviewStrip strip(f.environment(), false);
    strip.resize(600, 148);
    const int rendered = WidgetWallpaper::renderedCount();
    strip.setHeld(true);
    for (int w = 601; w < 640; w += 7)
        strip.resize(w, 148);
    EXPECT_EQ(WidgetWallpaper::renderedCount(), rendered);
}

// The strip repaints every second: its tiles are drawn in its frames alone,
// once each, however many bands it is painted in.
TEST(GlassPreviewStrip, TilesAreDrawnOnlyInTheStripsFrames)
{
    StripFixture f;
    GlassPreviewStrip strip(f.environment(), false);
    strip.resize(778, 148);
    strip.show();
    QImage frame(strip.size(), QImage::Format_ARGB32_Premultiplied);
    strip.render(&frame);
    QTest::qWait(50);
    test::PaintCounter counter;
    for (WidgetHostView* host : strip.hosts()) {
        host->installEventFilter(&counter);
        host->update();
    }
    QTest::qWait(100);
    EXPECT_EQ(counter.paints, 0);
    frame.fill(Qt::transparent);
    strip.render(&frame);
    EXPECT_EQ(counter.paints, strip.hosts().size());
}

// Stored glass values a person or another program wrote: the store clamps,
// and exactly one look is marked.
TEST(AppearanceSettingsView, BadStoredGlassStillMarksOneLook)
{
    const QVariant strengths[] = {QStringLiteral("nan"), 7, -1};
    for (const QVariant& strength : strengths) {
        LookHome home;
        Preferences& prefs = Preferences::standard();
        prefs.setValue(QStringLiteral("quorvane.glassStrength"), strength);
        prefs.setValue(QStringLiteral("quorvane.glassTint"), QStringLiteral("purple"));
        prefs.setValue(QStringLiteral("quorvane.tileCorner"), 1e9);
        ThemeStore store(home.themeFile());
        AppearanceEnvironment env;
        env.theme = &store;
        env.snapshot = true;
        AppearanceSettingsView view(env, Theme::windowChrome(false, false), false, false);
        view.resize(460, 2000);
        int marked = 0;
        for (GlassLookCard* card : view.lookGrid()->cards())
            marked += card->selected() ? 1 : 0;
        EXPECT_EQ(marked, 1) << strength.toString().toStdString();
        EXPECT_LE(store.tileCorner(), 34);
        EXPECT_TRUE(std::isfinite(store.glassStrength()));
    }
}

TEST(AppearanceSettingsView, CardsSwatchesAndReset)
{
    LookHome home;
    ThemeStore store(home.themeFile());
    Preferences prefs(home.home.configDir() + QStringLiteral("/settings.json"));
    AppSettings settings(prefs, {});
    AppearanceEnvironment env;
    env.theme = &store;
    env.settings = &settings;
    env.snapshot = true;
    AppearanceSettingsView view(env, Theme::windowChrome(false, false), false, false);
    view.resize(460, 3000);

    // A card applies its look, and the mark and the note follow the store.
    for (GlassLookCard* card : view.lookGrid()->cards())
        if (card->look() == L::liquidDark)
            card->click();
    EXPECT_TRUE(store.glassLiquid());
    EXPECT_EQ(store.glassTint(), GlassTint::dark);
    EXPECT_EQ(view.lookNoteLabel()->text(), AppearanceModel::lookNote(L::liquidDark));

    // The corner slider stores whole points only.
    view.cornerRow()->slider()->setFraction(0.5);
    EXPECT_EQ(store.tileCorner(), 21);
    view.cornerRow()->slider()->setFraction(1);
    EXPECT_EQ(store.tileCorner(), 34);

    // A swatch makes its palette current and saves it; only it is ringed.
    PaletteSwatch* ocean = nullptr;
    for (PaletteSwatch* s : view.swatches())
        if (s->palette().id == QLatin1String("ocean"))
            ocean = s;
    ASSERT_NE(ocean, nullptr);
    ocean->click();
    EXPECT_EQ(store.current().id, QStringLiteral("ocean"));
    int current = 0;
    for (PaletteSwatch* s : view.swatches())
        current += s->isCurrent() ? 1 : 0;
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(QFile::exists(home.themeFile()));
    // The line under the swatches names the chosen palette while none is pointed at.
    EXPECT_EQ(view.nameLine()->text(), ocean->palette().name);

    // A theme that is no built-in palette rings none.
    store.select(WallpaperPalette::theme({0.9, 0.2, 0.1}, std::nullopt));
    for (PaletteSwatch* s : view.swatches())
        EXPECT_FALSE(s->isCurrent());
    EXPECT_TRUE(view.nameLine()->text().trimmed().isEmpty());

    // Reset brings the default theme back and keeps the glass and the corner.
    view.resetToDefault();
    EXPECT_EQ(store.current().id, Theme::defaultTheme().id);
    EXPECT_TRUE(store.glassLiquid());
    EXPECT_EQ(store.tileCorner(), 34);
}

// A desktop picture that cannot be read leaves the theme and shows the
// failure line; a film gets its own line.
TEST(AppearanceSettingsView, MatchMyWallpaperFails)
{
    LookHome home;
    ThemeStore store(home.themeFile());
    AppearanceEnvironment env;
    env.theme = &store;
    env.snapshot = true;
    AppearanceSettingsView view(env, Theme::windowChrome(false, false), false, false);
    const QString cut = home.home.path() + QStringLiteral("/cut.png");
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
    file.close();
    const QString before = store.current().id;
    for (const QString& picture : {cut, home.home.path() + QStringLiteral("/loop.webm")}) {
        Preferences::standard().setValue(QStringLiteral("quorvane.desktopPicture.file"), picture);
        view.matchWallpaper();
        QDeadlineTimer deadline(3000);
        while (!view.wallpaperFailed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(view.wallpaperFailed());
        EXPECT_EQ(store.current().id, before);
        auto* line = view.findChild<QLabel*>(QStringLiteral("wallpaperFailureText"));
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->text().isEmpty());
    }
}

TEST(AppearanceSettingsView, TheReduceTransparencyNote)
{
    // Its button runs the desktop's accessibility settings with fixed
    // arguments when they are installed, and is left out otherwise.
    test::ScopedDataHome home;
    const QByteArray path = qgetenv("PATH");
    const QString program = home.path() + QStringLiteral("/gnome-control-center");
    QFile fake(program);
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\n");
    fake.close();
    fake.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", home.path().toUtf8());
    EXPECT_EQ(ReduceTransparencyNote::settingsCommand(), QStringList({program, QStringLiteral("universal-access")}));
    qputenv("PATH", (home.path() + QStringLiteral("/none")).toUtf8());
    EXPECT_EQ(ReduceTransparencyNote::settingsCommand(), std::nullopt);
    qputenv("PATH", path);

    EXPECT_FALSE(AppearanceSettingsView::showsReduceNote(false, {QStringLiteral("quorvane")}));
    EXPECT_TRUE(AppearanceSettingsView::showsReduceNote(true, {}));
    EXPECT_TRUE(AppearanceSettingsView::showsReduceNote(false, {QStringLiteral("--show-reduce-transparency-note")}));
}

TEST(MovingSettingsGroup, SnapKeysAreOnWhileAbsentAndKeepOnQuitNeverReturnsToAsking)
{
    LookHome home;
    Preferences prefs(home.home.configDir() + QStringLiteral("/settings.json"));
    AppSettings settings(prefs, {});
    MovingSettingsGroup group(settings, Theme::windowChrome(false, false));
    ASSERT_EQ(group.rows().size(), 4); // no haptics here
    EXPECT_TRUE(group.rows()[0]->toggle()->isChecked());
    EXPECT_TRUE(group.rows()[1]->toggle()->isChecked());
    group.rows()[0]->toggle()->click();
    EXPECT_EQ(prefs.object(AppearanceModel::desktopSnapKey), QVariant(false));
    SettingsToggle* keep = group.rows()[3]->toggle();
    EXPECT_FALSE(keep->isChecked());
    keep->click();
    keep->click();
    EXPECT_EQ(settings.keepWidgetsOnQuit(), false);
}

// A drag through the colour dialog reports dozens of colours a second: the
// theme follows each, the file is written once the burst settles.
TEST(OwnColours, ABurstOfPicksSavesOnceAndTheLastColourWins)
{
    LookHome home;
    ThemeStore store(home.themeFile());
    OwnColourSaver saver(store, 50);
    QSignalSpy shown(&store, &ThemeStore::currentChanged);
    for (int i = 0; i < 200; ++i)
        saver.pick(QColor::fromHsv(i, 200, 200), true);
    EXPECT_EQ(shown.size(), 200);
    EXPECT_EQ(saver.saves(), 0);
    spinFor(120);
    EXPECT_EQ(saver.saves(), 1);
    QFile file(home.themeFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto saved = Theme::fromJson(nlohmann::ordered_json::parse(file.readAll().toStdString()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accent.toQColor().rgb(), QColor::fromHsv(199, 200, 200).rgb());
    // The same colour picked again is saved again.
    saver.pick(QColor::fromHsv(199, 200, 200), true);
    saver.flush();
    EXPECT_EQ(saver.saves(), 2);
}

TEST(OwnColours, WhatAPickKeeps)
{
    Theme current = Theme::ocean();
    current.accent.opacity = 0.5;
    const auto accent = OwnColourSaver::themeFor(current, QColor(255, 0, 0), true);
    ASSERT_TRUE(accent);
    EXPECT_EQ(accent->id, QStringLiteral("own"));
    EXPECT_DOUBLE_EQ(accent->surface.red, current.surface.red);
    EXPECT_DOUBLE_EQ(accent->surface.blue, current.surface.blue);
    const auto background = OwnColourSaver::themeFor(current, QColor(0, 0, 255), false);
    ASSERT_TRUE(background);
    EXPECT_DOUBLE_EQ(background->accent.red, current.accent.red);
    EXPECT_EQ(background->accent.opacity, 1);
    EXPECT_FALSE(OwnColourSaver::themeFor(current, QColor(), true));
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// In the window's scroll area, at widths from the narrowest page to the
// widest, the Look page is as tall as its content: no section heading takes
// up room the grids' narrow-width minimum would otherwise leave as a band of
// nothing, and the grids still get their full height.
TEST(AppearanceSettingsView, ThePageIsAsTallAsItsContentAtEveryWidth)
{
    LookHome home;
    ThemeStore store(home.themeFile());
    AppearanceEnvironment env;
    env.theme = &store;
    env.dark = true;
    // A window far taller than the page leaves no bands between its cards.
    for (auto [width, height] : {std::pair{560, 700}, {760, 700}, {1072, 700}, {1072, 3000}}) {
        SCOPED_TRACE(width);
        SCOPED_TRACE(height);
        AppearanceSettingsView view(env, Theme::windowChrome(true, false), true, false);
        view.resize(width, height);
        view.show();
        QCoreApplication::processEvents();
        const auto headers = view.findChildren<SectionHeader*>();
        ASSERT_FALSE(headers.isEmpty());
        for (const SectionHeader* header : headers)
            EXPECT_LE(header->height(), header->sizeHint().height() + 2);
        const GlassLookGrid* grid = view.lookGrid();
        EXPECT_GE(grid->height(), grid->heightForWidth(grid->width()));
        const auto* presets = view.findChild<QWidget*>(QStringLiteral("presetsCard"));
        ASSERT_TRUE(presets);
        EXPECT_LE(presets->height(), presets->sizeHint().height() + 2);
    }
}

} // namespace
} // namespace qv
