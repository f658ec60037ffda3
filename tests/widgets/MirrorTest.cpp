/*
 * Drives the mirror widget with a scripted camera and checks its settings, panel measures,
 * messages, painting and settings page. The views get their back ends from a factory function, and
 * these back ends share one global rig: a test sets the rig's answers, shows or hides a view, then
 * reads the log and the counters. The answers must be in place before the view is shown or given a
 * new environment, since that is when it looks at the camera. The rig outlives a single test, so
 * tests that show views reset it first.
 */
#include "widgets/mirror/MirrorSettingsView.h"
#include "widgets/mirror/MirrorView.h"
#include "widgets/mirror/MirrorWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/OptionSelector.h"

#include <QAbstractButton>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using Shape = MirrorWidget::Shape;
using Status = MirrorCamera::Status;
using Access = platform::CameraBackend::Access;

// The one camera of these tests: what it allows, what it was asked.
struct MirrorRig {
    Access access = Access::authorized;
    // Answers both hasCamera() and configure(), so a missing camera also fails to configure.
    bool present = true;
    // Starts and stops in call order, from whichever back end they came; with two views alive the
    // entries mix.
    QStringList log;
    QImage picture;
    int made = 0;
    // Counts failed attempts too, which lets a test see that a view asked again although no camera
    // was there.
    int configures = 0;
};
// Global because the environment takes the address of a plain function as its factory, which
// cannot capture anything.
MirrorRig rig;

// Reads the rig on each call and keeps no copy, so a test can change the answers of a camera that
// a view already holds.
class RigCamera : public platform::CameraBackend {
public:
    RigCamera() { ++rig.made; }
    Access access() override { return rig.access; }
    bool hasCamera() override { return rig.present; }
    bool configure() override
    {
        ++rig.configures;
        return rig.present;
    }
    void unconfigure() override { }
    void start() override
    {
        rig.log << QStringLiteral("start");
        // Queued, so the frame is announced from the event loop after start() has returned. With
        // this object as the context, the call is dropped if the camera is destroyed first.
        QMetaObject::invokeMethod(this, [this] { emit frameArrived(); }, Qt::QueuedConnection);
    }
    void stop() override { rig.log << QStringLiteral("stop"); }
    QImage frame() override { return rig.picture; }
};

std::unique_ptr<platform::CameraBackend> rigCamera() { return std::make_unique<RigCamera>(); }

// The tile as a preview: the live surface and live data flags keep their defaults, and onDesktop()
// sets both on top of this.
ViewEnvironment mirrorEnvironment(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.widgetInstance = test::tileInstance(QStringLiteral("mirror"), size, settings);
    env.services.cameraBackend = &rigCamera;
    return env;
}

ViewEnvironment onDesktop(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env = mirrorEnvironment(size, settings);
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    return env;
}

// Replaces the whole rig, so the access, the picture, the log and the counters all return to their
// defaults together.
void resetRig() { rig = MirrorRig{}; }

} // namespace

TEST(MirrorWidget, ShapeAndFlipReadOnlyTheirExactTexts)
{
    // A missing key and an empty text are separate rows. Only the exact "card" gives the card;
    // "Card" falls back to the circle like any unknown text.
    const struct {
        std::optional<const char*> shape;
        Shape expected;
    } shapes[] = {{"card", Shape::card}, {"circle", Shape::circle}, {"Card", Shape::circle}, {"square", Shape::circle},
                  {"", Shape::circle}, {std::nullopt, Shape::circle}};
    const auto& rule = MirrorWidget::traits().circleChrome;
    for (const auto& c : shapes) {
        WidgetSettings s;
        if (c.shape)
            s.insert(QStringLiteral("shape"), QString::fromLatin1(*c.shape));
        EXPECT_EQ(MirrorWidget::shape(s), c.expected) << c.shape.value_or("none");
        // The host frames it the same way: a circle without the tile's glass.
        EXPECT_EQ(rule(s), c.expected == Shape::circle) << c.shape.value_or("none");
    }
    EXPECT_EQ(MirrorWidget::shape(nullptr), Shape::circle);

    // Here a missing key and a wrong text differ, unlike for the shape: no key means flipped,
    // while anything but the exact "on", even "On", means not flipped.
    const struct {
        std::optional<const char*> value;
        bool mirrored;
    } flips[] = {{"on", true}, {std::nullopt, true}, {"On", false}, {"yes", false}, {"off", false}, {"", false}};
    for (const auto& c : flips) {
        WidgetInstance i = test::tileInstance(QStringLiteral("mirror"), WidgetSize::large);
        if (c.value)
            i.settings->insert(QStringLiteral("mirrored"), QString::fromLatin1(*c.value));
        EXPECT_EQ(MirrorWidget::mirrored(&i), c.mirrored) << c.value.value_or("none");
    }
    EXPECT_TRUE(MirrorWidget::mirrored(nullptr));
}

