/*
 * Tests the timer's tile and its settings page as widgets: clicks and commands go in, and the
 * engine's state, the drawn picture and the saved file are checked. The fixture places one large
 * timer in a temporary grid file, and disk() reads that file directly, so a passing check means
 * that an edit was really saved. Tests that depend on time replace the clock source with a local
 * variable and move it by hand. Picture tests compare renders with each other, or count ink and
 * lit pixels, instead of relying on stored images.
 */
#include "widgets/timer/TimerSettingsView.h"
#include "widgets/timer/TimerWidgetView.h"

#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/RollingNumber.h"
#include "support/FakeSound.h"
#include "support/ReliefPixels.h"
#include "support/TestEnv.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/OptionSelector.h"
#include "time/PacedClock.h"
#include "time/SnapshotClock.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

using namespace qv;

namespace {

// The instance's settings as grid.json holds them on disk.
WidgetSettings onDisk(const QString& path, const QUuid& id)
{
    // Parses the file without GridStore, so a value that exists in memory alone is not found. An
    // unreadable file, an unknown id and an instance without settings all give an empty map.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const auto doc = QJsonDocument::fromJson(f.readAll()).toVariant().toMap();
    WidgetSettings out;
    const QString wanted = id.toString(QUuid::WithoutBraces);
    // A std::function, because the lambda has to call itself. It visits every map and list, so it
    // does not depend on where in the file the instances are nested.
    std::function<void(const QVariant&)> walk = [&](const QVariant& v) {
        if (v.typeId() == QMetaType::QVariantMap) {
            const auto m = v.toMap();
            if (m.value(QStringLiteral("id")).toString().compare(wanted, Qt::CaseInsensitive) == 0) {
                const auto s = m.value(QStringLiteral("settings")).toMap();
                // Values are turned into text, the form in which the tests compare them.
                for (auto it = s.begin(); it != s.end(); ++it)
                    out.insert(it.key(), it.value().toString());
            }
            for (const auto& child : m)
                walk(child);
        } else if (v.typeId() == QMetaType::QVariantList) {
            for (const auto& child : v.toList())
                walk(child);
        }
    };
    walk(doc);
    return out;
}

// One large timer in a grid file of its own. Sound is silenced in SetUp(), and a test that wants
// to hear the alarm lifts that itself.
struct TimerStoreFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<GridStore> store;
    QUuid id;
    void SetUp() override
    {
        qputenv("QVX_APP_SUPPORT_DIR", dir.path().toUtf8());
        qputenv("QVX_SILENT", "1");
        path = dir.filePath(QStringLiteral("grid.json"));
        store = std::make_unique<GridStore>(path);
        id = store->addFree(QStringLiteral("timer"), WidgetSize::large)->id;
    }
    void put(const WidgetSettings& s)
    {
        // Replaces the whole settings map, so keys from an earlier step of the same test do not
        // linger.
        store->updateInstance(id, [&](WidgetInstance& i) { i.settings = s; });
    }
    WidgetSettings disk() const { return onDisk(path, id); }
};

} // namespace

