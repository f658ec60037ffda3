/*
 * Drives the terminal widget through its own controls: synthetic key and mouse events go to a
 * tile, which runs real shell commands in a session looked up by the widget instance's id, and the
 * checks read the outcome from both the tile and the session. A fixture owns the session registry
 * and the approvals and passes them along in an environment value, so after changing a setting or
 * the focus flag a test builds that value again and sets it on the view. Commands finish while the
 * event loop runs, so tests pump events until the session is idle before reading results. The
 * options, the settings pane and the transcript layout are checked without starting a command.
 */
#include "widgets/terminal/TerminalOptions.h"
#include "widgets/terminal/TerminalScreen.h"
#include "widgets/terminal/TerminalSettings.h"
#include "widgets/terminal/TerminalView.h"
#include "widgets/terminal/TerminalWidget.h"

#include "host/SurfaceCover.h"
#include "host/ViewEnvironment.h"
#include "model/LockScreenPolicy.h"
#include "model/WidgetRegistry.h"
#include "services/terminal/TerminalApprovals.h"
#include "parts/TurningWheel.h"
#include "services/terminal/TerminalSession.h"
#include "services/terminal/TerminalSessions.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "widgets/common/DrawnButton.h"
#include "ui/kit/SegmentedSelector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QUuid>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

// HOME for the shells' login files, put back afterwards.
struct ScopedHome {
    // The initializer runs before the constructor body, so the former value is captured before
    // HOME is overwritten.
    QByteArray old = qgetenv("HOME");
    explicit ScopedHome(const QString& path) { qputenv("HOME", path.toLocal8Bit()); }
    ~ScopedHome() { qputenv("HOME", old); }
};

// A placed Terminal with its own session registry and approvals, and the
// environment a desktop panel hands it; the shells start in a home of their own.
struct TerminalFixture {
    // The order of these members matters. The home comes first because the shell home and the
    // preferences take their paths from it, and the approvals refer to the preferences.
    // Destruction runs the other way, so the sessions are gone before HOME is put back.
    test::ScopedDataHome home;
    ScopedHome shellHome{home.path()};
    Preferences prefs{home.configDir() + QStringLiteral("/defaults.json")};
    TerminalApprovals approvals{prefs};
    TerminalSessions sessions;
    WidgetInstance instance;
    // These count how often a view asks for the keyboard and how often it hands it back.
    int begins = 0, ends = 0;
    // Copied into each environment by live(), so changing it reaches a view only through another
    // setEnvironment().
    bool key = false;

    explicit TerminalFixture(WidgetSettings settings = {})
    {
        // A fresh id for each fixture, since the id is what the registry finds a session by.
        instance.id = QUuid::createUuid();
        instance.kind = TerminalWidget::kind;
        instance.size = WidgetSize::large;
        instance.settings = std::move(settings);
    }
    // Builds the environment from the instance and key as they are now. It carries pointers to the
    // fixture, so the fixture has to outlive the views; tests declare it first, which destroys the
    // views before it.
    ViewEnvironment live()
    {
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.fetchesLiveData = true;
        env.widgetInstance = instance;
        env.widgetKeyboardFocus.isAvailable = true;
        env.widgetKeyboardFocus.isKey = key;
        env.widgetKeyboardFocus.beginAction = [this] { ++begins; };
        env.widgetKeyboardFocus.endAction = [this] { ++ends; };
        env.services.terminalSessions = &sessions;
        // Static storage lets the provider below reach the approvals without a capture. The
        // pointer is set anew on each call, so the provider returns the approvals of whichever
        // fixture called live() last.
        static TerminalApprovals* shared = nullptr;
        shared = &approvals;
        env.services.terminalApprovals = [] { return shared; };
        return env;
    }
    TerminalSession* session() { return sessions.session(instance.id); }
};

// Polls the condition between short rounds of event processing and gives up after ms. The
// condition is evaluated once more for the return value, so one that comes true in the last round
// still counts. It is called many times and should therefore only read state.
bool waitUntil(const std::function<bool()>& done, int ms = 8000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Delivers the key press synchronously, so its direct effects can be checked on the next line. The
// event carries no text, which suits Return, Escape and the arrows but not letters.
void press(QWidget* widget, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
}

// Sends one key press per character with key code 0, since a line edit inserts the event's text.
// Unlike setText(), this goes the way of a user's edit and so also emits textEdited.
void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &down);
    }
}