TEST(MirrorWidget, PanelMeasures)
{
    // The circle's inner square is 0.72 of the shorter side: 96 gives 69.12, and so does 204 by
    // 96. The card loses 10 on each edge, so 204 by 96 becomes 184 by 76, and 10 by 10 is held at
    // 1 by 1 instead of going negative. Compact goes with a narrow inner width: 69.12 and 76 are
    // compact, while 184 by 76 is not, though it is as low.
    const struct {
        QSizeF frame;
        Shape shape;
        QSizeF inner;
        bool compact;
        double text;
    } cases[] = {
        {{96, 96}, Shape::circle, {69.12, 69.12}, true, 10},
        {{204, 204}, Shape::circle, {146.88, 146.88}, false, 13},
        {{204, 96}, Shape::card, {184, 76}, false, 13},
        {{204, 96}, Shape::circle, {69.12, 69.12}, true, 10},
        {{96, 204}, Shape::card, {76, 184}, true, 10},
        {{10, 10}, Shape::card, {1, 1}, true, 10},
    };
    for (const auto& c : cases) {
        const auto p = MirrorWidget::panel(c.frame, c.shape);
        // Products such as 96 times 0.72 are not exact in binary, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(p.inner.width(), c.inner.width(), 1e-9);
        EXPECT_NEAR(p.inner.height(), c.inner.height(), 1e-9);
        EXPECT_EQ(p.compact, c.compact);
        EXPECT_EQ(p.textPoints, c.text);
        EXPECT_EQ(p.maxLines, c.compact ? 2 : 5);
    }
    EXPECT_EQ(MirrorWidget::panel({96, 96}, Shape::circle).symbolPoints, 18); // 16.3, held at 18
    EXPECT_EQ(MirrorWidget::panel({400, 400}, Shape::circle).symbolPoints, 68);
    EXPECT_EQ(MirrorWidget::panel({400, 400}, Shape::circle).textPoints, 22);
    // The inner width here is 980 against 288 for the 400 circle, yet the symbol only grows from
    // 68 to 80 and the text from 22 to 24: both have reached their upper ends.
    EXPECT_EQ(MirrorWidget::panel({1000, 1000}, Shape::card).symbolPoints, 80);
    EXPECT_EQ(MirrorWidget::panel({1000, 1000}, Shape::card).textPoints, 24);
}

