/*
 * Checks the photo tile from its plain rules up to whole widgets. The first tests call functions
 * that turn settings, sizes and times into values: what the tile shows, how fast it drifts, where
 * sample pictures lie. The view tests then point a PhotosView at a temporary folder of real image
 * files and wait for its content, since the folder is read in the background. The last one drives
 * the settings page through a binding to a local widget. Language, clock source and folder chooser
 * are shared by the whole process, so a test that sets one also puts it back before it ends.
 */
#include "widgets/photos/DemoPictures.h"
#include "widgets/photos/PhotoDrift.h"
#include "widgets/photos/PhotosSettingsView.h"
#include "widgets/photos/PhotosView.h"
#include "widgets/photos/PhotosWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Drawing.h"
#include "parts/WidgetNotice.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "support/TestEnv.h"
#include "support/photos/PhotoFixtures.h"
#include "time/PacedClock.h"
#include "time/PacedTimelineView.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"

#include <QLabel>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <cmath>

using namespace qv;
namespace fx = qv::test::photos;
using PW = PhotosWidget;
using Content = PhotosWidget::Content;

namespace {

// The id is fixed instead of random because the shuffle seed is derived from it, and a test
// compares that seed with a literal number.
WidgetInstance photosTile(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> values = {})
{
    WidgetInstance i = test::tileInstance(QStringLiteral("photos"), size, values);
    i.id = QUuid(QStringLiteral("{01020304-0506-0708-090a-0b0c0d0e0f10}"));
    return i;
}

// The environment of a tile that may read its folder. The pace is paused unless a test passes
// another, so by default photos are cut without a fade and the drift stands still.
ViewEnvironment placedOn(const WidgetInstance& instance, AnimationPace pace = AnimationPace::paused())
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.animationPace = pace;
    env.widgetInstance = instance;
    return env;
}

// A folder of pictures in five colours, named so that name order and file order differ.
struct PhotoShelf {
    QTemporaryDir dir;
    // Any two of these differ by at least 170 when the distances of red, green and blue are added
    // up; the first and the last are the closest pair. That is well above the 60 that near()
    // allows, so a match can mean only one of them.
    static inline const QColor colours[] = {QColor(200, 40, 40), QColor(40, 170, 60), QColor(40, 70, 200),
                                            QColor(220, 190, 30), QColor(150, 40, 160)};
    PhotoShelf()
    {
        // Listed in the order the tile is expected to show them, so colours[i] is the colour of
        // photo i. The order is by number and ignores case: a plain comparison of text would put
        // IMG_10 before IMG_2 and img_3 last.
        const char* names[] = {"IMG_2.jpg", "img_3.png", "IMG_10.jpg", "IMG_11.jpg", "IMG_12.jpg"};
        for (int i = 0; i < 5; ++i) {
            const QImage image = fx::picture({480, 360}, colours[i]);
            fx::write(dir.filePath(QLatin1String(names[i])), i == 1 ? fx::png(image) : fx::jpeg(image));
        }
        // Must not be counted: the view test expects five files from this folder.
        fx::write(dir.filePath("notes.txt"), "not a picture");
    }
    QString path() const { return dir.path(); }
};

// Measures in the grabbed image's own pixels, which on a high density screen are more than the
// widget's size, so the middle is taken from the image and not from the view.
QColor centreOf(QWidget& view)
{
    const QImage image = view.grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Adds up the differences of the three channels. The slack is for JPEG, which does not give back
// the exact colour that was stored.
bool near(const QColor& a, const QColor& b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60; }

} // namespace

