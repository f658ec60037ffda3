/*
 * Checks the sound mixer tile in three settings: pictures with example apps, previews that change
 * a copy of their own, and live tiles on a real AppVolumeMixer over streams held in memory.
 * LiveMixer builds that mixer and lets a test decide on consent and on failures. Changes to live
 * streams complete later, so a test calls settle() before reading what was sent or whether it
 * failed. Views are judged by the text and frames of their laid-out parts, which are addressed by
 * ids such as "level." followed by the app's id. Tests of movement put their own clock into the
 * view.
 */
#include "widgets/soundmixer/SoundMixerView.h"
#include "widgets/soundmixer/SoundMixerWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/AnimatedValue.h"
#include "kit/Layout.h"
#include "widgets/common/LauncherExamples.h"
#include "parts/LevelSlider.h"
#include "settings/Preferences.h"
#include "support/ShownText.h"
#include "support/FakeStreams.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <limits>

#include <gtest/gtest.h>

using namespace qv;
using Status = AppVolumeMixer::Status;
using Consent = AppVolumeMixer::Consent;

namespace {

// The size in points each test gives its view. Sizes not named here, large and huge among them,
// share the square 354 by 354.
QSize mixerPoints(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {170, 170};
    case WidgetSize::wide: return {354, 170};
    case WidgetSize::wideTall: return {354, 538};
    default: return {354, 354};
    }
}

// An environment for a still picture. It is given no mixer, and the view fills itself with the
// example apps.
ViewEnvironment mixerPicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("soundmixer"), size, settings);
    return env;
}

QString mixerText(const SoundMixerView& view, const QString& id) { return test::seen(view.bodyLayout().textLines(id).join(u' ')); }

// The rows a view lays out: "name level".
QStringList mixerRows(const SoundMixerView& view)
{
    // Follows the order of apps() and leaves out apps that got no row, so a short tile lists fewer
    // entries than it has apps: two of the four examples on wide.
    QStringList out;
    for (const MixerApp& a : view.apps())
        if (view.partFrame("row." + a.id))
            out << mixerText(view, "name." + a.id) + " " + mixerText(view, "level." + a.id);
    return out;
}

// A mixer over streams in memory, with consent the test decides.
struct LiveMixer {
    // Directory, preferences and mixer depend on one another in this order. The mixer is declared
    // last and so destroyed first, while the preferences it was given a pointer to still exist.
    QTemporaryDir home;
    Preferences preferences{home.filePath("defaults.json")};
    // Not owned: the mixer takes over the backend, and this pointer is good only as long as the
    // mixer lives.
    test::FakeStreams* fake = nullptr;
    // Read through a function each time the mixer asks, so assigning to it is enough to change the
    // answer. The captured this also means a LiveMixer must not be moved.
    Consent consent = Consent::granted;
    std::unique_ptr<AppVolumeMixer> mixer;

    LiveMixer()
    {
        auto backend = std::make_unique<test::FakeStreams>();
        // Taken before the move below, which leaves backend empty.
        fake = backend.get();
        fake->streams = {test::stream(1, "org.example.Player", "Player"), test::stream(2, "org.example.Radio", "radio")};
        AppVolumeMixer::System system;
        system.consent = [this] { return consent; };
        // Never calls back, so a consent question stays open until the test changes consent.
        system.requestConsent = [](std::function<void(bool)>) {};
        mixer = std::make_unique<AppVolumeMixer>(std::move(backend), &preferences, system);
    }
    // Lets changes under way come to an end. Three rounds are made so that work queued while one
    // round finishes is picked up by the next, and each round waits until the backend has nothing
    // in flight and the mixer nothing under way.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(qv::test::waitUntil([&] { return fake->inFlight == 0 && mixer->changesUnderWay() == 0; }));
        }
    }
    ViewEnvironment environment(WidgetSize size)
    {
        ViewEnvironment env;
        env.isLiveSurface = true;
        // Together with a live surface this makes the view use the mixer. Tests that want a
        // preview set it back to false and keep the rest.
        env.fetchesLiveData = true;
        env.widgetInstance = test::tileInstance(QStringLiteral("soundmixer"), size);
        env.services.mixer = mixer.get();
        return env;
    }
};

} // namespace

