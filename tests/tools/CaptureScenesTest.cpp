/*
 * Renders films, gallery pages, promotional pictures and the custom widget editor into temporary
 * folders, then reads the PNG files back and checks their size, colour type and a few telling
 * pixels. The parsers that turn scene names, variants and selections into requests are checked on
 * tables of good and bad input. Environment variables, the pinned clock and the installed
 * promotional scenes belong to the whole process, so a test that sets one clears it again
 * afterwards.
 */
#include "app/CustomDrawing.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "time/SceneClock.h"
#include "time/SnapshotClock.h"
#include "tools/CustomEditorPicture.h"
#include "tools/FilmScenes.h"
#include "tools/GalleryPictures.h"
#include "tools/PromoCaptures.h"
#include "tools/PromoScenes.h"
#include "tools/SnapshotFilm.h"
#include "widgets/WidgetViews.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The colour type is byte 25 of a PNG: 8 bytes of signature, 4 of chunk length, 4 of chunk type, 4
// of width, 4 of height and 1 of bit depth come before it. The answer is decimal text, so "2"
// means RGB without an alpha channel. A file that can't be opened or is shorter than 26 bytes
// gives an empty array, which matches no type.
QByteArray pngColourType(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(26);
    return head.size() == 26 ? QByteArray::number(int(uchar(head.at(25)))) : QByteArray();
}

// Asks the image reader for the size rather than decoding the pixels. An unreadable file gives an
// invalid size, which equals none of the sizes written out below.
QSize pictureSize(const QString& path)
{
    return QImageReader(path).size();
}

// A film into a fresh folder; the clocks are unset after it, whatever it answered.
bool film(const QString& dir, const QString& scene, int frames, QString* why = nullptr,
          std::optional<WidgetSettings> settings = std::nullopt)
{
    SnapshotFilm::Request r;
    r.dir = dir;
    r.scene = scene;
    r.frames = frames;
    // Two pixels a point, so the sizes expected of these films are twice their size in points.
    r.scale = 2;
    r.settings = settings;
    const bool ok = SnapshotFilm::renderFilm(r, why);
    EXPECT_FALSE(SnapshotClock::pinned()) << scene.toStdString();
    EXPECT_FALSE(SceneClock::snapshotTime()) << scene.toStdString();
    return ok;
}

} // namespace

// A tile name keeps its size only when that is all that follows the kind: "w:clock:large" is
// large, but "w:clock:large:extra" and "w:clock::large" are a clock with no size. Empty parts
// before the kind are skipped, so "w::clock" is still a clock, while "w:::" has no kind left and
// is no scene.
TEST(FilmScenes, SceneNamesReadAsTheGrammarSays)
{
    const struct {
        const char* name;
        const char* kind; // null: no scene
        std::optional<WidgetSize> size;
    } widgets[] = {
        {"w:clock", "clock", std::nullopt},           {"w:clock:large", "clock", WidgetSize::large},
        {"w:clock:large:extra", "clock", std::nullopt}, {"w:clock::large", "clock", std::nullopt},
        {"w::clock", "clock", std::nullopt},          {"w:", nullptr, std::nullopt},
        {"w:::", nullptr, std::nullopt},              {"clock", nullptr, std::nullopt},
    };
    for (const auto& c : widgets) {
        const auto scene = FilmScenes::widgetScene(QString::fromLatin1(c.name));
        ASSERT_EQ(bool(scene), c.kind != nullptr) << c.name;
        if (scene) {
            EXPECT_EQ(scene->kind, QString::fromLatin1(c.kind)) << c.name;
            EXPECT_EQ(scene->size, c.size) << c.name;
        }
    }
    // Custom names differ from tile names: an empty part before the size is skipped, so
    // "custom:2::huge" is huge, and a missing or unknown size becomes wideTall. The number must be
    // plain decimal that fits 64 bits. A space, a hex prefix or twenty nines make it no scene, but
    // -1 is accepted.
    const struct {
        const char* name;
        std::optional<qint64> number;
        WidgetSize size;
    } customs[] = {
        {"custom:2", 2, WidgetSize::wideTall},      {"custom:2:huge", 2, WidgetSize::huge},
        {"custom:2:tiny", 2, WidgetSize::wideTall}, {"custom:2::huge", 2, WidgetSize::huge},
        {"custom:-1", -1, WidgetSize::wideTall},    {"custom:", std::nullopt, WidgetSize::wideTall},
        {"custom:x", std::nullopt, WidgetSize::wideTall}, {"custom: 3", std::nullopt, WidgetSize::wideTall},
        {"custom:0x1", std::nullopt, WidgetSize::wideTall},
        {"custom:99999999999999999999", std::nullopt, WidgetSize::wideTall},
    };
    for (const auto& c : customs) {
        const auto scene = FilmScenes::customScene(QString::fromLatin1(c.name));
        ASSERT_EQ(bool(scene), bool(c.number)) << c.name;
        if (scene) {
            EXPECT_EQ(scene->number, *c.number) << c.name;
            EXPECT_EQ(scene->size, c.size) << c.name;
        }
    }
    // Shot names have no "no scene" answer: text without a number gives 0, the same as "shot:0". A
    // negative number passes through here and is turned into 0 later by shotVariant.
    for (const auto& [name, n] : {std::pair{"shot:", 0}, {"shot:x", 0}, {"shot:0", 0}, {"shot:5", 5}, {"shot:-1", -1}})
        EXPECT_EQ(FilmScenes::shotNumber(QString::fromLatin1(name)), n) << name;
}