TEST(PhotosWidget, ReadsItsSettingsAsStoredAndFallsBackOnJunk)
{
    const WidgetInstance plain = photosTile(WidgetSize::large);
    EXPECT_FALSE(PW::shuffleSeed(&plain));
    const WidgetInstance shuffled = photosTile(WidgetSize::large, {{"shuffle", "on"}});
    // The seed is the first eight bytes of the id in reading order: 01020304-0506-0708 becomes
    // 0x0102030405060708.
    EXPECT_EQ(PW::shuffleSeed(&shuffled), 0x0102030405060708ull);
    const WidgetInstance upper = photosTile(WidgetSize::large, {{"shuffle", "On"}});
    EXPECT_FALSE(PW::shuffleSeed(&upper));

    // Only the offered intervals count, compared as exact text: "60" is a number and " 30" nearly
    // right, but both mean no advancing. A missing setting is another matter and gives 30 below.
    const struct {
        const char* interval;
        std::optional<int> seconds;
    } intervals[] = {{"10", 10}, {"30", 30}, {"120", 120}, {"off", {}}, {"60", {}}, {"", {}}, {" 30", {}}};
    for (const auto& row : intervals) {
        const WidgetInstance i = photosTile(WidgetSize::large, {{"interval", QString::fromLatin1(row.interval)}});
        EXPECT_EQ(PW::autoAdvanceSeconds(&i), row.seconds) << row.interval;
    }
    EXPECT_EQ(PW::autoAdvanceSeconds(&plain), 30);
    const WidgetInstance fitted = photosTile(WidgetSize::large, {{"fit", "fit"}});
    const WidgetInstance odd = photosTile(WidgetSize::large, {{"fit", "Fit"}, {"caption", "yes"}, {"captionMode", "Date"}});
    EXPECT_TRUE(PW::fits(&fitted));
    EXPECT_FALSE(PW::fits(&odd));
    EXPECT_FALSE(PW::captionOn(&odd));
    // The mode is "none" as long as captions are off. With captions on and no mode stored, the
    // name is used, as the view test further down shows.
    EXPECT_EQ(PW::captionMode(&plain), "none");

    // The film's picture seed, held to the four pictures; its chip shows whenever the seed is there.
    const struct {
        std::optional<QString> seed;
        int picture;
        bool chip;
    } films[] = {{std::nullopt, 0, false}, {"2", 2, true}, {"7", 3, true}, {"-2", 0, true},
                 {"abc", 0, true}, {"99999999999999999999", 0, true}};
    for (const auto& row : films) {
        WidgetInstance i = photosTile(WidgetSize::large);
        if (row.seed)
            i.settings->insert("_photo", *row.seed);
        EXPECT_EQ(PW::filmPicture(&i), row.picture);
        EXPECT_EQ(PW::filmChip(&i), row.chip);
    }

    // The folder reading's key: the decode size follows the tile's scale.
    ViewEnvironment env = placedOn(photosTile(WidgetSize::large, {{"folder", "/p"}, {"tileScale", "2"}}));
    // The last part is the decode size, here 1680 * 2 = 3360 for a tile scale of 2. As it is part
    // of the key, a change of scale alone changes the key as well.
    EXPECT_EQ(PW::folderKey(env), "/p|o|3360");
    env.snapshotMode = true;
    // All pictures share one key, whatever folder the widget names.
    EXPECT_EQ(PW::folderKey(env), "preview");
}

