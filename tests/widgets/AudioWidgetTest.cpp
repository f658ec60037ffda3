/*
 * Drives the audio tile as a still picture, a preview, a moving demo and a live tile. The first
 * three draw on samples and on seeds in the tile's settings. Live tests go through LiveAudio: the
 * test changes the fake server, the store refreshes, settle() waits until the requests are
 * answered, and then the view's texts and rows are read. Commands travel the other way, from view
 * to store to fake, which logs them in order. Views are created after the LiveAudio whose store
 * they use, so that they are gone before it.
 */
#include "widgets/audio/AudioView.h"
#include "widgets/audio/AudioWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "parts/LevelSlider.h"
#include "support/FakeAudio.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "kit/AnimatedValue.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::FakeAudio;

namespace {

// The tile's size in points. Sizes without a case of their own, large among them, get the 354 by
// 354 square.
QSize audioPoints(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {170, 170};
    case WidgetSize::wide: return {354, 170};
    case WidgetSize::wideTall: return {354, 538};
    default: return {354, 354};
    }
}

// An environment for a picture, with no store in it. Settings whose keys begin with an underscore
// seed what the samples show; the demo tests start from this too and then switch snapshotMode off.
ViewEnvironment audioPicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("audio"), size, settings);
    return env;
}

// Joins the lines with spaces, so a name that wraps compares as one string. What comes back is the
// text as laid out, with any cut already made.
QString audioText(const AudioView& view, const QString& id) { return view.bodyLayout().textLines(id).join(u' '); }

// Row ids of a view, in layout order.
QStringList audioRows(const AudioView& view, const QList<AudioDevice>& devices, const char* prefix)
{
    QStringList out;
    for (const AudioDevice& d : devices)
        if (view.partFrame(QString::fromLatin1(prefix) + d.uid))
            out << d.name;
    return out;
}

// A store over a fake server, read once.
struct LiveAudio {
    // The store's unique_ptr owns the fake; this pointer is only for looking in and is valid as
    // long as the store. It must be declared before the store, whose initializer uses it.
    FakeAudio* fake = new FakeAudio;
    AudioDeviceStore store{std::unique_ptr<platform::AudioDeviceBackend>(fake)};

    LiveAudio()
    {
        store.refresh();
        settle();
    }
    // Waits until no request is in flight. It goes round three times, because handling one answer
    // may start another request. Tests call it after each refresh or command, before they look at
    // the result.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(qv::test::waitUntil([&] { return fake->inFlight == 0; }));
        }
    }
    ViewEnvironment environment(WidgetSize size)
    {
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.fetchesLiveData = true;
        env.widgetInstance = test::tileInstance(QStringLiteral("audio"), size);
        env.services.audio = &store;
        return env;
    }
};

// A device has one direction here: output true gives an output, false an input.
AudioDevice audioDevice(const QString& uid, const QString& name, bool output)
{
    AudioDevice d;
    d.uid = uid;
    d.name = name;
    d.hasOutput = output;
    d.hasInput = !output;
    return d;
}

} // namespace

TEST(AudioWidget, PercentNextOutputAndMuteLook)
{
    // Rounds to whole percent, so 0.625 becomes 63 and 0.004 becomes 0. An unknown level is a
    // dash, not 0%, and a level above 1 is not cut: 2.5 reads 250%.
    EXPECT_EQ(AudioWidget::percent(0.625), "63%");
    EXPECT_EQ(AudioWidget::percent(0.004), "0%");
    EXPECT_EQ(AudioWidget::percent(std::nullopt), "\u2014");
    EXPECT_EQ(AudioWidget::percent(1.0), "100%");
    EXPECT_EQ(AudioWidget::percent(2.5), "250%");

    const QList<AudioDevice>& outs = AudioWidget::demoOutputs();
    // The samples run mac, airpods, display, homepod. The last wraps round to the first, and a uid
    // that is not in the list also starts at the first.
    EXPECT_EQ(AudioWidget::nextOutput(outs, "demo-homepod"), "demo-mac");
    EXPECT_EQ(AudioWidget::nextOutput(outs, "nothing-like-it"), "demo-mac");
    EXPECT_EQ(AudioWidget::nextOutput(outs, "demo-airpods"), "demo-display");

    using Look = AudioWidget::MuteLook;
    // The second field follows the mute switch alone, while the symbol also looks at the level: 0
    // shows the crossed-out speaker without being muted. An unknown level does not count as 0.
    EXPECT_EQ(AudioWidget::muteLook(true, 0.5), (Look{"speaker.slash.fill", true}));
    EXPECT_EQ(AudioWidget::muteLook(false, 0.0), (Look{"speaker.slash.fill", false}));
    EXPECT_EQ(AudioWidget::muteLook(false, 0.3), (Look{"speaker.wave.2.fill", false}));
    EXPECT_EQ(AudioWidget::muteLook(false, std::nullopt), (Look{"speaker.wave.2.fill", false}));

    QStringList symbols;
    for (const AudioDevice& d : outs)
        symbols << d.symbol();
    EXPECT_EQ(symbols, (QStringList{"laptopcomputer", "headphones", "display", "airplayaudio"}));
}