TEST(SoundMixerWidget, LevelTextsTheMuteToggleAndWhatEachStatusAllows)
{
    struct Text {
        float level;
        const char* text;
    };
    // Levels are rounded to the nearest percent: 0.125 is 12.5 and becomes 13, 0.994 stays at 99,
    // 0.995 is 99.5 and becomes 100, and 0.004 drops to 0. Levels above 1 are shown as they are
    // and not cut to 100.
    for (const Text t : {Text{0.125f, "13%"}, Text{0.994f, "99%"}, Text{0.995f, "100%"}, Text{1.5f, "150%"}, Text{0, "0%"},
                         Text{0.004f, "0%"}})
        EXPECT_EQ(SoundMixerWidget::levelText(t.level), t.text) << t.level;

    // The second argument is the level remembered from before the mute. A sounding app goes to 0,
    // a silent one returns to the remembered level, and with none remembered it goes to full.
    EXPECT_EQ(SoundMixerWidget::toggledLevel(0.7f, std::nullopt), 0.0f);
    EXPECT_EQ(SoundMixerWidget::toggledLevel(0, 0.7f), 0.7f);
    EXPECT_EQ(SoundMixerWidget::toggledLevel(0, std::nullopt), 1.0f);

    struct Row {
        Status status;
        bool adjust;
        const char* footer;
        bool button;
        bool enabled;
    };
    // A failed change still allows adjusting, so the user can try again. The flag of
    // needsPermission decides whether the button can be pressed: false means a question is already
    // open, and pressing would have no use.
    const Row rows[] = {
        {Status::ready(), true, "", false, false},
        {Status::failed(), true, "Couldn't change this app's volume.", false, false},
        {Status::readOnly(), false, "Changing volumes isn't available in this version.", false, false},
        {Status::needsPermission(false), false, "Waiting for your answer\u2026", true, false},
        {Status::needsPermission(true), false, "Allow in system settings", true, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SoundMixerWidget::canAdjust(false, r.status), r.adjust) << r.footer;
        // With true as the first argument the status doesn't matter: adjusting is allowed in each
        // row, read-only included.
        EXPECT_TRUE(SoundMixerWidget::canAdjust(true, r.status));
        const auto footer = SoundMixerWidget::footer(r.status);
        // A status without a footer gives an empty optional, which is compared as an empty text
        // here and as false below.
        EXPECT_EQ(footer ? footer->text : QString(), r.footer);
        EXPECT_EQ(footer && footer->button, r.button);
        EXPECT_EQ(footer && footer->enabled, r.enabled);
    }
}

TEST(SoundMixerWidget, PicturesShowTheExamplesAndTheirSeeds)
{
    SoundMixerView large(WidgetSize::large, mixerPicture(WidgetSize::large));
    large.resize(mixerPoints(WidgetSize::large));
    EXPECT_EQ(mixerText(large, "header"), "Sound Mixer");
    EXPECT_EQ(mixerRows(large), (QStringList{"Sound 80%", "Read 45%", "Sketch 100%", "Draft 60%"}));
    for (const MixerApp& app : large.apps())
        EXPECT_FALSE(LauncherExamples::icon(app.id, 22).isNull()) << app.id.toStdString();
    EXPECT_FALSE(large.partFrame(QStringLiteral("footer")));

    SoundMixerView wide(WidgetSize::wide, mixerPicture(WidgetSize::wide));
    wide.resize(mixerPoints(WidgetSize::wide));
    EXPECT_EQ(mixerRows(wide), (QStringList{"Sound 80%", "Read 45%"}));
    EXPECT_FALSE(wide.partFrame(QStringLiteral("header")));

    SoundMixerView small(WidgetSize::small, mixerPicture(WidgetSize::small));
    small.resize(mixerPoints(WidgetSize::small));
    // The small tile has room for one app and shows the first of the examples, with a ring for its
    // level.
    EXPECT_EQ(mixerText(small, "name"), "Sound");
    EXPECT_EQ(mixerText(small, "level"), "80%");
    EXPECT_TRUE(small.partFrame(QStringLiteral("ring")));

    // The number in "_level2" counts from zero, so it sets the third row, Sketch, to 55. "abc"
    // isn't a number and the twenty nines are too large for one, so Read and Draft keep their
    // example levels of 45 and 60.
    SoundMixerView seeded(WidgetSize::large, mixerPicture(WidgetSize::large, {{"_level2", "55"}, {"_level0", "150"},
                                                                              {"_level1", "abc"}, {"_level3", "99999999999999999999"}}));
    seeded.resize(mixerPoints(WidgetSize::large));
    EXPECT_EQ(mixerRows(seeded), (QStringList{"Sound 150%", "Read 45%", "Sketch 55%", "Draft 60%"}));
    // A level of 150 % fills the slider to its end, not beyond.
    ASSERT_TRUE(seeded.slider("example:sound"));
    // The text still says 150%; only the drawn level is held at 1.
    EXPECT_DOUBLE_EQ(seeded.slider("example:sound")->shownLevel(), 1.0);
}