TEST(PhotosWidget, ChoosesWhatTheTileShows)
{
    const WidgetInstance tile = photosTile(WidgetSize::large);
    const WidgetInstance seeded = photosTile(WidgetSize::large, {{"_state", "empty"}});
    const WidgetInstance unknownSeed = photosTile(WidgetSize::large, {{"_state", "ready"}});
    // The four flags are, in order: live surface, snapshot, demo content and film.
    const auto env = [](const WidgetInstance& i, bool live, bool snapshot, bool demo, bool film) {
        ViewEnvironment e;
        e.widgetInstance = i;
        e.isLiveSurface = live;
        e.snapshotMode = snapshot;
        e.showsDemoContent = demo;
        e.interactionDemo = film;
        return e;
    };
    using S = PhotoFolderState;
    // A film wins over the rest, then come pictures and surfaces that are not live, and only then
    // the state of the folder. A seeded state counts in pictures alone, and an unknown one such as
    // "ready" leaves the demo in place.
    const struct {
        ViewEnvironment env;
        S state;
        Content shows;
    } rows[] = {
        {env(tile, true, false, false, true), S::ready, Content::film},
        {env(tile, false, false, false, false), S::ready, Content::demo},
        {env(tile, true, true, false, false), S::ready, Content::demo},
        {env(seeded, true, true, false, false), S::ready, Content::empty},
        {env(seeded, true, false, false, false), S::loading, Content::loading}, // seeds only in pictures
        {env(unknownSeed, true, true, false, false), S::unset, Content::demo},
        {env(tile, true, false, false, false), S::ready, Content::photo},
        {env(tile, true, false, false, false), S::empty, Content::empty},
        {env(tile, true, false, false, false), S::unset, Content::unset},
        {env(tile, true, false, true, false), S::unset, Content::demo},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(PW::content(rows[i].env, rows[i].state), rows[i].shows) << i;

    // How the drift moves by pace: at most 10 frames, still when it may not move.
    const struct {
        AnimationPace pace;
        bool reduce;
        double fps;
    } paces[] = {{AnimationPace::smooth(), false, 10}, {AnimationPace::efficient(), false, 8},
                 {AnimationPace::capped(4), false, 4},  {AnimationPace::capped(30), false, 10},
                 {AnimationPace::capped(0), false, 0},  {AnimationPace::paused(), false, 0},
                 {AnimationPace::smooth(), true, 0}};
    for (const auto& row : paces) {
        ViewEnvironment e = env(tile, true, false, false, false);
        e.animationPace = row.pace;
        e.reduceMotion = row.reduce;
        EXPECT_EQ(PW::motion(e).fps, row.fps);
        EXPECT_EQ(PW::motion(e).still, row.fps == 0);
    }

    EXPECT_FALSE(PW::captionStyle(WidgetSize::small).shown);
    EXPECT_EQ(PW::captionStyle(WidgetSize::small).shade, 16);
    EXPECT_EQ(PW::captionStyle(WidgetSize::tall).lines, 2);
    EXPECT_EQ(PW::captionStyle(WidgetSize::tall).fontSize, 11);
    EXPECT_EQ(PW::captionStyle(WidgetSize::banner).band, 35);
    // The index counts from 0 and the chip from 1.
    EXPECT_EQ(PW::chipText(2, 12), "3 / 12");
}

TEST(PhotosDemoPictures, PortraitAndLandscapeGeometry)
{
    const QSizeF photo(CatPortrait::image().size());
    EXPECT_EQ(photo, QSizeF(1200, 900));
    EXPECT_FALSE(CatPortrait::geometry({160, 160}, photo).label);
    const auto wide = CatPortrait::geometry({400, 200}, photo);
    EXPECT_TRUE(wide.label);
    EXPECT_DOUBLE_EQ(wide.fontSize, 34);
    EXPECT_DOUBLE_EQ(wide.margin, 28);
    EXPECT_DOUBLE_EQ(wide.top, 18);
    EXPECT_NEAR(wide.lineWidth, 3.74, 1e-9);
    const auto tall = CatPortrait::geometry({190, 300}, photo);
    EXPECT_NEAR(tall.fontSize, 16.15, 1e-9);
    EXPECT_NEAR(tall.margin, 13.3, 1e-9);
    EXPECT_DOUBLE_EQ(tall.top, 27);
    // The photo always covers the frame; the arrow ends 74 % across and 36 % down it.
    for (const QSizeF frame : {QSizeF(400, 200), QSizeF(190, 300), QSizeF(96, 96)}) {
        // Covering means no gap on any side: the picture starts at or before the left and top
        // edges and ends at or after the right and bottom ones. The tiny allowance absorbs
        // rounding.
        const auto g = CatPortrait::geometry(frame, photo);
        EXPECT_LE(g.offset.x(), 0);
        EXPECT_LE(g.offset.y(), 0);
        EXPECT_GE(g.offset.x() + g.drawn.width(), frame.width() - 1e-9);
        EXPECT_GE(g.offset.y() + g.drawn.height(), frame.height() - 1e-9);
        EXPECT_NEAR(g.arrowTo.x(), g.offset.x() + 0.74 * g.drawn.width(), 1e-9);
    }

    const QSizeF film(300, 150);
    EXPECT_DOUBLE_EQ(FilmPicture::sunRadius(film), 16.5);
    const auto sky = FilmPicture::palette(0);
    // The sun's centre is stored as a share of the frame: 0.76 * 300 = 228 and 0.22 * 150 = 33.
    EXPECT_EQ(QPointF(film.width() * sky.sunCentre.x(), film.height() * sky.sunCentre.y()), QPointF(228, 33));
    EXPECT_EQ(FilmPicture::palette(3).skyTop, sky.skyTop);
    EXPECT_EQ(FilmPicture::palette(-1).hills[2], sky.hills[2]);
    EXPECT_NE(FilmPicture::palette(1).skyTop, sky.skyTop);
    // Pictures 0 and 3 have the same top of the sky, so it is the shape of the hills that tells
    // them apart.
    EXPECT_NE(FilmPicture::ridge(0, 0, 0.3, 150), FilmPicture::ridge(0, 3, 0.3, 150));
    for (int hill = 0; hill < 3; ++hill)
        for (int j = 0; j <= 48; ++j) {
            // For the first hill this gives a base of 150 * 0.56 = 84 and an amplitude of 150 *
            // 0.12 * 0.5 = 9. Since y grows downwards, the ridge may lie between 84 and 66: never
            // below its base and at most two amplitudes above it.
            const double base = 150 * (0.56 + 0.13 * hill), amplitude = 150 * (0.12 - 0.02 * hill) * 0.5;
            const double y = FilmPicture::ridge(hill, 2, j / 48.0, 150);
            EXPECT_LE(y, base + 1e-9);
            EXPECT_GE(y, base - 2 * amplitude - 1e-9);
        }
}

TEST(PhotosDrift, MovesSlowlyAndKeepsItsPicturesUntilThePhotoOrSizeChanges)
{
    EXPECT_DOUBLE_EQ(DriftPose::at(0, {200, 100}).zoom, 1.045);
    // 20 pi is half a turn at 0.05 radians a second, about 63 s, and the pi / 0.07 below is half a
    // turn at 0.07, about 45 s. The shifts come to 2 % of the side they run along: 0.02 * 100 = 2
    // and 0.02 * 200 = 4.
    EXPECT_NEAR(DriftPose::at(20 * M_PI, {200, 100}).zoom, 1.095, 1e-9);
    EXPECT_DOUBLE_EQ(DriftPose::at(0, {200, 100}).dy, 2);
    EXPECT_NEAR(DriftPose::at(M_PI / 0.07, {200, 100}).dx, 4, 1e-9);

    const QImage portrait = fx::picture({300, 600}, Qt::darkCyan);
    PhotoLayer layer;
    layer.prepare(portrait, {312, 96}, 2, true);
    layer.prepare(portrait, {312, 96}, 2, true);
    // Calling prepare again with the same picture and size must not build again, as the work of
    // scaling and blurring would otherwise be repeated for no change.
    EXPECT_EQ(layer.builds(), 1);
    // A fresh decode of the same file is another picture.
    layer.prepare(portrait.copy(), {312, 96}, 2, true);
    EXPECT_EQ(layer.builds(), 2);
    layer.prepare(portrait.copy(), {204, 96}, 2, true);
    EXPECT_EQ(layer.builds(), 3);
    // Fitted on a wide tile: the whole photo in the middle, only the sides move.
    layer.prepare(portrait, {312, 96}, 2, true);
    // 300 x 600 fitted to a height of 96 is 48 wide, and (312 - 48) / 2 = 132 is left on each
    // side.
    EXPECT_EQ(layer.fittedRect(), QRectF(132, 0, 48, 96));
    // The area that has to be painted again for each step of the drift. The fitted photo itself
    // stands still, so its middle is left out; a filling photo drifts as a whole, and then the
    // middle belongs to it.
    const QRegion moving = layer.movingRegion();
    EXPECT_FALSE(moving.contains(QPoint(156, 48)));
    EXPECT_TRUE(moving.contains(QPoint(20, 48)));
    EXPECT_TRUE(moving.contains(QPoint(300, 48)));
    layer.prepare(portrait, {312, 96}, 2, false);
    EXPECT_TRUE(layer.movingRegion().contains(QPoint(156, 48)));

    // The cover: the picture's own colours to its edges, blurred across the middle.
    QImage halves = fx::picture({400, 200}, Qt::blue);
    halves.fill(Qt::blue);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            halves.setPixelColor(x, y, Qt::red);
    const QImage cover = blurredCover(halves, {888, 408}, 44);
    ASSERT_FALSE(cover.isNull());
    // The cover is kept smaller than the area asked for; a blurred picture loses little by being
    // scaled up.
    EXPECT_LT(cover.width(), 888);
    const QColor left = cover.pixelColor(0, cover.height() / 2), right = cover.pixelColor(cover.width() - 1, cover.height() / 2);
    const QColor middle = cover.pixelColor(cover.width() / 2, cover.height() / 2);
    // A blur that mixed in black or transparent pixels from beyond the border would darken the
    // edges. They have to keep nearly full red and blue, while the middle shows some of both.
    EXPECT_GT(left.red(), 240);
    EXPECT_GT(right.blue(), 240);
    EXPECT_GT(middle.red(), 60);
    EXPECT_GT(middle.blue(), 60);
}

TEST(PhotosView, APlacedTileShowsItsFolderStepsAndAdvances)
{
    // The texts compared below are English. The reset makes the variable take effect even if an
    // earlier test has already settled on a language.
    qputenv("QVX_LANGUAGE", "en");
    Localization::resetForTesting();
    PhotoShelf shelf;
    PhotosView view(WidgetSize::large, placedOn(photosTile(WidgetSize::large, {{"folder", shelf.path()}, {"caption", "on"}})));
    view.resize(view.sizeHint());
    view.show();
    // Waits for the preloaded next photo too, so that the first reading is finished before the
    // steps begin.
    ASSERT_TRUE(test::waitUntil([&] { return view.content() == Content::photo && view.slideshow().pending(); }));
    EXPECT_EQ(view.slideshow().files().size(), 5);
    EXPECT_TRUE(near(centreOf(view), PhotoShelf::colours[0]));
    EXPECT_EQ(view.shownCaption(), "IMG_2");
    EXPECT_TRUE(view.chipText().isEmpty());

    // Steps made in a row add up before any of them is shown: from photo 0 to photo 3, which the
    // chip calls 4.
    view.scrollSteps(1);
    view.scrollSteps(1);
    view.scrollSteps(1);
    ASSERT_TRUE(test::waitUntil([&] { return view.slideshow().index() == 3; }));
    EXPECT_EQ(view.chipText(), "4 / 5");
    EXPECT_EQ(view.shownCaption(), "IMG_11");
    // The paused pace of a desktop at rest: cut, never faded, and no drift.
    EXPECT_FALSE(view.isFading());
    EXPECT_TRUE(view.driftTimeline()->paused());

    // Fading where the pace moves; a caption change swaps the text, not the photo.
    view.setEnvironment(placedOn(photosTile(WidgetSize::large, {{"folder", shelf.path()}, {"caption", "on"}}),
                                 AnimationPace::smooth()));
    EXPECT_FALSE(view.driftTimeline()->paused());
    // Smooth pace means at most 10 frames a second for the drift, so one every 0.1 s.
    EXPECT_DOUBLE_EQ(view.driftTimeline()->interval(), 0.1);
    view.scrollSteps(-1);
    ASSERT_TRUE(test::waitUntil([&] { return view.slideshow().index() == 2; }));
    EXPECT_TRUE(view.isFading());
    ASSERT_TRUE(test::waitUntil([&] { return !view.isFading(); }, 3000));
    // The token changes when another photo comes up. If it is the same after the captions are
    // switched off, the photo was neither loaded anew nor faded.
    const int token = view.slideshow().token();
    view.setEnvironment(placedOn(photosTile(WidgetSize::large, {{"folder", shelf.path()}, {"caption", "off"}}),
                                 AnimationPace::smooth()));
    EXPECT_FALSE(view.shownCaption());
    EXPECT_EQ(view.slideshow().token(), token);

    // Another folder reloads; a folder with nothing to show says so.
    QTemporaryDir empty;
    view.setEnvironment(placedOn(photosTile(WidgetSize::large, {{"folder", empty.path()}})));
    ASSERT_TRUE(test::waitUntil([&] { return view.content() == Content::empty; }));
    ASSERT_TRUE(view.notice());
    EXPECT_EQ(view.notice()->content().title, "No images in this folder");
    EXPECT_EQ(view.notice()->content().message, "Add photos or choose another folder.");
    // Stepping with no photos has nowhere to go and must leave the empty state as it is.
    view.scrollSteps(1);
    EXPECT_EQ(view.slideshow().folderState(), PhotoFolderState::empty);
    view.setEnvironment(placedOn(photosTile(WidgetSize::large)));
    ASSERT_TRUE(test::waitUntil([&] { return view.content() == Content::unset; }));
    EXPECT_EQ(view.notice()->content().title, "Choose a folder of photos");
    qunsetenv("QVX_LANGUAGE");
    Localization::resetForTesting();
}

TEST(PhotosView, TheDriftHoldsItsPhaseWhilePaused)
{
    QDateTime t = QDateTime(QDate(2026, 5, 4), QTime(9, 0), QTimeZone::utc());
    // Every PacedClock now reads this local variable, so the source has to be taken away again
    // before the test returns.
    PacedClock::setTimeSource([&] { return t; });
    PhotoShelf shelf;
    const WidgetInstance tile = photosTile(WidgetSize::large, {{"folder", shelf.path()}});
    PhotosView view(WidgetSize::large, placedOn(tile, AnimationPace::smooth()));
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.content() == Content::photo; }));
    PacedClock& frames = view.driftTimeline()->clock();
    // Sets the starting point: scene time is brought up to the current t before the measuring
    // begins.
    frames.fire();
    const double start = view.sceneTime();
    // 300 frames of 100 ms each are the 30 s expected below.
    for (int i = 0; i < 300; ++i) {
        t = t.addMSecs(100);
        frames.fire();
    }
    EXPECT_NEAR(view.sceneTime() - start, 30, 1e-6);
    view.setEnvironment(placedOn(tile, AnimationPace::paused()));
    EXPECT_FALSE(frames.isRunning());
    // These 100 s pass while the drift is paused and must not be added. Otherwise the picture
    // would jump on resuming; instead it goes on from 30 s, and the next frame makes it 30.1.
    t = t.addSecs(100);
    view.setEnvironment(placedOn(tile, AnimationPace::smooth()));
    EXPECT_NEAR(view.sceneTime() - start, 30, 1e-6);
    t = t.addMSecs(100);
    frames.fire();
    EXPECT_NEAR(view.sceneTime() - start, 30.1, 1e-6);
    PacedClock::setTimeSource({});
}