// Sends a press and a release at the widget's centre. A button emits clicked on the release, so
// both are needed, and the release reports no button as still held.
void click(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

// Keeps events running for the whole time. It serves checks that nothing happens, where there is
// no condition to wait for.
void pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(TerminalWidget, OptionsReadOnlyTheirExactWords)
{
    const auto with = [](WidgetSettings s) {
        WidgetInstance i;
        i.kind = TerminalWidget::kind;
        i.settings = std::move(s);
        return i;
    };
    // The four choices come back as they are, and everything else ends at 30. A plain number is
    // not enough: "120" lies between two choices, yet it gives 30 and is not rounded to either.
    const struct {
        const char* interval;
        int seconds;
    } intervals[] = {{"5", 5}, {"30", 30}, {"60", 60}, {"300", 300}, {" 30", 30}, {"-5", 30}, {"abc", 30}, {"", 30}, {"120", 30}};
    for (const auto& c : intervals) {
        const WidgetInstance i = with({{QStringLiteral("interval"), QString::fromLatin1(c.interval)}});
        EXPECT_EQ(TerminalWidget::interval(&i), c.seconds) << c.interval;
    }
    // A null instance is accepted and answers with the default.
    EXPECT_EQ(TerminalWidget::interval(nullptr), 30);
    // Only the exact lower-case word turns the monitor on; a capital or a trailing space leaves
    // the tile a shell.
    for (const char* mode : {"Monitor", "monitor ", "", "shell"}) {
        const WidgetInstance i = with({{QStringLiteral("mode"), QString::fromLatin1(mode)}});
        EXPECT_FALSE(TerminalWidget::monitor(&i)) << mode;
    }
    const WidgetInstance monitor = with({{QStringLiteral("mode"), QStringLiteral("monitor")}, {QStringLiteral("command"), QString()}});
    EXPECT_TRUE(TerminalWidget::monitor(&monitor));
    EXPECT_EQ(TerminalWidget::monitorCommand(&monitor), QString()); // an empty command stays empty
    // The fallback "uptime" stands in where there is no instance, not where an empty command was
    // stored.
    EXPECT_EQ(TerminalWidget::monitorCommand(nullptr), QStringLiteral("uptime"));

    // The label takes the raw string and is not bound to the four choices: "90" reads "1 min", the
    // whole minutes in 90 seconds, while interval() would turn an unlisted number into 30. Text
    // that is no number gets the default's label.
    const struct {
        const char* value;
        const char* label;
    } labels[] = {{"5", "5 s"}, {"30", "30 s"}, {"60", "1 min"}, {"300", "5 min"}, {"90", "1 min"}, {"abc", "30 s"}, {"", "30 s"}};
    for (const auto& c : labels)
        EXPECT_EQ(TerminalWidget::intervalLabel(QString::fromLatin1(c.value)), QString::fromLatin1(c.label)) << c.value;

    for (auto [size, points] : {std::pair{WidgetSize::wide, 10.0}, {WidgetSize::banner, 10.0}, {WidgetSize::large, 11.0},
                                {WidgetSize::wideTall, 11.0}, {WidgetSize::panorama, 11.0}, {WidgetSize::huge, 12.0}})
        EXPECT_EQ(TerminalWidget::textSize(size), points);
    EXPECT_TRUE(TerminalWidget::presets().contains(QStringLiteral("top -b -n 1 | head -10")));

    // Never over the locked screen, whatever the copy says; never offered there.
    WidgetInstance shown = with({{LockScreenPolicy::key, QStringLiteral("show")}});
    EXPECT_FALSE(LockScreenPolicy::shows(shown));
    EXPECT_TRUE(WidgetRegistry::traits(TerminalWidget::kind).takesTyping);
}

// Pictures, previews and films show the samples and never reach a session
// of the registry, even in monitor mode with live data allowed.
TEST(TerminalTile, PicturesAndPreviewsShowTheSamplesAndRunNothing)
{
    // Live data and monitor mode are both on, so that only the picture or preview flag can keep
    // the command from running.
    TerminalFixture f({{QStringLiteral("mode"), QStringLiteral("monitor")}, {QStringLiteral("command"), QStringLiteral("touch x")}});
    // Pointers to members let the same checks run with each flag set alone.
    for (auto flag : {&ViewEnvironment::snapshotMode, &ViewEnvironment::showsDemoContent}) {
        ViewEnvironment env = f.live();
        env.*flag = true;
        TerminalView view(WidgetSize::huge, env);
        view.show();
        EXPECT_TRUE(view.usesPlaceholder());
        EXPECT_EQ(view.monitorKey(), QStringLiteral("off"));
        EXPECT_FALSE(view.monitorRuns());
        // The huge tile's room holds a longer session, the two usual entries first.
        const auto shown = view.screen()->shown();
        ASSERT_EQ(shown.size(), 5);
        EXPECT_EQ(shown[0].command, QStringLiteral("uptime"));
        EXPECT_EQ(shown[1].command, QStringLiteral("git status -s"));
        // The format at the end of the document is that of the last text shown, which is where the
        // tile's text size can be read.
        QTextCursor end(view.screen()->transcript()->document());
        end.movePosition(QTextCursor::End);
        EXPECT_EQ(end.charFormat().font().pixelSize(), 12); // a huge tile's text
        // Both are called directly, past the hidden field, to show that the view itself refuses
        // them.
        view.beginEditing();
        view.submit();
        EXPECT_EQ(f.begins, 0);
        EXPECT_FALSE(view.screen()->field()->isVisibleTo(&view));
        // The view still has a session to ask, though the registry counts none below, so a picture
        // works with one apart from the registry.
        EXPECT_TRUE(view.session()->history().isEmpty());
    }
    // A registry session outlives its tile, so zero here means that none was made, not that the
    // views took theirs along when they were destroyed.
    EXPECT_EQ(f.sessions.count(), 0);

    // A film's seeds: a third entry, the typed prompt, the focus ring.
    ViewEnvironment film = f.live();
    film.interactionDemo = true;
    film.showsDemoContent = true;
    WidgetInstance seeded = f.instance;
    seeded.settings = WidgetSettings{{QStringLiteral("_ran"), QStringLiteral("date")}, {QStringLiteral("_typed"), QStringLiteral("ls")},
                                     {QStringLiteral("_focus"), QStringLiteral("1")}};
    film.widgetInstance = seeded;
    TerminalView filmed(WidgetSize::large, film);
    EXPECT_EQ(filmed.screen()->shown().size(), 3);
    EXPECT_EQ(filmed.screen()->state().typedSeed, QStringLiteral("ls"));
    EXPECT_TRUE(filmed.screen()->state().focusSeed);
    // Seeds are read only while a film plays.
    ViewEnvironment still = film;
    // Only this flag changes. The seeds and the demo content stay, so the drop from three entries
    // to two is due to the flag alone.
    still.interactionDemo = false;
    TerminalView plain(WidgetSize::large, still);
    EXPECT_EQ(plain.screen()->shown().size(), 2);
    EXPECT_TRUE(plain.screen()->state().typedSeed.isEmpty());
}

TEST(TerminalTile, TypedCommandsRunInTheInstancesSessionWithHistoryAndFocus)
{
    // No settings are given, and without a stored mode the tile is a shell.
    TerminalFixture f;
    auto view = std::make_unique<TerminalView>(WidgetSize::large, f.live());
    view->show();
    TerminalScreen* screen = view->screen();
    EXPECT_FALSE(view->usesPlaceholder());
    // View and registry hold the same session object, which is why the waits below can poll the
    // fixture's session.
    EXPECT_EQ(view->session(), f.session());
    // The panel is not key yet: a click on the prompt asks for the keyboard.
    ASSERT_TRUE(screen->catcher()->isVisibleTo(view.get()));
    click(screen->catcher());
    EXPECT_EQ(f.begins, 1);
    // Once the environment says the panel is key, the catcher hides and no longer covers the
    // prompt.
    f.key = true;
    view->setEnvironment(f.live());
    EXPECT_FALSE(screen->catcher()->isVisibleTo(view.get()));

    // The control follows the session: none while the transcript is empty, Stop while a command
    // runs, Clear once there are entries and nothing runs.
    EXPECT_EQ(screen->control(), TerminalScreen::Control::none);
    EXPECT_TRUE(screen->transcript()->toPlainText().startsWith(QStringLiteral("Type a command")));
    // The sleep keeps the command running long enough for the checks right after Return to see the
    // busy state.
    screen->field()->setText(QStringLiteral("sleep 0.4; echo one"));
    press(screen->field(), Qt::Key_Return);
    EXPECT_TRUE(screen->field()->text().isEmpty());
    // While it runs: Stop, the field refuses input.
    EXPECT_EQ(screen->control(), TerminalScreen::Control::stop);
    EXPECT_FALSE(screen->field()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !f.session()->running(); }));
    EXPECT_EQ(screen->control(), TerminalScreen::Control::clear);
    EXPECT_TRUE(screen->field()->isEnabled());
    // An entry shows its prompt and command on one line and the output below it; the newline that
    // echo ends with is not shown.
    EXPECT_TRUE(screen->transcript()->toPlainText().endsWith(QStringLiteral("% sleep 0.4; echo one\none")));

    // Each command has to end before the next is submitted, since the prompt takes no input while
    // one runs.
    for (const char* command : {"echo two", "echo three"}) {
        screen->field()->setText(QString::fromLatin1(command));
        view->submit();
        ASSERT_TRUE(waitUntil([&] { return !f.session()->running(); }));
    }
    // Up four times: newest, middle, oldest, oldest; down three times: middle, newest, empty.
    QStringList seen;
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
        press(screen->field(), key);
        seen << screen->field()->text();
    }
    EXPECT_EQ(seen, (QStringList{"echo three", "echo two", "sleep 0.4; echo one", "sleep 0.4; echo one", "echo two",
                                 "echo three", ""}));
    // Return on an empty prompt records nothing but starts the walk afresh.
    press(screen->field(), Qt::Key_Up);
    // The Up before this moved the walk off its start, so the reset has something to undo.
    // Emptying the field by hand is what makes the following Return one on an empty prompt.
    screen->field()->clear();
    press(screen->field(), Qt::Key_Return);
    EXPECT_EQ(view->historyIndex(), std::nullopt);
    EXPECT_EQ(f.session()->history().size(), 3);

    // Clear empties the transcript; the session outlives the tile.
    click(screen->controlButton());
    EXPECT_TRUE(f.session()->entries().isEmpty());
    screen->field()->setText(QStringLiteral("echo kept"));
    view->submit();
    ASSERT_TRUE(waitUntil([&] { return !f.session()->running(); }));
    // This destroys the screen as well, so the screen pointer must not be used from here on.
    view.reset();
    // Another size but the same instance id, so the registry returns the same session. It holds
    // one entry because Clear removed the earlier ones.
    TerminalView again(WidgetSize::wide, f.live());
    EXPECT_EQ(again.session()->entries().size(), 1);
    EXPECT_TRUE(again.screen()->transcript()->toPlainText().endsWith(QStringLiteral("kept")));

    // Escape hands the keyboard back.
    press(again.screen()->field(), Qt::Key_Escape);
    EXPECT_EQ(f.ends, 1);
}