TEST(TimerWidgetView, LayoutFigures)
{
    // The argument is the tile's height. A height of 10 still gives a ring of 1, never zero or
    // less. The button is 0.64 of the ring, so 11 gives 7.04, but it stops at 28 where 48 would
    // give 30.72.
    EXPECT_DOUBLE_EQ(TimerWidgetView::wideRingSide(40), 11);
    EXPECT_DOUBLE_EQ(TimerWidgetView::widePlayDiameter(11), 7.04);
    EXPECT_DOUBLE_EQ(TimerWidgetView::wideRingSide(90), 48);
    EXPECT_DOUBLE_EQ(TimerWidgetView::widePlayDiameter(48), 28);
    EXPECT_DOUBLE_EQ(TimerWidgetView::wideRingSide(10), 1);
    // The share falls as the text grows, so that characters times share stays near 0.9: 4 × 0.225,
    // 5 × 0.18, 6 × 0.15 and 7 × 0.13.
    const struct {
        QString text;
        double share;
    } digits[] = {{QStringLiteral("9:59"), 0.225}, {QStringLiteral("25:00"), 0.18}, {QStringLiteral("120:00"), 0.15},
                  {QStringLiteral("1000:00"), 0.13}};
    for (const auto& d : digits)
        EXPECT_DOUBLE_EQ(TimerWidgetView::dialDigitShare(int(d.text.size())), d.share) << d.text.toStdString();
    // Seconds between frames: 20 frames a second at the smooth pace and 8 at the efficient one.
    // With the second argument true, or at the paused pace, it is one a second, which still keeps
    // the digits right.
    EXPECT_DOUBLE_EQ(TimerWidgetView::frameInterval(AnimationPace::smooth(), false), 0.05);
    EXPECT_DOUBLE_EQ(TimerWidgetView::frameInterval(AnimationPace::efficient(), false), 0.125);
    EXPECT_DOUBLE_EQ(TimerWidgetView::frameInterval(AnimationPace::smooth(), true), 1);
    EXPECT_DOUBLE_EQ(TimerWidgetView::frameInterval(AnimationPace::paused(), false), 1);
}

TEST_F(TimerStoreFixture, TileButtonsDriveTheEngineAndTheStore)
{
    put({{QStringLiteral("minutes"), QStringLiteral("1")}});
    NoticeHub notices;
    ViewEnvironment env;
    // The view gets a copy of the instance, so the settings have to be put into the store before
    // this line.
    env.widgetInstance = *store->layout().find(id);
    env.gridStore = store.get();
    env.services.notices = &notices;
    TimerWidgetView view(WidgetSize::large, env);
    // Looks the control up anew at each call, as its state changes with the timer. An unknown name
    // is reported as a failure; the `false` alone would satisfy the checks that expect a control
    // to be off.
    auto enabled = [&](const QString& name) {
        for (const auto& c : view.controls())
            if (c.name == name)
                return c.enabled;
        ADD_FAILURE() << name.toStdString();
        return false;
    };
    EXPECT_FALSE(enabled(QStringLiteral("minus"))) << "off at 1 minute";
    EXPECT_TRUE(enabled(QStringLiteral("plus")));
    EXPECT_FALSE(enabled(QStringLiteral("reset"))) << "an untouched timer has nothing to reset";
    EXPECT_TRUE(view.pacedTimeline()->paused()) << "an idle timer draws no frames";

    // A preset chip both sets the duration and starts the run, and both are on disk when the click
    // returns.
    view.click(QStringLiteral("preset.25"));
    EXPECT_TRUE(view.engine().running());
    EXPECT_EQ(disk().value(QStringLiteral("minutes")), QStringLiteral("25"));
    EXPECT_TRUE(disk().contains(QStringLiteral("endsAt")));
    EXPECT_FALSE(view.pacedTimeline()->paused());
    EXPECT_FALSE(enabled(QStringLiteral("minus")));
    EXPECT_FALSE(enabled(QStringLiteral("plus")));

    // Screen readers meet every control by its name; the chosen chip says so.
    view.resize(view.sizeHint().expandedTo(QSize(170, 170)));
    // Finds the clickable area by its object name. The result is null when there is none, hence
    // the ASSERT before the first use.
    auto area = [&](const char* id) { return view.findChild<DrawnButtonArea*>(QString::fromLatin1(id)); };
    const struct {
        const char* id;
        const char* name;
    } names[] = {{"play", "Pause"}, {"reset", "Reset"}, {"minus", "Decrease"}, {"plus", "Increase"},
                 {"preset.3", "3 min"}, {"preset.25", "25 min"}};
    for (const auto& n : names) {
        ASSERT_TRUE(area(n.id)) << n.id;
        EXPECT_EQ(area(n.id)->accessibleName(), QString::fromUtf8(n.name)) << n.id;
    }
    // Compared as optionals, so a chip that does not report any chosen state fails as well.
    EXPECT_EQ(area("preset.25")->accessibleChosen(), std::optional<bool>(true));
    EXPECT_EQ(area("preset.3")->accessibleChosen(), std::optional<bool>(false));
    EXPECT_FALSE(area("minus")->isEnabled()) << "a running timer's steppers are off";
    view.click(QStringLiteral("play"));
    EXPECT_EQ(area("play")->accessibleName(), QStringLiteral("Start"));

    // A Shortcuts command reaches the placed tile through the notice hub.
    notices.post(Notices::widgetCommand, {},
                 QVariant::fromValue(WidgetCommand{QStringLiteral("timer"), WidgetCommand::Action::reset,
                                                   std::nullopt, {id}}));
    EXPECT_FALSE(view.engine().running());
    // The click on play had already paused the timer, so it is this value, the full 25 × 60 s,
    // that shows the reset arrived.
    EXPECT_EQ(disk().value(QStringLiteral("paused")), QStringLiteral("1500.0"));
}