TEST(PhotosView, PicturesPreviewsAndFilmsShowTheSamplesNeverAFolder)
{
    const test::ReviewPictureDir pictures("QVX_TEST_PICTURES");
    PhotoShelf shelf;
    ViewEnvironment env;
    // The surface is live and the widget names a real folder, so the snapshot flag alone has to
    // keep the folder from being read.
    env.snapshotMode = true;
    env.isLiveSurface = true;
    env.widgetInstance = photosTile(WidgetSize::tall, {{"folder", shelf.path()}, {"caption", "on"}});
    PhotosView view(WidgetSize::tall, env);
    view.resize(view.sizeHint());
    view.show();
    // Gives a reading that had been queued by mistake the chance to run before the state is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.content(), Content::demo);
    EXPECT_EQ(view.slideshow().folderState(), PhotoFolderState::unset);
    EXPECT_EQ(view.shownCaption(), "IMG_0428");
    view.grab().save(pictures.filePath("photos-demo-tall.png"));

    // A film steps through four pictures by its seed.
    env.snapshotMode = false;
    env.interactionDemo = true;
    env.widgetInstance = photosTile(WidgetSize::large, {{"_photo", "7"}, {"caption", "on"}});
    PhotosView film(WidgetSize::large, env);
    film.resize(film.sizeHint());
    EXPECT_EQ(film.content(), Content::film);
    // The seed 7 is held to the last of the four samples, index 3, which the chip shows as 4 and
    // whose name is three on from IMG_0428.
    EXPECT_EQ(film.chipText(), "4 / 4");
    EXPECT_EQ(film.shownCaption(), "IMG_0431");
    film.grab().save(pictures.filePath("photos-film-3.png"));
    env.widgetInstance = photosTile(WidgetSize::large, {{"_photo", "abc"}});
    film.setEnvironment(env);
    EXPECT_EQ(film.chipText(), "1 / 4");
}