// Pictures never touch the camera and show the person for the shape; the
// desktop starts it; previews only when it is open to this user.
TEST(MirrorView, WhenTheCameraStarts)
{
    resetRig();
    ViewEnvironment picture = mirrorEnvironment(WidgetSize::large, {{"shape", QStringLiteral("card")}});
    picture.snapshotMode = true;
    // Set together with the snapshot flag to show that the snapshot flag wins over a live surface.
    picture.isLiveSurface = true;
    MirrorView still(WidgetSize::large, picture);
    still.show();
    EXPECT_EQ(still.message()->symbol, QStringLiteral("person.crop.square"));
    EXPECT_EQ(still.message()->text, QStringLiteral("Mirror"));
    // Stricter than an empty log: not even a back end object was constructed.
    EXPECT_EQ(rig.made, 0);
    // The picture says why it shows no camera, short on the smallest tile,
    // in full and in larger letters on the largest.
    {
        ViewEnvironment smallPicture = mirrorEnvironment(WidgetSize::small);
        smallPicture.snapshotMode = true;
        MirrorView small(WidgetSize::small, smallPicture);
        small.resize(96, 96);
        EXPECT_EQ(small.reasonLines().join(u' '), QStringLiteral("Camera off in pictures"));
        ViewEnvironment hugePicture = mirrorEnvironment(WidgetSize::huge);
        hugePicture.snapshotMode = true;
        MirrorView huge(WidgetSize::huge, hugePicture);
        huge.resize(360, 360);
        EXPECT_EQ(huge.reasonLines().join(u' '), QStringLiteral("The camera stays off while a picture is taken."));
        EXPECT_GT(huge.panelMeasures().textPoints, small.panelMeasures().textPoints);
    }
    still.hide();
    // Without the shape key the widget falls back to the circle, which the next view's symbol must
    // follow.
    picture.widgetInstance->settings = WidgetSettings{};
    MirrorView round(WidgetSize::large, picture);
    EXPECT_EQ(round.message()->symbol, QStringLiteral("person.crop.circle"));

    // A window drawn only for a picture (the page's preview stage among them)
    // never turns the camera on, even as a desktop tile; without any camera
    // it says so at once, as the desktop tile does.
    {
        QWidget offscreen;
        // Qt then sends show events and reports the children as visible although no window
        // appears, so a view cannot tell from its visibility alone that nobody sees it.
        offscreen.setAttribute(Qt::WA_DontShowOnScreen);
        auto* inPicture = new MirrorView(WidgetSize::large, onDesktop(WidgetSize::large), &offscreen);
        auto* stage = new MirrorView(WidgetSize::large, mirrorEnvironment(WidgetSize::large), &offscreen);
        offscreen.show();
        EXPECT_TRUE(inPicture->isVisible());
        EXPECT_EQ(rig.configures, 0);
        EXPECT_TRUE(rig.log.isEmpty());
        EXPECT_EQ(inPicture->message()->text, QStringLiteral("Starting the camera\u2026"));
        // Hidden and shown again because the views look for the camera when shown; changing the
        // rig alone would leave the old message standing.
        offscreen.hide();
        rig.present = false;
        offscreen.show();
        EXPECT_EQ(rig.configures, 0);
        for (MirrorView* view : {inPicture, stage}) {
            EXPECT_EQ(view->message()->text, QStringLiteral("No camera found."));
            EXPECT_EQ(view->panelLines(), QStringList{QStringLiteral("No camera found.")});
        }
        // Only a start is ruled out. Looking for a camera may construct a back end and stop it
        // again, which is why the log is cleared below.
        EXPECT_FALSE(rig.log.contains(QStringLiteral("start")));
        rig.present = true;
    }
    rig.log.clear(); // the two looked-at back ends were let go

    // A preview with the camera closed to this user: not started, "Starting the camera…".
    rig.access = Access::denied;
    MirrorView preview(WidgetSize::large, mirrorEnvironment(WidgetSize::large));
    preview.show();
    EXPECT_TRUE(rig.log.isEmpty());
    EXPECT_EQ(preview.message()->text, QStringLiteral("Starting the camera\u2026"));
    preview.hide();
    rig.access = Access::authorized;
    // Showing it again is what makes the preview read the new access; the change of the rig by
    // itself tells it nothing.
    preview.show();
    EXPECT_EQ(preview.camera()->status(), Status::running);
    preview.hide();
    // One pair only: the earlier show with access denied, and its hide, left no entry.
    EXPECT_EQ(rig.log, (QStringList{"start", "stop"}));

    // On the desktop it starts; denied there, it says why.
    rig.access = Access::denied;
    MirrorView small(WidgetSize::small, onDesktop(WidgetSize::small));
    small.resize(96, 96);
    small.show();
    EXPECT_EQ(small.camera()->status(), Status::denied);
    EXPECT_EQ(small.panelLines(), QStringList{QStringLiteral("Camera off")});
    MirrorView large(WidgetSize::large, onDesktop(WidgetSize::large));
    large.resize(204, 204);
    large.show();
    EXPECT_EQ(large.panelLines().join(u' '), QStringLiteral("Camera access is off. Add your user to the video group, then sign in again."));
    // Five is the line limit of the panel that is not compact: a 204 circle has an inner width of
    // 146.88.
    EXPECT_LE(large.panelLines().size(), 5);

    rig.access = Access::authorized;
    rig.present = false;
    MirrorView none(WidgetSize::large, onDesktop(WidgetSize::large));
    none.show();
    EXPECT_EQ(none.message()->text, QStringLiteral("No camera found."));
    EXPECT_EQ(none.message()->symbol, QStringLiteral("video.slash"));
    // Other changes of its surroundings do not ask again; showing it again does.
    const int looked = rig.configures;
    ViewEnvironment themed = onDesktop(WidgetSize::large);
    themed.colorScheme = ColorScheme::dark;
    none.setEnvironment(themed);
    EXPECT_EQ(rig.configures, looked);
    none.hide();
    none.show();
    // The attempt fails again, as the camera is still missing, but it is counted before it fails.
    EXPECT_EQ(rig.configures, looked + 1);

    // A preview that turns into a desktop tile while shown asks then.
    rig.present = true;
    rig.access = Access::denied;
    MirrorView turning(WidgetSize::large, mirrorEnvironment(WidgetSize::large));
    turning.show();
    // Idle, not denied: a preview does not report the refusal, while the desktop tiles above do.
    EXPECT_EQ(turning.camera()->status(), Status::idle);
    rig.access = Access::authorized;
    turning.setEnvironment(onDesktop(WidgetSize::large));
    EXPECT_EQ(turning.camera()->status(), Status::running);
}