TEST(SoundMixerWidget, TheDemoChangesOnlyItsOwnCopyAndTheRingMutesAndComesBack)
{
    LiveMixer live;
    ViewEnvironment env = live.environment(WidgetSize::small);
    // The mixer stays in the environment on purpose: the checks at the end show that the preview
    // left it alone.
    env.fetchesLiveData = false; // a preview
    SoundMixerView view(WidgetSize::small, env);
    view.resize(mixerPoints(WidgetSize::small));
    view.show();
    EXPECT_TRUE(view.demo());
    EXPECT_FALSE(view.holdsMixerUse());
    // Returns a copy of the app as it is now, so it is called anew after each change instead of
    // being kept.
    const auto first = [&] { return view.apps().constFirst(); };

    view.setLevel(0.7, first());
    view.toggleMute(first());
    EXPECT_EQ(first().level, 0.0f);
    EXPECT_EQ(mixerText(view, "level"), "Muted");
    view.toggleMute(first());
    EXPECT_EQ(first().level, 0.7f);
    // Setting the level to 0 directly isn't a mute and remembers nothing. The toggle after it
    // therefore gives 1 and not the earlier 0.7.
    view.setLevel(0, first());
    view.toggleMute(first()); // nothing remembered: full
    EXPECT_EQ(first().level, 1.0f);
    // "Muted" is kept for a level of exactly 0. A very low level rounds to "0%" but still isn't a
    // mute.
    view.setLevel(0.004, first());
    EXPECT_EQ(mixerText(view, "level"), "0%");

    const QList<MixerApp> before = view.apps();
    // An id that isn't in the preview's list changes nothing and adds no row.
    view.setLevel(0.2, MixerApp{"example:unknown", "Unknown", 1, true, {}});
    EXPECT_EQ(view.apps(), before);
    // Gives a stray change time to reach the backend before the calls are counted.
    live.settle();
    EXPECT_TRUE(live.fake->calls.isEmpty());
    EXPECT_EQ(live.mixer->users(), 0);
}