TEST(PhotosView, KeepsItsPhotoAtTheSizeItIsDrawnAndDecodesItAgainWhenMagnified)
{
    QTemporaryDir dir;
    fx::write(dir.filePath("wide.jpg"), fx::jpeg(fx::picture({3000, 2000}, Qt::darkGreen)));
    PhotosView view(WidgetSize::large, placedOn(photosTile(WidgetSize::large, {{"folder", dir.path()}})));
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.content() == Content::photo; }));
    // The size in real pixels that the photo covers in this view, and so the size it should have
    // been decoded for.
    const QSize drawn = PhotoLayer::drawnPixels(QSizeF(view.size()), view.devicePixelRatioF());
    const QSize kept = view.slideshow().current()->image.size();
    // The decoded image covers that area and keeps its 3:2 shape: an area of 400 x 400 pixels
    // would give 600 x 400. Holding the full 3000 x 2000 would only cost memory.
    EXPECT_EQ(kept, QSize(3000, 2000).scaled(drawn, Qt::KeepAspectRatioByExpanding));
    EXPECT_LT(kept.width(), 1680);

    // Magnified twice over, its next paint decodes it again for that, with no cross-fade.
    const int token = view.slideshow().token();
    kit::publishRenderScale(&view, 2 * view.devicePixelRatioF());
    // The new scale is noticed while painting, so a paint has to be forced before there is a
    // larger decode to wait for.
    view.grab();
    ASSERT_TRUE(test::waitUntil([&] { return view.slideshow().current()->image.width() > kept.width(); }));
    EXPECT_EQ(view.slideshow().current()->image.size(),
              QSize(3000, 2000).scaled(PhotoLayer::drawnPixels(QSizeF(view.size()), 2 * view.devicePixelRatioF()),
                                       Qt::KeepAspectRatioByExpanding));
    EXPECT_EQ(view.slideshow().token(), token);
    EXPECT_FALSE(view.isFading());
    kit::publishRenderScale(&view, 0);
}