TEST_F(TimerStoreFixture, SettingsViewEditsTheStoredInstance)
{
    // The new instance has no settings yet, so the checks below read the page's defaults.
    TimerSettingsView view(instanceBinding(*store, id));
    EXPECT_EQ(view.minutesText()->text(), QStringLiteral("5 min"));
    EXPECT_TRUE(view.presetButton(5)->isChecked());
    EXPECT_EQ(view.soundChips()->selectedValue(), QStringLiteral("glass"));
    EXPECT_EQ(view.lengthChips()->selectedValue(), QStringLiteral("tenSeconds"));

    view.presetButton(25)->click();
    EXPECT_EQ(disk().value(QStringLiteral("minutes")), QStringLiteral("25"));
    // Picking a duration on this page stores the full time as paused; unlike the tile's chip, it
    // does not start the run.
    EXPECT_EQ(disk().value(QStringLiteral("paused")), QStringLiteral("1500.0"));

    // With an end stored, even a past one, only the duration changes.
    put({{QStringLiteral("endsAt"), QStringLiteral("1000.0")}});
    // The store was changed behind the page's back, so the page is told to read it again.
    view.refresh();
    view.presetButton(3)->click();
    // Compares the whole map, so that an added `paused` key would fail the test too.
    EXPECT_EQ(disk(), (WidgetSettings{{QStringLiteral("endsAt"), QStringLiteral("1000.0")},
                                      {QStringLiteral("minutes"), QStringLiteral("3")}}));

    put({{QStringLiteral("minutes"), QStringLiteral("120")}});
    view.refresh();
    EXPECT_FALSE(view.plusButton()->isEnabled());
    put({{QStringLiteral("minutes"), QStringLiteral("1")}});
    view.refresh();
    EXPECT_FALSE(view.minusButton()->isEnabled());

    // The length chips as a still of the page shows them: drawn, and with no
    // sound at about a third of their ink.
    view.resize(view.sizeHint().expandedTo(QSize(460, 0)));
    // Lets the page go through a real show and layout without a window appearing on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::processEvents();
    // Renders the page anew and adds up how far each pixel of the chips differs in grey from the
    // ground, sampled two pixels above them. Two calls can therefore be compared as a ratio,
    // whatever the theme's colours are.
    const auto lengthInk = [&] {
        QImage still(view.size(), QImage::Format_ARGB32_Premultiplied);
        still.fill(Qt::white);
        view.render(&still);
        // What the chips put over the page's own ground.
        const QRect chips = view.lengthChips()->geometry();
        const int ground = qGray(still.pixel(chips.left(), chips.top() - 2));
        double ink = 0;
        for (int y = chips.top(); y <= chips.bottom(); ++y)
            for (int x = chips.left(); x <= chips.right(); ++x)
                ink += std::abs(qGray(still.pixel(x, y)) - ground);
        return ink;
    };
    const double lit = lengthInk();
    // Chips that were not drawn at all would make the ratio below meaningless.
    EXPECT_GT(lit, 2000.0);
    // This has to come before `none`: that choice disables the length chips, and a disabled button
    // ignores click().
    view.lengthChips()->button(QStringLiteral("once"))->click();
    view.soundChips()->button(QStringLiteral("none"))->click();
    EXPECT_EQ(disk().value(QStringLiteral("alarm")), QStringLiteral("once"));
    EXPECT_FALSE(view.lengthChips()->isEnabled());
    EXPECT_NEAR(lengthInk() / lit, 0.35, 0.1);

    // Every edit of the label is stored as typed, markup and all.
    view.labelField()->setFocus();
    for (const QString& typed : {QStringLiteral("T"), QStringLiteral("<b>x</b>"), QString()}) {
        // Each pass empties the field first, so the stored text is that of this pass alone. The
        // last pass leaves it empty, which must replace the markup stored before.
        view.labelField()->selectAll();
        view.labelField()->del();
        view.labelField()->insert(typed);
        emit view.labelField()->textEdited(view.labelField()->text());
        EXPECT_EQ(disk().value(QStringLiteral("label")), typed);
    }

    view.resize(view.sizeHint().expandedTo(QSize(420, 0)));
    // Twice the pixels at a device pixel ratio of 2 gives the same layout at double sharpness. The
    // page is rendered in every run, and the picture is saved if the variable names a path.
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Theme::appChrome().surface.toQColor());
    view.render(&img);
    if (const QByteArray out = qgetenv("QVX_TIMER_SETTINGS_PNG"); !out.isEmpty())
        img.save(QString::fromLocal8Bit(out));
}