TEST(TerminalTile, StopEndsTheRunningCommand)
{
    TerminalFixture f;
    // The panel is key from the start, so no click on the catcher is needed first.
    f.key = true;
    TerminalView view(WidgetSize::large, f.live());
    view.show();
    // Far longer than any wait here, so the command can end in time only through Stop.
    view.screen()->field()->setText(QStringLiteral("sleep 30"));
    view.submit();
    ASSERT_EQ(view.screen()->control(), TerminalScreen::Control::stop);
    QElapsedTimer clock;
    clock.start();
    click(view.screen()->controlButton());
    ASSERT_TRUE(waitUntil([&] { return !f.session()->running(); }, 3000));
    // Tighter than the 3000 ms of the wait, so a slow stop is told apart from none at all.
    EXPECT_LT(clock.elapsed(), 1500);
    // A stopped command is recorded as failed.
    EXPECT_TRUE(f.session()->entries().last().failed);
}

// The monitor reruns its command at once and then every interval, restarts
// when the command changes, and runs nothing held, hidden or without live data.
TEST(TerminalTile, TheMonitorLoopFollowsItsKeyAndWaitsForApproval)
{
    TerminalFixture f({{QStringLiteral("mode"), QStringLiteral("monitor")}, {QStringLiteral("command"), QStringLiteral("echo A")},
                       {QStringLiteral("interval"), QStringLiteral("5")}});
    ViewEnvironment env = f.live();
    TerminalView view(WidgetSize::large, env);
    EXPECT_FALSE(view.monitorRuns()); // not shown yet
    view.show();
    // The key joins command and interval with a bar, so a change to either gives a different key.
    EXPECT_EQ(view.monitorKey(), QStringLiteral("echo A|5"));
    EXPECT_TRUE(view.monitorRuns());
    // Both conditions are needed: a session that has not begun its run is idle too, and an entry
    // alone does not show that the run is over.
    ASSERT_TRUE(waitUntil([&] { return !f.session()->entries().isEmpty() && !f.session()->running(); }));
    EXPECT_EQ(f.session()->entries().last().output, QStringLiteral("A"));
    EXPECT_EQ(view.screen()->title(), QStringLiteral("echo A"));
    EXPECT_FALSE(view.screen()->field()->isVisibleTo(&view));
    EXPECT_EQ(view.screen()->control(), TerminalScreen::Control::none);
    // Monitor runs stay out of the history, which is for typed commands.
    EXPECT_TRUE(f.session()->history().isEmpty());

    f.instance.settings->insert(QStringLiteral("command"), QStringLiteral("echo B"));
    view.setEnvironment(f.live());
    ASSERT_TRUE(waitUntil([&] { return f.session()->entries().last().output == QLatin1String("B"); }));
    // Monitor results replace one another instead of piling up: after "echo A" and "echo B" one
    // entry is left.
    ASSERT_EQ(f.session()->entries().size(), 1);

    // No live data: the tile shows but runs nothing.
    ViewEnvironment offline = f.live();
    offline.fetchesLiveData = false;
    view.setEnvironment(offline);
    EXPECT_FALSE(view.monitorRuns());
    view.setEnvironment(f.live());
    EXPECT_TRUE(view.monitorRuns());
    view.hide();
    EXPECT_FALSE(view.monitorRuns());
    view.show();

    // A covered panel skips its turn.
    ASSERT_TRUE(waitUntil([&] { return !f.session()->running(); }));
    // Cleared only once the session is idle, so a run begun by show() cannot add its entry
    // afterwards and pass for one made under cover.
    f.session()->clear();
    SurfaceCover::setCovered(view.window(), true);
    // Going offline and back restarts the loop, whose first run would come at once. Without this
    // the next turn could be up to 5 seconds away, and the 300 ms pause would prove nothing.
    view.setEnvironment(offline);
    view.setEnvironment(f.live());
    pause(300);
    EXPECT_TRUE(f.session()->entries().isEmpty());
    SurfaceCover::setCovered(view.window(), false);

    // A command that came with an imported setup waits for its approval here.
    f.instance.settings->insert(QStringLiteral("command"), QStringLiteral("echo imported"));
    // The held mark travels with the instance's settings, while the approval is kept apart from
    // them in the approvals.
    f.instance.settings->insert(WidgetTraits::commandHeldKey, QStringLiteral("1"));
    view.setEnvironment(f.live());
    EXPECT_TRUE(view.commandHeld());
    EXPECT_FALSE(view.monitorRuns());
    EXPECT_TRUE(view.screen()->transcript()->toPlainText().startsWith(QStringLiteral("This command came with an imported setup")));
    // Approval goes by the command's text, so allowing another command releases nothing.
    f.approvals.approve(QStringLiteral("echo other"));
    EXPECT_FALSE(view.monitorRuns());
    f.approvals.approve(QStringLiteral("echo imported"));
    // No environment was set in between: the view notices the approval by itself and starts the
    // loop.
    EXPECT_TRUE(view.monitorRuns());
    // value(0) gives a default entry while the list is empty, so the poll may begin before the
    // first result; last() would need an entry to exist.
    ASSERT_TRUE(waitUntil([&] { return f.session()->entries().value(0).output == QLatin1String("imported"); }));
}