TEST(PhotosView, AFittedPortraitOnAWideTileStandsWholeOverItsBlurredCopy)
{
    const test::ReviewPictureDir pictures("QVX_TEST_PICTURES");
    QTemporaryDir dir;
    // Tall stripes of colour: the cover shows them blurred on both sides.
    QImage portrait(300, 600, QImage::Format_RGB32);
    // Three upright stripes of 100 px, red, near white and blue. The left and right edges differ,
    // so a photo that was cropped or mirrored would be noticed.
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 600; ++y)
            portrait.setPixelColor(x, y, x < 100 ? QColor(220, 60, 60) : x < 200 ? QColor(250, 240, 230) : QColor(40, 80, 200));
    fx::write(dir.filePath("tall.jpg"), fx::jpeg(portrait));
    PhotosView view(WidgetSize::wide, placedOn(photosTile(WidgetSize::wide, {{"folder", dir.path()}, {"fit", "fit"}})));
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.content() == Content::photo; }));
    const QImage image = view.grab().toImage();
    image.save(pictures.filePath("photos-fit-wide.png"));
    const QRectF fitted = view.layer().fittedRect();
    // The whole height is used, and the photo is centred with the cover on either side.
    EXPECT_DOUBLE_EQ(fitted.height(), view.height());
    EXPECT_NEAR(fitted.center().x(), view.width() / 2.0, 1);
    // The photo's own stripes at its edges; beside it the darkened cover.
    const double dpr = image.devicePixelRatio();
    // Takes positions in the view's units and turns them into pixels of the grabbed image.
    const auto at = [&](double x, double y) { return image.pixelColor(int(x * dpr), int(y * dpr)); };
    // Two units inside the edge is still within the outer stripe: at a height of 96, for example,
    // the photo is 48 wide and each stripe 16.
    EXPECT_GT(at(fitted.left() + 2, 30).red(), 180);
    EXPECT_GT(at(fitted.right() - 2, 30).blue(), 150);
    const QColor side = at(10, 30);
    // Well outside the photo. The cover is darkened, so its red stays below the 220 of the stripe
    // it comes from.
    EXPECT_LT(side.red(), 200);
}