TEST(AudioWidget, PicturesShowTheSamplesAndTheirSeeds)
{
    AudioView large(WidgetSize::large, audioPicture(WidgetSize::large));
    large.resize(audioPoints(WidgetSize::large));
    EXPECT_EQ(audioRows(large, AudioWidget::demoOutputs(), "out-"),
              (QStringList{"Speakers", "Headphones", "Display", "Living Room"}));
    EXPECT_EQ(large.currentOutputUID(), QString("demo-airpods"));
    EXPECT_EQ(audioText(large, "percent"), "62%");
    EXPECT_DOUBLE_EQ(large.slider()->value(), 0.62);

    AudioView small(WidgetSize::small, audioPicture(WidgetSize::small));
    small.resize(audioPoints(WidgetSize::small));
    EXPECT_EQ(audioText(small, "name"), "Headphones");
    EXPECT_EQ(audioText(small, "level"), "62%");

    struct Case {
        const char* key;
        const char* value;
        const char* level;
        const char* name;
    };
    // One seed per row, the rest left at the samples. Text that is no number, or one too large for
    // a 64-bit integer, leaves the level at 62%. An output that is not in the list takes away the
    // name but not the level.
    const Case cases[] = {
        {"_volume", "45", "45%", "Headphones"},
        {"_volume", "abc", "62%", "Headphones"},
        {"_volume", "250", "250%", "Headphones"},
        {"_volume", "99999999999999999999", "62%", "Headphones"},
        {"_muted", "1", "Muted", "Headphones"},
        {"_muted", "", "62%", "Headphones"},
        {"_output", "demo-display", "62%", "Display"},
        {"_output", "not-listed", "62%", "No sound output"},
    };
    for (const Case& c : cases) {
        AudioView seeded(WidgetSize::small, audioPicture(WidgetSize::small, {{c.key, QString::fromLatin1(c.value)}}));
        seeded.resize(audioPoints(WidgetSize::small));
        EXPECT_EQ(audioText(seeded, "level"), c.level) << c.key << "=" << c.value;
        EXPECT_EQ(audioText(seeded, "name"), c.name) << c.key << "=" << c.value;
    }
    // The slider's fill never leaves its track, whatever the seed.
    AudioView loud(WidgetSize::wide, audioPicture(WidgetSize::wide, {{"_volume", "250"}}));
    loud.resize(audioPoints(WidgetSize::wide));
    // The text for this seed reads 250%, but the drawn level stops at 1, the end of the track.
    EXPECT_DOUBLE_EQ(loud.slider()->shownLevel(), 1.0);
}