TEST_F(TimerStoreFixture, SoundChipsPreviewOnceUnlessSilenced)
{
    test::ScopedUnsilenced unsilenced;
    for (const bool silent : {false, true}) {
        // Set before the page is built and overrides what SetUp() chose.
        qputenv("QVX_SILENT", silent ? "1" : "0");
        // Declared before the page, which holds a pointer to it, and so destroyed after it.
        test::RecordingSoundPlayer player;
        TimerSettingsView view(instanceBinding(*store, id), &player);
        view.soundChips()->button(QStringLiteral("ping"))->click();
        view.soundChips()->button(QStringLiteral("none"))->click();
        // `ping` is previewed once and `none` adds no sound. The choice itself is saved whether or
        // not sound is silenced.
        EXPECT_EQ(player.played, silent ? QStringList() : QStringList{QStringLiteral("ping")});
        EXPECT_EQ(disk().value(QStringLiteral("sound")), QStringLiteral("none"));
    }
}

TEST_F(TimerStoreFixture, SoundChipsReadOffForNone)
{
    TimerSettingsView view(instanceBinding(*store, id));
    // The caption alone differs; the value behind the chip stays `none`.
    EXPECT_EQ(view.soundChips()->button(QStringLiteral("none"))->text(), QStringLiteral("Off"));
}

TEST_F(TimerStoreFixture, WhileTheAlarmRingsAClickAnywhereStopsIt)
{
    QDateTime t = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    SnapshotClock::setSystemSource([&t] { return t; });
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = *store->layout().find(id);
    env.gridStore = store.get();
    test::ScopedUnsilenced unsilenced;
    test::FakeAlarm fake;
    env.services.alarm = fake.alarm;
    TimerWidgetView view(WidgetSize::wide, env);
    view.click(QStringLiteral("preset.1"));
    // One second past the end of the one-minute preset. The clock does not move by itself, so the
    // tick is given by hand.
    t = t.addSecs(61);
    view.engine().tick(t);
    ASSERT_TRUE(view.engine().alarmRinging());
    EXPECT_EQ(fake.player.played, QStringList{QStringLiteral("glass")});
    EXPECT_EQ(disk().value(QStringLiteral("paused")), QStringLiteral("0.0"));

    // The corner holds no button: only the full-tile area takes the click
    // there, and a desktop panel routes the press to it.
    QWidget* area = ReceivesOwnClicks::controlAt(&view, QPoint(1, view.height() - 1), false);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->geometry(), view.rect());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), area->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The press alone is sent, without a release: the alarm has to stop as soon as the button goes
    // down.
    QCoreApplication::sendEvent(area, &press);
    EXPECT_FALSE(view.engine().alarmRinging());
    EXPECT_FALSE(fake.timer->waiting());
    SnapshotClock::setSystemSource({});
}