TEST(PhotosSettingsView, ChoosesTheFolderAndCountsItsPicturesOffTheMainThread)
{
    qputenv("QVX_LANGUAGE", "en");
    Localization::resetForTesting();
    WidgetInstance instance = photosTile(WidgetSize::large);
    // Removes even the empty set of settings, as on a widget nobody has changed. It must still be
    // missing after the page has been shown, which proves that showing the defaults does not store
    // them.
    instance.settings.reset();
    const WidgetInstanceBinding binding{[&] { return instance; }, [&](const WidgetInstance& i) { instance = i; }, {}, {}};
    PhotosSettingsView view(binding);
    view.resize(360, 520);
    view.show();
    // A fresh widget: no folder, Fill and 30s, both switches off, no caption rows.
    EXPECT_TRUE(view.noFolderHint()->isVisible());
    EXPECT_FALSE(view.folderLine()->isVisible());
    EXPECT_EQ(view.folderButton()->text(), "Choose Folder…");
    EXPECT_EQ(view.fitSelector()->selectedValue(), "fill");
    EXPECT_EQ(view.intervalSelector()->selectedValue(), "30");
    EXPECT_FALSE(view.shuffleToggle()->isChecked());
    EXPECT_FALSE(view.captionModeSelector()->isVisible());
    EXPECT_FALSE(instance.settings);

    view.captionToggle()->click();
    EXPECT_EQ(instance.settings->value("caption"), "on");
    EXPECT_TRUE(view.captionModeSelector()->isVisible());
    EXPECT_EQ(view.captionModeSelector()->selectedValue(), "name");
    view.captionModeSelector()->button("date")->click();
    EXPECT_EQ(instance.settings->value("captionMode"), "date");
    // Written behind the page's back, so the toggle has to be told to read again. Only "on" counts
    // as on; the click then replaces the odd value with the proper one.
    instance.settings->insert("shuffle", "1");
    view.shuffleToggle()->refresh();
    EXPECT_FALSE(view.shuffleToggle()->isChecked());
    view.shuffleToggle()->click();
    EXPECT_EQ(instance.settings->value("shuffle"), "on");

    // The chosen folder is stored and counted; one picture, seven, none.
    QTemporaryDir one, seven, none;
    fx::write(one.filePath("a.jpg"), fx::jpeg(fx::picture({8, 8}, Qt::red)));
    for (int i = 0; i < 7; ++i)
        fx::write(seven.filePath(QStringLiteral("%1.png").arg(i)), fx::png(fx::picture({8, 8}, Qt::red)));
    // A starting value the page would not pass by itself, so the comparison below also shows that
    // the chooser was called.
    QString offered = "/none";
    PhotosSettingsView::setFolderChooser([&](QWidget*, const QString& start) -> std::optional<QString> {
        offered = start;
        // The slash at the end must be gone from the stored path.
        return one.path() + "/";
    });
    view.folderButton()->click();
    EXPECT_EQ(offered, "");
    EXPECT_EQ(instance.settings->value("folder"), one.path());
    // No events have run since the click, so the answer of the background count cannot have
    // arrived yet.
    EXPECT_EQ(view.countLabel(), "Counting…");
    ASSERT_TRUE(test::waitUntil([&] { return view.imageCount().has_value(); }));
    EXPECT_EQ(view.countLabel(), "1 image");
    EXPECT_EQ(view.folderName(), QFileInfo(one.path()).fileName());
    EXPECT_EQ(view.folderButton()->text(), "Change Folder…");
    const test::ReviewPictureDir pictures("QVX_TEST_PICTURES");
    view.grab().save(pictures.filePath("photos-settings.png"));

    // A count of a folder no longer chosen is dropped.
    PhotosSettingsView::setFolderChooser([&](QWidget*, const QString& start) -> std::optional<QString> {
        offered = start;
        return seven.path();
    });
    // Starts a count of the old folder and at once chooses another. Whichever answer comes first,
    // the label has to settle on 7 and not on the 1 of the old folder.
    view.refreshCount();
    view.folderButton()->click();
    EXPECT_EQ(offered, one.path());
    ASSERT_TRUE(test::waitUntil([&] { return view.imageCount().has_value(); }));
    EXPECT_EQ(view.countLabel(), "7 images");
    // No value stands for a cancelled dialog: the stored folder stays.
    PhotosSettingsView::setFolderChooser([](QWidget*, const QString&) -> std::optional<QString> { return std::nullopt; });
    view.folderButton()->click();
    EXPECT_EQ(instance.settings->value("folder"), seven.path());
    // A folder that does not exist is counted as one with no pictures, not as an error.
    instance.settings->insert("folder", none.path() + "/gone");
    view.refreshCount();
    ASSERT_TRUE(test::waitUntil([&] { return view.imageCount().has_value(); }));
    EXPECT_EQ(view.countLabel(), "No images found");
    // The choosers above refer to local variables, so none may be left installed when the test
    // ends.
    PhotosSettingsView::setFolderChooser({});
    qunsetenv("QVX_LANGUAGE");
    Localization::resetForTesting();
}