// Typing in the command field stores nothing: only Return, Apply or a preset
// does, so a monitor tile never runs the prefix of a command being typed.
TEST(TerminalSettings, TheCommandIsStoredOnlyWhenCommitted)
{
    TerminalFixture f;
    // Plays the layout's copy of the instance. The binding reads it through the first function and
    // replaces it through the second, and writes counts the replacements.
    WidgetInstance stored = f.instance;
    int writes = 0;
    WidgetInstanceBinding binding{[&] { return stored; },
                                  [&](const WidgetInstance& i) {
                                      stored = i;
                                      ++writes;
                                  },
                                  {}, {}};
    static TerminalApprovals* approvals = nullptr;
    approvals = &f.approvals;
    binding.services.terminalApprovals = [] { return approvals; };
    TerminalSettings view(binding);
    view.show();
    EXPECT_FALSE(view.monitorBlock()->isVisibleTo(&view));
    EXPECT_EQ(view.mode()->selectedValue(), QStringLiteral("shell"));

    view.mode()->button(QStringLiteral("monitor"))->click();
    EXPECT_EQ(stored.setting(QStringLiteral("mode")), QStringLiteral("monitor"));
    EXPECT_TRUE(view.monitorBlock()->isVisibleTo(&view));
    EXPECT_EQ(view.commandField()->text(), QStringLiteral("uptime"));
    EXPECT_EQ(view.interval()->selectedValue(), QStringLiteral("30"));
    // The pane displays "uptime" and "30" as defaults without writing them; switching the mode
    // stores the mode alone.
    EXPECT_EQ(stored.setting(QStringLiteral("command")), std::nullopt);
    EXPECT_EQ(stored.setting(QStringLiteral("interval")), std::nullopt);

    view.commandField()->clear();
    // Taken after clear(), so the comparison covers the typed characters alone.
    const int before = writes;
    // Typed key by key, because a write on each edit would show up here. The test makes no tile,
    // so the text is only stored.
    type(view.commandField(), QStringLiteral("rm -rf ~/tmp/old"));
    EXPECT_EQ(writes, before);
    EXPECT_EQ(stored.setting(QStringLiteral("command")), std::nullopt);
    press(view.commandField(), Qt::Key_Return);
    EXPECT_EQ(stored.setting(QStringLiteral("command")), QStringLiteral("rm -rf ~/tmp/old"));
    view.commandField()->setText(QStringLiteral("date"));
    view.applyButton()->click();
    EXPECT_EQ(stored.setting(QStringLiteral("command")), QStringLiteral("date"));
    view.commandField()->clear();
    view.applyButton()->click();
    EXPECT_EQ(stored.setting(QStringLiteral("command")), QString()); // the empty text is stored as it stands

    ASSERT_EQ(view.presets().size(), 4);
    // A preset fills the field and stores the command in one step, without Apply.
    view.presets()[1]->click();
    EXPECT_EQ(view.commandField()->text(), QStringLiteral("df -h /"));
    EXPECT_EQ(stored.setting(QStringLiteral("command")), QStringLiteral("df -h /"));

    QStringList labels;
    // Options are the stored values in seconds and the buttons carry their labels, so "300" is
    // shown as "5 min".
    for (const QString& value : view.interval()->options())
        labels << view.interval()->button(value)->text();
    EXPECT_EQ(view.interval()->options(), (QStringList{"5", "30", "60", "300"}));
    EXPECT_EQ(labels, (QStringList{"5 s", "30 s", "1 min", "5 min"}));
    view.interval()->button(QStringLiteral("300"))->click();
    EXPECT_EQ(stored.setting(QStringLiteral("interval")), QStringLiteral("300"));

    // An imported command: shown with Allow, which approves its exact text
    // outside the layout; the held mark stays in the copy.
    stored.settings->insert(QStringLiteral("command"), QStringLiteral("echo imported"));
    // Both settings are put straight into the stored copy, past the binding, and a second pane is
    // then built to read them.
    stored.settings->insert(WidgetTraits::commandHeldKey, QStringLiteral("1"));
    TerminalSettings held(binding);
    held.show();
    EXPECT_TRUE(held.heldNotice()->isVisibleTo(&held));
    EXPECT_TRUE(held.heldNotice()->text().endsWith(QStringLiteral("echo imported")));
    held.allowButton()->click();
    EXPECT_TRUE(f.approvals.isApproved(QStringLiteral("echo imported")));
    EXPECT_FALSE(held.heldNotice()->isVisibleTo(&held));
    // A command the user commits here is their own: the mark goes.
    held.commit(QStringLiteral("uptime"));
    // The key is removed altogether, not set to another value.
    EXPECT_EQ(stored.setting(WidgetTraits::commandHeldKey), std::nullopt);

    // Back to shell: the block hides, command and interval stay stored.
    held.mode()->button(QStringLiteral("shell"))->click();
    EXPECT_FALSE(held.monitorBlock()->isVisibleTo(&held));
    EXPECT_EQ(stored.setting(QStringLiteral("interval")), QStringLiteral("300"));
}