TEST(SoundMixerWidget, LiveTilesFollowTheMixerAndEveryStatus)
{
    LiveMixer live;
    // Held by pointer so that the view can be destroyed before the test ends and its hold on the
    // mixer checked afterwards.
    auto large = std::make_unique<SoundMixerView>(WidgetSize::large, live.environment(WidgetSize::large));
    large->resize(mixerPoints(WidgetSize::large));
    large->show();
    live.settle();
    EXPECT_TRUE(large->holdsMixerUse());
    EXPECT_EQ(mixerRows(*large), (QStringList{"Player 100%", "radio 100%"}));

    // A click at the middle of a slider: the level is stored and sent.
    LevelSlider* slider = large->slider("org.example.Player");
    ASSERT_TRUE(slider);
    slider->report(0.5);
    live.settle();
    // The number sent to the stream isn't the level on screen: half way on the slider reaches
    // stream 1 as 0.25, while the row reads 50%.
    EXPECT_EQ(live.fake->calls, (QStringList{"1=0.25"}));
    EXPECT_EQ(mixerRows(*large).constFirst(), "Player 50%");

    // The consent question open: read-only bars, the waiting button disabled.
    live.consent = Consent::undetermined;
    // Changing consent alone tells nobody. This call makes the mixer ask for it again, and the new
    // status is there on return, with no settle() in between.
    live.mixer->setLevel(0.3f, "org.example.Radio");
    EXPECT_EQ(large->status(), Status::needsPermission(false));
    // No slider is handed out while levels can't be changed, whereas the failed status further
    // down brings it back.
    EXPECT_FALSE(large->slider("org.example.Player"));
    EXPECT_EQ(mixerText(*large, "footer"), "Waiting for your answer\u2026");
    SoundMixerView small(WidgetSize::small, live.environment(WidgetSize::small));
    small.resize(mixerPoints(WidgetSize::small));
    EXPECT_FALSE(small.partFrame("ring"));
    EXPECT_EQ(mixerText(small, "footer"), "Waiting for your answer\u2026");

    // Refused: the Allow button; failed: sliders again with a line under them.
    live.consent = Consent::denied;
    live.mixer->setLevel(0.2f, "org.example.Radio");
    EXPECT_EQ(mixerText(*large, "footer"), "Allow in system settings");
    large->permissionAction(); // opens nothing here
    live.consent = Consent::granted;
    // Set before the change it is meant to hit. The failure comes back from the backend, so
    // settle() has to run before the status is read.
    live.fake->failing = true;
    live.mixer->setLevel(0.4f, "org.example.Player");
    live.settle();
    EXPECT_EQ(large->status(), Status::failed());
    EXPECT_TRUE(large->slider("org.example.Player"));
    EXPECT_EQ(mixerText(*large, "footer"), "Couldn't change this app's volume.");

    // Nothing playing and nothing lowered: the empty look above the footer.
    live.fake->failing = false;
    // Both apps go back to full first, because an app with a lowered level would stay in the list
    // even when it isn't playing.
    live.mixer->setLevel(1, "org.example.Player");
    live.mixer->setLevel(1, "org.example.Radio");
    live.fake->streams.clear();
    // The streams were removed directly in the fake, so the mixer is told to compare its view with
    // them again.
    live.mixer->reconcile();
    live.settle();
    EXPECT_EQ(mixerText(*large, "empty"), "Nothing is playing");
    EXPECT_EQ(mixerText(*large, "header"), "Sound Mixer");

    large.reset();
    // The small view is still alive at this point but was never shown, and it doesn't count as a
    // user. Destroying the large one leaves none, and the mixer stops listening to the backend.
    EXPECT_EQ(live.mixer->users(), 0);
    EXPECT_FALSE(live.fake->listening);
}

TEST(SoundMixerWidget, TheConsentLooksArePictured)
{
    // This system asks no consent, so only a mixer with consent of the test's
    // choosing shows these looks: pictured for a reviewer.
    test::ReviewPictureDir pictures("QV_MIXER_PICTURES");
    LiveMixer live;
    SoundMixerView large(WidgetSize::large, live.environment(WidgetSize::large));
    SoundMixerView small(WidgetSize::small, live.environment(WidgetSize::small));
    large.resize(mixerPoints(WidgetSize::large));
    small.resize(mixerPoints(WidgetSize::small));
    large.show();
    live.settle();
    // The second value goes into the picture's file name.
    for (const auto& [consent, name] : {std::pair{Consent::undetermined, "asking"}, std::pair{Consent::denied, "denied"}}) {
        live.consent = consent;
        // Has the mixer look at the changed consent, so that both views show the matching look
        // before they are grabbed.
        live.mixer->setLevel(0.5f, "org.example.Player");
        for (SoundMixerView* view : {&large, &small}) {
            // grab() also renders a widget that isn't on screen, which is why the small view needs
            // no show().
            const QImage picture = view->grab().toImage();
            EXPECT_FALSE(test::isBlank(picture));
            picture.save(pictures.filePath(QStringLiteral("mixer-%1-%2.png").arg(name, view == &large ? "large" : "small")));
        }
    }
}