TEST(AudioWidget, TheDemoChangesOnlyItsSamples)
{
    LiveAudio live;
    // Everything a live tile needs is there, including the store. Showing demo content alone has
    // to keep the view away from it, which the empty call log and the user count of 0 confirm at
    // the end.
    ViewEnvironment env = live.environment(WidgetSize::large);
    env.showsDemoContent = true;
    AudioView view(WidgetSize::large, env);
    view.resize(audioPoints(WidgetSize::large));
    view.show();
    EXPECT_TRUE(view.demo());
    EXPECT_FALSE(view.holdsStoreUse());

    // Through the row's own click area, which the redraw hands a new action.
    auto* row = view.findChild<QWidget*>("out-demo-homepod");
    ASSERT_TRUE(row);
    // The press alone picks the row; no release is sent. The view is shown first, and the row is
    // found by its object name, which is its part id.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), row->mapToGlobal(QPointF(3, 3)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(row, &press);
    EXPECT_EQ(view.currentOutputUID(), QString("demo-homepod"));
    // homepod is the last sample, so the next one is mac again.
    view.cycle();
    EXPECT_EQ(view.currentOutputUID(), QString("demo-mac"));
    view.changeVolume(0); // to 0: the mute stays as it was
    EXPECT_FALSE(view.muted());
    view.toggleMute();
    EXPECT_TRUE(view.muted());
    EXPECT_TRUE(view.canMute());
    view.changeVolume(0.3); // above 0 unmutes
    EXPECT_FALSE(view.muted());
    EXPECT_EQ(audioText(view, "percent"), "30%");
    // Gives a command that did slip through time to reach the fake's log before the log is
    // checked.
    live.settle();
    EXPECT_TRUE(live.fake->calls.isEmpty());
    EXPECT_EQ(live.store.users(), 0);
}