TEST(FilmScenes, TilesGalleryAndPickerFrames)
{
    test::ScopedDataHome home;
    registerBuiltInWidgetViews();
    QTemporaryDir dir;

    ASSERT_TRUE(film(dir.filePath("huge"), "w:clock:huge", 1));
    EXPECT_EQ(pictureSize(dir.filePath("huge/frame-00000.png")), QSize(752, 752));
    EXPECT_EQ(pngColourType(dir.filePath("huge/frame-00000.png")), "2");

    // No size, or one that names none: the kind's default size.
    ASSERT_TRUE(film(dir.filePath("plain"), "w:clock", 1));
    ASSERT_TRUE(film(dir.filePath("nonsense"), "w:clock:nonsense", 1));
    EXPECT_EQ(pictureSize(dir.filePath("plain/frame-00000.png")), pictureSize(dir.filePath("nonsense/frame-00000.png")));

    // The "--set" pairs reach the tile.
    ASSERT_TRUE(film(dir.filePath("rain"), "w:weather", 1, nullptr, WidgetSettings{{"condition", "rain"}}));
    ASSERT_TRUE(film(dir.filePath("snow"), "w:weather", 1, nullptr, WidgetSettings{{"condition", "snow"}}));
    // Images are compared by content, and two that failed to load would count as equal, so this
    // also fails if neither frame can be read.
    EXPECT_NE(QImage(dir.filePath("rain/frame-00000.png")), QImage(dir.filePath("snow/frame-00000.png")));

    QString why;
    EXPECT_FALSE(film(dir.filePath("none"), "w:nosuchkind", 1, &why));
    // QDir::isEmpty also holds for a folder that was never made, so this says only that no frame
    // was left.
    EXPECT_TRUE(QDir(dir.filePath("none")).isEmpty());

    // The gallery: 760 points, every kind, in the dark window look.
    ASSERT_TRUE(film(dir.filePath("gallery"), "gallery", 1));
    const QImage gallery(dir.filePath("gallery/frame-00000.png"));
    EXPECT_EQ(gallery.width(), 1520);
    EXPECT_GT(gallery.height(), 2000);
    // A point this close to the corner shows the window's own background. Grey below 80 stands for
    // the dark look and above 200 for the light one, here and in the gallery pages below.
    EXPECT_LT(qGray(gallery.pixel(4, 4)), 80);
    ASSERT_TRUE(film(dir.filePath("picker"), "picker", 1));
    const QImage picker(dir.filePath("picker/frame-00000.png"));
    EXPECT_EQ(picker.width(), 1040);
    EXPECT_LT(qGray(picker.pixel(4, 4)), 80);
}