// The play face is the lit 3D symbol from 12 points up (0.4 of a 38-point
// button), the ringing bell's too; a wide tile's smaller button keeps it flat.
TEST_F(TimerStoreFixture, ThePlayFaceIsLitFromTwelvePointsUp)
{
    QDateTime t = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    SnapshotClock::setSystemSource([&t] { return t; });
    // Removes the clock source, which refers to the local `t`, on every way out, including a
    // failed ASSERT.
    const auto guard = qScopeGuard([] { SnapshotClock::setSystemSource({}); });
    test::ScopedUnsilenced unsilenced;
    test::FakeAlarm fake;
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = *store->layout().find(id);
    env.gridStore = store.get();
    env.services.alarm = fake.alarm;
    // Counts the lit pixels inside the play button's frame. A missing button must be reported on
    // its own, since the 0 returned for it is just what the wide tile is expected to give.
    const auto litPixels = [](TimerWidgetView& view) {
        const QImage image = test::paintFourfold(view.size(), [&](QPainter& p) { view.render(&p); });
        for (const auto& c : view.controls())
            if (c.name == QLatin1String("play"))
                return test::reliefPixels(image, c.rect, Qt::white);
        ADD_FAILURE() << "no play button";
        return 0;
    };
    TimerWidgetView large(WidgetSize::large, env);
    EXPECT_GT(litPixels(large), 10) << "play.fill";
    large.click(QStringLiteral("preset.1"));
    t = t.addSecs(61);
    large.engine().tick(t);
    ASSERT_TRUE(large.engine().alarmRinging());
    // Same control, other face: while the alarm rings, the play button carries the bell.
    EXPECT_GT(litPixels(large), 10) << "bell.slash.fill";
    // A wide tile's button is at most 28 points, and 0.4 of that would be 11.2, below the 12 from
    // which the symbol is lit.
    TimerWidgetView wide(WidgetSize::wide, env);
    EXPECT_EQ(litPixels(wide), 0);
}

TEST_F(TimerStoreFixture, RunningDigitsRollUnlessMotionIsHeld)
{
    QDateTime t = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    SnapshotClock::setSystemSource([&t] { return t; });
    // The timer and the animation read separate clocks. Both follow `t`, so one step moves them
    // together and nothing depends on real time.
    PacedClock::setTimeSource([&t] { return t; });
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        ViewEnvironment env;
        env.reduceMotion = reduceMotion;
        env.widgetInstance = *store->layout().find(id);
        env.gridStore = store.get();
        TimerWidgetView view(WidgetSize::large, env);
        // The store still holds the run of the first pass when the second begins; the click starts
        // a new minute, so both passes begin at 1:00.
        view.click(QStringLiteral("preset.1"));
        // Painting is what hands the text to the rolling digits. The first text simply appears, so
        // nothing is moving yet.
        view.grab();
        const auto digits = view.motion().part<RollingNumber>(QStringLiteral("digits"));
        EXPECT_EQ(digits->text(), QStringLiteral("1:00"));
        EXPECT_FALSE(view.motion().isMoving());
        t = t.addSecs(1);
        view.grab();
        EXPECT_EQ(digits->text(), QStringLiteral("0:59"));
        // The text is already the new one in both cases; reduced motion leaves out the roll, not
        // the change.
        EXPECT_EQ(view.motion().isMoving(), !reduceMotion);
    }
    SnapshotClock::setSystemSource({});
    PacedClock::setTimeSource({});
}