TEST(AudioWidget, LiveTilesShowTheStoreAndCommandIt)
{
    LiveAudio live;
    AudioView view(WidgetSize::large, live.environment(WidgetSize::large));
    view.resize(audioPoints(WidgetSize::large));
    view.show();
    live.settle();
    EXPECT_EQ(audioRows(view, live.store.outputs(), "out-"), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(audioText(view, "percent"), "40%");

    // Each command is settled before the next. The volume and mute calls are addressed to b, so
    // the store has to know of the new default output by then.
    view.pickRow(live.store.outputs()[1], false);
    live.settle();
    EXPECT_EQ(live.fake->defaultOutput, "b");
    view.changeVolume(0.7);
    live.settle();
    view.toggleMute();
    live.settle();
    EXPECT_EQ(live.fake->calls, (QStringList{"default b", "volume b 0.7", "mute b 1"}));
    // The level was set to 0.7, yet a muted output reads 0% and its slider stands at 0. The small
    // tile says Muted instead.
    EXPECT_EQ(audioText(view, "percent"), "0%");
    EXPECT_DOUBLE_EQ(view.slider()->value(), 0);

    // Six outputs: four rows on large; five and five on wideTall.
    live.fake->devices.clear();
    for (int i = 0; i < 6; ++i) {
        live.fake->devices << audioDevice(QStringLiteral("o%1").arg(i), QStringLiteral("Out %1").arg(i), true);
        live.fake->devices << audioDevice(QStringLiteral("i%1").arg(i), QStringLiteral("In %1").arg(i), false);
    }
    // With a default that is not listed the view has no current device, but the rows are still
    // drawn. The tile made earlier follows the refresh by itself.
    live.fake->defaultOutput = "gone"; // a default that is not listed
    live.store.refresh();
    live.settle();
    EXPECT_EQ(audioRows(view, live.store.outputs(), "out-").size(), 4);
    EXPECT_FALSE(view.current());
    AudioView tall(WidgetSize::wideTall, live.environment(WidgetSize::wideTall));
    tall.resize(audioPoints(WidgetSize::wideTall));
    EXPECT_EQ(audioRows(tall, live.store.outputs(), "out-").size(), 5);
    EXPECT_EQ(audioRows(tall, live.store.inputs(), "in-").size(), 5);
    EXPECT_FALSE(tall.partFrame("noOutput"));
}

TEST(AudioWidget, WithoutAServerTheTileSaysNoSoundOutputAndItsControlsRest)
{
    LiveAudio live;
    live.fake->reachable = false;
    live.store.refresh();
    live.settle();
    AudioView large(WidgetSize::large, live.environment(WidgetSize::large));
    large.resize(audioPoints(WidgetSize::large));
    EXPECT_EQ(audioText(large, "noOutput"), "No sound output");
    EXPECT_FALSE(large.canMute());
    // The view is not shown in this test, so isVisibleTo is asked: it tells whether the slider
    // would appear along with it.
    EXPECT_FALSE(large.slider()->isVisibleTo(&large));
    AudioView small(WidgetSize::small, live.environment(WidgetSize::small));
    small.resize(audioPoints(WidgetSize::small));
    EXPECT_EQ(audioText(small, "name"), "No sound output");
    // The dash is what percent() gives for an unknown level, as opposed to a level of 0.
    EXPECT_EQ(audioText(small, "level"), "\u2014");
    EXPECT_FALSE(small.canCycle());
    AudioView tall(WidgetSize::wideTall, live.environment(WidgetSize::wideTall));
    tall.resize(audioPoints(WidgetSize::wideTall));
    // wideTall: each column its heading alone.
    EXPECT_FALSE(tall.partFrame("noOutput"));
    EXPECT_EQ(audioText(tall, "heading.out"), "Output");
    EXPECT_EQ(audioText(tall, "heading.in"), "Input");
}

TEST(AudioWidget, EachShownLiveTileHoldsOneUseGivenBackOnce)
{
    LiveAudio live;
    auto one = std::make_unique<AudioView>(WidgetSize::small, live.environment(WidgetSize::small));
    AudioView two(WidgetSize::large, live.environment(WidgetSize::large));
    EXPECT_EQ(live.store.users(), 0); // not on screen yet
    one->show();
    two.show();
    // Two tiles make two uses, but the store listens to the server just once for both. Listening
    // ends when the last use is given back.
    EXPECT_EQ(live.store.users(), 2);
    EXPECT_EQ(live.fake->listening, 1);
    two.hide();
    EXPECT_EQ(live.store.users(), 1);
    // A tile that turns into a preview gives its use back, and takes one again.
    ViewEnvironment preview = live.environment(WidgetSize::small);
    preview.showsDemoContent = true;
    one->setEnvironment(preview);
    EXPECT_EQ(live.store.users(), 0);
    EXPECT_EQ(live.fake->listening, 0);
    // Going back to a live environment takes a use without another show(), since the tile was on
    // screen all along. Destroying it then gives that use back.
    one->setEnvironment(live.environment(WidgetSize::small));
    EXPECT_EQ(live.store.users(), 1);
    one.reset();
    EXPECT_EQ(live.store.users(), 0);
    EXPECT_EQ(live.fake->listening, 0);
}

TEST(AudioWidget, OutsideNamesAreDrawnAsPlainTextAndCut)
{
    LiveAudio live;
    const QString markup = QStringLiteral("<b>Bold</b> & <i>x</i>");
    const QString longName = QString(300, u'W');
    const QString emoji = QStringLiteral("Speakers \U0001F50A\U0001F3B6");
    live.fake->devices = {audioDevice("m", markup, true), audioDevice("l", longName, true), audioDevice("e", emoji, true)};
    live.fake->defaultOutput = "m";
    live.store.refresh();
    live.settle();
    AudioView small(WidgetSize::small, live.environment(WidgetSize::small));
    small.resize(audioPoints(WidgetSize::small));
    // The tags have to appear as typed. Read as rich text, the name would begin with Bold.
    EXPECT_TRUE(audioText(small, "name").startsWith("<b>Bold"));
    live.fake->defaultOutput = "l";
    live.store.refresh();
    live.settle();
    const QString cut = audioText(small, "name");
    // 300 letters come back as fewer than 60, still beginning with the name's own start. The same
    // tile shows the new default after the refresh, without being built again.
    EXPECT_LT(cut.size(), 60);
    EXPECT_TRUE(cut.startsWith("WWW"));
}

TEST(AudioWidget, InADemoTheSelectionFadesToItsNewRowUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        ViewEnvironment env = audioPicture(WidgetSize::large);
        env.snapshotMode = false;
        env.interactionDemo = true;
        env.reduceMotion = reduce;
        AudioView film(WidgetSize::large, env);
        double t = 0;
        film.motion().setClockForTesting([&] { return t; });
        film.resize(audioPoints(WidgetSize::large));
        const auto plate = [&](const char* uid) {
            // Each row has a selection plate of its own that is kept while unselected, at opacity
            // 0. A change of output therefore fades one plate out and another in.
            return film.motion().existing(QStringLiteral("selected.out-") + QString::fromLatin1(uid));
        };
        ASSERT_TRUE(plate("demo-airpods") && plate("demo-display"));
        EXPECT_EQ(*plate("demo-airpods")->layerOpacityAt(t), 1);
        EXPECT_EQ(*plate("demo-display")->layerOpacityAt(t), 0);
        env.widgetInstance = test::tileInstance(QStringLiteral("audio"), WidgetSize::large, {{"_output", QStringLiteral("demo-display")}});
        film.setEnvironment(env);
        t = 0.05;
        const double leaving = *plate("demo-airpods")->layerOpacityAt(t), coming = *plate("demo-display")->layerOpacityAt(t);
        // These two lines bind only with reduced motion, where the plates must have arrived at
        // once; otherwise each value is compared with itself. The moving case is checked just
        // below.
        EXPECT_EQ(leaving, reduce ? 0 : leaving);
        EXPECT_EQ(coming, reduce ? 1 : coming);
        if (!reduce) {
            EXPECT_GT(leaving, 0);
            EXPECT_LT(coming, 1);
        }
        // One second is past the end of the fade, so both plates are at their targets and nothing
        // moves any more.
        t = 1;
        EXPECT_EQ(*plate("demo-airpods")->layerOpacityAt(t), 0);
        EXPECT_EQ(*plate("demo-display")->layerOpacityAt(t), 1);
        EXPECT_FALSE(film.motion().isMoving());
    }
    // Outside a demo the plate moves at once and no motion is kept.
    AudioView still(WidgetSize::large, audioPicture(WidgetSize::large));
    still.resize(audioPoints(WidgetSize::large));
    EXPECT_TRUE(still.motion().ids().isEmpty());
}