TEST(FilmScenes, FrameCounts)
{
    test::ScopedDataHome home;
    QTemporaryDir dir;
    // None: the folder alone.
    ASSERT_TRUE(film(dir.filePath("zero"), "w:clock", 0));
    // Asked separately, because isEmpty alone would also pass for a missing folder.
    EXPECT_TRUE(QDir(dir.filePath("zero")).exists());
    EXPECT_TRUE(QDir(dir.filePath("zero")).isEmpty());
    // Negative: refused, nothing drawn.
    QString why;
    EXPECT_FALSE(film(dir.filePath("neg"), "w:clock", -3, &why));
    EXPECT_EQ(why, QStringLiteral("negative frame count"));
    EXPECT_TRUE(QDir(dir.filePath("neg")).isEmpty());
}

// The number in the scene name is how many of the widget's rows are shown. The same path is
// rewritten halfway through and the variable later points elsewhere, so each film has to read both
// anew.
TEST(FilmScenes, CustomWidgetFromItsFileOnly)
{
    test::ScopedDataHome home;
    registerBuiltInWidgetViews();
    CustomDrawing::install(nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath("widget.json");
    {
        // The block's end closes the file and so flushes it; a film started earlier could read it
        // half written.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(CustomWidgetTemplates::system().fileJSON(false).toUtf8());
    }
    qputenv("QVN_CUSTOM_JSON", file.toUtf8());
    ASSERT_TRUE(film(dir.filePath("c2"), "custom:2", 1));
    EXPECT_EQ(pictureSize(dir.filePath("c2/frame-00000.png")), QSize(752, 536)); // 376 × 268 points
    ASSERT_TRUE(film(dir.filePath("c0"), "custom:0", 1));
    // Asking for 9 rows is no error, and the size is the plain large one: 268 points, 536 pixels.
    ASSERT_TRUE(film(dir.filePath("c9"), "custom:9:large", 1));
    EXPECT_EQ(pictureSize(dir.filePath("c9/frame-00000.png")), QSize(536, 536));
    // Rows make a difference; none leave the frame and background.
    EXPECT_NE(QImage(dir.filePath("c0/frame-00000.png")), QImage(dir.filePath("c2/frame-00000.png")));

    // The frame is the desktop's tile: its background inset by the glass
    // padding, its glass the film's options, and with no rows the background alone.
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(R"({"name": "Film", "sizes": ["large"], "background": ["#1FA34A"],
                     "rows": [{"elements": [{"type": "text", "text": "One"}]}, {"elements": [{"type": "text", "text": "Two"}]}]})");
    }
    // Builds its own request because film() passes on neither clear nor strength. At scale 1 a
    // pixel is a point, so the coordinates below can be read as points. The frame count stays at
    // the request's default, which must draw at least frame 0. The common RGB32 format keeps the
    // comparisons to colour alone.
    const auto frame = [&](const QString& name, const QString& scene, bool clear, std::optional<double> strength) {
        SnapshotFilm::Request r;
        r.dir = dir.filePath(name);
        r.scene = scene;
        r.scale = 1;
        r.clear = clear;
        r.strength = strength;
        EXPECT_TRUE(SnapshotFilm::renderFilm(r)) << name.toStdString();
        return QImage(dir.filePath(name + QStringLiteral("/frame-00000.png"))).convertToFormat(QImage::Format_RGB32);
    };
    // The background #1FA34A is red 31, green 163, blue 74. The limits leave room for shading at
    // the edges but shut out the glass and the text.
    const auto green = [](const QImage& image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qGreen(p) > 130 && qRed(p) < 90 && qBlue(p) < 120;
    };
    const QImage plain = frame("plain", "custom:2:large", true, std::nullopt);
    ASSERT_EQ(plain.size(), QSize(268, 268)); // 204 points and 32 around
    // Across the middle the background runs from 32 + 10 to 32 + 194 points, as on the desktop.
    int left = -1, right = -1;
    for (int x = 0; x < plain.width(); ++x)
        if (green(plain, x, 134)) {
            // Only the first and last green pixels are kept, so text that interrupts the run
            // across the middle doesn't matter.
            left = left < 0 ? x : left;
            right = x;
        }
    EXPECT_NEAR(left, 42, 1);
    // The background ends at point 226, so the last pixel it covers is 225.
    EXPECT_NEAR(right, 225, 1);
    const QImage frosted = frame("frosted", "custom:2:large", false, 1.0);
    EXPECT_NE(frosted, plain);
    EXPECT_NE(frame("faint", "custom:2:large", false, 0.2), frosted);
    const QImage bare = frame("bare", "custom:0:large", true, std::nullopt);
    // Text could cover the centre, but with no rows the background colour must show there.
    EXPECT_TRUE(green(bare, 134, 134));
    EXPECT_NE(bare, plain);

    // Not a regular file, not a widget, too large or unset: the first frame fails.
    QFile junk(dir.filePath("junk.json"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Valid JSON, but its rows are a number and not a list, so it fails as a widget and not as a
    // parse error.
    junk.write("{\"rows\": 7}");
    junk.close();
    QFile big(dir.filePath("big.json"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit, which is the smallest file that must be refused for its size.
    big.write(QByteArray(FilmScenes::maxCustomFileBytes + 1, ' '));
    big.close();
    // /dev/zero opens and never ends, so it has to be refused before anything tries to read it
    // whole.
    for (const QString& bad : {QStringLiteral("/dev/zero"), dir.path(), dir.filePath("missing.json"),
                               dir.filePath("junk.json"), dir.filePath("big.json")}) {
        qputenv("QVN_CUSTOM_JSON", bad.toUtf8());
        EXPECT_FALSE(film(dir.filePath("bad"), "custom:1", 1)) << bad.toStdString();
    }
    qunsetenv("QVN_CUSTOM_JSON");
    QString why;
    EXPECT_FALSE(film(dir.filePath("bad"), "custom:1", 1, &why));
    EXPECT_EQ(why, QStringLiteral("QVN_CUSTOM_JSON is not set"));
    // Six refused films shared this folder, and none of them left a frame.
    EXPECT_TRUE(QDir(dir.filePath("bad")).isEmpty());
}

TEST(GalleryPictures, BrowseAndGalleryPages)
{
    test::ScopedDataHome home;
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    ASSERT_TRUE(GalleryPictures::renderBrowse(dir.filePath("light.png"), false).ok);
    ASSERT_TRUE(GalleryPictures::renderBrowse(dir.filePath("dark.png"), true).ok);
    const QImage light(dir.filePath("light.png")), dark(dir.filePath("dark.png"));
    EXPECT_EQ(light.width(), 1240);
    // The look changes the colours only, never the layout.
    EXPECT_EQ(dark.size(), light.size());
    EXPECT_GT(qGray(light.pixel(4, 4)), 200);
    EXPECT_LT(qGray(dark.pixel(4, 4)), 80);
    EXPECT_EQ(pngColourType(dir.filePath("light.png")), "2");

    ASSERT_TRUE(GalleryPictures::renderGallery(dir.filePath("g.png"), std::nullopt).ok);
    const QImage gallery(dir.filePath("g.png"));
    EXPECT_EQ(gallery.width(), 1520);
    EXPECT_GT(qGray(gallery.pixel(4, 4)), 200); // light chrome
    // The folder "missing" doesn't exist and isn't made for the picture, so the write fails and
    // the result says so.
    EXPECT_FALSE(GalleryPictures::renderGallery(dir.filePath("missing/g.png"), std::nullopt).ok);
}

namespace {

// A stand-in for a promotional scene: records what it was handed.
struct StandIn {
    std::vector<PromoScenes::Inputs> seen;
    GlassStyle liquidStyle = GlassStyle::frosted;
    bool hadSettings = false;
    void install(PromoScenes::Scene scene)
    {
        // The maker holds a pointer to this object, so it must not stay installed after the object
        // is gone; the destructor takes it out.
        PromoScenes::install(scene, [this](const PromoScenes::Inputs& in) {
            seen.push_back(in);
            // Looked at while the maker runs, so that no check depends on the stores outliving the
            // capture.
            hadSettings = in.settings && in.theme && in.clock && in.grid;
            if (in.liquid && in.liquid->theme)
                liquidStyle = in.liquid->theme->glassStyle();
            auto view = std::make_unique<QWidget>();
            // With this fixed size the expected pictures follow from the scale alone: 200 × 100
            // pixels at 2 and 300 × 150 at 3.
            view->setFixedSize(100, 50);
            view->setAutoFillBackground(true);
            return view;
        });
    }
    // Empties all four scenes, whichever were installed, so that a later test finds them not
    // available in any run order.
    ~StandIn()
    {
        for (auto s : {PromoScenes::Scene::ad, PromoScenes::Scene::shot, PromoScenes::Scene::store, PromoScenes::Scene::lockshot})
            PromoScenes::install(s, {});
    }
};

} // namespace

TEST(PromoCaptures, EmptyScenesAnswerNotAvailableAndWriteNothing)
{
    test::ScopedDataHome home;
    QTemporaryDir dir;
    const auto check = [&](const CaptureResult& r, const char* name) {
        EXPECT_FALSE(r.ok) << name;
        EXPECT_EQ(r.reason, PromoCaptures::notAvailable) << name;
    };
    check(PromoCaptures::renderAd(dir.filePath("a.png"), 9, std::nullopt), "ad");
    check(PromoCaptures::renderLockShot(dir.filePath("k.png"), "de", 1.6), "lockshot");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // An unknown store kind is refused before any scene.
    for (const char* kind : {"nope", "../live", "live\n", "Live", ""}) {
        const auto r = PromoCaptures::renderStoreShot(dir.filePath("x.png"), QString::fromLatin1(kind), "en", 1.6);
        EXPECT_EQ(r.reason, QStringLiteral("no store screenshot of that kind")) << kind;
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(PromoCaptures, VariantTables)
{
    // Each row is the number asked, then the ad's and the shot's variant. Ads know 6 and 7 and
    // shots don't; a number outside the table falls back to 0 and is not refused.
    for (const auto& [asked, ad, shot] : {std::tuple{0, 0, 0}, {5, 5, 5}, {6, 6, 0}, {7, 7, 0}, {8, 0, 0}, {9, 0, 0}, {-1, 0, 0}}) {
        EXPECT_EQ(PromoCaptures::adVariant(asked), ad) << asked;
        EXPECT_EQ(PromoCaptures::shotVariant(asked), shot) << asked;
    }
}

TEST(PromoCaptures, AMakerIsHandedStoresSettingsScaleAndTheLiquidSide)
{
    test::ScopedDataHome home;
    QTemporaryDir dir;
    StandIn scene;
    scene.install(PromoScenes::Scene::shot);
    scene.install(PromoScenes::Scene::store);
    // Asks for frosted glass in the environment, to show that the liquid side keeps its liquid
    // style regardless.
    qputenv("QVN_GLASS", "frosted");
    ASSERT_TRUE(PromoCaptures::renderShot(dir.filePath("s.png"), 9, std::nullopt, false, true, 2).ok);
    qunsetenv("QVN_GLASS");
    ASSERT_EQ(scene.seen.size(), 1u);
    EXPECT_TRUE(scene.hadSettings);
    EXPECT_EQ(scene.seen[0].variant, 0);
    EXPECT_FALSE(scene.seen[0].rich);
    ASSERT_TRUE(scene.seen[0].liquid);
    EXPECT_EQ(scene.seen[0].liquid->image.size(), QSize(3200, 2000));
    EXPECT_EQ(scene.liquidStyle, GlassStyle::liquid);
    EXPECT_EQ(pictureSize(dir.filePath("s.png")), QSize(200, 100));
    EXPECT_EQ(pngColourType(dir.filePath("s.png")), "2");

    ASSERT_TRUE(PromoCaptures::renderShot(dir.filePath("p.png"), 3, std::nullopt, true, false, 2).ok);
    EXPECT_FALSE(scene.seen.back().liquid);
    EXPECT_EQ(scene.seen.back().variant, 3);

    ASSERT_TRUE(PromoCaptures::renderStoreShot(dir.filePath("l.png"), "stacks", "de", 3).ok);
    EXPECT_EQ(scene.seen.back().shot, QStringLiteral("stacks"));
    EXPECT_EQ(scene.seen.back().lang, QStringLiteral("de"));
    EXPECT_EQ(pictureSize(dir.filePath("l.png")), QSize(300, 150));
    // A scale the writer's side limit refuses fails with its reason.
    const auto big = PromoCaptures::renderStoreShot(dir.filePath("big.png"), "live", "en", 400);
    EXPECT_FALSE(big.ok);
    EXPECT_TRUE(big.reason.contains(QStringLiteral("16384")));
}

TEST(CustomEditorPicture, SelectionTemplatesAndThePicture)
{
    // With three paths the valid choices are 0 to 2, so 3 is one past the end. A plus sign is
    // allowed; spaces, fractions, hex and numbers too large to hold select nothing.
    const struct {
        const char* text;
        std::optional<int> selected;
    } cases[] = {{"0", 0},       {"+1", 1},          {"2", 2},           {"3", std::nullopt}, {"-1", std::nullopt},
                 {"1.5", std::nullopt}, {" 1", std::nullopt}, {"0x1", std::nullopt}, {"", std::nullopt},
                 {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(CustomEditorPicture::canvasSelection(QString::fromLatin1(c.text), 3), c.selected) << c.text;
    EXPECT_EQ(CustomEditorPicture::templateFor(QStringLiteral("system")), QStringLiteral("system"));
    EXPECT_EQ(CustomEditorPicture::templateFor(QStringLiteral("../system\n")), QStringLiteral("blank"));

    test::ScopedDataHome home;
    registerBuiltInWidgetViews();
    CustomDrawing::install(nullptr);
    // The renders below are compared pixel for pixel, so the time they draw must stand still until
    // the last one is done.
    SnapshotClock::setPinned(QDateTime(QDate(2026, 11, 16), QTime(9, 41)));
    QTemporaryDir dir;
    ASSERT_TRUE(CustomEditorPicture::render(dir.filePath("e.png"), "system", false, false).ok);
    const QImage editor(dir.filePath("e.png"));
    EXPECT_EQ(editor.width(), 1720);
    EXPECT_GT(editor.height(), 1192); // as tall as its content, beyond the sheet's 596 points
    EXPECT_GT(qGray(editor.pixel(editor.width() / 4, editor.height() - 4)), 200);
    // The footer holds Save, in the accent, at its right end.
    int accent = 0;
    // The corner searched is 240 × 90 pixels, or 120 × 45 points. Each strongly blue pixel with
    // little red adds one, and the button must fill more than 2000 of the 21600.
    for (int y = editor.height() - 90; y < editor.height(); ++y)
        for (int x = editor.width() - 240; x < editor.width(); ++x) {
            const QRgb p = editor.pixel(x, y);
            accent += qBlue(p) > 150 && qRed(p) < 60;
        }
    EXPECT_GT(accent, 2000);
    // The first path selected: its handles change the preview, nothing else.
    qputenv("QVX_CANVAS_SELECT", "0");
    ASSERT_TRUE(CustomEditorPicture::render(dir.filePath("s.png"), "system", false, false).ok);
    // The table above reads "1.5" as no selection, so this picture must equal the first one. That
    // ties the change in the other picture to the selected path and not to the variable being set.
    qputenv("QVX_CANVAS_SELECT", "1.5");
    ASSERT_TRUE(CustomEditorPicture::render(dir.filePath("n.png"), "system", false, false).ok);
    qunsetenv("QVX_CANVAS_SELECT");
    const QImage selected(dir.filePath("s.png")), none(dir.filePath("n.png"));
    EXPECT_EQ(selected.size(), editor.size());
    EXPECT_NE(selected, editor);
    EXPECT_EQ(none, editor);
    SnapshotClock::setPinned(std::nullopt);
}