TEST_F(TimerStoreFixture, ADesktopTileNobodyHoversStillCountsOnceASecond)
{
    ViewEnvironment env;
    env.animationPace = AnimationPace::paused();
    env.widgetInstance = *store->layout().find(id);
    env.gridStore = store.get();
    TimerWidgetView view(WidgetSize::small, env);
    // Idle, the tile needs no frames, so the pause seen here says nothing yet about the run.
    EXPECT_TRUE(view.pacedTimeline()->paused());
    view.click(QStringLiteral("play"));
    EXPECT_FALSE(view.pacedTimeline()->paused());
    // The paused pace slows a running timer to one frame a second but does not stop it, or its
    // digits would stand still.
    EXPECT_DOUBLE_EQ(view.pacedTimeline()->interval(), 1);
}

TEST_F(TimerStoreFixture, AnyLabelStaysOneLineAboveTheMinutes)
{
    // Builds a new tile for each label and returns its picture, with the frame of the minus button
    // through the pointer as a measure of where the minutes line sits.
    auto picture = [&](const QString& label, QRectF* minus) {
        put({{QStringLiteral("label"), label}});
        ViewEnvironment env;
        env.widgetInstance = *store->layout().find(id);
        TimerWidgetView view(WidgetSize::large, env);
        for (const auto& c : view.controls())
            if (c.name == QLatin1String("minus"))
                *minus = c.rect;
        return view.grab().toImage();
    };
    QRectF shortMinus, longMinus, markupMinus;
    const QImage plain = picture(QStringLiteral("Tea"), &shortMinus);
    // Ten thousand characters, far more than a line can hold.
    const QImage endless = picture(QStringLiteral("Tea ").repeated(2'500), &longMinus);
    const QImage markup = picture(QStringLiteral("<b>x</b>"), &markupMinus);
    // A label that wrapped would push the minutes line down, and this button with it.
    EXPECT_EQ(longMinus, shortMinus);
    EXPECT_EQ(markupMinus, shortMinus);
    // Below the label line, the tiles are the same: nothing wrapped into the minutes line.
    const int below = int(shortMinus.top()) - 14 - 7;
    const QRect rest(0, below, plain.width(), plain.height() - below);
    EXPECT_EQ(endless.copy(rest), plain.copy(rest));
    EXPECT_EQ(markup.copy(rest), plain.copy(rest));
    // Guards the checks above: they would also pass if the label were not drawn at all.
    EXPECT_NE(markup, plain);
}

TEST_F(TimerStoreFixture, WideDigitsShrinkToSeventyPercentAtMost)
{
    ViewEnvironment env;
    env.widgetInstance = *store->layout().find(id);
    TimerWidgetView view(WidgetSize::wide, env);
    view.grab();
    // The size at the tile's own width, where the whole text fits; the measure for the squeezed
    // digits below.
    const QRectF natural = *view.digitsLayout().frame(QStringLiteral("digits"));
    const QString text = view.motion().part<RollingNumber>(QStringLiteral("digits"))->text();
    EXPECT_EQ(view.digitsLayout().textLines(QStringLiteral("digits")), QStringList{text});
    // Squeezed to half its width (beside the ring and the reset button), the
    // text keeps 70 % of its size and is cut.
    const double besides = TimerWidgetView::wideRingSide(view.height()) + 9 + 9 + 28;
    // The height stays the same, so the ring keeps its side and the whole loss of width falls on
    // the digits.
    view.resize(int(besides + natural.width() / 2), view.height());
    view.grab();
    const QRectF squeezed = *view.digitsLayout().frame(QStringLiteral("digits"));
    // Fitting into half the width would take a scale of 0.5. The digits stop at their minimum
    // scale instead, with half a point allowed for rounding, and so the text no longer fits and is
    // cut.
    EXPECT_GE(squeezed.height(), natural.height() * TimerWidgetView::wideDigitsMinimumScale - 0.5);
    EXPECT_LT(squeezed.height(), natural.height());
    EXPECT_NE(view.digitsLayout().textLines(QStringLiteral("digits")), QStringList{text});
}