// The picture fills the frame, flipped unless set otherwise; the camera
// stops when the tile hides and when it is destroyed while shown.
TEST(MirrorView, PaintsThePictureFlippedAndStopsWhenGone)
{
    resetRig();
    // Left half red, right half blue, so one pixel on the left tells whether the picture was
    // flipped.
    rig.picture = QImage(64, 48, QImage::Format_RGB32);
    rig.picture.fill(Qt::blue);
    // The painter is a temporary and ends with this statement, so the picture is finished before a
    // view reads it.
    QPainter(&rig.picture).fillRect(0, 0, 32, 48, Qt::red);
    const auto leftPixel = [](MirrorView& view) {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        // The colours meet in the middle of the tile, at 102 of 204, so 30 lies well inside the
        // left half.
        return image.pixelColor(30, view.height() / 2);
    };
    // Held by pointer so that it can be destroyed below while it is still shown.
    auto flipped = std::make_unique<MirrorView>(WidgetSize::large, onDesktop(WidgetSize::large, {{"shape", QStringLiteral("card")}}));
    flipped->resize(204, 204);
    flipped->show();
    ASSERT_EQ(flipped->camera()->status(), Status::running);
    EXPECT_FALSE(flipped->message());
    EXPECT_EQ(leftPixel(*flipped), QColor(Qt::blue));
    // "On" is not the exact "on", so this tile stays unflipped.
    MirrorView plain(WidgetSize::large, onDesktop(WidgetSize::large, {{"shape", QStringLiteral("card")}, {"mirrored", QStringLiteral("On")}}));
    plain.resize(204, 204);
    plain.show();
    EXPECT_EQ(leftPixel(plain), QColor(Qt::red));
    plain.hide();
    EXPECT_EQ(rig.log, (QStringList{"start", "start", "stop"}));

    // Removed from the desktop without hiding first: the camera goes off all the same.
    flipped.reset();
    EXPECT_EQ(rig.log, (QStringList{"start", "start", "stop", "stop"}));
}

TEST(MirrorSettingsView, TwoChoicesWriteTheirKeys)
{
    WidgetInstance stored = test::tileInstance(QStringLiteral("mirror"), WidgetSize::large);
    // No settings at all: the selectors must show the defaults, and the first click has to create
    // the settings.
    stored.settings.reset();
    // Reads and writes the local instance by reference, so it must outlive the view; being
    // declared first, it does.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    MirrorSettingsView view(binding);
    ASSERT_EQ(view.selectors().size(), 2);
    EXPECT_EQ(selectorFor(view.selectors(), QStringLiteral("shape"))->selectedValue(), QStringLiteral("circle"));
    EXPECT_EQ(selectorFor(view.selectors(), QStringLiteral("mirrored"))->selectedValue(), QStringLiteral("on"));
    selectorFor(view.selectors(), QStringLiteral("shape"))->button(QStringLiteral("card"))->click();
    selectorFor(view.selectors(), QStringLiteral("mirrored"))->button(QStringLiteral("off"))->click();
    ASSERT_TRUE(stored.settings);
    // Checked after both clicks, so the second write must have kept the key of the first.
    EXPECT_EQ(stored.settings->value(QStringLiteral("shape")), QStringLiteral("card"));
    EXPECT_EQ(stored.settings->value(QStringLiteral("mirrored")), QStringLiteral("off"));
}