TEST(SoundMixerWidget, LongEmojiAndRightToLeftNamesStayOnOneLineBesideTheirLevel)
{
    // 34 times nine characters plus "end" makes 309, far more than a row can hold. The distinct
    // ending shows later which part of the name was cut.
    const QByteArray longName = QByteArray("Recorder ").repeated(34) + "end";
    // Written as UTF-8 bytes. Each of these emoji takes two QChars in a QString, so cutting the
    // name by QChar could split one.
    const QByteArray emoji = "\xF0\x9F\x8E\xB5 Music \xF0\x9F\x8E\xA7 Studio \xF0\x9F\x8E\xB9 Live Session Mix";
    const QByteArray hebrew = "\xD7\xA0\xD7\x92\xD7\x9F \xD7\x9E\xD7\x95\xD7\xA1\xD7\x99\xD7\xA7\xD7\x94 "
                              "\xD7\x90\xD7\xA8\xD7\x95\xD7\x9A \xD7\x9E\xD7\x90\xD7\x95\xD7\x93 \xD7\x9E\xD7\x90\xD7\x95\xD7\x93";
    for (const WidgetSize size : {WidgetSize::large, WidgetSize::wide, WidgetSize::huge}) {
        // Each size gets a mixer of its own, so nothing carries over from the size before.
        LiveMixer live;
        live.fake->streams = {test::stream(1, "org.example.Long", longName.constData()),
                              test::stream(2, "org.example.Emoji", emoji.constData()),
                              test::stream(3, "org.example.Rtl", hebrew.constData())};
        SoundMixerView view(size, live.environment(size));
        view.resize(mixerPoints(size));
        view.show();
        live.settle();
        int named = 0;
        for (const MixerApp& app : view.apps()) {
            // An app that doesn't fit has no frame and is passed over. The count in named makes
            // sure that at least one row was really checked.
            const auto name = view.bodyLayout().frame("name." + app.id);
            if (!name)
                continue;
            ++named;
            const QStringList lines = view.bodyLayout().textLines("name." + app.id);
            EXPECT_EQ(lines.size(), 1) << int(size) << ' ' << app.id.toStdString();
            // The small allowance absorbs rounding in the layout's fractional coordinates.
            EXPECT_LE(name->right(), view.width() + 0.01) << int(size);
            // Never over its level.
            if (const auto level = view.bodyLayout().frame("level." + app.id); level && level->top() < name->bottom()
                                                                                 && name->top() < level->bottom()) {
                // Reached only when name and level overlap in height, that is, when they stand
                // side by side. A level on a line of its own isn't compared.
                EXPECT_FALSE(name->intersects(*level)) << int(size) << ' ' << app.id.toStdString();
            }
        }
        EXPECT_GE(named, 1) << int(size);
        const QString longShown = test::seen(view.bodyLayout().textLines("name.org.example.Long").join(QString()));
        // Empty when the long name got no row at this size; then there is nothing to check about
        // its shortening.
        if (!longShown.isEmpty()) {
            // The ellipsis is there and the name still finishes with "end", so it is shortened
            // before its ending and the last letters stay readable.
            EXPECT_TRUE(longShown.contains(QChar(0x2026))) << int(size);
            EXPECT_TRUE(longShown.endsWith(QStringLiteral("end"))) << int(size) << ' ' << longShown.toStdString();
        }
    }
}

TEST(SoundMixerWidget, TheSmallRingGlidesToAMuteUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        LiveMixer live;
        ViewEnvironment env = live.environment(WidgetSize::small);
        // A preview again, so levels change in the view's own copy and no settle() is needed.
        env.fetchesLiveData = false;
        env.reduceMotion = reduce;
        SoundMixerView view(WidgetSize::small, env);
        double t = 0;
        // Installed before the first level change, so the glide is timed by t from its start.
        view.motion().setClockForTesting([&] { return t; });
        view.resize(mixerPoints(WidgetSize::small));
        const auto first = [&] { return view.apps().constFirst(); };
        view.setLevel(0.8, first());
        // A full second is enough for the glide to 0.8 to finish, so the mute below starts from a
        // ring at rest.
        t = 1;
        const auto glide = std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QStringLiteral("ringGlide")));
        ASSERT_TRUE(glide);
        EXPECT_FLOAT_EQ(float(glide->value()), 0.8f);
        view.toggleMute(first());
        // 0.05 s after the mute the ring is still above 0.1 on its way down from 0.8. With reduced
        // motion it has jumped to 0.
        t = 1.05;
        if (reduce)
            EXPECT_EQ(glide->value(), 0);
        else
            EXPECT_GT(glide->value(), 0.1);
        // By now the glide is over in both cases: the value is exactly 0 and nothing is left
        // moving.
        t = 2;
        EXPECT_EQ(glide->value(), 0);
        EXPECT_FALSE(view.motion().isMoving());
    }
}