TEST(TerminalTranscript, ShowsWholeLinesOnlyAndKeepsACommandOnOneLine)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(11);
    const TerminalTranscript::Look look{font, Qt::blue, Qt::gray, Qt::white, Qt::white, Qt::red, Qt::gray, false, {}};
    QString output;
    // Forty lines are far more than the heights below can show, so the transcript always has more
    // text than room.
    for (int i = 0; i < 40; ++i)
        output += QStringLiteral("line %1\n").arg(i);
    const TerminalSession::Entry entry{QUuid::createUuid(), QStringLiteral("git status -s"), output, false,
                                       QStringLiteral("~/Developer/app")};
    // 97 and 100 differ by 3 pixels, less than one line of 11-pixel text, so the two cannot both
    // end exactly on a line; the cut-off case is reached whatever the margins are.
    for (const int height : {97, 100, 103, 111}) {
        TerminalTranscript transcript;
        // Too narrow for the directory and the command side by side at this text size, so the
        // first paragraph has to wrap.
        transcript.resize(150, height);
        transcript.show({entry}, look, false);
        // The class has a show() of its own that takes entries and hides the inherited one, so the
        // widget's has to be named in full.
        transcript.QWidget::show();
        // Lets the show and layout events run before any geometry is read.
        QCoreApplication::processEvents();
        const int bottom = transcript.wholeLinesBottom();
        const int shown = transcript.viewport()->height();
        ASSERT_GT(bottom, 0) << height;
        // The view reaches past its last whole line: it shows up to that line alone.
        if (bottom < shown) {
            // QRect::bottom() is the last row inside the rectangle, hence the 1: a mask over rows
            // 0 to 90 has bottom 90 and matches a whole-lines bottom of 91.
            EXPECT_EQ(transcript.viewport()->mask().boundingRect().bottom() + 1, bottom) << height;
        }
        // The command wraps whole onto a line of its own; copied, it has plain spaces.
        const QTextBlock first = transcript.document()->firstBlock();
        const QTextLayout* layout = first.layout();
        ASSERT_TRUE(layout && layout->lineCount() >= 1) << height;
        // A wrapped paragraph is one block with several layout lines; the command is expected to
        // fill the last of them alone.
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        EXPECT_EQ(first.text().mid(last.textStart(), last.textLength()).trimmed(),
                  QString(QStringLiteral("git status -s")).replace(u' ', QChar::Nbsp))
            << height;
        // The block's text keeps the no-break spaces that hold the command together, while
        // toPlainText() turns them into ordinary ones.
        EXPECT_TRUE(transcript.document()->toPlainText().contains(QStringLiteral("git status -s")));
    }
}