// In a demo the slider eases to a seeded level over 0.3 s; the small tile's
// ring sweeps to a new level wherever changes may move.
TEST(AudioWidget, TheSliderEasesInADemoAndTheRingSweeps)
{
    ViewEnvironment env = audioPicture(WidgetSize::large);
    env.snapshotMode = false;
    env.interactionDemo = true;
    AudioView film(WidgetSize::large, env);
    double t = 0;
    film.motion().setClockForTesting([&] { return t; });
    film.resize(audioPoints(WidgetSize::large));
    const double before = film.slider()->value();
    // The seed 10 means 10 percent, so the slider has to travel from the sample's 0.62 to 0.1.
    env.widgetInstance = test::tileInstance(QStringLiteral("audio"), WidgetSize::large, {{"_volume", "10"}});
    film.setEnvironment(env);
    t = 0.1;
    // Has the motion take up the new time. At 0.1 s the level lies strictly between start and
    // target; at 0.31 s, just past the 0.3 s, it must be 0.1.
    film.motion().wake();
    const auto level = std::dynamic_pointer_cast<kit::AnimatedValue>(film.motion().existing(QStringLiteral("slider")));
    ASSERT_TRUE(level);
    EXPECT_LT(level->value(), before);
    EXPECT_GT(level->value(), 0.1);
    t = 0.31;
    EXPECT_DOUBLE_EQ(level->value(), 0.1);

    env.widgetInstance = test::tileInstance(QStringLiteral("audio"), WidgetSize::small, {{"_volume", "80"}});
    AudioView small(WidgetSize::small, env);
    // Shares t with the first view, which left it at 0.31. It is not advanced after the change
    // from 80 to 20, so the ring is caught at the start of its sweep, still moving.
    small.motion().setClockForTesting([&] { return t; });
    small.resize(audioPoints(WidgetSize::small));
    env.widgetInstance = test::tileInstance(QStringLiteral("audio"), WidgetSize::small, {{"_volume", "20"}});
    small.setEnvironment(env);
    EXPECT_TRUE(small.motion().existing(QStringLiteral("ring")));
    EXPECT_TRUE(small.motion().isMoving());
}