TEST(TerminalTile, TheProgressWheelTurnsWhileACommandRunsAndStandsUnderReduceMotion)
{
    for (const bool reduce : {false, true}) {
        TerminalFixture f;
        f.key = true;
        ViewEnvironment env = f.live();
        env.reduceMotion = reduce;
        TerminalView view(WidgetSize::large, env);
        // The motion reads its time from this variable, so the test moves the wheel by assigning
        // to it and needs no real waiting.
        double t = 0;
        view.screen()->motion().setClockForTesting([&] { return t; });
        view.show();
        EXPECT_FALSE(view.screen()->motion().isMoving());
        view.screen()->field()->setText(QStringLiteral("sleep 30"));
        view.submit();
        ASSERT_EQ(view.screen()->control(), TerminalScreen::Control::stop);
        // The cast gives null if nothing of that name exists or it is of another type, so it is
        // asserted before use.
        const auto wheel = std::dynamic_pointer_cast<TurningWheel>(view.screen()->motion().existing(QStringLiteral("wheel")));
        ASSERT_TRUE(wheel);
        t = 0.5;
        EXPECT_EQ(view.screen()->motion().isMoving(), !reduce);
        // Half a second on the test clock is half a turn, 180 degrees, give or take one. Under
        // reduced motion the angle stays at 0, though the command is running just the same.
        EXPECT_NEAR(wheel->angle(), reduce ? 0 : 180, 1);
        click(view.screen()->controlButton());
        ASSERT_TRUE(waitUntil([&] { return !f.session()->running(); }, 3000));
        // Ended: the wheel stands, no frame is asked for.
        EXPECT_FALSE(wheel->isTurning());
        // The test clock still stands at 0.5, so the motion has stopped because the command ended
        // and not because time went by.
        EXPECT_FALSE(view.screen()->motion().isMoving());
    }
}
